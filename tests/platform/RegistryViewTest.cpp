/*
 * Checks the registry wrappers of ModRegistryRelated against the two registry views of 64-bit
 * Windows. A fixture plants machine keys through TwinMachineKey in the 32-bit view, the 64-bit
 * view or both. It also collects every RegistryDeletion that the wrappers report through
 * SetRegistryDeletionSink. The tests then check that reads, writes and deletes under
 * HKEY_LOCAL_MACHINE reach only the 32-bit view, and that each deletion record keeps the key as
 * the caller named it in Key while its backup in Data names where the key really lives. Further
 * tests check KeyView's choice of view for class keys and check per-user keys. Keys that these
 * tests create are named with the process id and removed with RegDeleteTreeW at the end.
 */
#include "ModRegistryRelated.h"

#include "AnsiText.h"
#include "TwinMachineKey.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace ModRegistryRelated;

namespace {

// Root handles as signed 32-bit numbers, the form the wrappers take.
const int32_t kLocalMachine = static_cast<int32_t>(0x80000002u);
const int32_t kCurrentUser = static_cast<int32_t>(0x80000001u);
// View flags passed to TwinMachineKey to plant or inspect one view directly, bypassing the
// wrappers under test.
const REGSAM k32 = KEY_WOW64_32KEY;
const REGSAM k64 = KEY_WOW64_64KEY;

// Case-insensitive comparison, used wherever the expected name is built by the test but the actual
// one comes from where the key really is, whose case may differ.
bool SameText(const std::string& a, const std::string& b) {
    return _stricmp(a.c_str(), b.c_str()) == 0;
}

// Machine keys planted in one view or both: the registry primitives work in the 32-bit view,
// whichever build runs them.
class RegistryView : public testing::Test {
  protected:
    // The sink is registered before anything else. "Both" and its child carry different text in
    // each view, so the value a read returns or a delete leaves behind shows which view was
    // reached.
    RegistryView() {
        SetRegistryDeletionSink(
            [this](const RegistryDeletion& deletion) { deletions.push_back(deletion); });
        EXPECT_TRUE(key.Put(k32, "Only32", "Value", "32-bit"));
        EXPECT_TRUE(key.Put(k64, "Only64", "Value", "64-bit"));
        for (REGSAM view : {k32, k64}) {
            const std::string text = view == k32 ? "32-bit" : "64-bit";
            EXPECT_TRUE(key.Put(view, "Both", "Value", text));
            EXPECT_TRUE(key.Put(view, "Both\\child", "", text + " child"));
        }
    }
    // The sink lambda captures this, so it must be removed before the fixture is destroyed or a
    // later deletion would write into a dead vector.
    ~RegistryView() override { SetRegistryDeletionSink(nullptr); }

    // Where a key of the 32-bit view lives on 64-bit Windows, as the registry editor names it.
    std::string Real(const std::string& relative) const {
        // Drops the first eight characters of the Sub result, the length of "Software", and puts
        // Software\Wow6432Node in their place under the full root name. For example,
        // Software\X\Both becomes HKEY_LOCAL_MACHINE\Software\Wow6432Node\X\Both.
        return "HKEY_LOCAL_MACHINE\\Software\\Wow6432Node" + key.Sub(relative).substr(8);
    }

