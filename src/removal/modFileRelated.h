// The quarantine: every file, folder and cookie the removal run deletes is first copied into
// DataFolder\quarantine under a name no other copy has, and every removal is written to the
// journal there; registry deletions leave a ".reg" backup and a journal entry too. Nothing is
// deleted without a verified copy, nothing the guard refuses is touched, and no error leaves
// these procedures.
#pragma once

#include <string>

namespace modFileRelated {

// True during the first of the removal run's two passes.
inline bool RemovalFirstPass = false;

// modGlobals::DataFolder & "\quarantine".
std::string QuarantineFolder();
// True when the folder is there afterwards (made when missing).
bool CreateQuarantineFolder();

// Settles what a removal run that died left in the quarantine: the journal entry of the removal
// it had in hand is written when its item went (and the journal does not hold it yet), and
// its unfinished copies and backups go. Start-up calls it, and every run starts with it.
void SettleQuarantine();

// Starts a removal run: settles what a run that died left (SettleQuarantine), and forgets which
// copy each item got in the run before, so an item is copied once per run however often the
// passes meet it. Registry deletions are backed up and journaled from here until EndRemovalRun
// (and always while RemovalFirstPass is set); other registry deletions of the program (its own
// run-at-start-up value) are not.
void BeginRemovalRun();
void EndRemovalRun();

// False for paths the program must never remove (RemovalGuard::MayRemove).
bool MayRemove(const std::string& path);

// An ".exe": stops every process whose image is that file (this program excepted), then
// QuarantineAndKillFile. -1 not found, 2 a process of it could not be stopped (the file is left
// alone), 0 not removed (no verified copy, the file could not be deleted, or a refused path),
// 1 copied and deleted.
int QuarantineFile(const std::string& path);
// A ".dll" or ".ocx": copies it, unregisters it (modRegsvr32) and deletes it. -1 not found,
// 0 not deleted, 1 deleted.
int QuarantineAndDeleteFile(const std::string& path);
// A folder with everything in it, or a file of any other extension: up to 8 rounds of copy,
// delete; each round first makes sure a verified copy holds what is there now, so what a program
// changed or added after a failed round is copied before it goes. True when it was removed.
bool QuarantineAndDeleteFolder(const std::string& path);
// The file at `path`, listed under `name`: up to 8 rounds of copy (once), delete. True when it
// was removed.
bool QuarantineAndKillFile(const std::string& path, const std::string& name);
// A cookie file: copy, delete, journal. True when it was deleted.
bool QuarantineCookieFile(const std::string& path);

// Appends a file entry dated `dateTime` to the journal: the copy's name in the quarantine and
// the removed item's full path. The procedures above write it once per removed item, in
// whichever pass removed it; a folder removed only in part is written too, once per copy that
// holds what went. False when it could not be written.
bool WriteQuarantineFileLog(const std::string& path, const std::string& storedName,
                            const std::string& dateTime);
// Appends a registry entry dated `dateTime` to the journal: the key text and the value name
// (or "All Values"). False when it could not be written.
bool WriteQuarantineRegLog(const std::string& key, const std::string& value,
                           const std::string& dateTime);

// Connects the registry deletions (ModRegistryRelated) to the ".reg" backups, written before a
// deletion (a deletion whose backup cannot be written does not happen), and to the journal,
// written after it; start-up calls it once.
//
// Whenever the process dies, every item gone has its journal entry, and none is written for an
// item still there: the entry of the removal in hand is recorded in the data folder
// (PendingRemoval) before its item is touched, and goes once the journal holds it.
// A run that finds such a record (BeginRemovalRun) journals it when the item went and the
// journal does not end with it yet, and drops it otherwise.
void ConnectRegistryJournal();

} // namespace modFileRelated
