// The main window as the window benchmarks show it: under settings names of the benchmark's
// own, started as on a later start, and clicked as the user clicks.
#pragma once

#include "FrmMain.h"

#include <string>

// Puts the program's settings under the benchmark's own product and company names, cleared
// now and removed again at the end, when the program's own names come back.
class BenchSettingsNames {
  public:
    BenchSettingsNames(const std::string& product, const std::string& company);
    ~BenchSettingsNames();
    BenchSettingsNames(const BenchSettingsNames&) = delete;
    BenchSettingsNames& operator=(const BenchSettingsNames&) = delete;

  private:
    static void DeleteSettings();
    std::string previousProduct_, previousCompany_;
};

// Loads and shows the window as a later start does: no language chooser, help or welcome.
// False when the window could not be created (no display).
bool ShowAsOnALaterStart(FrmMain& form);

// What the user's click on a control of the shown window does: the window gets its command.
void Click(FrmMain& form, const ui::Control& control);
