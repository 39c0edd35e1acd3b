// What the scan benchmark's direct scans and its scans through the window share: the rounds,
// the definition sets' names, loading a set, a direct scan of the tree and its figures.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

constexpr int kRounds = 3;
inline const char* const kSetNames[2] = {"100", "100000"};

struct ScanRun {
    double seconds = 0;
    int32_t counted = 0;
    int32_t hits = 0;
    DWORD longestWaitMs = 0; // for the message loop
    uint64_t rows = 0;       // the result rows in their order, hashed
    double Rate() const { return seconds > 0 ? counted / seconds : 0; }
};

// Loads the definitions of a data folder; gives the time it took.
double LoadFrom(const std::string& folder);
// Empties the result lists, the progress display and the counters.
void ResetScanCounters();
// The rows of the result lists in their order, hashed.
uint64_t ResultRows();
// The walk of the tree with these listing helpers, as the scanner does it, on empty lists.
ScanRun RunScan(const std::string& tree, int helpers);
double Median(std::vector<double> values);

// Folder Scans of the tree through the shown main window, each set's folder the data folder,
// checked against the direct scan of the set; false when the window could not be made or a
// file written (this needs a display).
bool MeasureWindowScans(const std::string& tree, const std::string (&folders)[2]);
