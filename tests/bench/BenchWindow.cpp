/*
 * Helpers for the window benchmarks. A guard swaps modLorvane's product and company names for the
 * benchmark's own and deletes the registry keys under those names when it starts and when it ends.
 * A start-up writes settings so the window loads as on a later start, and a click is sent as a
 * button's WM_COMMAND.
 */
#include "BenchWindow.h"

#include "AnsiText.h"
#include "MachineSettingsStore.h"
#include "SettingsStore.h"
#include "TwinMachineKey.h"
#include "modLorvane.h"

#include <windows.h>

BenchSettingsNames::BenchSettingsNames(const std::string& product, const std::string& company)
    : previousProduct_(modLorvane::ProgramName), previousCompany_(modLorvane::CompanyName) {
    modLorvane::ProgramName = product;
    modLorvane::CompanyName = company;
    // Starts from no settings under the benchmark's names.
    DeleteSettings();
}

BenchSettingsNames::~BenchSettingsNames() {
    DeleteSettings();
    // Deletes before restoring the names, so the benchmark's keys are removed and the program's
    // own are left alone.
    modLorvane::ProgramName = previousProduct_;
    modLorvane::CompanyName = previousCompany_;
}

void BenchSettingsNames::DeleteSettings() {
    RegDeleteTreeW(
        HKEY_CURRENT_USER,
        (L"Software\\VB and VBA Program Settings\\" + Utf8ToWide(modLorvane::ProgramName)).c_str());
    DeleteKeyInBothViews(HKEY_LOCAL_MACHINE, L"SOFTWARE\\" + Utf8ToWide(modLorvane::CompanyName));
}

bool ShowAsOnALaterStart(FrmMain& form) {
    SaveProgramSetting("Settings", "Language", "English");
    SaveProgramSetting("Settings", "showHelp", "0");
    SaveMachineSetting(modLorvane::ProgramName, "Settings", "FirstTime", "Yes");
    form.Links.PrevInstance = [] { return false; };
    if (!form.Load())
        return false;
    form.Show();
    return true;
}

void Click(FrmMain& form, const ui::Control& control) {
    // The lParam carries the control's window handle, as a real button's notification does.
    SendMessageW(form.Handle(), WM_COMMAND, MAKEWPARAM(form.CommandId(control), BN_CLICKED),
                 reinterpret_cast<LPARAM>(form.ControlHandle(control)));
}
