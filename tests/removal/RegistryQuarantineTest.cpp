/*
 * Checks the registry side of the quarantine. During a removal run, each deleted value or key
 * leaves a ".reg" backup in the quarantine folder, and importing it with the platform's registry
 * editor restores exactly what went. A removal is journaled once, after it happens. A backup that
 * cannot be written keeps the data, and nothing is left outside a run. RegistryQuarantine owns a
 * uniquely named key under HKEY_CURRENT_USER: Put plants values, Take snapshots the whole tree
 * with every value's type and bytes, Backups lists the ".reg" files and Import runs the editor
 * silently and waits. The TwinMachineKey tests do the same for the 32-bit view and for a class
 * both views share.
 */
#include "QuarantineFixture.h"

#include "AnsiText.h"
#include "ModRegistryRelated.h"
#include "ShellLaunch.h"
#include "TwinMachineKey.h"
#include "modFileRelated.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using namespace ModRegistryRelated;
using Bytes = std::vector<unsigned char>;

namespace {

// These are the predefined root handles' values, as the int32_t roots that DeleteRegistryValue and
// DeleteRegistryKey take. They are cast from unsigned because they exceed INT32_MAX.
const int32_t kClassesRoot = static_cast<int32_t>(0x80000000u);
const int32_t kCurrentUser = static_cast<int32_t>(0x80000001u);
const int32_t kLocalMachine = static_cast<int32_t>(0x80000002u);

Bytes Wide(const std::wstring& text) {
    const auto* start = reinterpret_cast<const unsigned char*>(text.c_str());
    // The size includes the terminating NUL, as REG_SZ data holds it. L"x" gives 4 bytes: 'x', 0,
    // 0, 0.
    return {start, start + (text.size() + 1) * sizeof(wchar_t)};
}

// Every key below a key, by path relative to it, with every value's type and bytes.
using Snapshot = std::map<std::wstring, std::map<std::wstring, std::pair<DWORD, Bytes>>>;

void TakeSnapshot(HKEY key, const std::wstring& path, Snapshot& snapshot) {
    // The path's entry is created even when the key has no values, so an empty subkey still shows
    // in the snapshot.
    auto& values = snapshot[path];
    wchar_t name[256];
    for (DWORD i = 0;; ++i) {
        DWORD nameLength = 256, type = 0, size = 0;
        // The first call passes no buffer and learns the data size. The second call fills a buffer
        // of that size. The name length is reset between the calls because the first call
        // overwrote it.
        if (RegEnumValueW(key, i, name, &nameLength, nullptr, &type, nullptr, &size) !=
            ERROR_SUCCESS)
            break;
        Bytes data(size);
        nameLength = 256;
        RegEnumValueW(key, i, name, &nameLength, nullptr, &type, data.data(), &size);
        // The name is taken by its returned length, so the default value is keyed as L"".
        values[std::wstring(name, nameLength)] = {type, data};
    }
    for (DWORD i = 0;; ++i) {
        DWORD nameLength = 256;
        if (RegEnumKeyExW(key, i, name, &nameLength, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        const std::wstring child(name, nameLength);
        HKEY open = nullptr;
        if (RegOpenKeyExW(key, child.c_str(), 0, KEY_READ, &open) == ERROR_SUCCESS) {
            TakeSnapshot(open, path + L"\\" + child, snapshot);
            RegCloseKey(open);
        }
    }
}

Snapshot TakeKey(HKEY root, const std::string& subkey, REGSAM view = 0) {
    Snapshot snapshot;
    HKEY key = nullptr;
    // A key that cannot be opened gives an empty snapshot. This way a deleted key compares equal
    // to an empty Snapshot.
    if (RegOpenKeyExW(root, Utf8ToWide(subkey).c_str(), 0, KEY_READ | view, &key) ==
        ERROR_SUCCESS) {
        TakeSnapshot(key, L"", snapshot);
        RegCloseKey(key);
    }
    return snapshot;
}

// A key of the test's own under HKEY_CURRENT_USER, removed with everything below it at the end.
class RegistryQuarantine : public QuarantineFixture {
  protected:
    RegistryQuarantine()
        : subkey_("Software\\TidewaterQuarantineTest-" + std::to_string(GetCurrentProcessId()) +
                  "-" + std::to_string(GetTickCount())) {
        RegDeleteTreeW(HKEY_CURRENT_USER, Utf8ToWide(subkey_).c_str());
    }
    ~RegistryQuarantine() override {
        RegDeleteTreeW(HKEY_CURRENT_USER, Utf8ToWide(subkey_).c_str());
    }

    std::string Sub(const std::string& relative) const { return subkey_ + "\\" + relative; }
    std::string Key(const std::string& relative) const {
        return "HKEY_CURRENT_USER\\" + Sub(relative);
    }
    // How a backup's file name starts for a key of the test: its text without separators.
    std::string Flat(const std::string& relative) const {
        // For example, "HKEY_CURRENT_USER\Software\T\tree" becomes
        // "HKEY_CURRENT_USERSoftwareTtree".
        std::string key = Key(relative);
        key.erase(std::remove(key.begin(), key.end(), '\\'), key.end());
        return key;
    }
    void Put(const std::string& relative, const std::wstring& name, DWORD type,
             const Bytes& data) const {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, Utf8ToWide(Sub(relative)).c_str(), 0, nullptr,
                                  0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        // An empty name sets the key's default value.
        RegSetValueExW(key, name.c_str(), 0, type, data.data(), static_cast<DWORD>(data.size()));
        RegCloseKey(key);
    }
    Snapshot Take() const { return TakeKey(HKEY_CURRENT_USER, subkey_); }
    // The platform's own registry editor imports the backup, as a user restoring it would.
    void Import(const std::string& backup) const {
        wchar_t windows[MAX_PATH] = {};
        GetWindowsDirectoryW(windows, MAX_PATH);
        ShellLaunch::Request request;
        request.File = WideToUtf8(windows) + "\\regedit.exe";
        // "/s" imports without prompts. The run waits, so the registry is restored before the next
        // snapshot.
        request.Parameters = "/s " + ShellLaunch::Quoted(Stored(backup));
        request.Wait = true;
        request.TimeoutMs = 60000;
        const ShellLaunch::Result result = ShellLaunch::LaunchForReal(request);
        EXPECT_TRUE(result.Started && !result.TimedOut) << backup;
    }
    void ImportBackups() const {
        for (const std::string& backup : Backups())
            Import(backup);
    }
    std::vector<std::string> Backups() const {
        // Entries come from the sorted listing, so the backups are in name order.
        std::vector<std::string> backups;
        for (const std::string& entry : QuarantineEntries())
            if (entry.size() > 4 && entry.substr(entry.size() - 4) == ".reg")
                backups.push_back(entry);
        return backups;
    }

  private:
    std::string subkey_;
};

std::string RegistryEntry(const std::string& key, const std::string& value) {
    // A key's whole-key row has the value text "All Values", as the tests show.
    return QuarantineFixture::Now() + " - Key: " + key + "\r\nValue: " + value + "\r\n\r\n\r\n";
}

TEST_F(RegistryQuarantine, ImportingTheBackupsGivesBackExactlyWhatWasDeleted) {
    Bytes blob;
    for (int i = 0; i < 100; ++i)
        blob.push_back(static_cast<unsigned char>(255 - i));
    Put("values", L"Path", REG_SZ, Wide(L"C:\\evil\\\"bar\".dll"));
    Put("values", L"Quote \"name\" \\", REG_SZ, Wide(L"x"));
    // A little-endian DWORD with its top bit set.
    Put("values", L"Count", REG_DWORD, {0x2a, 0, 0, 0x80});
    Put("values", L"Expand", REG_EXPAND_SZ, Wide(L"%windir%\\evil.exe"));
    // "a" and "b", each with a two-byte terminator, then the final empty string: 10 bytes in all.
    Put("values", L"Multi", REG_MULTI_SZ, {'a', 0, 0, 0, 'b', 0, 0, 0, 0, 0});
    Put("values", L"Blob", REG_BINARY, blob);
    Put("values", L"Wide", REG_SZ, Wide(L"\u4e2d\u6587"));
    Put("values", L"Lines", REG_SZ, Wide(L"one\r\ntwo"));
    Put("values", L"Big", REG_QWORD, {1, 2, 3, 4, 5, 6, 7, 8});
    Put("values", L"Kept", REG_SZ, Wide(L"stays"));
    Put("tree", L"", REG_SZ, Wide(L"tree default"));
    Put("tree", L"Top", REG_DWORD, {1, 0, 0, 0});
    Put("tree\\child", L"", REG_EXPAND_SZ, Wide(L"%child%"));
    Put("tree\\child\\grandchild", L"Deep", REG_BINARY, {0xde, 0xad});
    Put("tree\\empty", L"", REG_NONE, {});
    // Put can only create a key by setting a value, so the empty key is made by planting a default
    // value and then removing it.
    RegDeleteValueW(HKEY_CURRENT_USER, Utf8ToWide(Sub("tree\\empty")).c_str());
    const Snapshot before = Take();

    for (const char* name :
         {"Path", "Quote \"name\" \\", "Count", "Expand", "Multi", "Blob", "Wide", "Lines", "Big"})
        EXPECT_TRUE(DeleteRegistryValue(kCurrentUser, Sub("values"), name)) << name;
    // The removal run's whole-key row: the default value first, then the key.
    EXPECT_TRUE(DeleteRegistryValue(kCurrentUser, Sub("tree"), ""));
    EXPECT_TRUE(DeleteRegistryKey(kCurrentUser, Sub("tree")));
    Snapshot removed = Take();
    // What remains is the root entry and "\values" holding only Kept.
    EXPECT_EQ(removed.size(), 2u);
    EXPECT_EQ(removed[L"\\values"].size(), 1u);
    // The 11 backups are the nine values, the tree's default value and the tree as a whole.
    EXPECT_EQ(Backups().size(), 11u);

    ImportBackups();
    EXPECT_EQ(Take(), before);
}

// The text of a ".reg" backup.
std::string BackupText(const std::string& path) {
    const std::string bytes = ReadFileBytes(path);
    // The bytes are read as wchar_t units, so the backup is taken to be UTF-16 text. An odd last
    // byte is dropped by the division.
    return WideToUtf8(std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()),
                                   bytes.size() / sizeof(wchar_t)));
}

TEST_F(RegistryQuarantine, AKeyOfThe32BitViewGoesBackWhereItWas) {
    // On 64-bit Windows a 32-bit program's machine software and class ids live in a view of their
    // own, below "Wow6432Node", where the system's own (64-bit) registry editor must put the
    // key back, leaving the 64-bit view's twin alone.
    struct Place {
        TwinMachineKey::Place place;
        int32_t root;
        const char* realParent; // where the 32-bit view keeps its keys, as the editor names it
    };
    const Place places[] = {
        {TwinMachineKey::Place::Software, kLocalMachine,
         "HKEY_LOCAL_MACHINE\\Software\\Wow6432Node\\"},
        {TwinMachineKey::Place::ClassIds, kClassesRoot, "HKEY_CLASSES_ROOT\\Wow6432Node\\CLSID\\"},
    };
    for (const Place& place : places) {
        const TwinMachineKey machine("MachineQuarantineTest", place.place);
        SCOPED_TRACE(machine.Sub());
        for (REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
            const std::string text = view == KEY_WOW64_32KEY ? "32-bit" : "64-bit";
            // Both views get different text, so a backup taken from the wrong view would show
            // "64-bit".
            ASSERT_TRUE(machine.Put(view, "", "Toolbar", text + " toolbar"));
            ASSERT_TRUE(machine.Put(view, "", "Kept", text + " kept"));
            ASSERT_TRUE(machine.Put(view, "", "", text + " default"));
            ASSERT_TRUE(machine.Put(view, "child", "Deep", text + " deep"));
        }
        const Snapshot before32 = TakeKey(machine.Root(), machine.Sub(), KEY_WOW64_32KEY);
        const Snapshot before64 = TakeKey(machine.Root(), machine.Sub(), KEY_WOW64_64KEY);
        // The 32-bit view's snapshot holds the key itself and "child".
        ASSERT_EQ(before32.size(), 2u);
        ASSERT_NE(before32, before64);

        EXPECT_TRUE(DeleteRegistryValue(place.root, machine.Sub(), "Toolbar"));
        EXPECT_TRUE(DeleteRegistryValue(place.root, machine.Sub(), ""));
        EXPECT_TRUE(DeleteRegistryKey(place.root, machine.Sub()));
        EXPECT_FALSE(machine.Exists(KEY_WOW64_32KEY, ""));
        EXPECT_EQ(TakeKey(machine.Root(), machine.Sub(), KEY_WOW64_64KEY), before64);
        const std::vector<std::string> backups = Backups();
        // The three backups are Toolbar, the default value and the whole key.
        ASSERT_EQ(backups.size(), 3u);
        const std::string name = machine.Sub().substr(machine.Sub().rfind('\\') + 1);
        for (const std::string& backup : backups) {
            const std::string text = BackupText(Stored(backup));
            EXPECT_NE(text.find("[" + std::string(place.realParent) + name + "]"),
                      std::string::npos)
                << text;
            EXPECT_EQ(text.find("64-bit"), std::string::npos) << text;
        }

        ImportBackups();
        EXPECT_EQ(TakeKey(machine.Root(), machine.Sub(), KEY_WOW64_32KEY), before32);
        EXPECT_EQ(TakeKey(machine.Root(), machine.Sub(), KEY_WOW64_64KEY), before64);
        // These backups are removed, so the next place's Backups() counts only its own three.
        for (const std::string& backup : backups)
            DeleteFileW(Utf8ToWide(Stored(backup)).c_str());
    }
}

TEST_F(RegistryQuarantine, AClassBothViewsShareGoesBackWhereItWas) {
    // A class directly under the root is one key for 32-bit and 64-bit programs on Windows 7
    // and later: the removal takes that key, and its backup names it under HKEY_CLASSES_ROOT
    // itself. Planted through the 64-bit view: Wine, unlike Windows, gives its 64-bit programs
    // a copy of the class apart in the 32-bit view ("Wow6432Node\<class>"), and its 32-bit
    // programs that copy wherever it exists (its registry editor too, which it starts as a
    // 32-bit program for one), so none is planted.
    const TwinMachineKey machine("SharedClassQuarantineTest", TwinMachineKey::Place::Classes);
    // Everything is planted through the 64-bit view only.
    ASSERT_TRUE(machine.Put(KEY_WOW64_64KEY, "", "Toolbar", "toolbar"));
    ASSERT_TRUE(machine.Put(KEY_WOW64_64KEY, "", "Kept", "kept"));
    ASSERT_TRUE(machine.Put(KEY_WOW64_64KEY, "", "", "default"));
    ASSERT_TRUE(machine.Put(KEY_WOW64_64KEY, "child", "Deep", "deep"));
    const Snapshot before = TakeKey(HKEY_CLASSES_ROOT, machine.Sub(), KEY_WOW64_64KEY);

    EXPECT_TRUE(DeleteRegistryValue(kClassesRoot, machine.Sub(), "Toolbar"));
    EXPECT_TRUE(DeleteRegistryValue(kClassesRoot, machine.Sub(), ""));
    EXPECT_TRUE(DeleteRegistryKey(kClassesRoot, machine.Sub()));
    EXPECT_FALSE(machine.Exists(KEY_WOW64_64KEY, ""));
    const std::vector<std::string> backups = Backups();
    ASSERT_EQ(backups.size(), 3u);
    for (const std::string& backup : backups) {
        const std::string text = BackupText(Stored(backup));
        // The backup must name the key directly under HKEY_CLASSES_ROOT, with no view-specific
        // parent.
        EXPECT_NE(text.find("[HKEY_CLASSES_ROOT\\" + machine.Sub() + "]"), std::string::npos)
            << text;
    }

    ImportBackups();
    EXPECT_EQ(TakeKey(HKEY_CLASSES_ROOT, machine.Sub(), KEY_WOW64_64KEY), before);
}

TEST_F(RegistryQuarantine, EachRemovalIsJournaledOnceAfterItHappened) {
    Put("values", L"Toolbar", REG_SZ, Wide(L"bar"));
    Put("values", L"Later", REG_SZ, Wide(L"later"));
    Put("tree", L"", REG_SZ, Wide(L"default"));
    EXPECT_TRUE(DeleteRegistryValue(kCurrentUser, Sub("values"), "Toolbar"));
    EXPECT_TRUE(DeleteRegistryValue(kCurrentUser, Sub("tree"), ""));
    EXPECT_TRUE(DeleteRegistryKey(kCurrentUser, Sub("tree")));
    // What is not there is neither removed nor journaled, in either pass.
    EXPECT_FALSE(DeleteRegistryValue(kCurrentUser, Sub("values"), "Toolbar"));
    // The second attempts fail because the items are gone, and they add no journal entry.
    EXPECT_FALSE(DeleteRegistryKey(kCurrentUser, Sub("tree")));
    // An item first removed in the second pass is journaled then.
    modFileRelated::RemovalFirstPass = false;
    EXPECT_TRUE(DeleteRegistryValue(kCurrentUser, Sub("values"), "Later"));
    // The default value and then the key of "tree" produce one journal entry, "All Values", but
    // two backups: "(Default)" and "All Values".
    EXPECT_EQ(Journal(), RegistryEntry(Key("values"), "Toolbar") +
                             RegistryEntry(Key("tree"), "All Values") +
                             RegistryEntry(Key("values"), "Later"));
    EXPECT_EQ(Backups(), (std::vector<std::string>{
                             Flat("tree") + " - (Default).reg", Flat("tree") + " - All Values.reg",
                             Flat("values") + " - Later.reg", Flat("values") + " - Toolbar.reg"}));
}

TEST_F(RegistryQuarantine, ABackupThatCannotBeWrittenKeepsTheData) {
    Put("values", L"Toolbar", REG_SZ, Wide(L"bar"));
    Put("tree", L"", REG_SZ, Wide(L"default"));
    // A file stands where the quarantine folder belongs, so no backup can be written.
    data.WriteFile("quarantine", "a file where the folder belongs");
    EXPECT_FALSE(DeleteRegistryValue(kCurrentUser, Sub("values"), "Toolbar"));
    EXPECT_FALSE(DeleteRegistryValue(kCurrentUser, Sub("tree"), ""));
    EXPECT_FALSE(DeleteRegistryKey(kCurrentUser, Sub("tree")));
    EXPECT_TRUE(RegistryValueExists(kCurrentUser, Sub("values"), "Toolbar"));
    EXPECT_TRUE(RegistryValueExists(kCurrentUser, Sub("tree"), ""));
}

TEST_F(RegistryQuarantine, AKeyRemovedInPartIsBackedUpWholeAndJournaled) {
    Put("tree", L"Top", REG_SZ, Wide(L"top"));
    Put("tree\\a", L"Gone", REG_SZ, Wide(L"gone"));
    Put("tree\\z", L"Held", REG_SZ, Wide(L"held"));
    Put("other", L"Kept", REG_SZ, Wide(L"kept"));
    {
        // The refusal lasts only for this block. Children other than "z" are deleted, and the
        // deletion is then reported as failed.
        const quarantine_test::DeletionRefusedAt refused(L"z");
        // The key was removed in part, so the failure is still journaled once as "All Values".
        EXPECT_FALSE(DeleteRegistryKey(kCurrentUser, Sub("tree")));
        EXPECT_FALSE(RegistryKeyExists(kCurrentUser, Sub("tree\\a")));
        EXPECT_TRUE(RegistryValueExists(kCurrentUser, Sub("tree\\z"), "Held"));
        // A refusal that removed nothing is no removal.
        EXPECT_FALSE(DeleteRegistryKey(kCurrentUser, Sub("other")));
    }
    EXPECT_EQ(Journal(), RegistryEntry(Key("tree"), "All Values"));
    EXPECT_EQ(Backups(), (std::vector<std::string>{Flat("other") + " - All Values.reg",
                                                   Flat("tree") + " - All Values.reg"}));
    // The backup gives back what went.
    Import(Flat("tree") + " - All Values.reg");
    EXPECT_TRUE(RegistryValueExists(kCurrentUser, Sub("tree\\a"), "Gone"));
}

TEST_F(RegistryQuarantine, DeletionsOutsideARemovalRunLeaveNoTrace) {
    // The options page removing the program's own run-at-start-up value, for instance.
    Put("values", L"Program", REG_SZ, Wide(L"C:\\Program\\program.exe"));
    modFileRelated::RemovalFirstPass = false;
    // After the run has ended, the deletion succeeds but leaves no backup and no journal file.
    modFileRelated::EndRemovalRun();
    EXPECT_TRUE(DeleteRegistryValue(kCurrentUser, Sub("values"), "Program"));
    EXPECT_FALSE(RegistryValueExists(kCurrentUser, Sub("values"), "Program"));
    EXPECT_EQ(QuarantineEntries(), std::vector<std::string>{});
}

} // namespace
