// The quarantine journal "QuarantineLog.txt": one entry per removed item, appended in the ANSI
// code page. The scan report prints it.
#pragma once

#include <string>

namespace QuarantineJournal {

inline constexpr char kFileName[] = "QuarantineLog.txt";

// DT " - File: " stored name, CR LF, " - Location: " full path, CR LF, and two empty lines.
std::string FileEntry(const std::string& dateTime, const std::string& storedName,
                      const std::string& path);
// DT " - Key: " key, CR LF, "Value: " value, CR LF, and two empty lines.
std::string RegistryEntry(const std::string& dateTime, const std::string& key,
                          const std::string& value);

// Appends an entry (UTF-8, written as ANSI) to the journal in the folder, creating the file
// when it is not there yet. False when it could not be written whole.
bool Append(const std::string& folder, const std::string& entry);
// True when the journal in the folder ends with the entry.
bool EndsWith(const std::string& folder, const std::string& entry);

// The one removal in hand, recorded in a folder (the data folder) before its item is deleted
// and taken away once the journal holds its entry, so that a run that died in between leaves the
// next one what to settle. `What` says what went and how to ask whether it did: "File" (`Where` is
// the item's path, `Value` the name of its copy), "Key" (`Where` the key text, `Value` "All
// Values") or "Value" (`Where` the key text, `Value` the value name); `When` dates the entry.
inline constexpr char kPendingFileName[] = "QuarantineLog.pending";
struct Pending {
    std::string What;
    std::string Where;
    std::string Value;
    std::string When;
    bool operator==(const Pending&) const = default;
};
inline constexpr char kPendingFile[] = "File";
// The journal entry of the removal.
std::string Entry(const Pending& removal);
bool WritePending(const std::string& folder, const Pending& pending);
// False when there is none, or only part of one (the run died while writing it, so before its
// item was touched).
bool ReadPending(const std::string& folder, Pending& pending);
// Empties the record's file; an empty one holds no record.
void ClearPending(const std::string& folder);
// Removes the record's file.
void RemovePending(const std::string& folder);

} // namespace QuarantineJournal
