// A form with one control of every kind, loaded and shown under the test display by the
// FormWindow fixture, for the tests of the forms layer.
#pragma once

#include <windows.h>

#include "DoEvents.h"
#include "Form.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

class TestForm : public ui::Form {
  public:
    TestForm() : ui::Form("frmTest") {
        Caption = "Test window";
        Move(300, 300, 9000, 7000);
        fraBox.Caption = "Box";
        fraBox.Move(120, 120, 4200, 2400);
        // The three choice controls sit inside fraBox, so their positions below are relative to
        // it, and they move and hide with it.
        for (ui::Control* c : {static_cast<ui::Control*>(&chkOption),
                               static_cast<ui::Control*>(&optA), static_cast<ui::Control*>(&optB)})
            c->Container = &fraBox;
        chkOption.Move(120, 300, 3000, 300);
        optA.Move(120, 700, 3000, 300);
        optB.Move(120, 1100, 3000, 300);
        lblInfo.Move(4500, 120, 3000, 300);
        cmdGo.Move(4500, 500, 1500, 400);
        txtName.Move(4500, 1000, 3000, 300);
        cmbDay.Move(4500, 1400, 3000, 300);
        lstItems.Move(4500, 1800, 3000, 600);
        dtpTime.Move(120, 2700, 2000, 300);
        dtpTime.TimeOnly = true;
        tabPages.Move(2300, 2700, 3000, 400);
        pgbMain.Move(5500, 2700, 2500, 300);
        lvwFound.Move(120, 3300, 7800, 2400);
        lvwFound.SmallIcons = &imlIcons;
        imlIcons.IconResources = {1, 2, 3};
        // Every member is added, including the menus, the timer and the image list; containers
        // were set above, before this.
        for (ui::Control* c : std::initializer_list<ui::Control*>{
                 &fraBox, &chkOption, &optA, &optB, &lblInfo, &cmdGo, &txtName, &cmbDay, &lstItems,
                 &tmrTick, &dtpTime, &tabPages, &mnuFile, &mnuOpen, &mnuLine, &mnuExit, &imlIcons,
                 &pgbMain, &lvwFound})
            Add(*c);
    }

    // Sets only the four twip properties; the window follows at the next push.
    void Move(int left, int top, int width, int height) {
        Left = left;
        Top = top;
        Width = width;
        Height = height;
    }

    ui::Frame fraBox{"fraBox"};
    ui::CheckBox chkOption{"chkOption"};
    // Declared before optA and optB, which take it by reference and are constructed after it in
    // declaration order.
    ui::OptionGroup group;
    ui::OptionButton optA{"optChoice", 0, group};
    ui::OptionButton optB{"optChoice", 1, group};
    ui::Label lblInfo{"lblInfo"};
    ui::Button cmdGo{"cmdGo"};
    ui::TextBox txtName{"txtName"};
    ui::ComboBox cmbDay{"cmbDay"};
    ui::ListBox lstItems{"lstItems"};
    ui::Timer tmrTick{"tmrTick", 10};
    ui::DTPicker dtpTime{"dtpTime"};
    ui::TabStrip tabPages{"tabPages"};
    // Index -1 makes mnuFile the top-level entry; the three items below share one name with
    // indexes 0 to 2, and the "-" caption becomes a separator.
    ui::Menu mnuFile{"mnuFile", -1, "&File"};
    ui::Menu mnuOpen{"mnuFileItem", 0, "&Open", &mnuFile};
    ui::Menu mnuLine{"mnuFileItem", 1, "-", &mnuFile};
    ui::Menu mnuExit{"mnuFileItem", 2, "E&xit", &mnuFile};
    ui::ImageList imlIcons{"imlIcons"};
    ui::ProgressBar pgbMain{"pgbMain"};
    ui::ListView lvwFound{"lvwFound", {"Name", "Location"}, true};

    // The starting values -1 and -2 are not valid indexes or modes, so a test can tell an event
    // that never fired from one that reported 0.
    int loads = 0, queries = 0, unloads = 0, lastUnloadMode = -1, clickedColumn = -1;
    bool cancelUnload = false;
    int resizes = 0, mouseX = -1, downButton = 0, downShift = 0, doubleClickedRow = -2;
    std::string typed;

  protected:
    void Form_Load() override { ++loads; }
    // cancel is written back, so a test can veto closing through cancelUnload.
    void Form_QueryUnload(bool& cancel, int mode) override {
        ++queries;
        lastUnloadMode = mode;
        cancel = cancelUnload;
    }
    void Form_Unload(bool&) override { ++unloads; }
    void ListView_ColumnClick(ui::ListView&, int column) override { clickedColumn = column; }
    void Form_Resize() override { ++resizes; }
    void Form_MouseMove(int, int, int x, int) override { mouseX = x; }
    void Control_MouseDown(ui::Control& c, int button, int shift, int, int) override {
        if (&c == &cmdGo) {
            downButton = button;
            downShift = shift;
        }
    }
    // key is passed by reference: setting it to 0 keeps the character out of the text box, while
    // typed has already recorded it.
    void Control_KeyPress(ui::Control&, int& key) override {
        typed += static_cast<char>(key);
        if (key == 'x')
            key = 0;
    }
    void ListView_DblClick(ui::ListView&, int row) override { doubleClickedRow = row; }
};

// Reads up to 255 wide characters and converts each one to char, so only single-byte text reads
// back exactly.
inline std::string TextOf(HWND hwnd) {
    wchar_t text[256] = {};
    GetWindowTextW(hwnd, text, 256);
    return std::string(text, text + wcslen(text));
}

// Pumps for at most limitMs and returns quietly on timeout, so the caller must check done itself.
inline void PumpUntil(const std::function<bool()>& done, DWORD limitMs = 2000) {
    const DWORD start = GetTickCount();
    while (!done() && GetTickCount() - start < limitMs) {
        ui::DoEvents();
        Sleep(5);
    }
}

class FormWindow : public testing::Test {
  protected:
    TestForm form;

    HWND Native(const ui::Control& c) { return form.ControlHandle(c); }
    LRESULT Send(const ui::Control& c, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        return SendMessageW(Native(c), message, wParam, lParam);
    }
    // A control's notification as the native control sends it to the form.
    void Command(const ui::Control& c, WORD code) {
        // wParam packs the control's command id with the notification code, and lParam carries the
        // control's window, as the system sends them.
        SendMessageW(form.Handle(), WM_COMMAND, MAKEWPARAM(form.CommandId(c), code),
                     reinterpret_cast<LPARAM>(Native(c)));
    }
    // header must be the first member of the record that the notification code expects, because
    // the form receives its address in lParam.
    void Notify(const ui::Control& c, NMHDR& header, UINT code) {
        header.hwndFrom = Native(c);
        header.idFrom = form.CommandId(c);
        header.code = code;
        SendMessageW(form.Handle(), WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
    }
    // Loads, shows, then pushes the model state once, so the windows match the model before a test
    // reads them.
    void Open() {
        ASSERT_TRUE(form.Load());
        form.Show();
        form.Refresh();
    }
    // Shows a list of two rows, "first" and "second", whose user ticks are noted in `ticked`.
    void OpenTwoRowsNotingTicks() {
        // The row's text followed by + or - records which row was ticked and which way.
        form.lvwFound.ItemCheck = [this](ui::ListItem& item) {
            ticked.push_back(item.Text + (item.Checked ? "+" : "-"));
        };
        form.lvwFound.Add("first");
        form.lvwFound.Add("second");
        Open();
    }

    std::vector<std::string> ticked;
};
