/*
 * Checks for files and folders through the Windows wide-character calls after converting the UTF-8
 * paths, and writes files so that a reader never sees a partial one. ReplaceFileContent chains the
 * two write helpers: WriteFlushed fills a sibling file, then NameInOneStep moves it over the
 * target.
 */
#include "xfileExists.h"

#include "AnsiText.h"
#include "TextRules.h"

#include <windows.h>

namespace xfileExists {

bool FileExists(const std::string& path) {
    if (path.empty() || TextRules::HasControlCharacter(path))
        return false;
    // FindFirstFileW gives the entry's own name and attributes in one call, and the handle is
    // closed before they are read.
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(Utf8ToWide(path).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    // A wildcard pattern never equals the name it matched, so it never counts as a file.
    FindClose(search);
    // Any of these three bits rules the entry out, so a read-only or archive file still counts.
    constexpr DWORD kNotNormal =
        FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DIRECTORY;
    if (found.dwFileAttributes & kNotNormal)
        return false;
    // The name comparison ignores case, so "C:\A.TXT" matches an entry named "a.txt".
    return TextRules::EqualsNoCase(WideToUtf8(found.cFileName), FileNamePart(path));
}

bool FolderExists(const std::string& path) {
    if (path.empty() || TextRules::HasControlCharacter(path))
        return false;
    const DWORD attributes = GetFileAttributesW(Utf8ToWide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string FileNamePart(const std::string& path) {
    const size_t slash = path.rfind('\\');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Scans back from the end and stops at ':' or '\', so "C:\a.b\c" gives empty and "x.TXT " gives
// "txt".
std::string GetFileExtension(const std::string& path) {
    for (size_t i = path.size(); i-- > 0;) {
        const char c = path[i];
        if (c == '.')
            return TextRules::ToLower(TextRules::Trim(path.substr(i + 1)));
        if (c == ':' || c == '\\')
            break;
    }
    return {};
}

bool WriteFlushed(const std::string& path, std::string_view content) {
    const std::wstring widePath = Utf8ToWide(path);
    // Share mode 0 keeps others out while writing, and CREATE_ALWAYS truncates an existing file.
    HANDLE file = CreateFileW(widePath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    // An empty content skips WriteFile but is still flushed; a short write counts as failure.
    const bool ok =
        (content.empty() ||
         (WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr) &&
          written == content.size())) &&
        FlushFileBuffers(file);
    CloseHandle(file);
    if (!ok)
        DeleteFileW(widePath.c_str());
    return ok;
}

bool NameInOneStep(const std::string& from, const std::string& to, Naming naming) {
    // MOVEFILE_WRITE_THROUGH makes the call return only after the move is on the disk.
    const DWORD replace = naming == Naming::ReplaceOld ? MOVEFILE_REPLACE_EXISTING : 0;
    return MoveFileExW(Utf8ToWide(from).c_str(), Utf8ToWide(to).c_str(),
                       replace | MOVEFILE_WRITE_THROUGH) != FALSE;
}

bool ReplaceFileContent(const std::string& path, std::string_view content) {
    // Example: "a.ini" is first written as "a.ini.new"; a leftover of that name is overwritten by
    // CREATE_ALWAYS.
    const std::string fresh = path + ".new";
    if (WriteFlushed(fresh, content) && NameInOneStep(fresh, path, Naming::ReplaceOld))
        return true;
    // Removes the sibling whichever step failed, so no ".new" file stays behind and the target
    // keeps its old content.
    DeleteFileW(Utf8ToWide(fresh).c_str());
    return false;
}

} // namespace xfileExists
