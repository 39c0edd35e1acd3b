/*
 * Tests for the file and folder definition matchers and the path helpers they rely on. The fixture
 * appends entries directly to the global definition tables, and each helper also increments
 * DefinitionTablesGeneration. FileMatches reports a hit by comparing the remove list's row count
 * before and after a single CheckFileDefinitions call. The cases pin down which name lengths,
 * folder depths, drive tokens, system folders, safety lines, exclusions and maker names produce a
 * listed row, and what each result list then holds.
 */
#include "Definitions.h"
#include "Exclusions.h"
#include "MScanFolder.h"
#include "ModMemoryItemsInspected.h"
#include "SafetyList.h"
#include "ScanFixture.h"
#include "ScanProgress.h"
#include "ScanResults.h"
#include "TextRules.h"
#include "VersionInfo.h"
#include "modGenDec.h"
#include "modGlobals.h"

#include <windows.h>

using namespace MScanFolder;

namespace {

class Matchers : public ScanFixture {
  protected:
    void File(const std::string& name, const std::string& path, const std::string& threat = "T",
              const std::string& type = "Spyware") {
        // Entries are braced as name, path, type, threat, so the threat argument lands in the last
        // field.
        modGlobals::FileDefinitionTable.push_back({name, path, type, threat});
        ++modGlobals::DefinitionTablesGeneration;
    }
    void Folder(const std::string& path, const std::string& threat = "T",
                const std::string& type = "Adware") {
        // Folder entries carry an empty name; only the path is matched.
        modGlobals::FolderDefinitionTable.push_back({"", path, type, threat});
        ++modGlobals::DefinitionTablesGeneration;
    }
    // Only real hits add rows here: excluded or safe matches leave this list untouched.
    size_t Found() const {
        return ScanLists().lvwPicRemoveListOfSpywareFoundAndToBeRemoved.Count();
    }
    // An excluded, safe or exempt match adds no removal row, so it reads as false here.
    bool FileMatches(const std::string& item) {
        const size_t before = Found();
        CheckFileDefinitions(item);
        return Found() > before;
    }
};

TEST(PathHelpers, PiecesOfAPath) {
    // The drive counts as a piece: "c:", "a" and "b" give 3, and the trailing backslash adds none.
    EXPECT_EQ(PathDepth("c:\\a\\b\\"), 3);
    EXPECT_EQ(PathDepth("c:\\"), 1);
    EXPECT_EQ(LastPathPart("c:\\a\\b.exe"), "b.exe");
    // A trailing backslash leaves an empty last piece.
    EXPECT_EQ(LastPathPart("c:\\a\\"), "");
    EXPECT_EQ(ParentPath("c:\\a\\b.exe"), "c:\\a\\");
    // A path already ending in a folder is returned unchanged.
    EXPECT_EQ(ParentPath("c:\\a\\"), "c:\\a\\");
    EXPECT_EQ(FirstPathPart("c:\\a\\b"), "c:");
    // Pieces are compared from the end, drives ignored, gaps do not stop the count.
    EXPECT_EQ(PathMatchCount("c:\\a\\b\\", "e:\\a\\b\\"), 2);
    // From the end, "b" and "a" agree and "x"/"y" differ, giving 2.
    EXPECT_EQ(PathMatchCount("c:\\x\\a\\b\\", "d:\\y\\a\\b\\"), 2);
    EXPECT_EQ(PathMatchCount("c:\\a\\x\\c\\", "d:\\a\\y\\c\\"), 2);
    // From the end, "b" meets "a" and "a" meets "b", so nothing agrees and the count is 0.
    EXPECT_EQ(PathMatchCount("c:\\a\\b\\", "c:\\b\\a\\"), 0);
    // An empty path has no pieces to agree, giving 0.
    EXPECT_EQ(PathMatchCount("", "c:\\a\\"), 0);
}

// "abcdefghijklm.exe" has 17 characters and matches in unrelated folders; the 16-character name
// does not, so the cutoff lies between them.
TEST_F(Matchers, LongExecutableNamesMatchAnywhere) {
    File("abcdefghijklm.exe", "c:\\somewhere\\else\\");
    File("abcdefghijkl.exe", "c:\\somewhere\\else\\");
    EXPECT_TRUE(FileMatches("c:\\x\\y\\z\\abcdefghijklm.exe"));
    EXPECT_FALSE(FileMatches("c:\\x\\y\\z\\abcdefghijkl.exe"));
}

TEST_F(Matchers, FilesAtADriveRootNeedARootDefinition) {
    File("evil.exe", "c:\\apps\\");
    // A definition naming a folder cannot match a file with no folder above it.
    EXPECT_FALSE(FileMatches("c:\\evil.exe"));
    // A root definition matches at any root, because the drive letter is not compared.
    File("evil.exe", "d:\\");
    EXPECT_TRUE(FileMatches("c:\\evil.exe"));
}

TEST_F(Matchers, TrailingFolderNamesMustAgree) {
    File("evil.exe", "e:\\apps\\evil\\");
    // Comparison ignores case, and the drive differs ("e:" against "c:") while "apps\evil" agrees.
    EXPECT_TRUE(FileMatches("c:\\Apps\\Evil\\EVIL.EXE"));
    EXPECT_FALSE(FileMatches("c:\\other\\evil\\evil.exe"));
    // One folder below the root never shares two pieces.
    EXPECT_FALSE(FileMatches("c:\\evil\\evil.exe"));
    // Deep paths: the last two folder names decide, whatever comes before.
    EXPECT_TRUE(FileMatches("c:\\1\\2\\3\\apps\\evil\\evil.exe"));
    // Here "evil" agrees but "good" fails against "apps", so the count stays below two.
    EXPECT_FALSE(FileMatches("c:\\1\\2\\3\\apps\\good\\evil.exe"));
}

TEST_F(Matchers, SystemAndWindowsFoldersOnlyByDefinitionsNamingThem) {
    const std::string systemDir = TextRules::ToLower(modGenDec::GetSystemDir());
    File("helper.dll", "d:\\windows\\system32\\", "Elsewhere");
    // Outside the real system folder the definition's folders agree, yet it is still refused for a
    // file inside that folder.
    EXPECT_FALSE(FileMatches(systemDir + "helper.dll"));
    File("helper.dll", systemDir, "InSystem");
    EXPECT_TRUE(FileMatches(systemDir + "helper.dll"));
    // The first definition was skipped, so the listed threat comes from the one naming the system
    // folder.
    EXPECT_EQ(ScanLists().lvwSpywareFound.Item(0).Text, "InSystem");

    // Clears the lists so that Item(0) below belongs to the next run.
    ResetScanState();
    // A long name matches anywhere, but the "windows" guard passes over a definition that does
    // not name that folder and goes on to the next one.
    File("longer-helper-name.exe", "c:\\apps\\", "Apps");
    File("longer-helper-name.exe", "c:\\windows\\tools\\", "Tools");
    EXPECT_TRUE(FileMatches("c:\\windows\\tools\\longer-helper-name.exe"));
    EXPECT_EQ(ScanLists().lvwSpywareFound.Item(0).Text, "Tools");
}

TEST_F(Matchers, AHitFillsEveryListWithTheThreatName) {
    File("evil.exe", "c:\\apps\\evil\\", "Evil Threat", "Adware");
    // The item is given in mixed case; every list stores it lower-cased.
    CheckFileDefinitions("C:\\Apps\\Evil\\Evil.exe");
    const auto& lists = ScanLists();
    ASSERT_EQ(lists.lvwFilesToBeDeleted.Count(), 1u);
    EXPECT_EQ(lists.lvwFilesToBeDeleted.Item(0).Text, "c:\\apps\\evil\\evil.exe");
    // The removal row names the threat, by which the results page finds it again.
    EXPECT_EQ(lists.lvwFilesToBeDeleted.Item(0).SubItem(1), "Evil Threat");
    ASSERT_EQ(lists.lvwSpywareFound.Count(), 1u);
    EXPECT_EQ(lists.lvwSpywareFound.Item(0).Text, "Evil Threat");
    EXPECT_EQ(lists.lvwSpywareFound.Item(0).SmallIcon, ItemFile);
    const ui::ListItem& row = lists.lvwPicRemoveListOfSpywareFoundAndToBeRemoved.Item(0);
    EXPECT_EQ(row.Text, "Evil Threat");
    EXPECT_EQ(row.SmallIcon, ItemFile);
    EXPECT_EQ(row.SubItem(1), "c:\\apps\\evil\\evil.exe");
    EXPECT_EQ(row.SubItem(2), "Adware");
    // The tag holds the same lower-cased path as the detail column, and the row starts unchecked.
    EXPECT_EQ(row.Tag, "c:\\apps\\evil\\evil.exe");
    EXPECT_FALSE(row.Checked);
    EXPECT_EQ(modGlobals::ItemsFound, 1);
    // The found counter is mirrored as text in the display's caption.
    EXPECT_EQ(ScanDisplay().lbltracesFound.Caption, "1");
}

TEST_F(Matchers, OneRowPerFileAndTheFirstEmptySlotEndsTheSearch) {
    File("evil.exe", "c:\\apps\\evil\\", "First");
    File("evil.exe", "c:\\apps\\evil\\", "Second");
    CheckFileDefinitions("c:\\apps\\evil\\evil.exe");
    // Two definitions for the same file still add a single row, and the first one's threat name is
    // kept.
    EXPECT_EQ(Found(), 1u);
    EXPECT_EQ(ScanLists().lvwSpywareFound.Item(0).Text, "First");

    ResetScanState();
    // A blank-named first entry stops the search before the real definition is reached.
    File(" ", "c:\\");
    File("evil.exe", "c:\\apps\\evil\\");
    EXPECT_FALSE(FileMatches("c:\\apps\\evil\\evil.exe"));
}

TEST_F(Matchers, DriveTokenInANameIsTheItemsDrive) {
    // On an item from d:, the token turns this name into "d:evil.exe", so a plain "evil.exe" no
    // longer agrees.
    File("[DRIVE]evil.exe", "c:\\apps\\evil\\");
    EXPECT_FALSE(FileMatches("d:\\apps\\evil\\evil.exe"));
    // The name it matches names a stream, which no removal touches: it is not listed.
    EXPECT_FALSE(FileMatches("d:\\apps\\evil\\d:evil.exe"));
    EXPECT_EQ(ScanLists().lvwSpywareFound.Count(), 0u);
}

TEST_F(Matchers, SafeExcludedAndMicrosoftFilesEndTheCheck) {
    File("evil.exe", "c:\\apps\\evil\\");
    File("evil.exe", "c:\\apps\\evil\\", "Later");
    // A safety line has the form "SFILE|name=x|path".
    WriteDefinitionFile("Safety.dat", {"SFILE|evil.exe=x|c:\\apps\\evil\\evil.exe"});
    modGlobals::LoadSafetyList();
    // The safety line is on c: and the item on D:, yet no list gets a row from either matching
    // definition.
    EXPECT_FALSE(FileMatches("D:\\apps\\evil\\evil.exe"));
    EXPECT_EQ(ScanLists().lvwSpywareFound.Count(), 0u);

    modGlobals::SafetyList.clear();
    modGlobals::AddExclusion("c:\\apps\\evil\\evil.exe");
    // Unlike a safe file, an excluded one is listed under "EXCLUDED" with its lower-cased path,
    // but it is not counted and is not queued for deletion.
    EXPECT_FALSE(FileMatches("C:\\Apps\\Evil\\evil.exe"));
    ASSERT_EQ(ScanLists().lvwSpywareFound.Count(), 1u);
    EXPECT_EQ(ScanLists().lvwSpywareFound.Item(0).Text, "EXCLUDED");
    EXPECT_EQ(ScanLists().lvwSpywareFound.Item(0).SmallIcon, ItemExcluded);
    EXPECT_EQ(ScanLists().lvwSpywareFound.Item(0).SubItem(1), "c:\\apps\\evil\\evil.exe");
    EXPECT_EQ(modGlobals::ItemsFound, 0);
    EXPECT_EQ(ScanLists().lvwFilesToBeDeleted.Count(), 0u);
}

TEST_F(Matchers, FilesOfMicrosoftAreNeverReported) {
    // The build puts this program, which names the system's maker, beside the tests.
    std::string fixture = OwnExecutablePath();
    fixture = ParentPath(fixture) + "microsoft_company.exe";
    // The helper reads the version resource's company string; the rest of the test relies on it
    // naming the system's maker.
    ASSERT_EQ(ModMemoryItemsInspected::GetFileCompanyName(fixture), "Microsoft Corporation");
    File("microsoft_company.exe", TextRules::ToLower(ParentPath(fixture)));
    EXPECT_FALSE(FileMatches(fixture));
    EXPECT_EQ(ScanLists().lvwSpywareFound.Count(), 0u);
    // The fixture's machine path yields no company name.
    EXPECT_EQ(ModMemoryItemsInspected::GetFileCompanyName(machine.Path()), "");
    // A string table the translation list leaves out still names the maker.
    EXPECT_EQ(
        ModMemoryItemsInspected::GetFileCompanyName(ParentPath(fixture) + "unlisted_table.exe"),
        "Microsoft Corporation");
}

TEST_F(Matchers, FoldersMatchTheirPath) {
    // The folder path is written without a trailing backslash, while the scanned item has one;
    // they still match.
    Folder("c:\\apps\\evil", "Evil Folder", "Hijacker");
    CheckFolderDefinitions("C:\\Apps\\Evil\\");
    const auto& lists = ScanLists();
    ASSERT_EQ(Found(), 1u);
    const ui::ListItem& row = lists.lvwPicRemoveListOfSpywareFoundAndToBeRemoved.Item(0);
    // Folder hits add " Directory" to the threat name and use the folder icon, although
    // lvwSpywareFound still shows the file icon.
    EXPECT_EQ(row.Text, "Evil Folder Directory");
    EXPECT_EQ(row.SmallIcon, ItemFolder);
    EXPECT_EQ(row.SubItem(1), "c:\\apps\\evil");
    EXPECT_EQ(row.SubItem(2), "Hijacker");
    EXPECT_EQ(lists.lvwSpywareFound.Item(0).SmallIcon, ItemFile);
    EXPECT_EQ(lists.lvwFilesToBeDeleted.Item(0).Text, "c:\\apps\\evil");
    EXPECT_EQ(lists.lvwFilesToBeDeleted.Item(0).SubItem(1), "Evil Folder");

    // Neither a sibling folder nor a deeper path ending in "apps\evil" matches: folders compare
    // the whole path, unlike files.
    CheckFolderDefinitions("c:\\apps\\good\\");
    CheckFolderDefinitions("c:\\other\\apps\\evil\\");
    EXPECT_EQ(Found(), 1u);
}

TEST_F(Matchers, FolderDefinitionsWithTheDriveToken) {
    // The lower-case token matches too, standing for the scanned item's drive "e:".
    Folder("[drive]\\apps\\evil");
    CheckFolderDefinitions("e:\\apps\\evil\\");
    EXPECT_EQ(Found(), 1u);
}

TEST_F(Matchers, ExcludedFoldersAreListedWithTheirPath) {
    Folder("c:\\apps\\evil");
    modGlobals::AddExclusion("c:\\apps\\evil");
    CheckFolderDefinitions("c:\\apps\\evil\\");
    EXPECT_EQ(Found(), 0u);
    ASSERT_EQ(ScanLists().lvwSpywareFound.Count(), 1u);
    // The excluded row keeps the path as scanned, trailing backslash included, whereas a hit's row
    // drops it.
    EXPECT_EQ(ScanLists().lvwSpywareFound.Item(0).SubItem(1), "c:\\apps\\evil\\");
}

} // namespace