    // Every planted key lives below this one test key, in both views.
    TwinMachineKey key{"RegistryViewTest"};
    // Records in the order the wrappers reported them; only deletions that succeed are expected
    // here.
    std::vector<RegistryDeletion> deletions;
};

TEST_F(RegistryView, ReadsAndWritesOnlyThe32BitView) {
    std::string value;
    // A key present only in the 64-bit view must look absent, and "Both" must read as the 32-bit
    // text, never the 64-bit one.
    EXPECT_TRUE(RegistryKeyExists(kLocalMachine, key.Sub("Only32")));
    EXPECT_FALSE(RegistryKeyExists(kLocalMachine, key.Sub("Only64")));
    EXPECT_TRUE(GetRegistryValue(kLocalMachine, key.Sub("Only32"), "Value", value));
    EXPECT_EQ(value, "32-bit");
    EXPECT_FALSE(GetRegistryValue(kLocalMachine, key.Sub("Only64"), "Value", value));
    EXPECT_TRUE(GetRegistryValue(kLocalMachine, key.Sub("Both"), "Value", value));
    EXPECT_EQ(value, "32-bit");
    EXPECT_TRUE(RegistryValueExists(kLocalMachine, key.Sub("Only32"), "Value"));
    EXPECT_FALSE(RegistryValueExists(kLocalMachine, key.Sub("Only64"), "Value"));

    // The write's own result is not checked; the two lookups below show that it created the key in
    // the 32-bit view alone.
    SetRegistryValue(kLocalMachine, key.Sub("Written"), "Text", "written");
    EXPECT_EQ(key.Get(k32, "Written", "Text"), "written");
    EXPECT_FALSE(key.Exists(k64, "Written"));
}

TEST_F(RegistryView, DeletionsTakeThe32BitKeyAndNameItWhereItReallyIs) {
    EXPECT_TRUE(DeleteRegistryValue(kLocalMachine, key.Sub("Both"), "Value"));
    EXPECT_EQ(key.Get(k32, "Both", "Value"), "<none>");
    EXPECT_EQ(key.Get(k64, "Both", "Value"), "64-bit");
    // The wrappers must not fall back to the 64-bit view when the key is missing from the 32-bit
    // one.
    EXPECT_FALSE(DeleteRegistryValue(kLocalMachine, key.Sub("Only64"), "Value"));
    EXPECT_EQ(key.Get(k64, "Only64", "Value"), "64-bit");

    // Written with a trailing separator, as registry definitions often are.
    EXPECT_TRUE(DeleteRegistryKey(kLocalMachine, key.Sub("Both") + "\\"));
    EXPECT_FALSE(key.Exists(k32, "Both"));
    // The 64-bit child survives, so the 32-bit tree delete did not spill into the other view.
    EXPECT_EQ(key.Get(k64, "Both\\child", ""), "64-bit child");
    EXPECT_FALSE(DeleteRegistryKey(kLocalMachine, key.Sub("Only64")));
    EXPECT_TRUE(key.Exists(k64, "Only64"));

    // Two records, one for the value delete and one for the key delete: the two failed calls
    // reported nothing.
    ASSERT_EQ(deletions.size(), 2u);
    // The journal names the key as the definitions do; the backup where it really is.
    EXPECT_EQ(deletions[0].Key, "HKEY_LOCAL_MACHINE\\" + key.Sub("Both"));
    EXPECT_PRED2(SameText, deletions[0].Data.Key, Real("Both"));
    EXPECT_EQ(deletions[1].Key, "HKEY_LOCAL_MACHINE\\" + key.Sub("Both") + "\\");
    EXPECT_PRED2(SameText, deletions[1].Data.Key, Real("Both"));
    // The key's backup holds its child subkey together with that child's one value, so the whole
    // tree can be restored.
    ASSERT_EQ(deletions[1].Data.Subkeys.size(), 1u);
    EXPECT_PRED2(SameText, deletions[1].Data.Subkeys[0].Key, Real("Both\\child"));
    ASSERT_EQ(deletions[1].Data.Subkeys[0].Values.size(), 1u);
}

// Besides the five 32-bit-only subkeys, the table covers several rules. Matching ignores case, and
// surrounding separators do not count. AppID and TypeLib are shared. An explicit Wow6432Node
// selects the 32-bit view. The same rules hold under HKLM\Software\Classes, HKCU\Software\Classes,
// HKEY_USERS\<sid>\Software\Classes and <sid>_Classes. A near-miss such as "Software\ClassesX", a
// key outside the classes, or HKEY_CURRENT_CONFIG falls back to the 32-bit view.
TEST(RegistryViewOfClasses, TheClassesWindowsSharesAreOpenedInTheSharedKey) {
    const int32_t classesRoot = static_cast<int32_t>(0x80000000u);
    const int32_t users = static_cast<int32_t>(0x80000003u);
    // Windows 7 and later: a class is one key in both views, but for those below the five
    // subkeys kept apart for 32-bit programs, and whatever lives outside the classes.
    const struct {
        int32_t root;
        const char* subkey;
        REGSAM view;
    } keys[] = {
        {classesRoot, "Toolbar.X", k64},
        {classesRoot, "\\.htm\\OpenWithList\\", k64},
        {classesRoot, "AppID\\{1}", k64},
        {classesRoot, "TypeLib\\{1}", k64},
        {classesRoot, "Toolbar.X\\CLSID", k64},
        {classesRoot, "CLSID", k32},
        {classesRoot, "clsid\\{1}\\InprocServer32", k32},
        {classesRoot, "Interface\\{1}", k32},
        {classesRoot, "DirectShow", k32},
        {classesRoot, "Media Type\\x", k32},
        {classesRoot, "MediaFoundation\\x", k32},
        {classesRoot, "Wow6432Node\\Toolbar.X", k32},
        {kLocalMachine, "Software\\Classes\\Toolbar.X", k64},
        {kLocalMachine, "SOFTWARE\\classes", k64},
        {kLocalMachine, "Software\\Classes\\CLSID\\{1}", k32},
        {kLocalMachine, "Software\\ClassesX\\Toolbar.X", k32},
        {kLocalMachine, "Software\\Toolbar", k32},
        {kLocalMachine, "Classes\\Toolbar.X", k32},
        {kCurrentUser, "Software\\Classes\\.exe", k64},
        {kCurrentUser, "Software\\Classes\\Interface\\{1}", k32},
        {kCurrentUser, "Software\\Toolbar", k32},
        {users, "S-1-5-21-1\\Software\\Classes\\Toolbar.X", k64},
        {users, "S-1-5-21-1_Classes\\Toolbar.X", k64},
        {users, "S-1-5-21-1_Classes\\CLSID\\{1}", k32},
        {users, "S-1-5-21-1\\Software\\Toolbar", k32},
        {static_cast<int32_t>(0x80000005u), "Software\\Classes\\Toolbar.X", k32},
    };
    // Each case is compared independently and printed with its root, so one failure doesn't hide
    // others.
    for (const auto& key : keys)
        EXPECT_EQ(KeyView(key.root, key.subkey), key.view) << key.root << " " << key.subkey;
}

// The key is planted directly in the 32-bit view of HKEY_CLASSES_ROOT, bypassing the wrappers. The
// wrappers then delete it, and the backups must name it under the classes root's own Wow6432Node.
TEST(RegistryViewOfClasses, AClassOfThe32BitViewIsNamedUnderItsOwnWow6432Node) {
    const int32_t classesRoot = static_cast<int32_t>(0x80000000u);
    // Using the process id in the name keeps parallel runs from deleting each other's key.
    const std::string subkey = "CLSID\\RegistryViewClassTest-" +
                               std::to_string(GetCurrentProcessId()) + "\\InprocServer32";
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, Utf8ToWide(subkey).c_str(), 0, nullptr, 0,
                              KEY_ALL_ACCESS | KEY_WOW64_32KEY, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The data size 4 covers L"x" and its terminator, two wide characters.
    RegSetValueExW(key, L"Value", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"x"), 4);
    RegCloseKey(key);
    std::vector<RegistryDeletion> deletions;
    SetRegistryDeletionSink(
        [&deletions](const RegistryDeletion& deletion) { deletions.push_back(deletion); });
    EXPECT_TRUE(DeleteRegistryValue(classesRoot, subkey, "Value"));
    // The parent below CLSID is deleted, so InprocServer32 appears as a subkey in the second
    // record's backup.
    EXPECT_TRUE(DeleteRegistryKey(classesRoot, subkey.substr(0, subkey.rfind('\\'))));
    SetRegistryDeletionSink(nullptr);
    EXPECT_FALSE(RegistryKeyExists(classesRoot, subkey));
    ASSERT_EQ(deletions.size(), 2u);
    EXPECT_PRED2(SameText, deletions[0].Data.Key, "HKEY_CLASSES_ROOT\\Wow6432Node\\" + subkey);
    ASSERT_EQ(deletions[1].Data.Subkeys.size(), 1u);
    EXPECT_PRED2(SameText, deletions[1].Data.Subkeys[0].Key,
                 "HKEY_CLASSES_ROOT\\Wow6432Node\\" + subkey);
    // Whatever a failure above left behind.
    HKEY classes = nullptr;
    // Cleanup in the 32-bit view. substr(6, ...) skips "CLSID\" and stops before the last
    // separator, so "CLSID\RegistryViewClassTest-42\InprocServer32" yields
    // "RegistryViewClassTest-42", relative to the CLSID key just opened.
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, L"CLSID", 0, KEY_ALL_ACCESS | KEY_WOW64_32KEY, &classes) ==
        ERROR_SUCCESS) {
        RegDeleteTreeW(classes, Utf8ToWide(subkey.substr(6, subkey.rfind('\\') - 6)).c_str());
        RegCloseKey(classes);
    }
}

