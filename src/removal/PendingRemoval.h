// The one removal in hand, recorded in a file of the data folder before its item is deleted and
// taken away once the journal holds its entry, so that a run that died in between leaves the
// next one what to settle (modFileRelated).
#pragma once

#include <string>

namespace PendingRemoval {

inline constexpr char kFileName[] = "QuarantineLog.pending";

// `What` says what went and how to ask whether it did: "File" (`Where` is the item's path,
// `Value` the name of its copy), "Key" (`Where` the key text, `Value` "All Values") or "Value"
// (`Where` the key text, `Value` the value name); `When` dates the entry.
struct Removal {
    std::string What;
    std::string Where;
    std::string Value;
    std::string When;
    bool operator==(const Removal&) const = default;
};
inline constexpr char kFile[] = "File";

// The removal's journal entry.
std::string Entry(const Removal& removal);

// The record's file, held open while records come and go in it: rewriting and emptying an
// open file costs a fraction of opening it by name for each item.
class RecordFile {
  public:
    RecordFile() = default;
    ~RecordFile() { Close(); }
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    // Records the removal in place of any record before it, opening (or making) the file in the
    // folder first. False when it could not be written whole.
    bool Write(const std::string& folder, const Removal& removal);
    // Empties the file: an empty one records nothing.
    void Clear();
    // Closes the file, and removes it when it records nothing.
    void Close();

  private:
    void* handle_ = nullptr;
    std::string path_;
    bool holds_ = false;
};

// The removal recorded in the folder. False when there is none, or only part of one (the run
// died while writing it, so before its item was touched).
bool Read(const std::string& folder, Removal& removal);
// Removes the record's file from the folder.
void Remove(const std::string& folder);

} // namespace PendingRemoval
