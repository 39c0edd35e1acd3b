#include "Exclusions.h"

#include "AnsiText.h"
#include "DefinitionFile.h"
#include "DoEvents.h"
#include "DrivePath.h"
#include "TextRules.h"
#include "X86View.h"
#include "modGlobals.h"

#include <windows.h>

#include <unordered_set>
#include <vector>

namespace modGlobals {

namespace {

// The list's entries as the places they lead to (an entry may be written as a 32-bit program
// names a place, by an earlier build or another version), in lower case; as a set for lookups
// and in order for the "contains" test, rebuilt when the list is loaded anew or its text changed.
// The items asked about are places already (what a scan found), taken in their one form.
struct ExclusionIndex {
    std::string list; // the text it was made from
    uint64_t generation = ~uint64_t(0);
    std::vector<std::string> entries;
    std::unordered_set<std::string> lookup;
};
ExclusionIndex exclusionIndex;

const ExclusionIndex& Entries() {
    // The text itself is compared: a list of the same size may hold other entries.
    if (exclusionIndex.list != ExclusionList ||
        exclusionIndex.generation != ExclusionListGeneration) {
        exclusionIndex.entries.clear();
        exclusionIndex.lookup.clear();
        // The list's trailing "|" leaves an empty piece, which names nothing.
        for (const std::string& piece : TextRules::Split(ExclusionList, "|")) {
            if (piece.empty())
                continue;
            // An entry the translation refuses (a control character) names no place.
            std::string place = piece;
            if (!X86View::TranslatePath(place))
                continue;
            exclusionIndex.entries.push_back(TextRules::ToLower(place));
            exclusionIndex.lookup.insert(exclusionIndex.entries.back());
        }
        exclusionIndex.list = ExclusionList;
        exclusionIndex.generation = ExclusionListGeneration;
    }
    return exclusionIndex;
}

// The item as the entries are compared: in its one form (DrivePath::OneForm), in lower case.
// False for an item the one form refuses, which no entry names.
bool ComparedForm(std::string_view item, std::string& lowerItem) {
    lowerItem.assign(item);
    if (!DrivePath::OneForm(lowerItem))
        return false;
    TextRules::ToLowerInPlace(lowerItem);
    return true;
}

// The item as given or trimmed is an entry.
bool Listed(const ExclusionIndex& index, const std::string& item) {
    std::string form;
    return (ComparedForm(item, form) && index.lookup.count(form)) ||
           (ComparedForm(TextRules::TrimmedView(item), form) && index.lookup.count(form));
}

} // namespace

bool AddExclusion(const std::string& item) {
    if (TextRules::HasControlCharacter(item))
        return false;
    // Written so that reading it back leads to the place, as the list is read.
    const std::string trimmed = X86View::NameOfPlace(TextRules::Trim(item));
    const std::string ansi = Utf8ToAnsi(trimmed);
    if (AnsiToUtf8(ansi) != trimmed)
        return false;
    const std::string record = ansi + "\r\n\r\n";
    bool added = false;
    HANDLE file =
        CreateFileW(Utf8ToWide(DataFile(kExclusionFile)).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ,
                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        added =
            WriteFile(file, record.data(), static_cast<DWORD>(record.size()), &written, nullptr) &&
            written == record.size();
        CloseHandle(file);
    }
    LoadExclusions();
    return added;
}

void LoadExclusions() {
    ExclusionList.clear();
    ++ExclusionListGeneration;
    FileLineReader reader(DataFile(kExclusionFile), FileLineReader::LineEnds::CrOrCrLf);
    std::string line;
    while (reader.Next(line)) {
        // A line holding a control character is malformed: it names another place than it shows.
        if (!TextRules::Trim(line).empty() && !TextRules::HasControlCharacter(line))
            ExclusionList += AnsiToUtf8(line) + "|";
        ui::YieldToMessageLoop();
    }
}

bool IsExcluded(const std::string& item) {
    const ExclusionIndex& index = Entries();
    return !index.entries.empty() && Listed(index, item);
}

bool IsExcludedOrContains(const std::string& item) {
    const ExclusionIndex& index = Entries();
    if (index.entries.empty())
        return false;
    if (Listed(index, item))
        return true;
    std::string lowerItem;
    if (!ComparedForm(item, lowerItem))
        return false;
    for (const std::string& entry : index.entries)
        if (TextRules::Contains(lowerItem, entry))
            return true;
    return false;
}

} // namespace modGlobals
