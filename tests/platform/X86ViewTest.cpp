/*
 * Checks X86View, which lets a build of either bitness see the file system as a 32-bit program
 * would. In a 64-bit process it must report 64-bit, swap Program Files CSIDLs for their x86
 * counterparts and send System32 paths to the 32-bit system folder. A 32-bit process must keep
 * names and leave redirection to the system. TranslatePath must bring many spellings of a path to
 * one form first, and reject names with control characters. NameOfPlace must produce a name that
 * TranslatePath reads back to the same place. Each expectation picks its answer with
 * k64BitProcess, so one table serves both builds.
 */
#include "X86View.h"

#include "AnsiText.h"
#include "ProcessControl.h"
#include "TextRules.h"
#include "modGenDec.h"

#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

namespace {

// Pointer size tells the test which build it runs in, independently of the code under test.
const bool k64BitProcess = sizeof(void*) == 8;

// Returns an empty string when the shell cannot give the folder.
std::string Folder(int csidl) {
    wchar_t path[MAX_PATH] = {};
    return SHGetSpecialFolderPathW(nullptr, path, csidl, FALSE) ? WideToUtf8(path) : "";
}

// The system directory as GetSystemDirectoryW reports it, the plain System32 path in either build.
std::string SystemDirectory() {
    wchar_t path[MAX_PATH] = {};
    GetSystemDirectoryW(path, MAX_PATH);
    return WideToUtf8(path);
}

TEST(X86View, AskedOfAProcessOfEitherKind) {
    EXPECT_EQ(X86View::ProcessIs64Bit(), k64BitProcess);
}

// given64 is expected only from a 64-bit process; a 32-bit one must get back the CSIDL it asked
// for. Folders without an x86 counterpart map to themselves.
TEST(X86View, ProgramFilesFoldersAreTheX86Ones) {
    struct Row {
        int asked, given64;
    };
    const Row rows[] = {
        {CSIDL_PROGRAM_FILES, CSIDL_PROGRAM_FILESX86},
        {CSIDL_PROGRAM_FILES_COMMON, CSIDL_PROGRAM_FILES_COMMONX86},
        {CSIDL_SYSTEM, CSIDL_SYSTEM},
        {CSIDL_WINDOWS, CSIDL_WINDOWS},
        {CSIDL_APPDATA, CSIDL_APPDATA},
        {CSIDL_PROGRAM_FILESX86, CSIDL_PROGRAM_FILESX86},
    };
    for (const Row& row : rows)
        EXPECT_EQ(X86View::FolderCsidl(row.asked), k64BitProcess ? row.given64 : row.asked)
            << row.asked;
}

TEST(X86View, TheFoldersAreNamedAsThe32BitProgramWasTold) {
    // GetSystemDirectory tells a 32-bit program "System32" too; only its use is redirected.
    const std::string system = SystemDirectory();
    // Both helpers must give the unredirected name, the second with a trailing separator.
    EXPECT_EQ(modGenDec::GetSystemDirectoryText(), system);
    EXPECT_EQ(modGenDec::GetSystemDir(), system + "\\");
    EXPECT_EQ(X86View::NativeSystemFolder(), system);
    // How the macros name these folders is the redirected-paths test's.
}

std::string WindowsFolder() {
    wchar_t path[MAX_PATH] = {};
    GetWindowsDirectoryW(path, MAX_PATH);
    return WideToUtf8(path);
}

// The system reads a 32-bit program's path in its one form before it redirects it: where each
// spelling led a 32-bit program (a 64-bit process translates; a 32-bit one keeps the name, in its
// one form, and the system redirects it).
TEST(X86View, APathIsReadInItsOneFormBeforeItIsRedirected) {
    const std::string windows = WindowsFolder(), system = SystemDirectory();
    // The 32-bit system folder that a 64-bit process must reach itself; a 32-bit process names the
    // system directory and lets the system redirect it.
    const std::string x86 = k64BitProcess ? Folder(CSIDL_SYSTEMX86) : system;
    const struct {
        std::string path, reached64, named32;
    } rows[] = {
        {"[windir]\\\\System32\\x.dll", x86 + "\\x.dll", system + "\\x.dll"},
        {windows + "\\System32/x.dll", x86 + "\\x.dll", system + "\\x.dll"},
        {windows + "/System32//x.dll", x86 + "\\x.dll", system + "\\x.dll"},
        {windows + "\\System32.\\x.dll", x86 + "\\x.dll", system + "\\x.dll"},
        {windows + "\\System32 . \\x.dll. ", x86 + "\\x.dll", system + "\\x.dll"},
        {windows + "\\System32\\..\\System32\\.\\x.dll", x86 + "\\x.dll", system + "\\x.dll"},
        {windows + "\\Temp\\..\\System32\\catroot\\x.cat", system + "\\catroot\\x.cat",
         system + "\\catroot\\x.cat"},
        {"\\\\?\\" + system + "\\\\x.dll", x86 + "\\x.dll", system + "\\x.dll"},
        {"\\\\.\\" + system + "\\x.dll", x86 + "\\x.dll", system + "\\x.dll"},
        {windows + "\\System32\\..\\regedit.exe", x86 + "\\regedit.exe", windows + "\\regedit.exe"},
        {windows + "\\Sysnative\\..\\System32\\x.dll", x86 + "\\x.dll", system + "\\x.dll"},
        {windows + "\\Sysnative\\x.dll", system + "\\x.dll", windows + "\\Sysnative\\x.dll"},
    };
    for (const auto& row : rows) {
        std::string path = row.path;
        // Every spelling in the table is valid, so translation must succeed before its result is
        // compared.
        EXPECT_TRUE(X86View::TranslatePath(path)) << row.path;
        EXPECT_TRUE(TextRules::EqualsNoCase(path, k64BitProcess ? row.reached64 : row.named32))
            << row.path << " reached " << path;
    }
    // A control character would be read as the end of the name, or as another name: no place.
    for (const std::string& path :
         {"[windir]System32" + std::string(1, '\0') + "\\x.dll", windows + "\\System32\x01\\x.dll",
          windows + "\\System32\\x\t.dll", windows + "\\System32\\...\\x.dll"}) {
        // Each rejected path is copied so the failure message can still print the input.
        std::string translated = path;
        EXPECT_FALSE(X86View::TranslatePath(translated)) << path;
    }
}

// A place written for a list reads back as that place in either build.
TEST(X86View, ThePlacesNameLeadsBackToIt) {
    const std::string windows = WindowsFolder(), system = SystemDirectory();
    const std::string x86 = k64BitProcess ? Folder(CSIDL_SYSTEMX86) : system;
    const std::string places[] = {
        system + "\\x.dll",
        system,
        system + "\\catroot\\x.cat",
        system + "\\drivers\\etc\\hosts",
        x86 + "\\x.dll",
        windows + "\\regedit.exe",
        x86 + "\\regedit.exe",
        windows + "\\lastgood\\System32\\x.dll",
        windows + "\\lastgood\\SysWOW64\\x.dll",
        windows + "\\explorer.exe",
        "C:\\Program Files\\x.exe",
    };
    for (const std::string& place : places) {
        for (const std::string& given : {place, "\\\\?\\" + place}) {
            std::string read = X86View::NameOfPlace(given);
            const std::string name = read;
            EXPECT_TRUE(X86View::TranslatePath(read)) << given << " named " << name;
            EXPECT_TRUE(TextRules::EqualsNoCase(read, place))
                << given << " named " << name << " read back as " << read;
        }
    }
}

TEST(X86View, TheDriverStoreWasRedirectedBeforeWindows7) {
    const std::string system = SystemDirectory();
    for (const auto& [version, redirected] :
         {std::pair{ProcessControl::WindowsVersion{2, 6, 0}, true},
          std::pair{ProcessControl::WindowsVersion{2, 6, 1}, false},
          std::pair{ProcessControl::WindowsVersion{2, 10, 0}, false}}) {
        ProcessControl::SetVersionOverride(version);
        std::string path = system + "\\DriverStore\\x.inf";
        X86View::TranslatePath(path);
        const bool moved = !TextRules::EqualsNoCase(path, system + "\\DriverStore\\x.inf");
        EXPECT_EQ(moved, k64BitProcess && redirected) << version.Major << "." << version.Minor;
    }
    // The override is cleared so later tests see the real Windows version.
    ProcessControl::SetVersionOverride(std::nullopt);
}

TEST(X86View, AFolderTheSystemLacksIsReportedAndTheRestKeepsTheFileName) {
    // The stubbed lookup fails only for CSIDL_WINDOWS, so only the [windir] macro cannot expand.
    modGenDec::SetSpecialFolderLookup([](int csidl) -> std::optional<std::string> {
        return csidl == CSIDL_WINDOWS ? std::nullopt : std::optional<std::string>("C:\\F");
    });
    std::string path = "[windir]\\System32", missingToken;
    // Translation fails and reports the macro it could not expand, yet it still drops that macro
    // and appends the file name to what remains.
    EXPECT_FALSE(X86View::TranslatePath(path, "x.exe", &missingToken));
    // Cleared straight after the call so the stub cannot reach other tests.
    modGenDec::SetSpecialFolderLookup(nullptr);
    EXPECT_EQ(missingToken, "[windir]");
    // The process scanner still finds a program of that name in any folder.
    EXPECT_EQ(path, "\\System32\\x.exe");
}

} // namespace
