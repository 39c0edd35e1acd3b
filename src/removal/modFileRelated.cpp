#include "modFileRelated.h"

#include "AnsiText.h"
#include "DateText.h"
#include "DoEvents.h"
#include "DrivePath.h"
#include "FolderCopy.h"
#include "ModRegistryRelated.h"
#include "NumberedName.h"
#include "PendingRemoval.h"
#include "ProcessControl.h"
#include "QuarantineJournal.h"
#include "QuarantineStaging.h"
#include "RegBackup.h"
#include "RemovalGuard.h"
#include "RemovalSteps.h"
#include "TextRules.h"
#include "modGlobals.h"
#include "modRegsvr32.h"
#include "xfileExists.h"

#include <windows.h>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace modFileRelated {

namespace {

constexpr int kRemovalRounds = 8;
// A stopped program's file stays locked until the process has ended.
constexpr DWORD kProcessEndWaitMs = 5000;

struct RunMemory {
    bool open = false;
    // The copy each item got in this run, by its normalized path in lower case.
    std::map<std::string, std::string> copies;
    // The copies whose removal the journal holds, by their names in lower case.
    std::set<std::string> journaled;
    // The removal in hand, while its record is in `record`.
    std::optional<PendingRemoval::Removal> pending;
    PendingRemoval::RecordFile record;
};

RunMemory& Run() {
    static RunMemory run;
    return run;
}

constexpr char kKeyRemoval[] = "Key";
constexpr char kValueRemoval[] = "Value";

// A value deletion captures its key with just that value. A key holding nothing but one value
// of the name its deletion reports ("All Values") is taken for one too, which asks the same:
// whether that value is still there.
bool ValueDeletion(const ModRegistryRelated::RegistryDeletion& deletion) {
    const ModRegistryRelated::RegistryKeyTree& data = deletion.Data;
    return data.Subkeys.empty() && data.Values.size() == 1 && data.Values[0].Name == deletion.Value;
}

bool JournalingRegistry() {
    return RemovalFirstPass || Run().open;
}

std::string ItemKey(const std::string& path) {
    return TextRules::ToLower(RemovalGuard::NormalizedPath(path));
}

// An item as the guard and the run's memory name it, worked out once per item: making its path
// long asks the file system.
struct GuardedItem {
    std::string path;
    std::string key; // normalized, in lower case
    bool mayRemove;
    explicit GuardedItem(const std::string& itemPath) : path(itemPath) {
        const std::string normalized = RemovalGuard::NormalizedPath(path);
        key = TextRules::ToLower(normalized);
        mayRemove = RemovalGuard::MayRemoveNormalized(normalized);
    }
};

std::string WithoutTrailingSeparators(std::string path) {
    while (!path.empty() && path.back() == '\\')
        path.pop_back();
    return path;
}

// True when a listing of `path` gives a file (not a folder) called `name`, in any case.
bool Listed(const std::string& path, const std::string& name) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(Utf8ToWide(path).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    FindClose(search);
    return !(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
           TextRules::EqualsNoCase(WideToUtf8(found.cFileName), name);
}

// Makes sure the quarantine holds a verified copy of the item, and gives its name there: the
// copy this run already made while it still holds everything, else a new copy under a name
// no entry of the quarantine has (nor one it keeps for itself).
bool EnsureCopy(const GuardedItem& item, std::string& storedName) {
    if (!CreateQuarantineFolder())
        return false;
    const std::string& path = item.path;
    const std::string folder = QuarantineFolder();
    std::map<std::string, std::string>& copies = Run().copies;
    if (const auto made = copies.find(item.key);
        made != copies.end() && FolderCopy::CopyHolds(path, folder + "\\" + made->second)) {
        storedName = made->second;
        return true;
    }
    const unsigned long attributes = FolderCopy::Attributes(path);
    const bool link = FolderCopy::IsLink(path, attributes);
    const bool isFolder = !link && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    std::string name = xfileExists::FileNamePart(path);
    if (link)
        name += FolderCopy::kLinkRecordEnding;
    storedName = QuarantineStaging::Store(
        folder, isFolder,
        [&](const std::string& staging) { return FolderCopy::CopyItem(path, staging); },
        [&](int number) { return NumberedName(name, number, !isFolder); });
    if (storedName.empty())
        return false;
    copies[item.key] = storedName;
    return true;
}

using PendingRemoval::Removal;

// True when the registry still holds what a pending entry names. Asked for reading only: a key
// the user may not change is still there.
bool RegistryItemThere(const Removal& removal) {
    for (int index = 0; index <= 5; ++index) {
        const int32_t root = ModRegistryRelated::GetRootKey(std::to_string(index));
        const std::string prefix = ModRegistryRelated::RootKeyName + "\\";
        if (removal.Where.size() <= prefix.size() ||
            !TextRules::EqualsNoCase(removal.Where.substr(0, prefix.size()), prefix))
            continue;
        HKEY key = nullptr;
        const LONG opened =
            RegOpenKeyExW(reinterpret_cast<HKEY>(static_cast<intptr_t>(root)),
                          Utf8ToWide(removal.Where.substr(prefix.size())).c_str(), 0,
                          KEY_QUERY_VALUE | ModRegistryRelated::RegistryView, &key);
        if (opened != ERROR_SUCCESS)
            return opened != ERROR_FILE_NOT_FOUND;
        const bool there = removal.What == kKeyRemoval ||
                           RegQueryValueExW(key, Utf8ToWide(removal.Value).c_str(), nullptr,
                                            nullptr, nullptr, nullptr) != ERROR_FILE_NOT_FOUND;
        RegCloseKey(key);
        return there;
    }
    return true;
}

// True when anything of what a pending entry names went: a file or registry item that is not
// there, or a folder without part of what its copy holds.
bool RemovalHappened(const Removal& removal) {
    if (removal.What == PendingRemoval::kFile)
        return FolderCopy::LostPartOf(removal.Where, QuarantineFolder() + "\\" + removal.Value);
    return !RegistryItemThere(removal);
}

// The pending record lives in the data folder, beside the quarantine folder: that one may hold
// thousands of entries, and the system looks through all of them for a name being made or
// removed there.
std::string PendingFolder() {
    return modGlobals::DataFolder;
}

void DropPending() {
    Run().record.Clear();
    Run().pending.reset();
}

// Writes the entry of a removal that happened, and takes away its pending record, which the
// journal now holds. False when the journal could not take it: the record stays, to be settled.
bool JournalRemoval(const Removal& removal) {
    const bool written = removal.What == PendingRemoval::kFile
                             ? WriteQuarantineFileLog(removal.Where, removal.Value, removal.When)
                             : WriteQuarantineRegLog(removal.Where, removal.Value, removal.When);
    if (!written)
        return false;
    RemovalSteps::Reached(RemovalSteps::Step::EntryJournaled);
    if (Run().pending == removal)
        DropPending();
    return true;
}

// Settles the pending record: the run's own (a deletion that failed after its backup), or the
// one a run that died left. Its entry is journaled when the removal happened and the journal
// does not end with it yet, and the record goes once that is settled. True when nothing is left
// pending.
bool SettlePending() {
    Removal removal;
    if (Run().pending)
        removal = *Run().pending;
    else if (!PendingRemoval::Read(PendingFolder(), removal))
        return true;
    if (RemovalHappened(removal) &&
        !QuarantineJournal::EndsWith(QuarantineFolder(), PendingRemoval::Entry(removal)) &&
        !JournalRemoval(removal))
        return false;
    DropPending();
    return true;
}

// Records the removal in hand before its item is touched, after settling the one before it.
void RecordPending(const Removal& removal) {
    if (Run().pending)
        SettlePending();
    if (Run().record.Write(PendingFolder(), removal))
        Run().pending = removal;
}

// Deletes an item the quarantine holds a verified copy of, as `storedName`, with its journal
// entry: recorded as pending before the delete (unless the run journaled that copy already)
// and written once anything of the item went, once per copy in a run. `remove` gives true when
// the item went whole, and sets its argument when any of it went.
bool RemoveJournaled(const std::string& path, const std::string& storedName,
                     const std::function<bool(bool& removedAny)>& remove) {
    const std::string copyKey = TextRules::ToLower(storedName);
    const bool journaled = Run().journaled.count(copyKey) != 0;
    const Removal removal{PendingRemoval::kFile, path, storedName, DateText::NowText()};
    if (!journaled)
        RecordPending(removal);
    bool removedAny = false;
    const bool removed = remove(removedAny);
    RemovalSteps::Reached(RemovalSteps::Step::ItemDeleted);
    if (journaled)
        return removed;
    if (!removedAny)
        DropPending();
    else if (JournalRemoval(removal))
        Run().journaled.insert(copyKey);
    return removed;
}

bool RemoveFile(const std::string& path, const std::string& storedName) {
    return RemoveJournaled(path, storedName, [&](bool& removedAny) {
        return removedAny = FolderCopy::RemoveFile(path);
    });
}

// Stops every process whose image is the file at `path` and waits for it to end. False when
// one of them could not be stopped (this program is never stopped).
bool StopProcessesOf(const GuardedItem& item) {
    // The Toolhelp listing names each process by its image path (ProcessImagePath), on the
    // 95/98/ME family as well.
    std::vector<std::string> images;
    std::vector<uint32_t> ids;
    ProcessControl::ListProcesses(images, ids, "", false);
    bool allStopped = true;
    for (size_t i = 0; i < ids.size(); ++i) {
        if (ItemKey(images[i]) != item.key)
            continue;
        HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, ids[i]);
        if (ids[i] == GetCurrentProcessId() || !ProcessControl::StopProcessById(ids[i]))
            allStopped = false;
        else if (process)
            WaitForSingleObject(process, kProcessEndWaitMs);
        if (process)
            CloseHandle(process);
    }
    return allStopped;
}

// QuarantineAndKillFile for an item the guard has answered for.
bool KillFile(const GuardedItem& item, const std::string& name) {
    if (!item.mayRemove)
        return false;
    bool removed = false;
    for (int round = 0; round < kRemovalRounds && !removed && Listed(item.path, name); ++round) {
        std::string storedName;
        removed = EnsureCopy(item, storedName) && RemoveFile(item.path, storedName);
        ui::YieldToMessageLoop();
    }
    return removed;
}

} // namespace

