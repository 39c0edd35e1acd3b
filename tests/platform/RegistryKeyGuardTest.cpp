/*
 * Checks MayDeleteKey, which decides whether a registry key under a given root may be deleted. The
 * test first requires a refusal for every entry of kProtectedRegistryKeys, with its root resolved
 * through GetRootKey. It then requires refusals for a table of other spellings and places of such
 * keys, and finally permission for a table of keys that lie below or beside them. Each failed
 * expectation prints the root and subkey, so the message names the case that broke.
 */
#include "RegistryKeyGuard.h"

#include "ModRegistryRelated.h"
#include "ProtectedRegistryKeys.h"

#include <gtest/gtest.h>

using RegistryKeyGuard::MayDeleteKey;

namespace {

// The predefined Windows root handles written as signed 32-bit numbers, the form in which the root
// is passed to MayDeleteKey and printed on failure.
constexpr int32_t kClassesRoot = static_cast<int32_t>(0x80000000u);
constexpr int32_t kCurrentUser = static_cast<int32_t>(0x80000001u);
constexpr int32_t kLocalMachine = static_cast<int32_t>(0x80000002u);
constexpr int32_t kUsers = static_cast<int32_t>(0x80000003u);
constexpr int32_t kCurrentConfig = static_cast<int32_t>(0x80000005u);

// One case of a table: a root paired with a subkey path as MayDeleteKey receives it.
struct Key {
    int32_t root;
    std::string subkey;
};

TEST(RegistryKeyGuard, ProtectsTheSystemsKeysWhereverTheyAreNamed) {
    // The keys the scan and removal tests meet; below, other names and places of such keys.
    for (const ProtectedRegistryKey& key : kProtectedRegistryKeys)
        EXPECT_FALSE(MayDeleteKey(ModRegistryRelated::GetRootKey(key.rootIndex), key.subkey))
            << key.rootIndex << " " << key.subkey;
    // A key counts as protected however it is spelled: an empty, blank or separator-padded subkey
    // means the root itself, case is ignored, doubled separators and surrounding spaces fold away,
    // and a per-user hive under HKEY_USERS (the SID key or its _Classes key) and the Wow6432Node
    // view count as the same place. The last entry is built with std::string so its '\0' stays
    // inside the subkey instead of ending a literal; such a name must still be refused.
    const Key protectedKeys[] = {
        // Roots and the keys right below them.
        {kLocalMachine, ""},
        {kLocalMachine, " \\ "},
        {kLocalMachine, "SYSTEM"},
        {kLocalMachine, "\\Software\\"},
        {kCurrentUser, "Some Program"},
        {kUsers, "S-1-5-21-1-2-3-1000"},
        {kUsers, "S-1-5-21-1-2-3-1000\\Software"},
        {kClassesRoot, ""},
        {kCurrentConfig, ""},
        // Class keys and every file type, in the 32-bit view and a user's.
        {kClassesRoot, "HTTPS"},
        {kClassesRoot, ".toolbar-file"},
        {kClassesRoot, "Wow6432Node\\CLSID"},
        {kCurrentUser, "Software\\Classes\\.htm"},
        {kUsers, "S-1-5-21-1-2-3-1000_Classes\\exefile"},
        {kUsers, "S-1-5-21-1-2-3-1000_Classes"},
        // Keys the system depends on, in any spelling, a user's hive and the 32-bit view.
        {kCurrentUser, "Software\\Microsoft\\Windows\\CurrentVersion\\Run\\"},
        {kCurrentUser, "software\\microsoft\\windows\\currentversion\\runonce"},
        {kUsers, "S-1-5-21-1-2-3-1000\\Software\\Microsoft\\Windows\\CurrentVersion\\Run"},
        {kLocalMachine, "Software\\Wow6432Node"},
        {kLocalMachine, "Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Run"},
        {kLocalMachine, "  Software\\\\Microsoft\\Windows  "},
        // Every control set.
        {kLocalMachine, "System\\controlset010\\Services\\"},
        // What the system reads to start, to log on and to start programs, and what holds it.
        {kLocalMachine, "System\\ControlSet002\\Control\\Session Manager\\KnownDLLs"},
        {kLocalMachine, "SYSTEM\\ Select \\"},
        {kCurrentUser, "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders"},
        {kUsers, ".DEFAULT\\Control Panel\\Desktop"},
        {kUsers, "S-1-5-21-1-2-3-1000_Classes\\scrfile\\shell\\open\\command"},
        {kClassesRoot, "cmdfile\\shell"},
        {kLocalMachine,
         std::string("Software\\Microsoft\\Windows\\CurrentVersion\\Run") + '\0' + "\\x"},
    };
    // Every protected case is checked, not only the first failure, so one run lists all the
    // spellings the guard lets through.
    for (const Key& key : protectedKeys)
        EXPECT_FALSE(MayDeleteKey(key.root, key.subkey)) << key.root << " " << key.subkey;

    // Only keys below the protected ones may go. For example, an entry under Run, a service under
    // CurrentControlSet or ControlSet001, or a verb below exefile\shell\open\command is allowed,
    // while Run itself, controlset010\Services and cmdfile\shell are refused. "System\ControlSet",
    // which has no number, counts as an ordinary key, and AppCertDlls may go while KnownDLLs may
    // not.
    const Key removableKeys[] = {
        {kClassesRoot, "Some.Toolbar"},
        {kClassesRoot, "CLSID\\{00000000-1111-2222-3333-444444444444}"},
        {kClassesRoot, ".exe\\OpenWithList\\evil.exe"},
        {kClassesRoot, "http\\shell\\open\\command\\evil"},
        {kLocalMachine, "Software\\Classes\\Some.Toolbar"},
        {kLocalMachine, "Software\\Evil Toolbar"},
        {kLocalMachine, "Software\\Wow6432Node\\Evil Toolbar"},
        {kLocalMachine, "Software\\Microsoft\\Internet Explorer\\Toolbar\\Evil"},
        {kLocalMachine, "Software\\Microsoft\\Windows\\CurrentVersion\\Run\\Evil"},
        {kLocalMachine, "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Browser Helper "
                        "Objects\\{00000000-1111-2222-3333-444444444444}"},
        {kLocalMachine, "System\\CurrentControlSet\\Services\\EvilService"},
        {kCurrentUser, "Software\\Evil"},
        {kCurrentUser, "Control Panel\\Evil"},
        {kUsers, "S-1-5-21-1-2-3-1000\\Software\\Evil"},
        {kUsers, "S-1-5-21-1-2-3-1000_Classes\\Some.Toolbar"},
        {kLocalMachine, "System\\ControlSet001\\Services\\EvilService"},
        {kLocalMachine, "System\\ControlSet\\Services"},
        {kLocalMachine, "Software\\Microsoft\\Windows NT\\CurrentVersion\\Image File Execution "
                        "Options\\evil.exe"},
        {kCurrentConfig, "Software\\Evil"},
        {kLocalMachine, "System\\CurrentControlSet\\Control\\Session Manager\\AppCertDlls"},
        {kClassesRoot, "exefile\\shell\\open\\command\\Evil"},
    };
    // These must pass, so a guard that refused everything would fail here.
    for (const Key& key : removableKeys)
        EXPECT_TRUE(MayDeleteKey(key.root, key.subkey)) << key.root << " " << key.subkey;
}

} // namespace
