// Small file helpers shared by the whole program.
#pragma once

#include <string>
#include <string_view>

namespace xfileExists {

// True when a normal file of exactly that name exists: hidden and system files, folders and
// wildcard patterns never count, nor does a path holding a control character (the system would
// read it only up to a NUL, as another path).
bool FileExists(const std::string& path);
// True when the folder exists; false for a path holding a control character.
bool FolderExists(const std::string& path);
// The text after the last "\" (all of it when there is none).
std::string FileNamePart(const std::string& path);
// The extension in lower case, trimmed, without the dot; empty when the last dot lies in a
// folder name, ends the name, or there is none.
std::string GetFileExtension(const std::string& path);

// Writes the file and flushes it to the disk; false, leaving no file, when that fails.
bool WriteFlushed(const std::string& path, std::string_view content);

// Whether a finished file taking its name replaces a file of that name or leaves it alone.
enum class Naming { ReplaceOld, KeepOld };
// Gives the finished file or folder `from` the name `to` in one step, written through to the
// disk: whoever looks finds the old entry or the new one, never a part. With KeepOld an existing
// `to` stays as it is and the call fails.
bool NameInOneStep(const std::string& from, const std::string& to, Naming naming);

// Replaces the file's content in one step: the bytes go to a file beside it, are flushed, and
// that file takes the old one's place, so an interruption leaves the old file or the new one,
// never a part. False (the old file untouched) when any step failed.
bool ReplaceFileContent(const std::string& path, std::string_view content);

} // namespace xfileExists
