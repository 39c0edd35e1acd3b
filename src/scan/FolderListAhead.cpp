#include "FolderListAhead.h"

#include "AnsiText.h"

#include <windows.h>

#include <algorithm>
#include <map>
#include <thread>
#include <unordered_map>

namespace {

// How far the helpers may run ahead of the walk: folders listed or being listed and not yet
// taken, and the entries those hold. A folder the walk waits for is listed whatever they hold,
// so a single huge folder still comes; the bound keeps memory small on a disk of millions of
// files.
constexpr size_t kFoldersAhead = 128;
constexpr size_t kEntriesAhead = 64 * 1024;
constexpr size_t kWakeTheWalkAt = 48;

std::atomic<int> helpersRunning{0};
std::atomic<int> listingsHeld{0};

FolderListAhead::Lister& ListerInUse() {
    static FolderListAhead::Lister lister = ListFolder;
    return lister;
}

} // namespace

FolderListing ListFolder(const std::string& path, const std::atomic<bool>& giveUp) {
    FolderListing entries;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(Utf8ToWide(path + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return entries;
    do {
        if (found.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM))
            continue;
        entries.push_back({WideToUtf8(found.cFileName), found.dwFileAttributes});
    } while (!giveUp.load(std::memory_order_relaxed) && FindNextFileW(search, &found));
    FindClose(search);
    return entries;
}

// The place of a folder in the walk's order: its parent's place followed by its own number
// among the folders the parent's listing has the walk enter, four bytes high first, so that
// comparing places as texts compares them in the walk's order (a parent before its
// sub-folders, those before the parent's next sibling).
std::string PlaceOfChild(const std::string& parent, uint32_t number) {
    std::string place = parent;
    for (int shift = 24; shift >= 0; shift -= 8)
        place += static_cast<char>((number >> shift) & 0xFF);
    return place;
}

// What the walk and its helpers share, under `lock` but for the fields set before the first
// helper starts. Helpers list the earliest folder in the walk's order that the listings made so
// far name, so the listings come about in the order the walk takes them.
//
// The lock and both waits are the system's slim ones, which cost no kernel object while nobody
// waits (under Wine, no round trip to the wineserver). Once the helpers are a full window
// ahead they sleep until the walk has taken half of it, so a walk slower than its helpers
// wakes them once per half window, not once per folder.
struct FolderListAhead::Shared {
    FolderListAhead::Lister lister = nullptr;
    FolderListAhead::Enters enters = nullptr;
    std::atomic<bool> stop{false};

    SRWLOCK lock = SRWLOCK_INIT;
    CONDITION_VARIABLE work = CONDITION_VARIABLE_INIT;  // helpers wait for it
    CONDITION_VARIABLE ready = CONDITION_VARIABLE_INIT; // the walk waits for `awaited`
    int helpersAsleep = 0;
    bool full = false;
    std::map<std::string, std::string> toList; // path by place in the walk's order
    std::unordered_map<std::string, FolderListing> made;
    std::vector<std::string> inHand;  // being listed now
    std::vector<std::string> skipped; // folders the walk does not enter
    std::string wanted;               // awaited, and no helper has taken it yet
    std::string awaited;              // the folder the walk waits for, until it is listed
    size_t entriesHeld = 0;

    ~Shared() { Forget(); }

    void WakeHelpers() {
        if (helpersAsleep > 0)
            WakeAllConditionVariable(&work);
    }
    // Fills or drains the window; the helpers wake when it is half empty again.
    void CheckWindow() {
        const size_t folders = made.size() + inHand.size();
        if (folders >= kFoldersAhead || entriesHeld >= kEntriesAhead) {
            full = true;
        } else if (full && folders <= kFoldersAhead / 2 && entriesHeld <= kEntriesAhead / 2) {
            full = false;
            WakeHelpers();
        }
    }
    // The walk waits for its folder's listing and a few more, so that a walk faster than its
    // helpers wakes once per few folders, not once per folder (each wake is a trip through the
    // system's scheduler); it wakes with fewer once no more can come.
    void WakeTheWalk() {
        if (awaited.empty() || !made.contains(awaited))
            return;
        if (made.size() >= kWakeTheWalkAt || full || (toList.empty() && inHand.empty())) {
            awaited.clear();
            WakeConditionVariable(&ready);
        }
    }
    bool HasWork() const { return !toList.empty() && (!full || !wanted.empty()); }
    bool IsToList(const std::string& path) const {
        if (!toList.empty() && toList.begin()->second == path)
            return true;
        for (const auto& [place, folder] : toList)
            if (folder == path)
                return true;
        return false;
    }
    bool IsInHand(const std::string& path) const {
        return std::find(inHand.begin(), inHand.end(), path) != inHand.end();
    }
    bool IsSkipped(const std::string& path) const {
        for (const std::string& folder : skipped)
            if (path.compare(0, folder.size(), folder) == 0)
                return true;
        return false;
    }
    void Drop(std::unordered_map<std::string, FolderListing>::iterator listing) {
        entriesHeld -= listing->second.size();
        --listingsHeld;
        made.erase(listing);
    }
    void Forget() {
        listingsHeld -= static_cast<int>(made.size());
        made.clear();
        toList.clear();
        wanted.clear();
        entriesHeld = 0;
    }

    // A folder's listing and the sub-folders it names, made ready outside the lock to be put
    // in place under it without allocating, so that a helper holds the lock for a moment only.
    struct Listed {
        std::unordered_map<std::string, FolderListing>::node_type listing;
        std::map<std::string, std::string> subFolders;
    };

    Listed List(const std::string& path, const std::string& place) {
        Listed listed;
        std::unordered_map<std::string, FolderListing> made;
        made.emplace(path, lister(path, stop));
        listed.listing = made.extract(made.begin());
        uint32_t number = 0;
        for (const FolderEntry& entry : listed.listing.mapped())
            if (enters(entry))
                listed.subFolders.emplace(PlaceOfChild(place, number++), path + entry.name + "\\");
        return listed;
    }

    // One helper: lists the next folder while the window has room, until the walk is given up.
    void Help() {
        AcquireSRWLockExclusive(&lock);
        for (;;) {
            while (!stop && !HasWork()) {
                ++helpersAsleep;
                SleepConditionVariableSRW(&work, &lock, INFINITE, 0);
                --helpersAsleep;
            }
            if (stop)
                break;
            // The folder the walk waits for is the earliest: all before it are taken.
            wanted.clear();
            auto next = toList.extract(toList.begin());
            inHand.push_back(next.mapped());
            CheckWindow();
            ReleaseSRWLockExclusive(&lock);

            Listed listed = List(next.mapped(), next.key());

            AcquireSRWLockExclusive(&lock);
            const std::string& path = next.mapped();
            inHand.erase(std::find(inHand.begin(), inHand.end(), path));
            if (stop)
                break;
            if (IsSkipped(path))
                continue;
            toList.merge(listed.subFolders);
            entriesHeld += listed.listing.mapped().size();
            made.insert(std::move(listed.listing));
            ++listingsHeld;
            CheckWindow();
            WakeTheWalk();
            if (!full && !toList.empty())
                WakeHelpers();
        }
        ReleaseSRWLockExclusive(&lock);
    }
};

void FolderListAhead::SetLister(Lister lister) {
    ListerInUse() = lister ? lister : ListFolder;
}

FolderListAhead::Lister FolderListAhead::CurrentLister() {
    return ListerInUse();
}

FolderListAhead::FolderListAhead(const std::string& root, int helpers, Enters enters)
    : shared_(std::make_shared<Shared>()) {
    shared_->lister = ListerInUse();
    shared_->enters = enters;
    shared_->toList.emplace(std::string(), root);
    for (int i = 0; i < helpers; ++i) {
        try {
            ++helpersRunning;
            std::thread([shared = shared_]() mutable {
                shared->Help();
                shared.reset();
                --helpersRunning;
            }).detach();
            ++started_;
        } catch (const std::exception&) {
            --helpersRunning; // no more threads to be had: the ones started do the work
            break;
        }
    }
}

FolderListAhead::~FolderListAhead() {
    AcquireSRWLockExclusive(&shared_->lock);
    shared_->stop = true;
    shared_->Forget();
    ReleaseSRWLockExclusive(&shared_->lock);
    WakeAllConditionVariable(&shared_->work);
}

bool FolderListAhead::Running() const {
    return started_ > 0;
}

bool FolderListAhead::Take(const std::string& path, FolderListing& listing, unsigned waitMs) {
    Shared& shared = *shared_;
    AcquireSRWLockExclusive(&shared.lock);
    auto made = shared.made.find(path);
    if (made == shared.made.end()) {
        if (!shared.IsInHand(path) && !shared.IsToList(path)) {
            // A folder no listing named (none does, as the walk enters what the helpers list):
            // listed here, at its turn.
            ReleaseSRWLockExclusive(&shared.lock);
            listing = shared.lister(path, shared.stop);
            return true;
        }
        // Its turn has come before its listing: it is listed next, room ahead or not.
        shared.awaited = path;
        if (!shared.IsInHand(path) && shared.wanted != path) {
            shared.wanted = path;
            shared.WakeHelpers();
        }
        SleepConditionVariableSRW(&shared.ready, &shared.lock, waitMs, 0);
        shared.awaited.clear();
        made = shared.made.find(path);
    }
    if (made == shared.made.end()) {
        ReleaseSRWLockExclusive(&shared.lock);
        return false;
    }
    auto taken = shared.made.extract(made);
    shared.entriesHeld -= taken.mapped().size();
    --listingsHeld;
    shared.CheckWindow();
    ReleaseSRWLockExclusive(&shared.lock);
    listing = std::move(taken.mapped());
    return true;
}

void FolderListAhead::Skip(const std::string& path) {
    Shared& shared = *shared_;
    AcquireSRWLockExclusive(&shared.lock);
    shared.skipped.push_back(path);
    for (auto made = shared.made.begin(); made != shared.made.end();) {
        const auto next = std::next(made);
        if (shared.IsSkipped(made->first))
            shared.Drop(made);
        made = next;
    }
    std::erase_if(shared.toList,
                  [&shared](const auto& folder) { return shared.IsSkipped(folder.second); });
    shared.CheckWindow();
    ReleaseSRWLockExclusive(&shared.lock);
}

int FolderListAhead::HelpersRunning() {
    return helpersRunning;
}

int FolderListAhead::ListingsHeld() {
    return listingsHeld;
}
