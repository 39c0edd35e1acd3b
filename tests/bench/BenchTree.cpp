/*
 * Builds the benchmark tree's layout from a fixed seed, writes it to disk unless a marker file and
 * an entry count show it is already there, and times two walks of it. MakeLayout gives a vector of
 * folders with the root first at level 0 and every parent before its children. CountLayout,
 * LayoutSignature and CreateTree each go through that vector in order, and CreateTree needs that
 * order so each directory's parent exists before it is created. ReadyTree ties them together: it
 * compares the marker's first line with the signature, checks the entry count with a timed bare
 * walk, and otherwise deletes the tree, recreates it and rewrites the marker.
 */
#include "BenchTree.h"

#include "AnsiText.h"
#include "BenchSupport.h"
#include "FolderListAhead.h"
#include "MScanFolder.h"
#include "TempFolder.h"

#include <windows.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <mutex>
#include <thread>

namespace {

constexpr int kFanOut = 10;
constexpr size_t kLeafFiles = 5;
constexpr size_t kInnerFiles = 1;
constexpr const char* kLevelNames[kLevels] = {"a", "b", "c", "d"};
constexpr const char* kLayoutVersion = "scan-benchmark tree 1";

// Seven draws in ten give a numbered "fileN.dat" name with N below 1000, and the rest give one of
// the twenty fixed names. Repeats are common, so callers filter them.
std::string PoolName(Rng& rng) {
    static const char* const kNames[] = {
        "setup.exe",    "helper.dll",  "update.exe",  "readme.txt",  "uninstall.exe",
        "config.ini",   "data.bin",    "install.log", "plugin.dll",  "toolbar.dll",
        "agent.exe",    "service.exe", "license.txt", "msvcr71.dll", "launcher.exe",
        "settings.xml", "cache.db",    "icon.ico",    "manual.pdf",  "changelog.txt",
    };
    if (rng.Below(100) < 70)
        return "file" + std::to_string(rng.Below(1000)) + ".dat";
    return kNames[rng.Below(static_cast<uint32_t>(std::size(kNames)))];
}

void FillFiles(LayoutFolder& folder, Rng& rng, size_t count) {
    // Draws until there are count distinct names. The pool holds 1,020 names and counts are at
    // most five, so this ends quickly.
    while (folder.files.size() < count) {
        std::string name = PoolName(rng);
        if (std::find(folder.files.begin(), folder.files.end(), name) == folder.files.end())
            folder.files.push_back(std::move(name));
    }
}

// Depth first: each folder is pushed, then its whole subtree, then its next sibling, so a parent
// always precedes its children. level is the parent's level, e.g. level 1 under "a3" gives
// "a3\b0".."a3\b9".
void AddFolders(std::vector<LayoutFolder>& layout, Rng& rng, const std::string& parent, int level) {
    for (int i = 0; i < kFanOut; ++i) {
        LayoutFolder folder;
        folder.level = level + 1;
        folder.relative =
            (parent.empty() ? "" : parent + "\\") + kLevelNames[level] + std::to_string(i);
        FillFiles(folder, rng, folder.level == kLevels ? kLeafFiles : kInnerFiles);
        // Copied before the move, because folder.relative cannot be relied on after folder is
        // moved into the vector.
        const std::string relative = folder.relative;
        layout.push_back(std::move(folder));
        if (level + 1 < kLevels)
            AddFolders(layout, rng, relative, level + 1);
    }
}

// The marker's first line: names the layout, so a changed layout makes a new tree.
std::string LayoutSignature(const std::vector<LayoutFolder>& layout) {
    // Every folder path and file name goes in, in layout order, so renaming or reordering anything
    // changes the signature.
    Fnv1a hash;
    for (const LayoutFolder& folder : layout) {
        hash.Add(folder.relative);
        for (const std::string& file : folder.files)
            hash.Add(file);
    }
    const LayoutCounts counts = CountLayout(layout);
    char text[160];
    std::snprintf(text, sizeof text, "%s %016llx files %zu folders %zu", kLayoutVersion,
                  static_cast<unsigned long long>(hash.value), counts.files, counts.folders);
    return text;
}

bool CreateTree(const std::string& tree, const std::vector<LayoutFolder>& layout) {
    static const char kContent[] = "bench\r\n";
    for (const LayoutFolder& folder : layout) {
        const std::string path = InTree(tree, folder.relative);
        // An existing folder is accepted, so a partly written tree can be written over. Any other
        // failure stops creation and leaves GetLastError for the caller's message.
        if (!CreateDirectoryW(Utf8ToWide(path).c_str(), nullptr) &&
            GetLastError() != ERROR_ALREADY_EXISTS)
            return false;
        for (const std::string& file : folder.files)
            if (!WriteWholeFile(path + "\\" + file, kContent))
                return false;
    }
    return true;
}

// Counts the files and folders below folder, but not folder itself. Subfolders are collected and
// walked only after FindClose, so each level keeps just one search handle open. Reparse points are
// counted but not entered, and a folder that cannot be opened counts 0.
uint64_t BareWalk(const std::wstring& folder) {
    uint64_t entries = 0;
    std::vector<std::wstring> subFolders;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    do {
        if (std::wcscmp(found.cFileName, L".") == 0 || std::wcscmp(found.cFileName, L"..") == 0)
            continue;
        ++entries;
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
            !(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
            subFolders.push_back(found.cFileName);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    for (const std::wstring& subFolder : subFolders)
        entries += BareWalk(folder + L"\\" + subFolder);
    return entries;
}

} // namespace

std::vector<LayoutFolder> MakeLayout() {
    // A fixed seed and a fixed order of draws give the same layout and signature in every run.
    Rng rng(0x5CA1AB1E);
    std::vector<LayoutFolder> layout(1);
    layout[0].level = 0;
    FillFiles(layout[0], rng, 3);
    // Gives 1 + 10 + 100 + 1,000 + 10,000 = 11,111 folders and 3 + 1,110 × 1 + 10,000 × 5 = 51,113
    // files.
    AddFolders(layout, rng, "", 0);
    return layout;
}

LayoutCounts CountLayout(const std::vector<LayoutFolder>& layout) {
    LayoutCounts counts;
    for (const LayoutFolder& folder : layout) {
        counts.files += folder.files.size();
        // The root is the tree folder itself, not an entry of a walk, so Entries() matches
        // BareWalk's count: 51,113 + 11,110 = 62,223.
        if (folder.level > 0)
            ++counts.folders;
    }
    return counts;
}

std::string InTree(const std::string& tree, const std::string& relative) {
    // An empty relative path, the root's, gives the tree folder with no trailing backslash.
    return relative.empty() ? tree : tree + "\\" + relative;
}

bool ReadyTree(const std::string& tree, const std::string& marker,
               const std::vector<LayoutFolder>& layout) {
    const LayoutCounts counts = CountLayout(layout);
    const std::string signature = LayoutSignature(layout);
    const std::string markerText = ReadFileBytes(marker);
    // The marker must begin with the signature followed by CRLF. A short or empty marker text
    // simply compares unequal.
    bool reuse = markerText.compare(0, signature.size() + 2, signature + "\r\n") == 0;
    if (reuse) {
        const WalkRun check = TimeBareWalk(tree);
        // Catches a tree that was only partly created, or that changed after the marker was
        // written.
        if (check.entries != counts.Entries()) {
            std::printf("tree holds %llu entries, not %zu: making it anew\n",
                        static_cast<unsigned long long>(check.entries), counts.Entries());
            reuse = false;
        }
    }
    if (reuse) {
        // The rest of the marker is the "created in" line written below, printed here without its
        // line end.
        std::string created = markerText.substr(signature.size() + 2);
        while (!created.empty() && (created.back() == '\r' || created.back() == '\n'))
            created.pop_back();
        std::printf("tree reused (%s)\n", created.c_str());
    } else {
        // The marker is removed first, so an interrupted creation leaves no marker and the next
        // run builds the tree again.
        DeleteFileW(Utf8ToWide(marker).c_str());
        RemoveFolderTree(Utf8ToWide(tree));
        std::printf("creating %zu files in %zu folders...\n", counts.files, counts.folders + 1);
        Stopwatch watch;
        if (!CreateTree(tree, layout)) {
            std::printf("could not create the tree (error %lu)\n", GetLastError());
            return false;
        }
        const double seconds = watch.Seconds();
        char created[96];
        std::snprintf(created, sizeof created, "created in %.1f s", seconds);
        // The marker is written only after the whole tree was created.
        WriteWholeFile(marker, signature + "\r\n" + created + "\r\n");
        std::printf("tree %s (%.0f files/s)\n", created, counts.files / seconds);
    }
    return true;
}

WalkRun TimeBareWalk(const std::string& tree) {
    const std::wstring wide = Utf8ToWide(tree);
    Stopwatch watch;
    const uint64_t entries = BareWalk(wide);
    return {watch.Seconds(), entries};
}

// The most listing helpers can give this process: the tree listed by this many threads sharing
// a queue of folders, in no order, with nothing checked. Under Wine the directory reading of one
// process goes through one lock and every folder opened through the one wineserver, so no scan
// of the process lists faster than this.
WalkRun TimeUnorderedListing(const std::string& tree, int threads) {
    std::mutex lock;
    std::condition_variable changed;
    // Queued paths end in a backslash, so a child's path is folder + name + "\".
    std::vector<std::string> toList{tree + "\\"};
    // Counts folders taken from the queue but not yet handled. A thread waits while the queue is
    // empty and another thread is still listing, because that thread may add folders. All threads
    // return once the queue is empty and listing is 0.
    int listing = 0;
    uint64_t entries = 0;
    auto list = [&] {
        std::unique_lock<std::mutex> held(lock);
        for (;;) {
            changed.wait(held, [&] { return !toList.empty() || listing == 0; });
            if (toList.empty())
                return;
            const std::string folder = std::move(toList.back());
            toList.pop_back();
            ++listing;
            // The lock is released around ListFolder so listings run in parallel; the queue and
            // the counters are touched only while it is held.
            held.unlock();
            // The flag is never set, so every listing runs to the end.
            static const std::atomic<bool> never{false};
            const FolderListing found = ListFolder(folder, never);
            held.lock();
            --listing;
            for (const FolderEntry& entry : found) {
                if (entry.name == "." || entry.name == "..")
                    continue;
                ++entries;
                if (MScanFolder::IsWalkedFolder(entry.attributes))
                    toList.push_back(folder + entry.name + "\\");
            }
            // Wakes the waiting threads, either to take the new folders or, after the last
            // listing, to return.
            changed.notify_all();
        }
    };
    Stopwatch watch;
    std::vector<std::thread> listers;
    for (int i = 0; i < threads; ++i)
        listers.emplace_back(list);
    for (std::thread& lister : listers)
        lister.join();
    return {watch.Seconds(), entries};
}