std::string QuarantineFolder() {
    return modGlobals::DataFolder + "\\quarantine";
}

bool CreateQuarantineFolder() {
    const std::string folder = QuarantineFolder();
    // Without a data folder the name would be relative to whatever drive is current.
    if (!DrivePath::HasDriveLetter(folder))
        return false;
    CreateDirectoryW(Utf8ToWide(folder).c_str(), nullptr);
    return xfileExists::FolderExists(folder);
}

void BeginRemovalRun() {
    Run().record.Close();
    RemovalGuard::KeepFolderNames(true);
    Run().copies.clear();
    Run().journaled.clear();
    Run().pending.reset();
    Run().open = true;
    SettleQuarantine();
}

void EndRemovalRun() {
    RemovalGuard::KeepFolderNames(false);
    // A registry deletion that failed after its backup leaves its record to the end.
    if (Run().pending)
        SettlePending();
    Run().record.Close();
    Run().open = false;
}

void SettleQuarantine() {
    const std::string folder = QuarantineFolder();
    if (!DrivePath::HasDriveLetter(folder) || !xfileExists::FolderExists(folder))
        return;
    if (SettlePending())
        PendingRemoval::Remove(PendingFolder());
    QuarantineStaging::RemoveLeftovers(folder);
}

bool MayRemove(const std::string& path) {
    return RemovalGuard::MayRemove(path);
}

