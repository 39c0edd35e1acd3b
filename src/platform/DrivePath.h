// The program acts only on paths that start with a drive letter. Under Wine a path without
// one ("\\?\unix\...", or a UNC path) can reach the files of the machine Wine runs on.
#pragma once

#include <string>

namespace DrivePath {

// True for "X:\..." (or "X:" alone), also behind a "\\?\" prefix; false for every other form:
// relative paths, "X:name", "\\?\unix\...", "\\.\...", UNC paths.
bool HasDriveLetter(const std::string& path);

// Gives a path the one form the system gives it when a program opens it, so that every check
// and comparison sees the place the calls reach: for a drive path, a "\\?\" or "\\.\" before the
// drive dropped, "/" read as "\", runs of separators joined, "." and ".." resolved (never above
// the drive's root), the trailing dots and blanks of each part dropped, a trailing "\" kept;
// letter case as written. Any other text (a bare name, a registry location, a path still
// holding "[drive]") only has its runs of "\" joined, a leading "\\" kept. False, with the text
// left as it was, for a text holding a control character, and for a drive path with a part
// of dots and blanks other than "." and "..", which systems read differently.
bool OneForm(std::string& path);

} // namespace DrivePath
