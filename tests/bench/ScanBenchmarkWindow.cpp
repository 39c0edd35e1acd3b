// The scan benchmark's window mode: a Folder Scan of the tree as the user meets it. The main
// window is shown on the scan page, Folder Scan is chosen, the folder chooser answered with the
// tree, and the whole wait is timed from the click on Start until the click returns, the load
// of the safety list and the definitions the scan does first included.

#include "ScanBenchmark.h"

#include "BenchSupport.h"
#include "BenchTree.h"
#include "BenchWindow.h"
#include "CommonDialogs.h"
#include "DefinitionFile.h"
#include "Definitions.h"
#include "ExpectedLaunches.h"
#include "FrmMain.h"
#include "MScanFolder.h"
#include "ScriptedMessageBoxes.h"
#include "modGlobals.h"
#include "modLanguages.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>

namespace {

// The settings the window and its scans write go under names of the benchmark's own.
const std::string kBenchProduct = "TidewaterScanBenchmark";
const std::string kBenchCompany = "TidewaterScanBenchmarkCompany";

// The listing helpers the program scans with, and none.
constexpr int kWindowHelpers[] = {MScanFolder::kDefaultListingHelpers, 0};

// A scan asks for every definition file before it starts; those the sets do not fill are empty.
bool WriteOtherDefinitionFiles(const std::string& folder) {
    for (const char* name : {kRegistryDefinitionFile, kExeDefinitionFile, kBlockedCookiesFile})
        if (!WriteWholeFile(folder + "\\" + name, ""))
            return false;
    return true;
}

// One definition set with one helper count, over the rounds.
struct WindowPoint {
    std::vector<double> seconds;
    std::vector<double> speedUps; // the fastest bare walk of the round / the scan's time
    DWORD longestWaitMs = 0;
};

} // namespace

bool MeasureWindowScans(const std::string& tree, const std::string (&folders)[2]) {
    // The direct scan of each set gives the rows and hits the window's scans must show. It runs
    // before the window is made: it starts from fresh result lists, the window's own.
    ScanRun direct[2];
    for (int set = 0; set < 2; ++set) {
        if (!WriteOtherDefinitionFiles(folders[set])) {
            std::printf("could not write the other definition files\n");
            return false;
        }
        LoadFrom(folders[set]);
        direct[set] = RunScan(tree, MScanFolder::kDefaultListingHelpers);
        std::printf("direct scan, %s definitions already loaded, %d helpers: %.3f s, %d hits\n",
                    kSetNames[set], MScanFolder::kDefaultListingHelpers, direct[set].seconds,
                    direct[set].hits);
    }
    ResetScanCounters();

    const BenchSettingsNames names(kBenchProduct, kBenchCompany);
    // Nothing is launched and no box is shown.
    ExpectedLaunches launches;
    InstallUnexpectedMessageBoxHandler();
    modLanguages::LoadDefaultMessages();
    ui::SetBrowseForFolderHandler([&tree] { return tree; });
    auto form = std::make_unique<FrmMain>();
    if (!ShowAsOnALaterStart(*form)) {
        ui::SetBrowseForFolderHandler(nullptr);
        std::printf("the main window could not be created (no display?)\n");
        return false;
    }
    Click(*form, form->cmdScan);
    Click(*form, form->optScan[3]);

    WindowPoint points[2][std::size(kWindowHelpers)]; // [set][helpers]
    bool sameRows = true, onScanPage = true, loadedEach = true;
    for (int round = 1; round <= kRounds; ++round) {
        double fastestBare = 1e9;
        double seconds[2][std::size(kWindowHelpers)];
        // The sets take turns, so each scan loads its set anew as the first scan with it does;
        // each round takes the helper counts in another order.
        for (size_t step = 0; step < std::size(kWindowHelpers); ++step) {
            const size_t i = round % 2 ? step : std::size(kWindowHelpers) - 1 - step;
            for (int set = 0; set < 2; ++set) {
                const WalkRun bare = TimeBareWalk(tree);
                fastestBare = std::min(fastestBare, bare.seconds);
                MScanFolder::SetListingHelpers(kWindowHelpers[i]);
                modGlobals::DataFolder = folders[set];
                WindowPoint& point = points[set][i];
                const uint64_t tables = modGlobals::DefinitionTablesGeneration;
                {
                    LoopWatch loop;
                    Stopwatch watch;
                    Click(*form, form->cmdScanNow);
                    seconds[set][i] = watch.Seconds();
                    point.longestWaitMs = std::max(point.longestWaitMs, LoopWatch::Longest());
                }
                point.seconds.push_back(seconds[set][i]);
                const bool same =
                    ResultRows() == direct[set].rows && modGlobals::ItemsFound == direct[set].hits;
                sameRows &= same;
                loadedEach &= modGlobals::DefinitionTablesGeneration != tables;
                onScanPage &= form->frmScan.Visible;
                std::printf("  round %d, %s definitions, %d helpers: bare walk %.3f s, Folder "
                            "Scan through the window %.3f s, longest wait %lu ms, %d hits%s\n",
                            round, kSetNames[set], kWindowHelpers[i], bare.seconds, seconds[set][i],
                            LoopWatch::Longest(), modGlobals::ItemsFound,
                            same ? "" : " WARNING: rows or hits differ from the direct scan");
            }
        }
        for (int set = 0; set < 2; ++set)
            for (size_t i = 0; i < std::size(kWindowHelpers); ++i)
                points[set][i].speedUps.push_back(fastestBare / seconds[set][i]);
    }
    form->Unload();
    form.reset();
    ui::SetBrowseForFolderHandler(nullptr);
    MScanFolder::SetListingHelpers(MScanFolder::kDefaultListingHelpers);

    std::printf("\nsummary (each scan against the fastest bare walk of its round):\n");
    for (int set = 0; set < 2; ++set)
        for (size_t i = 0; i < std::size(kWindowHelpers); ++i) {
            const WindowPoint& point = points[set][i];
            const auto [low, high] =
                std::minmax_element(point.speedUps.begin(), point.speedUps.end());
            std::printf("Folder Scan through the window, %s definitions, %d helpers: %.3f s, "
                        "%.2f x the bare walk (%.2f-%.2f), longest wait of the message loop "
                        "%lu ms\n",
                        kSetNames[set], kWindowHelpers[i], Median(point.seconds),
                        Median(point.speedUps), *low, *high, point.longestWaitMs);
        }
    std::printf("rows and hits of every scan through the window: %s as the direct scan's\n",
                sameRows ? "the same" : "WARNING: NOT the same");
    if (!onScanPage)
        std::printf("WARNING: the scan page left the screen\n");
    if (!loadedEach)
        std::printf("WARNING: a scan did not load its definitions anew\n");
    return true;
}
