// A picture of a window as it is drawn now, for tests that look at what the user would see.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct HWND__;
using HWND = HWND__*;

namespace ui {

// A window's pixels, frame included, as a .bmp file stores them: the lowest row first, each
// pixel 0xAARRGGBB with alpha 0xFF.
struct WindowPicture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
};

// What the window shows on the screen at this moment, without painting anything first: a
// window that was drawn wrong is taken as it is. Empty when the window cannot be had.
WindowPicture CaptureWindow(HWND window);

// Writes the whole window, frame included, as a 32-bit .bmp file after the paints it has
// pending. False when the window or the file cannot be had.
bool SaveWindowScreenshot(HWND window, const std::string& path);
// The same for a picture taken earlier.
bool SavePicture(const WindowPicture& picture, const std::string& path);

} // namespace ui
