// Measures the folder walk and the file and folder matchers over a synthetic tree with a small
// and a large definition set, the load of a large definition file, an update of six full
// definition files, and a bare FindFirstFileW walk of the same tree for comparison. Everything it
// writes lies in "scan-benchmark" under the temporary folder; the tree there is kept between runs,
// because creating it is slow. "scan" gives the scan's figures alone, "check" only what the
// scan's checking costs apart from listing, "window" the Folder Scan through the shown main
// window (this needs a display).
//   build/wine-sandbox build/tests/scan_benchmark.exe [scan|check]
//   xvfb-run -a build/wine-sandbox build/tests/scan_benchmark.exe window

#include "ScanBenchmark.h"

#include "AnsiText.h"
#include "BenchSupport.h"
#include "BenchTree.h"
#include "BenchUpdateSet.h"
#include "DefinitionFile.h"
#include "DefinitionSetBuilder.h"
#include "DefinitionUpdate.h"
#include "Definitions.h"
#include "DoEvents.h"
#include "FolderListAhead.h"
#include "MScanFolder.h"
#include "SafetyList.h"
#include "ScanProgress.h"
#include "ScanResults.h"
#include "TempFolder.h"
#include "TextRules.h"
#include "modGenDec.h"
#include "modGlobals.h"
#include "modLockdown.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------------------------
// What the direct scans and those through the window share

// Loads the definitions of a data folder; gives the time it took.
double LoadFrom(const std::string& folder) {
    modGlobals::StopScanRequested = false;
    modGlobals::DataFolder = folder;
    Stopwatch watch;
    modGlobals::LoadSafetyList();
    modGlobals::LoadDefinitions();
    return watch.Milliseconds();
}

void ResetScanCounters() {
    modGlobals::StopScanRequested = false;
    modGlobals::FilesFoldersInspected = 0;
    modGlobals::ItemsFound = 0;
    ScanLists() = ScanResultLists();
    ScanDisplay() = ScanProgressDisplay();
    ProgressRefreshCount = 0;
}

uint64_t ResultRows() {
    Fnv1a hash;
    ScanResultLists& lists = ScanLists();
    for (const ui::ListView* list : {&lists.lvwSpywareFound, &lists.lvwFilesToBeDeleted,
                                     &lists.lvwPicRemoveListOfSpywareFoundAndToBeRemoved})
        for (const ui::ListItem& row : list->Items())
            for (const std::string* text :
                 {&row.Text.Get(), &row.SubItem(1), &row.SubItem(2), &row.Tag.Get()})
                hash.Add(*text);
    return hash.value;
}

