// Whether a window on the screen shows what its controls hold.
#pragma once

#include <string>

struct HWND__;
using HWND = HWND__*;

// Where the window as the screen shows it, once its pending paints are done, differs from the
// window drawn anew from its controls: how many pixels, in which rectangle of the window; empty
// when they are the same. Both pictures go to the sandbox's C:\screenshots under the name
// when they differ.
std::string ScreenDamage(HWND window, const std::string& name);
