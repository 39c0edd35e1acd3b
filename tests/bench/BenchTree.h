// The scan benchmarks' synthetic tree: its layout, the same in every run and build; its creation,
// kept between runs behind a marker because creating it is slow; and the walks the scans are
// measured against, a bare one-thread FindFirstFileW walk and an unordered listing by many
// threads. Also the fixed pseudo-random sequence and the hash the benchmarks build on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A fixed pseudo-random sequence (splitmix64), so the tree is the same in every run and build.
class Rng {
  public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    uint32_t Next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return static_cast<uint32_t>((z ^ (z >> 31)) >> 32);
    }
    uint32_t Below(uint32_t n) { return Next() % n; }

  private:
    uint64_t state_;
};

// A hash of a sequence of texts (FNV-1a, each text ended by "|").
struct Fnv1a {
    uint64_t value = 1469598103934665603ull;
    void Add(const std::string& text) {
        for (unsigned char c : text)
            value = (value ^ c) * 1099511628211ull;
        value = (value ^ '|') * 1099511628211ull;
    }
};

// Four levels of ten folders ("a0".."a9", below each "b0".."b9", ...), five files in each of
// the 10,000 deepest folders and one in every other folder.
constexpr int kLevels = 4;

struct LayoutFolder {
    std::string relative; // below the tree folder, without a leading or trailing "\"
    int level;            // 0 for the tree folder itself
    std::vector<std::string> files;
};

std::vector<LayoutFolder> MakeLayout();

struct LayoutCounts {
    size_t files = 0;
    size_t folders = 0; // below the tree folder
    size_t Entries() const { return files + folders; }
};

LayoutCounts CountLayout(const std::vector<LayoutFolder>& layout);

std::string InTree(const std::string& tree, const std::string& relative);

// Reuses the tree when the marker names this layout and the tree holds its entries, and makes
// it anew otherwise; false, said on the output, when it could not be made.
bool ReadyTree(const std::string& tree, const std::string& marker,
               const std::vector<LayoutFolder>& layout);

struct WalkRun {
    double seconds;
    uint64_t entries;
};

// The bare walk: FindFirstFileW / FindNextFileW and nothing else.
WalkRun TimeBareWalk(const std::string& tree);

// The most listing helpers can give this process: the tree listed by this many threads sharing
// a queue of folders, in no order, with nothing checked. Under Wine the directory reading of one
// process goes through one lock and every folder opened through the one wineserver, so no scan
// of the process lists faster than this.
WalkRun TimeUnorderedListing(const std::string& tree, int threads);
