/*
 * Brings entries into the quarantine folder through staging names. Claim makes an empty file or
 * folder under the first free "~partial-N.tmp". Store lets the caller fill it, then gives it the
 * first usable final name in one step, and removes it whenever that fails. Reserved keeps the
 * journal's name and staging names from becoming final names. RemoveLeftovers deletes what a
 * killed run left under staging names.
 */
#include "QuarantineStaging.h"

#include "AnsiText.h"
#include "FolderCopy.h"
#include "NumberedName.h"
#include "QuarantineJournal.h"
#include "RemovalSteps.h"
#include "TextRules.h"
#include "xfileExists.h"

#include <windows.h>

#include <vector>

namespace QuarantineStaging {

namespace {

constexpr std::string_view kStagingStart = "~partial-";
constexpr std::string_view kStagingEnd = ".tmp";

// Only the exact form counts: a numbered name ("~partial-1 (2).tmp") is an ordinary one.
bool StagingName(std::string_view name) {
    // "~PARTIAL-12.tmp" passes, since the start and end compare without case and "12" is all
    // digits; "~partial-.tmp" fails on length and "~partial-1 (2).tmp" fails on its space.
    if (name.size() <= kStagingStart.size() + kStagingEnd.size() ||
        !TextRules::EqualsNoCase(name.substr(0, kStagingStart.size()), kStagingStart) ||
        !TextRules::EqualsNoCase(name.substr(name.size() - kStagingEnd.size()), kStagingEnd))
        return false;
    const std::string_view number =
        name.substr(kStagingStart.size(), name.size() - kStagingStart.size() - kStagingEnd.size());
    return number.find_first_not_of("0123456789") == std::string_view::npos;
}

bool Taken(const std::string& path) {
    return FolderCopy::Attributes(path) != INVALID_FILE_ATTRIBUTES;
}

// Makes an empty file or folder under a staging name no entry has; its path, or empty.
std::string Claim(const std::string& folder, bool asFolder) {
    // CREATE_NEW and CreateDirectoryW fail on an existing name, so the first number that succeeds
    // names an entry made here.
    for (int number = 1; number < kMaxNameNumber; ++number) {
        const std::string path = folder + "\\" + std::string(kStagingStart) +
                                 std::to_string(number) + std::string(kStagingEnd);
        const std::wstring wide = Utf8ToWide(path);
        if (asFolder) {
            if (CreateDirectoryW(wide.c_str(), nullptr))
                return path;
        } else {
            HANDLE file = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
            if (file != INVALID_HANDLE_VALUE) {
                CloseHandle(file);
                return path;
            }
        }
        // Creation failed although no entry has the name, so the cause is something else that
        // later numbers would hit too.
        if (!Taken(path))
            return {};
    }
    return {};
}

} // namespace

bool Reserved(const std::string& name) {
    return TextRules::EqualsNoCase(name, QuarantineJournal::kFileName) || StagingName(name);
}

std::string Store(const std::string& folder, bool asFolder,
                  const std::function<bool(const std::string& stagingPath)>& fill,
                  const std::function<std::string(int number)>& nameFor) {
    using RemovalSteps::Step;
    const std::string staging = Claim(folder, asFolder);
    if (staging.empty())
        return {};
    RemovalSteps::Reached(Step::CopyBegun);
    if (fill(staging)) {
        RemovalSteps::Reached(Step::CopyWhole);
        for (int number = 1; number < kMaxNameNumber; ++number) {
            const std::string name = nameFor(number);
            // Skipping reserved names keeps a copy from ever being named like the journal or a
            // staging entry.
            if (Reserved(name))
                continue;
            const std::string target = folder + "\\" + name;
            if (xfileExists::NameInOneStep(staging, target, xfileExists::Naming::KeepOld)) {
                RemovalSteps::Reached(Step::CopyNamed);
                return name;
            }
            // The name was free, so the failure is no clash and further numbers are not tried.
            if (!Taken(target))
                break;
        }
    }
    // Reached after a failed fill, a failed naming or running out of numbers, so nothing stays
    // under the staging name.
    FolderCopy::RemoveTree(staging);
    return {};
}

void RemoveLeftovers(const std::string& folder) {
    std::vector<std::string> leftovers;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(
        Utf8ToWide(folder + "\\" + std::string(kStagingStart) + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::string name = WideToUtf8(found.cFileName);
        // The wildcard also matches numbered names such as "~partial-1 (2).tmp", which stay.
        if (StagingName(name))
            leftovers.push_back(folder + "\\" + name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    // Paths are removed only after FindClose, so nothing is deleted while the search is open.
    for (const std::string& path : leftovers)
        FolderCopy::RemoveTree(path);
}

} // namespace QuarantineStaging
