/*
 * Matches one scanned path against the file or folder definition table, walking the table's slots
 * in order until a blank slot. For each slot whose name or folder equals the item's, with the
 * drive placeholder filled in, it tests the path rules, then the quarantine, safety list,
 * exclusions, company name and folder guards, and reports the first slot that passes them all.
 * Each outcome except quarantine adds one to the shared Tally from Outcomes. IsSafeItem,
 * IsExcluded and IsExcludedOrContains check the safety and exclusion lists by themselves, each
 * through its own compared form.
 */
#include "LinearMatcher.h"

#include "Definitions.h"
#include "DrivePath.h"
#include "Exclusions.h"
#include "MScanFolder.h"
#include "ModMemoryItemsInspected.h"
#include "SafetyList.h"
#include "ScanResults.h"
#include "TextRules.h"
#include "X86View.h"
#include "modGenDec.h"
#include "modGlobals.h"

#include <vector>

using TextRules::Compare;
using TextRules::Contains;

namespace LinearMatcher {

namespace {

std::string WithoutTrailing(std::string text, char last) {
    if (!text.empty() && text.back() == last)
        text.pop_back();
    return text;
}

std::string ReplaceDrive(const std::string& text, const std::string& drive) {
    return TextRules::Replace(text, "[drive]", drive, Compare::Text);
}

// The depth, piece-count, ratio and system-folder rules for a definition whose name (file) or
// path (folder) equals the item's.
bool PathRulesMatch(const std::string& folder, const std::string& slotPath) {
    const int depth = MScanFolder::PathDepth(folder);
    // A folder at depth 1 or less only matches a definition path of depth exactly 1.
    if (depth <= 1)
        return MScanFolder::PathDepth(slotPath) == 1;
    const int count = MScanFolder::PathMatchCount(folder, slotPath);
    if (count <= 1)
        return false;
    double ratio = 1;
    // Only depths 2 and 3 compute a ratio; deeper folders keep 1. For example, count 2 at depth 3
    // gives 0.67, which rounds to 1.
    if (depth <= 3)
        ratio = static_cast<double>(TextRules::RoundHalfEven(static_cast<double>(count) / depth));
    if (ratio < 0.5)
        return false;
    // The system folder as named, and where the name leads.
    std::string reached = modGenDec::GetSystemDir();
    X86View::TranslatePath(reached);
    // The first system folder found in the item's folder decides the result: the definition path
    // must hold it too. The lower-cased name is tried before the translated one.
    for (const std::string& systemDir : {TextRules::ToLower(modGenDec::GetSystemDir()), reached})
        if (Contains(folder, systemDir, Compare::Text))
            return Contains(slotPath, systemDir, Compare::Text);
    return true;
}

bool NamesMicrosoft(const std::string& path) {
    const std::string company = TextRules::Trim(ModMemoryItemsInspected::GetFileCompanyName(path));
    return TextRules::EqualsNoCase(company, "Microsoft Corporation");
}

// True when a Windows or system folder guard sends the search on to the next slot.
bool Guarded(const std::string& path, const std::string& slotPath) {
    // Each word found in the item's path but missing from the definition's path guards it.
    if (Contains(path, "system32", Compare::Text) && !Contains(slotPath, "system32", Compare::Text))
        return true;
    if (Contains(path, "system", Compare::Text) && !Contains(slotPath, "system", Compare::Text))
        return true;
    if (Contains(path, "windows", Compare::Text) && !Contains(slotPath, "windows", Compare::Text))
        return true;
    return false;
}

// The safety list's compared form: lower case, trimmed, the first character "c" when the text
// holds ":\", then one trailing "/" and one trailing "\" removed.
// The text in its one form when it is a path (DrivePath::OneForm), as both sides of every
// comparison are taken.
std::string OneForm(std::string text) {
    DrivePath::OneForm(text);
    return text;
}

std::string SafetyForm(const std::string& text) {
    std::string s = TextRules::ToLower(OneForm(TextRules::Trim(text)));
    if (Contains(s, ":\\")) {
        // Replaces the drive character with "c" and skips UTF-8 continuation bytes, so a
        // multi-byte first character goes whole; "d:\x" becomes "c:\x".
        size_t first = 1;
        while (first < s.size() && (static_cast<unsigned char>(s[first]) & 0xC0) == 0x80)
            ++first;
        s = "c" + s.substr(first);
    }
    // The "/" is stripped before the "\", so "a\/" loses both, but "a/\" keeps its "/".
    return WithoutTrailing(WithoutTrailing(s, '/'), '\\');
}

bool IsHive(const std::string& s) {
    const std::string upper = TextRules::ToUpper(s);
    // Matches a root key name in any case, with or without one trailing backslash.
    for (const std::string hive : {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE",
                                   "HKEY_USERS", "HKEY_CURRENT_CONFIG"})
        if (upper == hive || upper == hive + "\\")
            return true;
    return false;
}

bool ExclusionHolds(const std::string& item, bool orContains) {
    // A trailing "|" leaves an empty piece, which is skipped, as is any piece that TranslatePath
    // rejects.
    for (std::string piece : TextRules::Split(modGlobals::ExclusionList, "|")) {
        if (piece.empty())
            continue;
        if (!X86View::TranslatePath(piece))
            continue;
        // Tried against both the raw and the trimmed item, so padding around the item does not
        // block an exact match.
        if (TextRules::EqualsNoCase(piece, OneForm(item)) ||
            TextRules::EqualsNoCase(piece, OneForm(TextRules::Trim(item))))
            return true;
        if (orContains && Contains(TextRules::ToLower(OneForm(item)), TextRules::ToLower(piece)))
            return true;
    }
    return false;
}

} // namespace

Tally& Outcomes() {
    // One tally, made on first use and shared by both definition checks.
    static Tally tally;
    return tally;
}

void CheckFileDefinitions(const std::string& item) {
    // Items without a drive letter never match a definition.
    if (!DrivePath::HasDriveLetter(item))
        return;
    const std::string folder = TextRules::ToLower(MScanFolder::ParentPath(item));
    const std::string name = TextRules::ToLower(TextRules::Trim(MScanFolder::LastPathPart(item)));
    const std::string drive = TextRules::ToLower(MScanFolder::FirstPathPart(item));
    const DefinitionTable& table = modGlobals::FileDefinitionTable;
    for (size_t slot = 0; slot < table.size(); ++slot) {
        const DefinitionEntry entry = table.Entry(slot);
        const std::string defName =
            TextRules::Trim(TextRules::ToLower(ReplaceDrive(entry.Name, drive)));
        // A blank name ends the walk, so no slot after it is read.
        if (TextRules::IsBlank(defName))
            return;
        if (defName != name)
            continue;
        bool matched = false;
        // A name longer than 16 characters that holds ".exe" anywhere skips the path rules
        // entirely.
        if (TextRules::CharacterCount(name) > 16 && Contains(name, ".exe"))
            matched = true;
        else
            matched = PathRulesMatch(folder, entry.Path);
        if (!matched)
            continue;

        const std::string path = folder + name;
        // A quarantined path ends the walk without counting anything.
        if (MScanFolder::IsInQuarantine(path))
            return;
        if (modGlobals::IsSafeItem(path)) {
            ++Outcomes().safe;
            return;
        }
        if (modGlobals::IsExcluded(path)) {
            ++Outcomes().excluded;
            AddExcludedRow(path);
            return;
        }
        if (NamesMicrosoft(path)) {
            ++Outcomes().microsoft;
            return;
        }
        // A guarded hit goes on to the next slot, while every other outcome ends the walk.
        if (Guarded(path, entry.Path)) {
            ++Outcomes().guarded;
            continue;
        }
        ++Outcomes().reported;
        ReportFileSystemHit(path, entry.ThreatName, entry.Type, ItemFile, ItemFile,
                            entry.ThreatName);
        return;
    }
}

void CheckFolderDefinitions(const std::string& item) {
    if (!DrivePath::HasDriveLetter(item))
        return;
    // The parent loses its trailing backslash so it compares equal to defPath, which is stripped
    // the same way.
    const std::string parent =
        TextRules::ToLower(TextRules::Trim(WithoutTrailing(MScanFolder::ParentPath(item), '\\')));
    const std::string leaf = MScanFolder::LastPathPart(item);
    const std::string drive = TextRules::ToLower(MScanFolder::FirstPathPart(item));
    const DefinitionTable& table = modGlobals::FolderDefinitionTable;
    for (size_t slot = 0; slot < table.size(); ++slot) {
        const DefinitionEntry entry = table.Entry(slot);
        const std::string defPath = WithoutTrailing(
            TextRules::Trim(TextRules::ToLower(ReplaceDrive(entry.Path, drive))), '\\');
        if (TextRules::IsBlank(defPath))
            return;
        if (defPath != parent)
            continue;
        if (!PathRulesMatch(parent, entry.Path))
            continue;

        const std::string p = parent + leaf;
        if (MScanFolder::IsInQuarantine(item))
            return;
        if (modGlobals::IsSafeItem(p)) {
            ++Outcomes().safe;
            return;
        }
        if (modGlobals::IsExcluded(p)) {
            ++Outcomes().excluded;
            AddExcludedRow(parent + "\\" + leaf);
            return;
        }
        if (NamesMicrosoft(p)) {
            ++Outcomes().microsoft;
            return;
        }
        if (Guarded(p, entry.Path)) {
            ++Outcomes().guarded;
            continue;
        }
        ++Outcomes().reported;
        // " Directory" is added to the threat name so that folder rows can be told apart from file
        // rows in the report.
        ReportFileSystemHit(p, entry.ThreatName, entry.Type, ItemFile, ItemFolder,
                            entry.ThreatName + " Directory");
        return;
    }
}

bool IsSafeItem(const std::string& item) {
    const std::string s = SafetyForm(item);
    // An item with no compared form counts as safe.
    if (TextRules::IsBlank(s))
        return true;
    for (std::string_view entry : modGlobals::SafetyList) {
        const std::string e = SafetyForm(std::string(entry));
        if (TextRules::IsBlank(e))
            continue;
        // Entries equal the item when they differ only by one trailing backslash.
        if (s == e || e == s + "\\" || s == e + "\\")
            return true;
        // A bare root key name counts as safe, but only after a non-blank list entry is reached,
        // so with no such entry it does not.
        if (IsHive(s))
            return true;
    }
    return false;
}

bool IsExcluded(const std::string& item) {
    // Exact matches only; IsExcludedOrContains also accepts an exclusion found anywhere inside the
    // item.
    return ExclusionHolds(item, false);
}

bool IsExcludedOrContains(const std::string& item) {
    return ExclusionHolds(item, true);
}

} // namespace LinearMatcher
