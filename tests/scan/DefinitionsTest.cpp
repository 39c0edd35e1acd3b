/*
 * Tests how the definition files are loaded into FileDefinitionTable and FolderDefinitionTable,
 * and how the safety list, the table capacity and reload decisions shape that load. Each test
 * writes the files into the fixture's data folder with WriteDefinitionFile, calls
 * modGlobals::LoadDefinitions and inspects the tables. A line reads name=threat|path|type; a part
 * missing from a line is carried over from the line before it, and one tree of fields runs from
 * the file table into the folder table. Further tests cover PackedTextList reservation,
 * CountDefinitions' per-file counts, and CheckDefinitionFiles' reset of all files when one is
 * missing.
 */
#include "Definitions.h"
#include "DefinitionFile.h"
#include "SafetyList.h"
#include "ScanFixture.h"
#include "ScanMessages.h"
#include "ScanProgress.h"
#include "modGenDec.h"
#include "modGlobals.h"
#include "xfileExists.h"

#include <windows.h>
#include <shlobj.h>

using modGlobals::FileDefinitionTable;
using modGlobals::FolderDefinitionTable;

namespace {

// Only A-Z are lowered, one narrowed character at a time, to match the lower-cased paths the
// loader stores.
std::string WindowsFolderLower() {
    wchar_t windows[MAX_PATH] = {};
    GetWindowsDirectoryW(windows, MAX_PATH);
    std::string folder;
    for (const wchar_t* c = windows; *c; ++c)
        folder += static_cast<char>(*c >= L'A' && *c <= L'Z' ? *c - L'A' + L'a' : *c);
    return folder;
}

class Definitions : public ScanFixture {};

// Fields are traced line by line. The second line's name is trimmed and lowered to "second.dll",
// and its threat name keeps its leading spaces. "[windir]" expands to the lower-cased Windows
// folder plus "\\", and its type "TYPE" is stored as "Spyware".
TEST_F(Definitions, FieldRulesAndCarryOver) {
    WriteDefinitionFile(kFileDefinitionFile, {
                                                 "first.exe=Threat One",
                                                 "  Second.DLL  =  Threat Two|[windir]|TYPE",
                                                 "third.exe=Threat Three",
                                                 "fourth.exe|c:\\\\x\\\\|Adware",
                                                 "fifth.exe=Five|[drive]Program Files\\Five",
                                             });
    modGlobals::LoadDefinitions();
    ASSERT_EQ(FileDefinitionTable.size(), 5u);
    const std::string windows = WindowsFolderLower() + "\\";

    EXPECT_EQ(FileDefinitionTable[0].Name, "first.exe");
    EXPECT_EQ(FileDefinitionTable[0].ThreatName, "Threat One");
    EXPECT_EQ(FileDefinitionTable[0].Path, "");
    // The first line has no "|", so there is no type yet to carry over and it stays empty.
    EXPECT_EQ(FileDefinitionTable[0].Type, "");

    EXPECT_EQ(FileDefinitionTable[1].Name, "second.dll");
    EXPECT_EQ(FileDefinitionTable[1].ThreatName, "  Threat Two");
    EXPECT_EQ(FileDefinitionTable[1].Path, windows);
    EXPECT_EQ(FileDefinitionTable[1].Type, "Spyware");

    // No "|": empty path, the type carries over.
    EXPECT_EQ(FileDefinitionTable[2].Path, "");
    EXPECT_EQ(FileDefinitionTable[2].Type, "Spyware");
    // No "=": the threat name carries over; doubled backslashes collapse, one trailing "\".
    EXPECT_EQ(FileDefinitionTable[3].Name, "fourth.exe");
    EXPECT_EQ(FileDefinitionTable[3].ThreatName, "Threat Three");
    // The literal holds doubled backslashes, so the file line has "c:\\\\x\\\\", which collapses
    // to "c:\\x\\".
    EXPECT_EQ(FileDefinitionTable[3].Path, "c:\\x\\");
    EXPECT_EQ(FileDefinitionTable[3].Type, "Adware");
    // "[drive]" stays for match time.
    EXPECT_EQ(FileDefinitionTable[4].Path, "[drive]program files\\five\\");
}

// Unlike the file table, the folder table stores "TYPE" unchanged and its paths end without a
// backslash. "[windir]Bad\\" becomes "<windows>\\bad".
TEST_F(Definitions, FolderTableKeepsTypesAsWrittenAndNoTrailingBackslash) {
    WriteDefinitionFile(kFileDefinitionFile, {"a.exe=A|c:\\a|Hijacker"});
    WriteDefinitionFile(kDirectoryDefinitionFile,
                        {"Bad=Bad Folder|[windir]Bad\\", "Other=Other|[windir]|TYPE"});
    modGlobals::LoadDefinitions();
    ASSERT_EQ(FolderDefinitionTable.size(), 2u);
    EXPECT_EQ(FolderDefinitionTable[0].Name, "bad");
    EXPECT_EQ(FolderDefinitionTable[0].Path, WindowsFolderLower() + "\\bad");
    // The folder definitions continue the file definitions' type.
    EXPECT_EQ(FolderDefinitionTable[0].Type, "Hijacker");
    EXPECT_EQ(FolderDefinitionTable[1].Path, WindowsFolderLower());
    EXPECT_EQ(FolderDefinitionTable[1].Type, "TYPE");
}

TEST_F(Definitions, LinesThatCannotMatchAreNotStored) {
    // A control character in a name is malformed: the system's calls would read another name.
    WriteDefinitionFile(kFileDefinitionFile,
                        {"=No Name|c:\\x", "", "bad\x01.exe=Control", "good.exe=Good"});
    WriteDefinitionFile(kDirectoryDefinitionFile,
                        {"nopath=No Path", "ctl\x1f=Control|c:\\ctl", "ok=Ok|c:\\ok"});
    modGlobals::LoadDefinitions();
    // Of the file lines, the empty name, the blank line and the control character drop out. Of the
    // folder lines, the one without a path and the one with a control character drop out.
    ASSERT_EQ(FileDefinitionTable.size(), 1u);
    EXPECT_EQ(FileDefinitionTable[0].Name, "good.exe");
    ASSERT_EQ(FolderDefinitionTable.size(), 1u);
    EXPECT_EQ(FolderDefinitionTable[0].Name, "ok");
}

// LoadSafetyList must run first, so that SFILE and SDIR entries can remove the definitions with
// the same name and path.
TEST_F(Definitions, SafeItemsAreNotLoaded) {
    WriteDefinitionFile(kSafetyFile,
                        {"SFILE|good.exe=x|c:\\apps\\good.exe", "SDIR|tools=x|c:\\tools"});
    WriteDefinitionFile(kFileDefinitionFile, {"good.exe=G|c:\\apps", "bad.exe=B|c:\\apps"});
    WriteDefinitionFile(kDirectoryDefinitionFile, {"tools=T|c:\\tools", "evil=E|c:\\evil"});
    modGlobals::LoadSafetyList();
    modGlobals::LoadDefinitions();
    ASSERT_EQ(FileDefinitionTable.size(), 1u);
    EXPECT_EQ(FileDefinitionTable[0].Name, "bad.exe");
    ASSERT_EQ(FolderDefinitionTable.size(), 1u);
    EXPECT_EQ(FolderDefinitionTable[0].Name, "evil");

    // A list of thousands, as a user's is: every entry still keeps its definition out, and
    // no other definition is taken for one of them.
    constexpr int kEntries = 6000;
    std::vector<std::string> safety, files;
    // Even numbers get a safety entry, so of 12000 file lines only the 6000 odd ones stay, in
    // order: entry i is f(2i+1).dll, e.g. entry 0 is f1.dll.
    for (int i = 0; i < 2 * kEntries; ++i) {
        const std::string name = "f" + std::to_string(i) + ".dll";
        if (i % 2 == 0)
            safety.push_back("SFILE|" + name + "=x|c:\\apps\\" + name);
        files.push_back(name + "=F|c:\\apps");
    }
    WriteDefinitionFile(kSafetyFile, safety);
    WriteDefinitionFile(kFileDefinitionFile, files);
    modGlobals::LoadSafetyList();
    modGlobals::LoadDefinitions();
    ASSERT_EQ(FileDefinitionTable.size(), static_cast<size_t>(kEntries));
    for (size_t i = 0; i < FileDefinitionTable.size(); ++i)
        EXPECT_EQ(FileDefinitionTable[i].Name, "f" + std::to_string(2 * i + 1) + ".dll");
}

// The "[comstar]" line is skipped because its folder cannot be resolved, while the "[windir]" line
// with the same name is kept.
TEST_F(Definitions, AMissingSpecialFolderSkipsTheLine) {
    const MissingSpecialFolder missing(CSIDL_COMMON_ALTSTARTUP);
    WriteDefinitionFile(kFileDefinitionFile, {"run.exe=R|[comstar]", "run.exe=R2|[windir]"});
    modGlobals::LoadDefinitions();
    ASSERT_EQ(FileDefinitionTable.size(), 1u);
    EXPECT_EQ(FileDefinitionTable[0].ThreatName, "R2");
}

// With kDefinitionSlots + 1 lines, only the last one is dropped, so the table ends at
// f(kDefinitionSlots - 1).
TEST_F(Definitions, TablesStopAtTheirSlotCount) {
    std::vector<std::string> lines;
    for (size_t i = 0; i <= kDefinitionSlots; ++i)
        lines.push_back("f" + std::to_string(i) + "=T");
    WriteDefinitionFile(kFileDefinitionFile, lines);
    modGlobals::LoadDefinitions();
    ASSERT_EQ(FileDefinitionTable.size(), kDefinitionSlots);
    EXPECT_EQ(FileDefinitionTable.back().Name, "f" + std::to_string(kDefinitionSlots - 1));
}

TEST_F(Definitions, KeptUntilTheFilesChangeOrAStopCutTheLoadShort) {
    WriteDefinitionFile(kFileDefinitionFile, {"a.exe=A"});
    modGlobals::LoadDefinitions();
    ASSERT_EQ(FileDefinitionTable.size(), 1u);
    // The table is overwritten in memory, so that a reread of the unchanged file would show up as
    // a changed threat name.
    FileDefinitionTable = {{"a.exe", "", "", "kept"}};
    modGlobals::LoadDefinitions();
    EXPECT_EQ(FileDefinitionTable[0].ThreatName, "kept");

    // An update replaced the file: the next scan sees the new definitions.
    WriteDefinitionFile(kFileDefinitionFile, {"a.exe=A", "b.exe=B"});
    modGlobals::LoadDefinitions();
    EXPECT_EQ(FileDefinitionTable.size(), 2u);

    // A Stop during the load leaves the tables incomplete; the next load reads them again.
    modGlobals::StopScanRequested = true;
    WriteDefinitionFile(kDirectoryDefinitionFile, {"d=D|c:\\d"});
    modGlobals::LoadDefinitions();
    EXPECT_TRUE(FileDefinitionTable.empty());
    modGlobals::StopScanRequested = false;
    modGlobals::LoadDefinitions();
    EXPECT_EQ(FileDefinitionTable.size(), 2u);
    EXPECT_EQ(FolderDefinitionTable.size(), 1u);
    // After a load the Pause and Stop buttons stay enabled and the loading message remains as the
    // status caption.
    EXPECT_TRUE(ScanDisplay().cmdPause.Enabled);
    EXPECT_TRUE(ScanDisplay().cmdStop.Enabled);
    EXPECT_EQ(ScanDisplay().lblStatus.Caption, "Loading definitions, please wait...");
}

// Sizes 3, 1, 2 shrink a table and then grow it again. The line lambda rebuilds each stored entry
// in its written form, so any leftover of an earlier set would break the comparison.
TEST_F(Definitions, EachLoadHoldsOnlyItsOwnEntries) {
    // A larger set, a smaller one, then a larger one again: a table filled anew shows nothing
    // of an earlier set, whatever memory it kept from it. The lines are written as loaded.
    const auto line = [](const DefinitionEntry& entry) {
        return entry.Name + "=" + entry.ThreatName + "|" + entry.Path + "|" + entry.Type;
    };
    for (const size_t count : {3u, 1u, 2u}) {
        std::vector<std::string> files, folders;
        for (size_t i = 0; i < count; ++i) {
            const std::string n = std::to_string(count) + "-" + std::to_string(i);
            files.push_back("f" + n + ".exe=File " + n + "|c:\\f" + n + "\\|Kind " + n);
            folders.push_back("d" + n + "=Folder " + n + "|c:\\d" + n + "|Sort " + n);
        }
        WriteDefinitionFile(kFileDefinitionFile, files);
        WriteDefinitionFile(kDirectoryDefinitionFile, folders);
        modGlobals::LoadDefinitions();
        ASSERT_EQ(FileDefinitionTable.size(), count);
        ASSERT_EQ(FolderDefinitionTable.size(), count);
        for (size_t i = 0; i < count; ++i) {
            EXPECT_EQ(line(FileDefinitionTable.Entry(i)), files[i]);
            EXPECT_EQ(line(FolderDefinitionTable.Entry(i)), folders[i]);
        }
    }
}

TEST(DefinitionMemory, AFileOfAnySizeReservesWhatCanBeHad) {
    // A corrupt file can claim any size; the room made for its lines stays within bounds.
    PackedTextList list;
    // The claimed size is 2^44 bytes, about 16 TiB; the reservation must not throw, and the list
    // must still take lines afterwards.
    EXPECT_NO_THROW(list.ReserveForFile(uint64_t(1) << 44, 4, SIZE_MAX));
    list.push_back("kept");
    EXPECT_EQ(list[0], "kept");
}

// A load that found no files must not count as up to date once the files appear.
TEST_F(Definitions, DefinitionsAppearingAfterAScanWithoutThemAreLoaded) {
    modGlobals::LoadDefinitions();
    EXPECT_TRUE(FileDefinitionTable.empty());
    WriteDefinitionFile(kFileDefinitionFile, {"late.exe=Late"});
    modGlobals::LoadDefinitions();
    EXPECT_EQ(FileDefinitionTable.size(), 1u);
}

// Every line counts, empty ones too: 10 + 5 gives 15 file definitions. Adding 2 cookie, 1 exe and
// 3 registry lines makes 21, and the safety line adds nothing.
TEST_F(Definitions, CountsEveryLineOfEachFile) {
    std::vector<std::string> ten(10, "x=y"), five(5, "");
    WriteDefinitionFile(kFileDefinitionFile, ten);
    WriteDefinitionFile(kDirectoryDefinitionFile, five);
    EXPECT_EQ(modGlobals::CountDefinitions(), 15);
    EXPECT_EQ(modGlobals::FileDefinitionCount, 15);
    EXPECT_EQ(modGlobals::CookieDefinitionCount, 0);
    EXPECT_EQ(modGlobals::RegistryDefinitionCount, 0);
    EXPECT_EQ(modGlobals::ExeDefinitionCount, 0);

    WriteDefinitionFile(kBlockedCookiesFile, {"*ads*", "tracker"});
    WriteDefinitionFile(kExeDefinitionFile, {"a=b"}, false);
    WriteDefinitionFile(kRegistryDefinitionFile, {"2^Software\\Bad^=Bad", "a", "b"});
    WriteDefinitionFile(kSafetyFile, {"SFILE|x=y|c:\\x"});
    EXPECT_EQ(modGlobals::CountDefinitions(), 21);
    EXPECT_EQ(modGlobals::CookieDefinitionCount, 2);
    EXPECT_EQ(modGlobals::ExeDefinitionCount, 1);
    EXPECT_EQ(modGlobals::RegistryDefinitionCount, 3);
}

// With all seven files present the check passes. Deleting the exe file makes it fail, set the
// status caption through the message lookup, and delete the other definition and date files while
// leaving the safety list in place.
TEST_F(Definitions, AMissingFileResetsAllOfThem) {
    SetScanMessageLookup([](const std::string& id) { return "text of " + id; });
    for (const char* name : {kFileDefinitionFile, kDirectoryDefinitionFile, kRegistryDefinitionFile,
                             kBlockedCookiesFile, kExeDefinitionFile, kSafetyFile, kDateFile})
        WriteDefinitionFile(name, {"x"});
    EXPECT_TRUE(modGlobals::CheckDefinitionFiles());

    DeleteFileA((data / kExeDefinitionFile).c_str());
    EXPECT_FALSE(modGlobals::CheckDefinitionFiles());
    // The caption was set during the failing check, so the lookup can be cleared before it is
    // read.
    SetScanMessageLookup(nullptr);
    EXPECT_EQ(ScanDisplay().lblDefVersion.Caption, "text of MSG_MISSINGFILES");
    for (const char* name : {kFileDefinitionFile, kDirectoryDefinitionFile, kRegistryDefinitionFile,
                             kBlockedCookiesFile, kDateFile})
        EXPECT_FALSE(xfileExists::FileExists(data / name)) << name;
    EXPECT_TRUE(xfileExists::FileExists(data / kSafetyFile));
}

} // namespace
