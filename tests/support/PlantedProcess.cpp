/*
 * Copies a prebuilt dummy program into a folder, starts it, and waits until the copy reports that
 * its own code is running. Tests then see it with a readable module list. The destructor ends the
 * process if it still runs, waits for it and closes both handles. It deletes the copy only when a
 * caller-given folder was used. Ended and ExitCode query the same process handle, so they are only
 * meaningful after a successful start.
 */
#include "PlantedProcess.h"

#include "AnsiText.h"
#include "VersionInfo.h"
#include "xfileExists.h"

#include <gtest/gtest.h>

// The current process id keeps names apart between test programs running at once; for example,
// process 4242 with stem "x.exe" gives "tw4242x.exe".
std::string UniqueProcessName(const std::string& stem) {
    return "tw" + std::to_string(GetCurrentProcessId()) + stem;
}

PlantedProcess::PlantedProcess(const std::string& fileName, Image image, const std::string& folder)
    : folderPath_(folder.empty() ? folder_.Path() : folder), path_(folderPath_ + "\\" + fileName) {
    // The build puts the dummy programs beside the test programs.
    const std::string own = OwnExecutablePath();
    // Cutting the file name off the test program's own path leaves its folder with the trailing
    // separator, and the dummy's name is appended to that.
    const std::string source =
        own.substr(0, own.size() - xfileExists::FileNamePart(own).size()) +
        (image == Image::NoVersion ? "dummy_process.exe" : "microsoft_company.exe");
    EXPECT_TRUE(CopyFileW(Utf8ToWide(source).c_str(), Utf8ToWide(path_).c_str(), FALSE)) << source;
    // The name is read from the process's module list, which reads as "unknown" (or not at
    // all) until its loader is done: the copy says when its own code runs, after that.
    static int planted = 0;
    // Process id plus a per-process counter give each planted copy its own event, so two copies
    // waiting at once never wake on each other's signal.
    const std::wstring startedName =
        L"tw-started-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++planted);
    // Manual-reset and initially unset, so a signal the child sends before the wait begins still
    // counts.
    HANDLE started = CreateEventW(nullptr, TRUE, FALSE, startedName.c_str());
    std::wstring commandLine =
        L"\"" + Utf8ToWide(path_) + L"\" --seconds 60 --started " + startedName;
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    EXPECT_TRUE(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &startup, &process_))
        << path_;
    if (process_.hProcess) {
        // Waiting on the process as well makes a copy that exits without signalling end the wait
        // early; that case returns WAIT_OBJECT_0 + 1 and fails the expectation.
        const HANDLE startedOrEnded[] = {started, process_.hProcess};
        EXPECT_EQ(WaitForMultipleObjects(2, startedOrEnded, FALSE, 60000), WAIT_OBJECT_0) << path_;
    }
    CloseHandle(started);
}

PlantedProcess::~PlantedProcess() {
    if (process_.hProcess) {
        if (Running())
            TerminateProcess(process_.hProcess, 1);
        // TerminateProcess only starts the end, so this wait lets the image file be released
        // before it is deleted below.
        WaitForSingleObject(process_.hProcess, 10000);
        CloseHandle(process_.hThread);
        CloseHandle(process_.hProcess);
    }
    // A copy in folder_ is left alone here; only one in a caller's folder is removed.
    if (folderPath_ != folder_.Path())
        DeleteFileW(Utf8ToWide(path_).c_str());
}

bool PlantedProcess::Ended(unsigned long waitMs) const {
    // With waitMs 0 this only polls; it is true once the process handle is signalled.
    return WaitForSingleObject(process_.hProcess, waitMs) == WAIT_OBJECT_0;
}

unsigned long PlantedProcess::ExitCode() const {
    DWORD code = 0;
    // While the process still runs this yields STILL_ACTIVE (259); if the call fails, code stays
    // 0.
    GetExitCodeProcess(process_.hProcess, &code);
    return code;
}