int QuarantineFile(const std::string& path) {
    const size_t slash = path.rfind('\\');
    if (slash == std::string::npos)
        return 0;
    const GuardedItem item(path);
    if (!item.mayRemove)
        return 0;
    const std::string name = path.substr(slash + 1);
    if (!Listed(path, name))
        return -1;
    if (!StopProcessesOf(item))
        return 2;
    return KillFile(item, name) ? 1 : 0;
}

int QuarantineAndDeleteFile(const std::string& path) {
    const size_t slash = path.rfind('\\');
    if (slash == std::string::npos)
        return 0;
    const GuardedItem item(path);
    if (!item.mayRemove)
        return 0;
    if (!Listed(path, path.substr(slash + 1)))
        return -1;
    // Copied first: a library that cannot be removed is not unregistered either.
    std::string storedName;
    if (!EnsureCopy(item, storedName))
        return 0;
    modRegsvr32::RegisterServer(path, false);
    return RemoveFile(path, storedName) ? 1 : 0;
}

bool QuarantineAndDeleteFolder(const std::string& path) {
    const std::string itemPath = WithoutTrailingSeparators(path);
    if (itemPath.find('\\') == std::string::npos)
        return false;
    // Whether the item is there is asked first: the second pass finds most items gone, and the
    // guard asks the file system about the path.
    const unsigned long attributes = FolderCopy::Attributes(itemPath);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return false;
    const GuardedItem item(itemPath);
    const bool isFolder = attributes & FILE_ATTRIBUTE_DIRECTORY;
    if (!item.mayRemove || (!isFolder && !Listed(itemPath, xfileExists::FileNamePart(itemPath))))
        return false;
    bool removed = false;
    for (int round = 0; round < kRemovalRounds && !removed; ++round) {
        // Copied and verified before every round: what a program changed or added since the
        // round before is held before it goes.
        std::string storedName;
        if (!EnsureCopy(item, storedName))
            break;
        // A part that went has its copy: it is journaled, even when the rest stays.
        removed = RemoveJournaled(path, storedName, [&](bool& removedAny) {
            const bool whole = FolderCopy::RemoveTree(itemPath, removedAny);
            // A name the guard kept could lead into the folder that went, or to one made in its
            // place.
            if (isFolder && removedAny)
                RemovalGuard::ForgetFolderNames();
            return whole;
        });
        ui::YieldToMessageLoop();
    }
    return removed;
}

