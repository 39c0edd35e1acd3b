// The folder walk with its listing helpers against the walk that lists every folder itself.
#include "AnsiText.h"
#include "Definitions.h"
#include "Exclusions.h"
#include "FolderListAhead.h"
#include "FromMessageLoop.h"
#include "MScanFolder.h"
#include "ScanFixture.h"
#include "ScanProgress.h"
#include "ScanResults.h"
#include "TextRules.h"
#include "modGlobals.h"

#include <windows.h>

#include <mutex>
#include <set>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// A name longer than 16 characters ending in ".exe" matches its definition in any folder.
const std::string kThreat = "listed-ahead-threat.exe";

// What the test's stand-in for the file system does besides listing: the folders it listed,
// and one folder made to go (or to be unreadable) at a chosen listing.
struct FileSystem {
    std::set<std::string> listed;
    std::string removeAfter, removed; // this folder's listing removes `removed` once made
    std::string unreadable;           // lists as a folder that cannot be read
    std::string link;                 // its entry reads as a junction
    DWORD delayMs = 0;                // how long each listing takes
} fileSystem;
std::mutex listedLock; // helpers list at the same time

FolderListing StandIn(const std::string& path, const std::atomic<bool>& giveUp) {
    {
        std::lock_guard<std::mutex> held(listedLock);
        fileSystem.listed.insert(path);
    }
    Sleep(fileSystem.delayMs);
    if (path == fileSystem.unreadable)
        return {};
    FolderListing listing = ListFolder(path, giveUp);
    for (FolderEntry& entry : listing)
        if (path + entry.name + "\\" == fileSystem.link)
            entry.attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
    if (path == fileSystem.removeAfter)
        RemoveFolderTree(Utf8ToWide(fileSystem.removed));
    return listing;
}

class ListAhead : public ScanFixture {
  protected:
    // The program's data folder, with its quarantine, lies in the tree the tests walk.
    ListAhead() {
        modGlobals::DataFolder = machine / "data";
        FolderListAhead::SetLister(StandIn);
        fileSystem = {};
    }
    ~ListAhead() override {
        FolderListAhead::SetLister(nullptr);
        MScanFolder::SetListingHelpers(MScanFolder::kDefaultListingHelpers);
    }

    // Walks the folder with this many helpers, from a fresh scan state; the folder's threats
    // match in any folder, and the excluded one is listed as such. Gives everything the walk
    // leaves to see: the rows of every result list in their order, the counters and the
    // progress shown.
    Strings Walk(const std::string& folder, int helpers) {
        ResetScanState();
        modGlobals::FileDefinitionTable = {{kThreat, "c:\\elsewhere\\", "Spyware", "Ahead"}};
        modGlobals::ExclusionList = TextRules::ToLower(excluded) + "|";
        ++modGlobals::ExclusionListGeneration;
        MScanFolder::SetListingHelpers(helpers);
        MScanFolder::ScanFolder(folder + "\\");
        Strings outcome;
        ScanResultLists& lists = ScanLists();
        for (const ui::ListView* list : {&lists.lvwSpywareFound, &lists.lvwFilesToBeDeleted,
                                         &lists.lvwPicRemoveListOfSpywareFoundAndToBeRemoved})
            for (const ui::ListItem& row : list->Items())
                outcome.push_back(row.Text + "|" + row.SubItem(1) + "|" + row.SubItem(2) + "|" +
                                  row.Tag + "|" + std::to_string(row.SmallIcon));
        outcome.push_back(std::to_string(modGlobals::FilesFoldersInspected) + " inspected, " +
                          std::to_string(modGlobals::ItemsFound) + " found, " +
                          ScanDisplay().lblStatus.Caption);
        return outcome;
    }

    // Four levels of four folders, a threat in each, with hidden, system and linked folders
    // whose threats no walk reaches, an excluded threat, and the quarantine.
    void MakeTree() {
        for (int i = 0; i < 4 * 4 * 4 * 4; ++i) {
            std::string folder = "tree";
            for (int n = i; folder.size() < 4 * 3 + 4; n /= 4)
                folder += "\\" + std::string(1, static_cast<char>('p' + n % 4)) + "f";
            machine.WriteFile(folder + "\\" + kThreat, "x");
        }
        for (const char* folder :
             {"tree\\hidden\\", "tree\\link\\", "data\\quarantine\\", "data\\quarantine\\Bad\\"})
            machine.WriteFile(folder + kThreat, "x");
        SetFileAttributesW(Utf8ToWide(machine / "tree\\hidden").c_str(), FILE_ATTRIBUTE_HIDDEN);
        machine.WriteFile("tree\\system\\" + kThreat, "x", FILE_ATTRIBUTE_SYSTEM);
        fileSystem.link = machine / "tree\\link\\";
        excluded = machine.WriteFile("tree\\pf\\excluded\\" + kThreat, "x");
    }

