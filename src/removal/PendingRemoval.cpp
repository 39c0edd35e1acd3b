/*
 * Keeps the one pending removal as a record file in the data folder. RecordFile::Write replaces
 * the record through a handle it keeps open, and Clear empties it. Close deletes the file only
 * when it records nothing. A record is What, Where, Value and When, each ending in CR LF, followed
 * by the end mark. Read accepts it only when that mark closes the file and the four fields fill
 * exactly what comes before it.
 */
#include "PendingRemoval.h"

#include "AnsiText.h"
#include "QuarantineJournal.h"

#include <windows.h>

#include <vector>

namespace PendingRemoval {

namespace {

// Each field ends with CR LF, none holds one, and this mark follows them.
constexpr char kEnd[] = "End\r\n";

std::string PathIn(const std::string& folder) {
    return folder + "\\" + kFileName;
}

} // namespace

std::string Entry(const Removal& removal) {
    // A "File" record passes Value as the copy's stored name and Where as the path; any other What
    // makes a registry entry with Where as the key.
    return removal.What == kFile
               ? QuarantineJournal::FileEntry(removal.When, removal.Value, removal.Where)
               : QuarantineJournal::RegistryEntry(removal.When, removal.Where, removal.Value);
}

bool RecordFile::Write(const std::string& folder, const Removal& removal) {
    const std::string path = PathIn(folder);
    // A different folder means a different file, so the held one is closed first, and deleted if
    // it records nothing.
    if (handle_ && path != path_)
        Close();
    if (!handle_) {
        HANDLE file = CreateFileW(Utf8ToWide(path).c_str(), GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return false;
        handle_ = file;
        path_ = path;
    }
    // Emptied first, so a write cut short leaves no end mark.
    Clear();
    // Clear leaves holds_ true only when truncating failed, so the old record may still stand and
    // is not written over.
    if (holds_)
        return false;
    // Set before writing, so Close keeps the file even when the write fails partway; Read then
    // rejects it for its missing end mark.
    holds_ = true;
    const std::string text = removal.What + "\r\n" + removal.Where + "\r\n" + removal.Value +
                             "\r\n" + removal.When + "\r\n" + kEnd;
    DWORD written = 0;
    return WriteFile(handle_, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
           written == text.size();
}

void RecordFile::Clear() {
    if (!handle_)
        return;
    SetFilePointer(handle_, 0, nullptr, FILE_BEGIN);
    // After a successful truncation the file records nothing, so holds_ drops to false.
    holds_ = !SetEndOfFile(handle_);
}

void RecordFile::Close() {
    if (!handle_)
        return;
    CloseHandle(handle_);
    handle_ = nullptr;
    if (!holds_)
        DeleteFileW(Utf8ToWide(path_).c_str());
}

bool Read(const std::string& folder, Removal& removal) {
    HANDLE file = CreateFileW(Utf8ToWide(PathIn(folder)).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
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
    const std::string_view end = kEnd;
    if (text.size() < end.size() || text.compare(text.size() - end.size(), end.size(), end) != 0)
        return false;
    text.resize(text.size() - end.size());
    std::string* fields[] = {&removal.What, &removal.Where, &removal.Value, &removal.When};
    size_t start = 0;
    for (std::string* field : fields) {
        const size_t lineEnd = text.find("\r\n", start);
        if (lineEnd == std::string::npos)
            return false;
        *field = text.substr(start, lineEnd - start);
        start = lineEnd + 2;
    }
    // For "File\r\nC:\\x\r\ncopy\r\nT\r\nEnd\r\n", the four fields leave start at the end; a fifth
    // line would leave it short and fail.
    return start == text.size();
}

void Remove(const std::string& folder) {
    DeleteFileW(Utf8ToWide(PathIn(folder)).c_str());
}

} // namespace PendingRemoval