bool QuarantineAndKillFile(const std::string& path, const std::string& name) {
    return KillFile(GuardedItem(path), name);
}

bool QuarantineCookieFile(const std::string& path) {
    if (path.find('\\') == std::string::npos)
        return false;
    const GuardedItem item(path);
    std::string storedName;
    return item.mayRemove && Listed(path, xfileExists::FileNamePart(path)) &&
           EnsureCopy(item, storedName) && RemoveFile(path, storedName);
}

bool WriteQuarantineFileLog(const std::string& path, const std::string& storedName,
                            const std::string& dateTime) {
    return CreateQuarantineFolder() &&
           QuarantineJournal::Append(QuarantineFolder(),
                                     QuarantineJournal::FileEntry(dateTime, storedName, path));
}

bool WriteQuarantineRegLog(const std::string& key, const std::string& value,
                           const std::string& dateTime) {
    return CreateQuarantineFolder() &&
           QuarantineJournal::Append(QuarantineFolder(),
                                     QuarantineJournal::RegistryEntry(dateTime, key, value));
}

void ConnectRegistryJournal() {
    using ModRegistryRelated::RegistryDeletion;
    // The removal of a registry item: its backup, then its pending entry, the deletion, and the
    // entry journaled. The default value's deletion has no entry of its own: the key's deletion
    // that follows it reports the key.
    ModRegistryRelated::SetRegistryBackupHook([](const RegistryDeletion& deletion) {
        if (!JournalingRegistry())
            return true;
        if (!CreateQuarantineFolder() || !RegBackup::WriteBackup(QuarantineFolder(), deletion))
            return false;
        if (!deletion.Value.empty())
            RecordPending({ValueDeletion(deletion) ? kValueRemoval : kKeyRemoval, deletion.Key,
                           deletion.Value, DateText::NowText()});
        return true;
    });
    ModRegistryRelated::SetRegistryDeletionSink([](const RegistryDeletion& deletion) {
        if (!JournalingRegistry())
            return;
        RemovalSteps::Reached(RemovalSteps::Step::ItemDeleted);
        const std::optional<Removal>& pending = Run().pending;
        JournalRemoval(pending && pending->Where == deletion.Key && pending->Value == deletion.Value
                           ? *pending
                           : Removal{ValueDeletion(deletion) ? kValueRemoval : kKeyRemoval,
                                     deletion.Key, deletion.Value, DateText::NowText()});
    });
}

} // namespace modFileRelated