    std::string excluded;
};

TEST_F(ListAhead, SameRowsInTheSameOrderWithAnyNumberOfHelpersAndStopEndsThemAll) {
    MakeTree();
    const Strings alone = Walk(machine.Path(), 0);
    const std::set<std::string> listedAlone = fileSystem.listed;
    // tree, data and its quarantine (which is not entered); the four folders, "system" and the
    // link in tree (not "hidden"); 336 folders below those and their 256 threats; the excluded
    // threat and its folder.
    ASSERT_EQ(modGlobals::ItemsFound, 256);
    EXPECT_EQ(modGlobals::FilesFoldersInspected, 3 + 6 + 336 + 256 + 2);
    for (int helpers : {1, 2, 3, 4, 8}) {
        fileSystem.listed.clear();
        EXPECT_EQ(Walk(machine.Path(), helpers), alone) << helpers << " helpers";
        // Whatever they listed ahead, the helpers never went into a link or a hidden folder.
        for (const std::string& folder : fileSystem.listed)
            EXPECT_TRUE(listedAlone.contains(folder) ||
                        TextRules::StartsWith(folder, machine / "data\\quarantine\\"))
                << folder << " listed by " << helpers << " helpers";
    }
    // Slow listings: the walk mostly waits for its helpers, and answers Stop while it waits.
    fileSystem.delayMs = 20;
    DWORD stoppedAt = 0;
    FromMessageLoop stop(
        [&stoppedAt] {
            modGlobals::StopScanRequested = true;
            stoppedAt = GetTickCount();
        },
        [] { return modGlobals::FilesFoldersInspected >= 100; });
    Walk(machine.Path(), 4);
    const DWORD returned = GetTickCount();
    ASSERT_TRUE(stop.Done());
    EXPECT_LT(modGlobals::FilesFoldersInspected, 256);
    EXPECT_LE(returned - stoppedAt, 100u);
    while (FolderListAhead::HelpersRunning() > 0 && GetTickCount() - returned <= 100)
        Sleep(1);
    EXPECT_EQ(FolderListAhead::HelpersRunning(), 0);
    EXPECT_EQ(FolderListAhead::ListingsHeld(), 0);
    fileSystem.delayMs = 0;
    EXPECT_EQ(Walk(machine.Path(), 4), alone) << "after a Stop";
}

TEST_F(ListAhead, AFolderGoneOrUnreadableBeforeItsTurnEndsNothingButItsOwnListing) {
    const std::string root = machine / "root\\", gone = root + "gone\\";
    fileSystem.removed = gone;
    // first, gone (with its sub-folder) and last, each holding a threat; the folders whose
    // threat is found.
    const struct {
        const char* what;
        std::string removeAfter, unreadable;
        std::set<std::string> found;
    } cases[] = {
        {"removed after its listing", gone, "", {"first\\", "gone\\", "last\\"}},
        {"removed before its listing", root, "", {"first\\", "last\\"}},
        {"unreadable", "", gone, {"first\\", "last\\"}},
    };
    for (const auto& c : cases) {
        Strings outcome[2];
        for (int helpers : {0, 4}) {
            // Made anew each time in the same order, so that it lists in the same order.
            RemoveFolderTree(Utf8ToWide(root));
            for (std::string folder : {"first\\", "gone\\", "gone\\sub\\", "last\\"})
                machine.WriteFile("root\\" + folder + kThreat, "x");
            fileSystem.removeAfter = c.removeAfter;
            fileSystem.unreadable = c.unreadable;
            outcome[helpers > 0] = Walk(machine / "root", helpers);
            std::set<std::string> found;
            for (const ui::ListItem& row : ScanLists().lvwFilesToBeDeleted.Items())
                found.insert(MScanFolder::ParentPath(row.Text).substr(root.size()));
            EXPECT_EQ(found, c.found) << c.what << ", " << helpers << " helpers";
        }
        EXPECT_EQ(outcome[1], outcome[0]) << c.what;
    }
}

} // namespace
