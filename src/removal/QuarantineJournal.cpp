/*
 * Builds file and registry entries as UTF-8 text and appends them to the journal in a folder in
 * the ANSI code page. EndsWith converts an entry the same way before comparing, so it can tell
 * whether that entry was the last one written.
 */
#include "QuarantineJournal.h"

#include "AnsiText.h"

#include <windows.h>

namespace QuarantineJournal {

std::string FileEntry(const std::string& dateTime, const std::string& storedName,
                      const std::string& path) {
    return dateTime + " - File: " + storedName + "\r\n - Location: " + path + "\r\n\r\n\r\n";
}

std::string RegistryEntry(const std::string& dateTime, const std::string& key,
                          const std::string& value) {
    return dateTime + " - Key: " + key + "\r\nValue: " + value + "\r\n\r\n\r\n";
}

bool Append(const std::string& folder, const std::string& entry) {
    // With only FILE_APPEND_DATA access, every write lands at the file's end, so no seek is
    // needed.
    HANDLE file =
        CreateFileW(Utf8ToWide(folder + "\\" + kFileName).c_str(), FILE_APPEND_DATA,
                    FILE_SHARE_READ, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    const std::string bytes = Utf8ToAnsi(entry);
    DWORD written = 0;
    const bool complete =
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
        written == bytes.size();
    // The handle is closed even after a failed write, and either failure makes the result false.
    return CloseHandle(file) && complete;
}

bool EndsWith(const std::string& folder, const std::string& entry) {
    const std::string bytes = Utf8ToAnsi(entry);
    HANDLE file = CreateFileW(Utf8ToWide(folder + "\\" + kFileName).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size{}, start{};
    std::string last(bytes.size(), '\0');
    DWORD read = 0;
    // For a 40-byte entry the read starts 40 bytes before the end; the size check keeps a shorter
    // file from seeking before its start.
    start.QuadPart = -static_cast<LONGLONG>(bytes.size());
    const bool ends =
        GetFileSizeEx(file, &size) && size.QuadPart >= -start.QuadPart &&
        SetFilePointerEx(file, start, nullptr, FILE_END) &&
        ReadFile(file, last.data(), static_cast<DWORD>(last.size()), &read, nullptr) &&
        read == last.size() && last == bytes;
    CloseHandle(file);
    return ends;
}

} // namespace QuarantineJournal
