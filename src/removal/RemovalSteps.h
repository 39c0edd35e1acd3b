// The steps of removing one item between which the process may die: its copy or backup begun
// under a staging name, whole and checked, given its final name, the item deleted, and its
// journal entry written. Each step is announced as it is reached, so that what a death at that
// moment leaves can be reproduced: a watcher that throws stops the removal right there, as if
// the process had ended. The program itself sets no watcher.
#pragma once

#include <functional>

namespace RemovalSteps {

enum class Step { CopyBegun, CopyWhole, CopyNamed, ItemDeleted, EntryJournaled };

// Tells the watcher, when there is one, that `step` has just been done.
void Reached(Step step);

using Watcher = std::function<void(Step)>;
// An empty function takes the watcher away.
void SetWatcher(Watcher watcher);

} // namespace RemovalSteps
