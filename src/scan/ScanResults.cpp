/*
 * Fills one shared set of scan result lists. AddFoundItemRow puts a row in the removal list, whose
 * tag names what to remove. AddSpywareFoundRow puts a row in the found list. ReportFileSystemHit
 * first asks RemovalGuard whether the path may go at all, then writes the hit to both of those
 * lists and to the files list, and raises the traces label and ItemsFound.
 */
#include "ScanResults.h"

#include "RemovalGuard.h"
#include "ScanProgress.h"
#include "TextRules.h"
#include "modGlobals.h"

ScanResultLists::ScanResultLists()
    : lvwPicRemoveListOfSpywareFoundAndToBeRemoved("lvwPicRemoveListOfSpywareFoundAndToBeRemoved",
                                                   {"File", "Location", "Type", "Risk", "Details"},
                                                   true),
      lvwSpywareFound("lvwSpywareFound", {"Name", "Details"}),
      lvwFilesToBeDeleted("lvwFilesToBeDeleted", {"", ""}),
      lvwRegistryToBeDeleted("lvwRegistryToBeDeleted",
                             {"Main Key", "KeyValue", "Value", "SpywareName"}),
      lvwCookiesToDelete("lvwCookiesToDelete", {"Cookie Name", "CookieLocation"}),
      lvwFileNotFounds("lvwFileNotFounds", {"", ""}),
      lvwBlockedCookies("lvwBlockedCookies", {"", ""}), lvwHardDrives("lvwHardDrives", {""}, true) {
}

ScanResultLists& ScanLists() {
    // A function-local static, built on the first call; every caller gets this same set of lists.
    static ScanResultLists lists;
    return lists;
}

ui::ListItem& AddFoundItemRow(const std::string& name, ItemKind kind, const std::string& location,
                              const std::string& type, const std::string& removalItem) {
    ui::ListItem& row = ScanLists().lvwPicRemoveListOfSpywareFoundAndToBeRemoved.Add(name);
    row.SmallIcon = kind;
    row.SetSubItem(1, location);
    // With an empty type, the Type column stays unset.
    if (!type.empty())
        row.SetSubItem(2, type);
    // The tag carries the removal item: a registry hit's "root^subkey^value" text, or a file hit's
    // own path.
    row.Tag = removalItem;
    return row;
}

void AddSpywareFoundRow(const std::string& name, ItemKind icon, const std::string& details) {
    ui::ListItem& row = ScanLists().lvwSpywareFound.Add(name);
    row.SmallIcon = icon;
    row.SetSubItem(1, details);
}

void AddExcludedRow(const std::string& location) {
    AddSpywareFoundRow("EXCLUDED", ItemExcluded, location);
}

void ReportFileSystemHit(const std::string& path, const std::string& threatName,
                         const std::string& type, ItemKind runningIcon, ItemKind foundIcon,
                         const std::string& foundName) {
    // A place no removal may touch is no threat, whatever a definition says of it.
    if (!RemovalGuard::MayRemove(path))
        return;
    // A path that passes the guard appears in three lists: the files to delete, the found list and
    // the removal list.
    ScanLists().lvwFilesToBeDeleted.Add(path).SetSubItem(1, threatName);
    ui::Label& traces = ScanDisplay().lbltracesFound;
    // The label's caption is read back as a number, with 0 given to ToLong, and one is added to
    // it.
    traces.Caption = std::to_string(TextRules::ToLong(traces.Caption, 0) + 1);
    AddSpywareFoundRow(threatName, runningIcon, path);
    AddFoundItemRow(foundName, foundIcon, path, type, path);
    ++modGlobals::ItemsFound;
}
