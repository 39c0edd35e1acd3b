#include "QuarantineJournal.h"

#include "AnsiText.h"

#include <windows.h>

#include <vector>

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
    start.QuadPart = -static_cast<LONGLONG>(bytes.size());
    const bool ends =
        GetFileSizeEx(file, &size) && size.QuadPart >= -start.QuadPart &&
        SetFilePointerEx(file, start, nullptr, FILE_END) &&
        ReadFile(file, last.data(), static_cast<DWORD>(last.size()), &read, nullptr) &&
        read == last.size() && last == bytes;
    CloseHandle(file);
    return ends;
}

namespace {

constexpr char kPendingEnd[] = "End\r\n";

std::string PendingPath(const std::string& folder) {
    return folder + "\\" + kPendingFileName;
}

} // namespace

std::string Entry(const Pending& removal) {
    return removal.What == kPendingFile ? FileEntry(removal.When, removal.Value, removal.Where)
                                        : RegistryEntry(removal.When, removal.Where, removal.Value);
}

// Each field ends with CR LF, none holds one, and an end mark follows them.
bool WritePending(const std::string& folder, const Pending& pending) {
    const std::string text = pending.What + "\r\n" + pending.Where + "\r\n" + pending.Value +
                             "\r\n" + pending.When + "\r\n" + kPendingEnd;
    HANDLE file = CreateFileW(Utf8ToWide(PendingPath(folder)).c_str(), GENERIC_WRITE, 0, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool complete =
        WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
        written == text.size();
    return CloseHandle(file) && complete;
}

bool ReadPending(const std::string& folder, Pending& pending) {
    HANDLE file =
        CreateFileW(Utf8ToWide(PendingPath(folder)).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    std::string text;
    std::vector<char> buffer(4096);
    DWORD read = 0;
    while (ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr) &&
           read > 0)
        text.append(buffer.data(), read);
    CloseHandle(file);
    const std::string_view end = kPendingEnd;
    if (text.size() < end.size() || text.compare(text.size() - end.size(), end.size(), end) != 0)
        return false;
    text.resize(text.size() - end.size());
    std::string* fields[] = {&pending.What, &pending.Where, &pending.Value, &pending.When};
    size_t start = 0;
    for (std::string* field : fields) {
        const size_t lineEnd = text.find("\r\n", start);
        if (lineEnd == std::string::npos)
            return false;
        *field = text.substr(start, lineEnd - start);
        start = lineEnd + 2;
    }
    return start == text.size();
}

void ClearPending(const std::string& folder) {
    HANDLE file = CreateFileW(Utf8ToWide(PendingPath(folder)).c_str(), GENERIC_WRITE, 0, nullptr,
                              TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
}

void RemovePending(const std::string& folder) {
    DeleteFileW(Utf8ToWide(PendingPath(folder)).c_str());
}

} // namespace QuarantineJournal
