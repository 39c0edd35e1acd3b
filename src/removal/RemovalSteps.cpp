/*
 * Keeps one process-wide watcher: Reached calls it with each step, and SetWatcher replaces it or,
 * when empty, removes it.
 */
#include "RemovalSteps.h"

namespace RemovalSteps {

namespace {

Watcher& CurrentWatcher() {
    static Watcher watcher;
    return watcher;
}

} // namespace

void Reached(Step step) {
    if (const Watcher& watcher = CurrentWatcher())
        watcher(step);
}

void SetWatcher(Watcher watcher) {
    CurrentWatcher() = std::move(watcher);
}

} // namespace RemovalSteps
