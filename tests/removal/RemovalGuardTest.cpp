/*
 * Tests the guard that decides which paths removal may touch. NormalizedPath turns a path into one
 * comparable form, or into an empty string when the path is one it will not judge. IsSameOrInside
 * compares two paths on separator boundaries, ignoring case and short names. MayRemove refuses
 * roots, system and program folders, the profile, the data folder with everything in it, and every
 * folder above it. The fixture's data and machine folders are the scratch places, and each test
 * that points modGlobals::DataFolder elsewhere sets it back to data.Path() before returning.
 */
#include "RemovalGuard.h"

#include "ScanFixture.h"
#include "modGenDec.h"
#include "modGlobals.h"

#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

using namespace RemovalGuard;

namespace {

using RemovalGuardTest = ScanFixture;

// If the path has no backslash, rfind gives npos and substr returns the whole path unchanged.
std::string Parent(const std::string& path) {
    return path.substr(0, path.rfind('\\'));
}

// One trailing backslash is dropped, so the tests can append "\\x" or "." to it. The result is
// empty when the system has no such folder, which is why the tests assert it is non-empty before
// use.
std::string Special(int csidl) {
    std::string folder = modGenDec::GetSpecialFolderPath(csidl);
    if (!folder.empty() && folder.back() == '\\')
        folder.pop_back();
    return folder;
}

// Every path the guard cannot judge as one local absolute path becomes "". That covers relative
// paths, UNC and Wine unix paths, wildcards, stream colons, control characters, embedded NULs and
// segments of only dots and spaces. The last case is built by concatenation because a literal
// would end at its NUL. Example: "c:/Tide/water//./x/../Evil. " turns its slashes into
// backslashes, drops "." and the empty segment, cancels "x" with "..", trims the trailing ". " and
// upper-cases the drive.
TEST(RemovalGuardPaths, NormalizeToOneComparableForm) {
    const std::pair<std::string, std::string> cases[] = {
        {"c:/Tide/water//./x/../Evil. ", "C:\\Tide\\water\\Evil"},
        {"\\\\?\\c:\\Tide\\", "C:\\Tide"},
        {"C:", "C:\\"},
        {"c:\\..\\..", "C:\\"},
        {"C:\\Tide\\...\\x", ""},
        {"C:\\Tide\\. .\\x", ""},
        {"C:\\Tide\\*.exe", ""},
        {"C:\\Tide\\a?.exe", ""},
        {"C:\\Tide\\file.txt:stream", ""},
        {"C:\\Tide\\a|b", ""},
        {"Tide\\x", ""},
        {"\\\\?\\unix\\etc\\passwd", ""},
        {"\\\\server\\share\\x", ""},
        {"", ""},
        {"\\\\.\\c:\\Tide", "C:\\Tide"},
        {"C:\\Tide\\a\x01b", ""},
        {"C:\\Tide\\a\tb", ""},
        {std::string("C:\\windows") + '\0' + "\\x", ""},
    };
    for (const auto& [path, normalized] : cases)
        EXPECT_EQ(NormalizedPath(path), normalized) << path;
}

// Case is ignored and a trailing backslash on the outer path does not count, but "Tidewater" is
// not inside "Tide". Unix-form paths are never inside anything.
TEST(RemovalGuardPaths, InsideMeansBelowASeparator) {
    EXPECT_TRUE(IsSameOrInside("c:\\TIDE\\water", "C:\\tide"));
    EXPECT_TRUE(IsSameOrInside("C:\\Tide", "c:\\tide\\"));
    EXPECT_TRUE(IsSameOrInside("C:\\Tide\\x", "C:\\"));
    EXPECT_FALSE(IsSameOrInside("C:\\Tidewater", "C:\\Tide"));
    EXPECT_FALSE(IsSameOrInside("C:\\Tide", "C:\\Tide\\water"));
    EXPECT_FALSE(IsSameOrInside("\\\\?\\unix\\Tide", "\\\\?\\unix"));
}

// Only the protected folders themselves are refused, not what lies in them. The data folder is the
// exception: it is refused along with all of its contents and every folder above it.
TEST_F(RemovalGuardTest, RefusesTheSystemTheProgramAndWhatHoldsThem) {
    const std::string windows = Special(CSIDL_WINDOWS);
    const std::string system = Special(CSIDL_SYSTEM);
    const std::string profile = Special(CSIDL_PROFILE);
    const std::string programFiles = Special(CSIDL_PROGRAM_FILES);
    ASSERT_FALSE(windows.empty());
    ASSERT_FALSE(profile.empty());
    ASSERT_FALSE(programFiles.empty());
    const std::string refused[] = {
        "",
        "evil.exe",
        "\\\\?\\unix\\tmp\\evil.exe",
        "\\\\?\\unix\\",
        "\\\\server\\share\\evil.exe",
        "C:",
        "C:\\",
        "c:/",
        "\\\\?\\C:\\",
        "C:\\*",
        windows,
        windows + "\\",
        windows + ".",
        "\\\\?\\" + windows,
        system + "\\..",
        system,
        Special(CSIDL_SYSTEMX86),
        windows + "\\Sysnative",
        programFiles,
        programFiles + "\\Common Files\\..",
        profile,
        Parent(profile),
        data.Path(),
        data / "quarantine",
        data / "quarantine\\x (2).exe",
        data / "Definitions.dat",
        data / "sub\\..\\quarantine\\x.exe",
        Parent(data.Path()),         // holds the data folder
        Parent(Parent(data.Path())), // and so on up
        machine / "..\\" + data.Path().substr(data.Path().rfind('\\') + 1),
        machine / "evil.exe:stream",
        machine / "*.exe",
    };
    for (const std::string& path : refused)
        EXPECT_FALSE(MayRemove(path)) << path;

    // Items below protected folders pass, including a "\\\\?\\"-prefixed one and one whose ".."
    // stays below machine.
    const std::string allowed[] = {
        machine / "evil.exe",
        machine / "Evil Folder",
        machine / "sub\\..\\evil.exe",
        "\\\\?\\" + machine / "evil.exe",
        windows + "\\evil.dll",
        system + "\\evil\\",
        programFiles + "\\Evil Toolbar",
        profile + "\\Application Data\\Evil",
        data.Path() + "-other\\evil.exe", // beside the data folder, not in it
    };
    for (const std::string& path : allowed)
        EXPECT_TRUE(MayRemove(path)) << path;
}

// MayRemove reads DataFolder on each call, so pointing it at machine makes machine's items refused
// until it is restored.
TEST_F(RemovalGuardTest, TheProtectedFoldersFollowTheDataFolderAndTheSystem) {
    const std::string item = machine / "evil.exe";
    const std::string commonFiles = Special(CSIDL_PROGRAM_FILES_COMMON);
    ASSERT_FALSE(commonFiles.empty());
    ASSERT_TRUE(MayRemove(item));
    modGlobals::DataFolder = machine.Path();
    EXPECT_FALSE(MayRemove(item));
    modGlobals::DataFolder = data.Path();
    EXPECT_TRUE(MayRemove(item));
    {
        // The system's folders are read again: "C:\\F<csidl>" here.
        const MissingSpecialFolder missing(CSIDL_ALTSTARTUP);
        EXPECT_FALSE(MayRemove("C:\\F" + std::to_string(CSIDL_PROGRAM_FILES_COMMON)));
        EXPECT_TRUE(MayRemove(commonFiles));
    }
    EXPECT_FALSE(MayRemove(commonFiles));
    EXPECT_TRUE(MayRemove("C:\\F" + std::to_string(CSIDL_PROGRAM_FILES_COMMON)));
}

// Checks that a protected folder named by its 8.3 short form still counts as the same folder.
TEST_F(RemovalGuardTest, ShortNamesAreReadAsTheLongOnes) {
    const std::string folder = machine.MakeFolder("Protected Long Folder Name");
    wchar_t shortName[MAX_PATH] = {};
    const std::wstring wide(folder.begin(), folder.end());
    ASSERT_GT(GetShortPathNameW(wide.c_str(), shortName, MAX_PATH), 0u);
    std::string shortPath;
    // Each wide character is narrowed to one char, which suffices because the folder name here is
    // plain ASCII.
    for (const wchar_t* c = shortName; *c; ++c)
        shortPath += static_cast<char>(*c);
    // If the volume keeps no short names, the short form equals the long one and the test stops
    // here.
    ASSERT_NE(shortPath, folder);
    EXPECT_TRUE(IsSameOrInside(shortPath + "\\x", folder));
    // The data folder, named by its short form, is still the data folder.
    modGlobals::DataFolder = shortPath;
    EXPECT_FALSE(MayRemove(folder + "\\quarantine"));
    EXPECT_FALSE(MayRemove(Parent(folder)));
    modGlobals::DataFolder = data.Path();
}

} // namespace
