// How copies and ".reg" backups enter the quarantine folder so that a process killed at any
// moment leaves no part of one under a name a user restores from: each is made under a staging
// name of its own, filled, checked, and only then given its final name in one step. What a
// killed run left under staging names is never taken for a copy and goes at the next run.
#pragma once

#include <functional>
#include <string>

namespace QuarantineStaging {

// True for the names the quarantine keeps for itself, in any case: the journal and staging
// names ("~partial-" digits ".tmp"). No copy or backup is given one.
bool Reserved(const std::string& name);

// Puts a new entry into `folder`: `fill` writes it at the staging path it is given, where an
// empty file (an empty folder when `asFolder`) has been made for it, and returns true when it
// is whole and checked; the entry then takes the first of nameFor(1), nameFor(2), ... that is
// neither reserved nor taken. Returns that name, or an empty text when nothing was stored (and
// nothing is left behind).
std::string Store(const std::string& folder, bool asFolder,
                  const std::function<bool(const std::string& stagingPath)>& fill,
                  const std::function<std::string(int number)>& nameFor);

// Removes every entry a killed run left in `folder` under a staging name.
void RemoveLeftovers(const std::string& folder);

} // namespace QuarantineStaging