ScanRun RunScan(const std::string& tree, int helpers) {
    ResetScanCounters();
    MScanFolder::SetListingHelpers(helpers);
    ScanRun run;
    {
        LoopWatch loop;
        Stopwatch watch;
        MScanFolder::ScanFolder(tree + "\\");
        run.seconds = watch.Seconds();
        run.longestWaitMs = LoopWatch::Longest();
    }
    run.counted = modGlobals::FilesFoldersInspected;
    run.hits = modGlobals::ItemsFound;
    run.rows = ResultRows();
    return run;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

namespace {

// ---------------------------------------------------------------------------------------------
// Small helpers

std::string RandomLetters(Rng& rng, uint32_t minLength, uint32_t maxLength) {
    const uint32_t length = minLength + rng.Below(maxLength - minLength + 1);
    std::string text;
    for (uint32_t i = 0; i < length; ++i)
        text += static_cast<char>('a' + rng.Below(26));
    return text;
}

void MakeFreshFolder(const std::string& folder) {
    RemoveFolderTree(Utf8ToWide(folder));
    CreateDirectoryW(Utf8ToWide(folder).c_str(), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Definitions

struct FileHit {
    std::string name;
    std::string path; // as the definition writes it
};

struct DefinitionSet {
    std::vector<std::string> fileLines;
    std::vector<std::string> folderLines;
};

const char* RandomType(Rng& rng) {
    static const char* const kTypes[] = {"Spyware", "Spyware", "Spyware",
                                         "Adware",  "TYPE",    "Hijacker"};
    return kTypes[rng.Below(static_cast<uint32_t>(std::size(kTypes)))];
}

// The hit lines are spread among random ones whose names are in no folder of the tree ("zq"
// starts no name there).
DefinitionSet MakeDefinitions(size_t fileCount, size_t folderCount,
                              const std::vector<FileHit>& fileHits,
                              const std::vector<std::string>& folderHits) {
    Rng rng(0xDEF5 + fileCount + folderCount);
    fileCount = std::max(fileCount, fileHits.size() + 1);
    folderCount = std::max(folderCount, folderHits.size() + 1);
    DefinitionSet set;
    for (size_t i = 0; i < fileCount; ++i) {
        const char* extension = rng.Below(4) == 0 ? ".dll" : ".exe";
        set.fileLines.push_back("zq" + RandomLetters(rng, 4, 10) + extension + "=Threat " +
                                std::to_string(i) + "|c:\\program files\\" +
                                RandomLetters(rng, 3, 8) + "\\" + std::to_string(i) + "|" +
                                RandomType(rng));
    }
    for (size_t i = 0; i < folderCount; ++i)
        set.folderLines.push_back("zq" + RandomLetters(rng, 4, 10) + "=Threat Dir " +
                                  std::to_string(i) + "|c:\\program files\\zq" +
                                  RandomLetters(rng, 3, 8) + " " + std::to_string(i) + "|" +
                                  RandomType(rng));
    for (size_t i = 0; i < fileHits.size(); ++i) {
        const size_t at = (i + 1) * fileCount / (fileHits.size() + 1);
        set.fileLines[at] = fileHits[i].name + "=Bench Hit " + std::to_string(i + 1) + "|" +
                            fileHits[i].path + "|Spyware";
    }
    for (size_t i = 0; i < folderHits.size(); ++i) {
        const size_t at = (i + 1) * folderCount / (folderHits.size() + 1);
        set.folderLines[at] =
            "benchdir=Bench Folder Hit " + std::to_string(i + 1) + "|" + folderHits[i] + "|Adware";
    }
    return set;
}

std::string Scrambled(const std::vector<std::string>& lines) {
    std::string content;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            content += "\r\n";
        content += modLockdown::ScrambleString(lines[i]);
    }
    return content;
}

bool WriteDefinitions(const std::string& folder, const DefinitionSet& set) {
    return WriteWholeFile(folder + "\\" + kFileDefinitionFile, Scrambled(set.fileLines)) &&
           WriteWholeFile(folder + "\\" + kDirectoryDefinitionFile, Scrambled(set.folderLines));
}

// ---------------------------------------------------------------------------------------------
// The update: 100,000 ADD and 1,000 DEL records applied to six definition files of 100,000
// lines each (the file definitions one more, as in the load above).

struct UpdateRun {
    double applyMs = 0;
    double loadMs = 0;
    int32_t count = 0;
};

size_t StoredLineCount(const std::string& path) {
    DefinitionFileReader reader(path);
    std::string line;
    size_t lines = 0;
    while (reader.NextRaw(line))
        ++lines;
    return lines;
}

// Writes the six full files anew, applies the update, and loads the definitions after it.
UpdateRun RunUpdate(const std::string& folder, const UpdateSet& set) {
    for (size_t file = 0; file < std::size(kUpdateFiles); ++file) {
        std::vector<std::string> lines;
        for (size_t i = 0; i < kFullFileLines + (file == 0); ++i)
            lines.push_back(InstalledLine(file, i));
        WriteWholeFile(folder + "\\" + kUpdateFiles[file].name, Scrambled(lines) + "\r\n");
    }
    modGlobals::DataFolder = folder;
    UpdateRun run;
    size_t statusTexts = 0;
    Stopwatch watch;
    run.count = ApplyDefinitionUpdate(set.reply, false, [&](const std::string&) { ++statusTexts; });
    run.applyMs = watch.Milliseconds();
    run.loadMs = LoadFrom(folder);
    std::printf("  update: %.1f ms, %d changes, %zu status texts; load after it: %.1f ms "
                "(%zu entries)\n",
                run.applyMs, run.count, statusTexts, run.loadMs,
                modGlobals::FileDefinitionTable.size());
    bool asExpected = run.count == set.count;
    for (size_t file = 0; file < std::size(kUpdateFiles); ++file)
        asExpected &= StoredLineCount(folder + "\\" + kUpdateFiles[file].name) == set.lines[file];
    if (!asExpected)
        std::printf("WARNING: the update gave %d changes, not %d, or other line counts\n",
                    run.count, set.count);
    return run;
}

// The matchers build their lookup of the tables at the first item after a load; this makes
// them do it now, with items that match nothing, and gives the time it took.
double BuildMatcherIndex(const std::string& tree) {
    Stopwatch watch;
    MScanFolder::CheckFileDefinitions(tree + "\\no-such-name.none");
    MScanFolder::CheckFolderDefinitions(tree + "\\no-such-folder\\");
    return watch.Milliseconds();
}

// The file hits the path rule should give: a file is found when a hit definition has its name
// and at least two of the parts at the end of the definition's path are equal to those of the
// file's folder (the tree lies deeper than three levels, so the share of equal parts does not
// count), at most once per file.
size_t ExpectedFileHits(const std::string& tree, const std::vector<LayoutFolder>& layout,
                        const std::vector<FileHit>& hits) {
    size_t expected = 0;
    for (const LayoutFolder& folder : layout) {
        const std::string folderPath = TextRules::ToLower(InTree(tree, folder.relative) + "\\");
        for (const std::string& file : folder.files) {
            for (const FileHit& hit : hits) {
                const std::string definitionPath = TextRules::ToLower(hit.path) + "\\";
                if (hit.name == file &&
                    MScanFolder::PathMatchCount(folderPath, definitionPath) >= 2) {
                    ++expected;
                    break;
                }
            }
        }
    }
    return expected;
}

// ---------------------------------------------------------------------------------------------
// Scans

// The helper counts of the curve; 0 is the walk listing every folder itself, on one thread.
constexpr int kHelperCurve[] = {0, 1, 2, 3, 4, 6, 8};
// The thread counts of the unordered listing each round measures as the scan's ceiling.
constexpr int kCeilingThreads[] = {4, 8};

// One helper count with one definition set, over the rounds: each scan against the fastest
// bare walk of its round, the walk as one thread gives it at its best. (A walk timed right
// after a scan of several threads can take several times as long as the next one.)
struct CurvePoint {
    std::vector<double> speedUps; // the fastest bare walk's time / the scan's time
    std::vector<double> rates;
    DWORD longestWaitMs = 0;
    bool sameRows = true; // as the walk with no helpers, counters and hits too
    int32_t hits = 0;
};

struct ScanFigures {
    CurvePoint points[2][std::size(kHelperCurve)];            // [100, 100000 definitions][helpers]
    std::vector<double> bareRates;                            // the fastest of each round
    std::vector<double> ceilings[std::size(kCeilingThreads)]; // against the fastest bare walk
    uint64_t bareEntries = 0;
    int32_t counted = 0;
};

// What the scan's own checking costs, apart from listing: every listing of the tree is taken
// from memory, as a first scan recorded it, and the walk checks, counts and shows progress
// exactly as it does on the disk.
std::map<std::string, FolderListing>& RecordedListings() {
    static std::map<std::string, FolderListing> listings;
    return listings;
}

FolderListing ListAndRecord(const std::string& path, const std::atomic<bool>& giveUp) {
    return RecordedListings()[path] = ListFolder(path, giveUp);
}

FolderListing ListRecorded(const std::string& path, const std::atomic<bool>&) {
    const auto recorded = RecordedListings().find(path);
    return recorded == RecordedListings().end() ? FolderListing() : recorded->second;
}

// The median time of the checking alone per entry, in microseconds: with no definitions (the
// walk, its counting and progress), and with each definition set (its hits too).
struct CheckingFigures {
    double microsecondsPerEntry[3] = {};
};

CheckingFigures MeasureChecking(const std::string& tree, const std::string (&folders)[2]) {
    CheckingFigures figures;
    // A folder that holds no definitions: the tables are empty.
    const std::string sets[3] = {folders[0] + "\\none", folders[0], folders[1]};
    const char* const names[3] = {"no", kSetNames[0], kSetNames[1]};
    for (int set = 0; set < 3; ++set) {
        LoadFrom(sets[set]);
        BuildMatcherIndex(tree);
        FolderListAhead::SetLister(ListAndRecord);
        const ScanRun recorded = RunScan(tree, 0);
        FolderListAhead::SetLister(ListRecorded);
        std::vector<double> seconds;
        bool same = true;
        for (int round = 0; round < kRounds; ++round) {
            const ScanRun run = RunScan(tree, 0);
            seconds.push_back(run.seconds);
            same &= run.rows == recorded.rows && run.counted == recorded.counted &&
                    run.hits == recorded.hits;
        }
        FolderListAhead::SetLister(nullptr);
        RecordedListings().clear();
        figures.microsecondsPerEntry[set] = Median(seconds) * 1e6 / std::max(recorded.counted, 1);
        std::printf("checking alone, %s definitions: %.3f s, %d hits%s\n", names[set],
                    Median(seconds), recorded.hits,
                    same ? "" : " WARNING: rows differ from the scan of the disk");
    }
    MScanFolder::SetListingHelpers(MScanFolder::kDefaultListingHelpers);
    return figures;
}

void PrintCheckingSummary(const CheckingFigures& figures) {
    std::printf("the scan's checking alone (every listing from memory, no helpers): %.1f us an "
                "entry with no definitions, %.1f us with 100, %.1f us with 100000\n",
                figures.microsecondsPerEntry[0], figures.microsecondsPerEntry[1],
                figures.microsecondsPerEntry[2]);
}

ScanFigures MeasureScans(const std::string& tree, const std::string (&folders)[2]) {
    ScanFigures figures;
    ScanRun alone[2]; // the first scan with no helpers, for each set
    for (int round = 1; round <= kRounds; ++round) {
        double fastestBare = 1e9;
        double ceilingSeconds[std::size(kCeilingThreads)];
        for (size_t i = 0; i < std::size(kCeilingThreads); ++i) {
            const WalkRun bare = TimeBareWalk(tree);
            fastestBare = std::min(fastestBare, bare.seconds);
            const WalkRun listed = TimeUnorderedListing(tree, kCeilingThreads[i]);
            ceilingSeconds[i] = listed.seconds;
            std::printf("  round %d: %d threads listing the tree in no order, nothing checked: "
                        "%.3f s (%.0f entries/s)%s\n",
                        round, kCeilingThreads[i], listed.seconds, listed.entries / listed.seconds,
                        listed.entries == bare.entries ? "" : " WARNING: other entries");
        }
        ScanRun runs[2][std::size(kHelperCurve)];
        for (int set = 0; set < 2; ++set) {
            LoadFrom(folders[set]);
            BuildMatcherIndex(tree);
            // Each round takes the helper counts in another order.
            for (size_t step = 0; step < std::size(kHelperCurve); ++step) {
                const size_t i = (round % 2 ? step : std::size(kHelperCurve) - 1 - step);
                const WalkRun bare = TimeBareWalk(tree);
                fastestBare = std::min(fastestBare, bare.seconds);
                figures.bareEntries = bare.entries;
                const ScanRun run = runs[set][i] = RunScan(tree, kHelperCurve[i]);
                std::printf("  round %d, %s definitions, %d helpers: bare walk %.3f s, scan %.3f s "
                            "(%.0f entries/s), longest wait %lu ms, %d hits\n",
                            round, kSetNames[set], kHelperCurve[i], bare.seconds, run.seconds,
                            run.Rate(), run.longestWaitMs, run.hits);
            }
        }
        figures.bareRates.push_back(figures.bareEntries / fastestBare);
        std::printf("  round %d: fastest bare walk %.3f s; unordered listing against it:", round,
                    fastestBare);
        for (size_t i = 0; i < std::size(kCeilingThreads); ++i) {
            figures.ceilings[i].push_back(fastestBare / ceilingSeconds[i]);
            std::printf(" %d threads %.2f x", kCeilingThreads[i], figures.ceilings[i].back());
        }
        std::printf("; scans against it:");
        for (int set = 0; set < 2; ++set) {
            for (size_t i = 0; i < std::size(kHelperCurve); ++i) {
                const ScanRun& run = runs[set][i];
                CurvePoint& point = figures.points[set][i];
                point.speedUps.push_back(fastestBare / run.seconds);
                point.rates.push_back(run.Rate());
                point.longestWaitMs = std::max(point.longestWaitMs, run.longestWaitMs);
                point.hits = run.hits;
                figures.counted = run.counted;
                if (round == 1 && i == 0)
                    alone[set] = run;
                point.sameRows &= run.rows == alone[set].rows &&
                                  run.counted == alone[set].counted && run.hits == alone[set].hits;
                std::printf("%s %d: %.2f x%s",
                            i == 0 ? (set == 0 ? "\n    100:" : "\n    100000:") : ",",
                            kHelperCurve[i], point.speedUps.back(),
                            point.sameRows ? "" : " (WARNING: rows differ from no helpers)");
            }
        }
        std::printf("\n");
    }
    MScanFolder::SetListingHelpers(MScanFolder::kDefaultListingHelpers);
    return figures;
}

void PrintScanSummary(const ScanFigures& figures, size_t expectedHits) {
    size_t chosen = 0;
    while (kHelperCurve[chosen] != MScanFolder::kDefaultListingHelpers)
        ++chosen;
    std::printf("bare FindFirstFileW walk: %.0f entries/s (median of the fastest of each round; "
                "one walk before each scan)\n",
                Median(figures.bareRates));
    for (int set = 0; set < 2; ++set) {
        const CurvePoint& point = figures.points[set][chosen];
        const auto [low, high] = std::minmax_element(point.speedUps.begin(), point.speedUps.end());
        std::printf("scan, %s definitions, %d helpers: %.0f entries/s, %.2f x the bare walk "
                    "(%.2f-%.2f; goal >= 1.8), longest wait %lu ms (goal <= 100 ms), %d hits\n",
                    kSetNames[set], kHelperCurve[chosen], Median(point.rates),
                    Median(point.speedUps), *low, *high, point.longestWaitMs, point.hits);
    }
    for (size_t i = 0; i < std::size(kCeilingThreads); ++i)
        std::printf(
            "ceiling: %d threads listing the tree in no order, nothing checked: %.2f x the "
            "bare walk (median; %s helpers' scan of 100 definitions reaches %.0f%% of it)\n",
            kCeilingThreads[i], Median(figures.ceilings[i]),
            std::to_string(kHelperCurve[chosen]).c_str(),
            100 * Median(figures.points[0][chosen].speedUps) / Median(figures.ceilings[i]));
    const double ratio = Median(figures.points[0][chosen].rates) /
                         std::max(Median(figures.points[1][chosen].rates), 1.0);
    std::printf("ratio of the two: %.2f (goal <= 1.3)\n", ratio);
    for (int set = 0; set < 2; ++set) {
        std::printf("helpers, %s definitions:", kSetNames[set]);
        for (size_t i = 0; i < std::size(kHelperCurve); ++i)
            std::printf(" %d: %.2f x%s", kHelperCurve[i], Median(figures.points[set][i].speedUps),
                        i + 1 < std::size(kHelperCurve) ? "," : "\n");
    }
    bool sameRows = true, expected = true;
    for (const auto& points : figures.points)
        for (const CurvePoint& point : points) {
            sameRows &= point.sameRows;
            expected &= point.hits == static_cast<int32_t>(expectedHits);
        }
    std::printf("rows, counters and hits with every helper count: %s as with none\n",
                sameRows ? "the same" : "WARNING: NOT the same");
    if (!expected)
        std::printf("WARNING: the hits differ from the expected count (%zu)\n", expectedHits);
    if (static_cast<uint64_t>(figures.counted) != figures.bareEntries)
        std::printf("WARNING: the scan and the bare walk saw different entry counts\n");
}

} // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    const bool scanOnly = argc > 1 && std::strcmp(argv[1], "scan") == 0;
    const bool checkOnly = argc > 1 && std::strcmp(argv[1], "check") == 0;
    const bool window = argc > 1 && std::strcmp(argv[1], "window") == 0;

    wchar_t tempBuffer[MAX_PATH] = {};
    const DWORD tempLength = GetTempPathW(MAX_PATH, tempBuffer);
    if (tempLength == 0 || tempLength >= MAX_PATH) {
        std::printf("no temporary folder\n");
        return 1;
    }
    std::string temp = WideToUtf8(tempBuffer);
    if (!temp.empty() && temp.back() == '\\')
        temp.pop_back();
    // Everything this program writes or removes lies in this folder.
    const std::string root = temp + "\\scan-benchmark";
    const std::string tree = root + "\\tree";
    const std::string marker = root + "\\tree.marker";
    const std::string data = root + "\\data";
    CreateDirectoryW(Utf8ToWide(root).c_str(), nullptr);
    std::printf("benchmark folder: %s\n", root.c_str());

    // 1. The tree.
    const std::vector<LayoutFolder> layout = MakeLayout();
    const LayoutCounts counts = CountLayout(layout);
    if (!ReadyTree(tree, marker, layout))
        return 1;

    // 2. The definitions, in a fresh data folder.
    MakeFreshFolder(data);
    const std::string smallFolder = data + "\\defs-100";
    const std::string largeFolder = data + "\\defs-100000";
    const std::string loadFolder = data + "\\load-100001";
    const std::string updateFolder = data + "\\update";
    for (const std::string& folder : {smallFolder, largeFolder, loadFolder, updateFolder})
        CreateDirectoryW(Utf8ToWide(folder).c_str(), nullptr);

    // File hits: a file of six deepest folders spread over the tree, by a definition path that
    // ends in the file's last three folders; folder hits: three folders by their full path.
    std::vector<FileHit> fileHits;
    std::vector<std::string> folderHits;
    {
        std::vector<const LayoutFolder*> leaves;
        for (const LayoutFolder& folder : layout)
            if (folder.level == kLevels)
                leaves.push_back(&folder);
        for (size_t i = 0; i < 6; ++i) {
            const LayoutFolder& leaf = *leaves[(i * leaves.size()) / 6 + 37 * i + 11];
            const std::string& relative = leaf.relative;
            const std::string lastThree = relative.substr(relative.find('\\') + 1);
            fileHits.push_back(
                {leaf.files[i % leaf.files.size()], "c:\\program files\\bench\\" + lastThree});
        }
        for (const char* relative : {"a2\\b5", "a7\\b1\\c3", "a9\\b9\\c9\\d0"})
            folderHits.push_back(InTree(tree, relative));
    }
    const size_t expectedHits = ExpectedFileHits(tree, layout, fileHits) + folderHits.size();

    // One line in twenty is a folder line.
    const DefinitionSet small = MakeDefinitions(95, 5, fileHits, folderHits);
    const DefinitionSet large = MakeDefinitions(95000, 5000, fileHits, folderHits);
    DefinitionSet loadSet = MakeDefinitions(100001, 0, {}, {});
    loadSet.folderLines.clear();
    if (!WriteDefinitions(smallFolder, small) || !WriteDefinitions(largeFolder, large) ||
        !WriteDefinitions(loadFolder, loadSet)) {
        std::printf("could not write the definition files\n");
        return 1;
    }
    std::printf("definitions: %zu + %zu lines and %zu + %zu lines (file + folder)\n",
                small.fileLines.size(), small.folderLines.size(), large.fileLines.size(),
                large.folderLines.size());

    // 3. The scans, each against the bare walk timed right before it, after two walks that
    // warm the file-system cache.
    const WalkRun walk1 = TimeBareWalk(tree);
    const WalkRun walk2 = TimeBareWalk(tree);
    std::printf("bare walk: %llu entries in %.3f s and %.3f s\n",
                static_cast<unsigned long long>(walk1.entries), walk1.seconds, walk2.seconds);
    for (int set = 0; set < 2; ++set) {
        const std::string& folder = set == 0 ? smallFolder : largeFolder;
        const double loadMs = LoadFrom(folder);
        std::printf("%s definitions: loaded in %.1f ms (%zu file, %zu folder entries); matcher "
                    "index built at the first item in %.1f ms\n",
                    kSetNames[set], loadMs, modGlobals::FileDefinitionTable.size(),
                    modGlobals::FolderDefinitionTable.size(), BuildMatcherIndex(tree));
    }
    if (window) {
        const bool measured = MeasureWindowScans(tree, {smallFolder, largeFolder});
        modGlobals::DataFolder.clear();
        ResetScanCounters();
        return measured ? 0 : 1;
    }
    const CheckingFigures checking = MeasureChecking(tree, {smallFolder, largeFolder});
    if (checkOnly) {
        PrintCheckingSummary(checking);
        modGlobals::DataFolder.clear();
        ResetScanCounters();
        return 0;
    }
    const ScanFigures scans = MeasureScans(tree, {smallFolder, largeFolder});
    if (scanOnly) {
        std::printf("\nsummary:\n");
        PrintScanSummary(scans, expectedHits);
        PrintCheckingSummary(checking);
        modGlobals::DataFolder.clear();
        ResetScanCounters();
        return 0;
    }

    // The load of 100,001 definition lines.
    double loadMs = 0;
    size_t loadedEntries = 0;
    for (int run = 0; run < 2; ++run) {
        // Another folder first, so the load below reads the file again.
        LoadFrom(smallFolder);
        const double ms = LoadFrom(loadFolder);
        loadedEntries = modGlobals::FileDefinitionTable.size();
        std::printf("load of 100001 lines, run %d: %.1f ms (%zu entries)\n", run + 1, ms,
                    loadedEntries);
        loadMs = run == 0 ? ms : std::min(loadMs, ms);
    }

    // The update, twice, each time over the files as installed.
    const UpdateSet updateSet = MakeUpdate();
    std::printf("update reply: %zu records, %zu bytes\n", updateSet.records,
                updateSet.reply.size());
    // The first load after the update is the first of that size in the process, as the one a
    // user gets after an update: that is the figure the goal is for.
    UpdateRun update;
    double loadAfterUpdateMs[2] = {};
    for (int run = 0; run < 2; ++run) {
        const UpdateRun thisRun = RunUpdate(updateFolder, updateSet);
        if (run == 0 || thisRun.applyMs < update.applyMs)
            update = thisRun;
        loadAfterUpdateMs[run] = thisRun.loadMs;
    }

    std::printf("\nsummary:\n");
    std::printf("files in tree: %zu (in %zu folders; %llu entries)\n", counts.files, counts.folders,
                static_cast<unsigned long long>(scans.bareEntries));
    PrintScanSummary(scans, expectedHits);
    PrintCheckingSummary(checking);
    std::printf("load of 100001 definition lines: %.0f ms (goal < 200 ms)\n", loadMs);
    std::printf("update of 100000 ADD and 1000 DEL records on six files of 100000 lines: %.0f ms "
                "(goal < 500 ms)\n",
                update.applyMs);
    std::printf("load after it, the first of that size in the process: %.0f ms (goal < 200 ms); "
                "loaded again: %.0f ms\n",
                loadAfterUpdateMs[0], loadAfterUpdateMs[1]);
    std::printf("(scan rates count files and folders, as the scan's counter does)\n");

    modGlobals::DataFolder.clear();
    ResetScanCounters();
    return 0;
}
