// The listings of a folder walk, made ahead of it on a few helper threads. Listing a folder
// waits for the file system (under Wine, for a round trip to the wineserver as well), and one
// thread waits for one folder at a time: the helpers list the folders the walk will enter next
// while it checks what it has. They are the walk's exception to the program's single thread:
// they own nothing but the listings they make (each helper holds the shared state alive until
// it ends), and touch no window, result, setting or definition. The walk takes the listings on
// the user-interface thread in its own order; a helper never decides what is checked, only
// what is listed.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

struct FolderEntry {
    std::string name;
    unsigned long attributes;
};
using FolderListing = std::vector<FolderEntry>;

// The folder's entries as a directory listing of normal files and folders gives them: hidden
// and system entries are left out, "." and ".." are kept; a folder that cannot be listed gives
// none. A set `giveUp` ends the listing early (what it gives then is of no use).
FolderListing ListFolder(const std::string& path, const std::atomic<bool>& giveUp);

class FolderListAhead {
  public:
    // What lists a folder: ListFolder, or a test's stand-in for the file system. It runs on the
    // helper threads, and on the walk's thread when there are none.
    using Lister = FolderListing (*)(const std::string& path, const std::atomic<bool>& giveUp);
    // Sets the lister of the walks started from now on; nullptr restores ListFolder.
    static void SetLister(Lister lister);
    static Lister CurrentLister();
    // Whether the walk enters an entry of a listing: the helpers list those folders next.
    using Enters = bool (*)(const FolderEntry& entry);

    // Starts listing the walk from `root` (ending in "\") on this many helper threads. Running()
    // says whether at least one could be started.
    FolderListAhead(const std::string& root, int helpers, Enters enters);
    // Gives the walk up: the helpers end after the entry in hand, and what they listed is freed.
    ~FolderListAhead();
    FolderListAhead(const FolderListAhead&) = delete;
    FolderListAhead& operator=(const FolderListAhead&) = delete;

    bool Running() const;
    // The listing of a folder whose turn has come, waiting for it at most `waitMs`; false while
    // it is not made yet, and the folder is then the next one listed.
    bool Take(const std::string& path, FolderListing& listing, unsigned waitMs);
    // The walk does not enter this folder (ending in "\"): nothing in it is listed or kept.
    void Skip(const std::string& path);

    // Helper threads still running, of every walk; and listings made and not yet taken or
    // freed. Both fall to 0 once a walk has ended and its helpers have let go.
    static int HelpersRunning();
    static int ListingsHeld();

  private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
    int started_ = 0;
};