// Value delete, key delete and parent delete each give one record, three in all.
TEST(RegistryViewOfUserKeys, AKeyThatIsNotRedirectedKeepsItsName) {
    // HKEY_CURRENT_USER\Software is one key in both views.
    const std::string subkey =
        "Software\\RegistryViewUserTest-" + std::to_string(GetCurrentProcessId()) + "\\Key";
    std::vector<RegistryDeletion> deletions;
    SetRegistryDeletionSink(
        [&deletions](const RegistryDeletion& deletion) { deletions.push_back(deletion); });
    // The setter's result is unchecked; the value delete that follows must succeed, which shows
    // the key was written.
    SetRegistryValue(kCurrentUser, subkey, "Value", "text");
    EXPECT_TRUE(DeleteRegistryValue(kCurrentUser, subkey, "Value"));
    EXPECT_TRUE(DeleteRegistryKey(kCurrentUser, subkey));
    EXPECT_TRUE(DeleteRegistryKey(kCurrentUser, subkey.substr(0, subkey.rfind('\\'))));
    SetRegistryDeletionSink(nullptr);
    ASSERT_EQ(deletions.size(), 3u);
    // Exact comparison: an unredirected key must be named exactly as written, with no Wow6432Node
    // inserted.
    EXPECT_EQ(deletions[0].Data.Key, "HKEY_CURRENT_USER\\" + subkey);
    EXPECT_EQ(deletions[1].Data.Key, "HKEY_CURRENT_USER\\" + subkey);
    // Removes whatever a failed step above left.
    RegDeleteTreeW(HKEY_CURRENT_USER, Utf8ToWide(subkey.substr(0, subkey.rfind('\\'))).c_str());
}

} // namespace
