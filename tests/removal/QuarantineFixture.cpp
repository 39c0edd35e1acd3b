/*
 * Sets up the state every quarantine test shares and tears it down again. The constructor pins the
 * clock that journal entries read, connects the registry journal, opens a removal run and puts it
 * in its first pass. The destructor undoes these in reverse and clears the backup hook, deletion
 * sink, reparse-tag reader and clock a test may have set. The helpers read back what the
 * quarantine folder holds: a stored item's path, the journal's bytes and a sorted listing of the
 * whole tree. DeletionRefusedAt swaps in a key-tree deleter for its own lifetime, so that a
 * registry removal fails part-way.
 */
#include "QuarantineFixture.h"

#include "AnsiText.h"
#include "DateText.h"
#include "FolderCopy.h"
#include "ModRegistryRelated.h"
#include "modFileRelated.h"

#include <windows.h>

#include <algorithm>

namespace {

constexpr double kFixedNow = 40043.4377893519; // 18 August 2009, 10:30:25

} // namespace

QuarantineFixture::QuarantineFixture() {
    // The clock is pinned before anything can write a journal entry, so every entry carries the
    // same text that Now() returns.
    DateText::SetClock([] { return kFixedNow; });
    modFileRelated::ConnectRegistryJournal();
    modFileRelated::BeginRemovalRun();
    // Tests start in the first pass. Tests that model the second pass set this to false
    // themselves.
    modFileRelated::RemovalFirstPass = true;
}

QuarantineFixture::~QuarantineFixture() {
    modFileRelated::RemovalFirstPass = false;
    modFileRelated::EndRemovalRun();
    ModRegistryRelated::SetRegistryBackupHook(nullptr);
    ModRegistryRelated::SetRegistryDeletionSink(nullptr);
    FolderCopy::SetReparseTagReader(nullptr);
    DateText::SetClock(nullptr);
}

std::string QuarantineFixture::Stored(const std::string& name) {
    return modFileRelated::QuarantineFolder() + "\\" + name;
}

std::string QuarantineFixture::Journal() {
    const std::string bytes = ReadFileBytes(Stored("QuarantineLog.txt"));
    // The "<missing>" text is mapped to an empty string, so a test that expects no entries can
    // compare with "".
    return bytes == "<missing>" ? std::string() : bytes;
}

std::vector<std::string> QuarantineFixture::QuarantineEntries() {
    return quarantine_test::Tree(modFileRelated::QuarantineFolder());
}

const std::string& QuarantineFixture::Now() {
    // Computed once, which is enough because the clock never moves while the fixture stands.
    static const std::string text = DateText::ToText(kFixedNow);
    return text;
}

namespace quarantine_test {

// Folders are listed with a trailing "\" and are followed by their contents under that prefix. For
// example, a\b.txt and c.txt give {"a\", "a\b.txt", "c.txt"}. A folder that cannot be searched
// gives an empty list.
std::vector<std::string> Tree(const std::string& folder) {
    std::vector<std::string> entries;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(Utf8ToWide(folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return entries;
    do {
        const std::string name = WideToUtf8(found.cFileName);
        // Skipping the "." and ".." entries keeps the recursion from walking back into the same or
        // the parent folder.
        if (name == "." || name == "..")
            continue;
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            entries.push_back(name);
            continue;
        }
        entries.push_back(name + "\\");
        for (const std::string& inner : Tree(folder + "\\" + name))
            entries.push_back(name + "\\" + inner);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    // The whole list is sorted, so comparisons do not depend on enumeration order. Uppercase sorts
    // before lowercase, which puts "X (2).exe" ahead of "x (3).exe".
    std::sort(entries.begin(), entries.end());
    return entries;
}

DeletionRefusedAt::DeletionRefusedAt(std::wstring refused) {
    ModRegistryRelated::SetKeyTreeDeleter(
        [refused = std::move(refused)](HKEY root, const std::wstring& subkey, REGSAM view) -> long {
            HKEY key = nullptr;
            if (RegOpenKeyExW(root, subkey.c_str(), 0, KEY_READ | view, &key) != ERROR_SUCCESS)
                return ERROR_FILE_NOT_FOUND;
            wchar_t name[256];
            DWORD index = 0, length = 256;
            while (RegEnumKeyExW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr) ==
                   ERROR_SUCCESS) {
                // The index advances only past the refused child. After a deletion the next child
                // moves into the same index, so the index stays put.
                if (name == refused)
                    ++index;
                else
                    RegDeleteTreeW(key, name);
                // RegEnumKeyExW overwrites the length with the name's length, so it is reset to
                // the buffer size before each call.
                length = 256;
            }
            RegCloseKey(key);
            // Access denied is reported even when there was nothing to refuse. This is how a key
            // with no children ends up with nothing removed and a failed deletion.
            return ERROR_ACCESS_DENIED;
        });
}

DeletionRefusedAt::~DeletionRefusedAt() {
    ModRegistryRelated::SetKeyTreeDeleter(nullptr);
}

} // namespace quarantine_test
