// Every setter of every control kind, each after a push: the next push gives the native control
// the new value, and the window on the screen shows what its controls hold.
#include "FormWindowFixture.h"

#include "ScreenDamage.h"

#include <commctrl.h>

#include <algorithm>
#include <cctype>

namespace {

// Helpers that build predicates to check after the next push, plus readers of native state that
// the controls' own wrappers don't expose.
class FormSetters : public FormWindow {
  protected:
    // The native control answers `message` with `value`.
    std::function<bool()> Answers(const ui::Control& c, UINT message, LRESULT value,
                                  WPARAM wParam = 0, LPARAM lParam = 0) {
        // The control is captured by reference, which is valid because the controls are members of
        // the fixture's form and outlive the case table.
        return [this, &c, message, value, wParam, lParam] {
            return Send(c, message, wParam, lParam) == value;
        };
    }
    std::function<bool()> Text(const ui::Control& c, std::string text) {
        return [this, &c, text] { return TextOf(Native(c)) == text; };
    }
    std::function<bool()> Sorted(std::string arrows) {
        return [this, arrows] { return Arrows() == arrows; };
    }
    // The expected numbers are pixels in the form's client coordinates.
    bool Placed(const ui::Control& c, int left, int top, int width, int height) {
        RECT r{};
        GetWindowRect(Native(c), &r);
        // Passing two points converts both corners of the RECT from screen coordinates.
        MapWindowPoints(nullptr, form.Handle(), reinterpret_cast<POINT*>(&r), 2);
        return r.left == left && r.top == top && r.right - r.left == width &&
               r.bottom - r.top == height;
    }
    // The text of the form's tool tip for `c`, from whichever tool tip window the form owns.
    std::string ToolTipOf(const ui::Control& c) {
        // Every top-level tool-tip window is tried, but only those owned by the form are asked;
        // the others leave text empty and the loop moves on, so the result is the first non-empty
        // text, or "" if there is none.
        for (HWND tips = nullptr;
             (tips = FindWindowExW(nullptr, tips, TOOLTIPS_CLASSW, nullptr));) {
            wchar_t text[128] = {};
            TOOLINFOW tool{};
            tool.cbSize = TTTOOLINFOW_V2_SIZE;
            tool.hwnd = form.Handle();
            // The tool is looked up by the form handle with the control's window handle as its id.
            tool.uId = reinterpret_cast<UINT_PTR>(Native(c));
            tool.lpszText = text;
            if (GetWindow(tips, GW_OWNER) == form.Handle())
                SendMessageW(tips, TTM_GETTEXTW, 128, reinterpret_cast<LPARAM>(&tool));
            if (text[0])
                return std::string(text, text + wcslen(text));
        }
        return "";
    }
    LOGFONTW FontOf(const ui::Control& c) {
        LOGFONTW font{};
        // If WM_GETFONT yields no font, GetObjectW fills nothing and the zeroed LOGFONT is
        // returned.
        GetObjectW(reinterpret_cast<HFONT>(Send(c, WM_GETFONT)), sizeof(font), &font);
        return font;
    }
    bool Ticks() { return Send(form.lvwFound, LVM_GETEXTENDEDLISTVIEWSTYLE) & LVS_EX_CHECKBOXES; }
    // The sort arrow of each column: "-" none, "^" ascending, "v" descending.
    std::string Arrows() {
        HWND header = reinterpret_cast<HWND>(Send(form.lvwFound, LVM_GETHEADER));
        std::string arrows;
        for (int i = 0; i < static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)); ++i) {
            HDITEMW item{};
            item.mask = HDI_FORMAT;
            SendMessageW(header, HDM_GETITEMW, i, reinterpret_cast<LPARAM>(&item));
            // For example, two columns with the first sorted ascending read "^-"; SetSortKey(1)
            // with descending order reads "-v".
            arrows += (item.fmt & HDF_SORTUP) ? '^' : (item.fmt & HDF_SORTDOWN) ? 'v' : '-';
        }
        return arrows;
    }
    UINT FileMenuState() {
        // The menu checks for mnuOpen go through this, so they hold only while mnuOpen is the
        // first item of the first menu.
        return GetMenuState(GetSubMenu(GetMenu(form.Handle()), 0), 0, MF_BYPOSITION);
    }
};

TEST_F(FormSetters, EachChangeAfterAPushReachesTheNativeControlAtTheNext) {
    // The rows and ShowNone are set before Open, so they arrive with the first creation; ShowNone
    // is what lets ClearValue reach GDT_NONE later.
    form.lvwFound.Add("first").SetSubItem(1, "C:\\first");
    form.lvwFound.Add("second");
    form.dtpTime.ShowNone = true;
    Open();
    // Focus on the button keeps a blinking caret out of both pictures that ScreenDamage compares.
    SetFocus(Native(form.cmdGo)); // no caret blinks between two pictures
    // A row reached before a push (a message box, a long operation) and changed after it.
    auto heldAcrossAPush = [&](int row, const std::function<void(ui::ListItem&)>& change) {
        // The reference is taken before the push and used after it, so the case checks that a held
        // row still reaches the native row once the push has happened.
        ui::ListItem& held = form.lvwFound.Item(row);
        form.Refresh();
        ui::DoEvents();
        change(held);
    };
    // DTM_GETSYSTEMTIME in the ClearValue case writes into this through its lParam, so it must
    // outlive the case table.
    SYSTEMTIME time{};
    // Cases run in order on one form, and each starts from what the earlier ones left. For
    // example, "Container" expects lblInfo at (318, 18), which is Move's (310, 10) shifted by the
    // frame's 8-pixel offset, and ProgressBar SetMax expects 2500 because the value 50 is still
    // set.
    const struct {
        const char* name;
        // The change runs between two pushes; only the second push carries it.
        std::function<void()> change;
        // Values are checked in native units: Move's 4650, 150, 2850 and 330 read back as 310, 10,
        // 190 and 22 pixels, and a progress value of 50 reads as 5000, halving to 2500 when Max
        // rises to 200.
        std::function<bool()> shown;
    } cases[] = {
        {"Visible", [&] { form.lblInfo.Visible = false; },
         [&] { return !IsWindowVisible(Native(form.lblInfo)); }},
        {"Visible again", [&] { form.lblInfo.Visible = true; },
         [&] { return IsWindowVisible(Native(form.lblInfo)) != FALSE; }},
        {"Enabled", [&] { form.txtName.Enabled = false; },
         [&] { return !IsWindowEnabled(Native(form.txtName)); }},
        {"Move", [&] { form.lblInfo.Move(4650, 150, 2850, 330); },
         [&] { return Placed(form.lblInfo, 310, 10, 190, 22); }},
        {"Container", [&] { form.lblInfo.Container = &form.fraBox; },
         [&] { return Placed(form.lblInfo, 318, 18, 190, 22); }},
        {"Container again", [&] { form.lblInfo.Container = nullptr; },
         [&] { return Placed(form.lblInfo, 310, 10, 190, 22); }},
        {"ToolTipText", [&] { form.cmdGo.ToolTipText = "Goes"; },
         [&] { return ToolTipOf(form.cmdGo) == "Goes"; }},
        {"Label Caption", [&] { form.lblInfo.Caption = "Ready"; }, Text(form.lblInfo, "Ready")},
        {"Label FontItalic", [&] { form.lblInfo.FontItalic = true; },
         [&] { return FontOf(form.lblInfo).lfItalic != 0; }},
        {"Label FontBold", [&] { form.lblInfo.FontBold = true; },
         [&] { return FontOf(form.lblInfo).lfWeight >= FW_BOLD; }},
        {"Button Caption", [&] { form.cmdGo.Caption = "Go on"; }, Text(form.cmdGo, "Go on")},
        {"Frame Caption", [&] { form.fraBox.Caption = "Choices"; }, Text(form.fraBox, "Choices")},
        {"CheckBox Caption", [&] { form.chkOption.Caption = "Often"; },
         Text(form.chkOption, "Often")},
        {"CheckBox SetValue", [&] { form.chkOption.SetValue(1); },
         Answers(form.chkOption, BM_GETCHECK, BST_CHECKED)},
        {"OptionButton Caption", [&] { form.optB.Caption = "Second"; }, Text(form.optB, "Second")},
        {"OptionButton SetValue",
         [&] {
             // The push between the two settings makes A checked natively first, so the case shows
             // that checking B clears A.
             form.optA.SetValue(true);
             form.Refresh();
             form.optB.SetValue(true);
         },
         [&] {
             return Send(form.optA, BM_GETCHECK) == BST_UNCHECKED &&
                    Send(form.optB, BM_GETCHECK) == BST_CHECKED;
         }},
        {"TextBox SetText", [&] { form.txtName.SetText("name"); }, Text(form.txtName, "name")},
        {"TextBox Locked", [&] { form.txtName.Locked = true; },
         [&] { return (GetWindowLongW(Native(form.txtName), GWL_STYLE) & ES_READONLY) != 0; }},
        {"ComboBox AddItem",
         [&] {
             // Two additions before one push must both arrive, giving a count of 2.
             form.cmbDay.AddItem("Monday");
             form.cmbDay.AddItem("Tuesday");
         },
         Answers(form.cmbDay, CB_GETCOUNT, 2)},
        {"ComboBox SetListIndex", [&] { form.cmbDay.SetListIndex(1); },
         Answers(form.cmbDay, CB_GETCURSEL, 1)},
        {"ComboBox Clear", [&] { form.cmbDay.Clear(); }, Answers(form.cmbDay, CB_GETCOUNT, 0)},
        {"ListBox AddItem", [&] { form.lstItems.AddItem("one"); },
         Answers(form.lstItems, LB_GETCOUNT, 1)},
        {"ListBox ListIndex", [&] { form.lstItems.ListIndex = 0; },
         Answers(form.lstItems, LB_GETCURSEL, 0)},
        {"ListBox Clear", [&] { form.lstItems.Clear(); }, Answers(form.lstItems, LB_GETCOUNT, 0)},
        {"DTPicker SetValue", [&] { form.dtpTime.SetValue(0.5); },
         [&] {
             // Half a day after midnight is noon, so 0.5 must read back as hour 12.
             return DateTime_GetSystemtime(Native(form.dtpTime), &time) == GDT_VALID &&
                    time.wHour == 12;
         }},
        {"DTPicker ClearValue", [&] { form.dtpTime.ClearValue(); },
         Answers(form.dtpTime, DTM_GETSYSTEMTIME, GDT_NONE, 0, reinterpret_cast<LPARAM>(&time))},
        {"TabStrip Tabs",
         [&] {
             form.tabPages.Tabs = std::vector<std::string>{"Scan", "Shields"};
         },
         Answers(form.tabPages, TCM_GETITEMCOUNT, 2)},
        {"TabStrip SetSelectedIndex", [&] { form.tabPages.SetSelectedIndex(1); },
         Answers(form.tabPages, TCM_GETCURSEL, 1)},
        {"Menu Caption", [&] { form.mnuFile.Caption = "&Records"; },
         [&] {
             char text[64] = {};
             // Position 0 of the menu bar is the File menu itself, which is the menu that mnuFile
             // stands for.
             GetMenuStringA(GetMenu(form.Handle()), 0, text, 64, MF_BYPOSITION);
             return std::string(text) == "&Records";
         }},
        {"Menu Checked", [&] { form.mnuOpen.Checked = true; },
         [&] { return (FileMenuState() & MF_CHECKED) != 0; }},
        {"Menu Enabled", [&] { form.mnuOpen.Enabled = false; },
         [&] { return (FileMenuState() & MF_GRAYED) != 0; }},
        {"Menu Visible", [&] { form.mnuExit.Visible = false; },
         [&] { return GetMenuItemCount(GetSubMenu(GetMenu(form.Handle()), 0)) == 2; }},
        {"ImageList IconResources",
         [&] {
             form.imlIcons.IconResources = std::vector{1, 2};
         },
         [&] {
             // The icons are checked through the list view's small image list, so this case needs
             // imlIcons attached to lvwFound.
             return ImageList_GetImageCount(reinterpret_cast<HIMAGELIST>(
                        Send(form.lvwFound, LVM_GETIMAGELIST, LVSIL_SMALL))) == 2;
         }},
        {"ProgressBar SetValue", [&] { form.pgbMain.SetValue(50); },
         Answers(form.pgbMain, PBM_GETPOS, 5000)},
        {"ProgressBar SetMax", [&] { form.pgbMain.SetMax(200); },
         Answers(form.pgbMain, PBM_GETPOS, 2500)},
        {"ListView ColumnHeaders",
         [&] {
             form.lvwFound.ColumnHeaders.Change([](std::vector<ui::ColumnHeader>& columns) {
                 // Only column 1 is replaced inside the callback; column 0 keeps its header.
                 columns[1] = {"Where", 3000};
             });
         },
         [&] {
             wchar_t text[64] = {};
             LVCOLUMNW header{};
             header.mask = LVCF_TEXT;
             header.pszText = text;
             header.cchTextMax = 64;
             Send(form.lvwFound, LVM_GETCOLUMNW, 1, reinterpret_cast<LPARAM>(&header));
             // A width of 3000 reads as 200 pixels, the same 15-to-1 ratio as Move.
             return std::wstring(text) == L"Where" &&
                    Send(form.lvwFound, LVM_GETCOLUMNWIDTH, 1) == 200;
         }},
        {"ListView Checkboxes", [&] { form.lvwFound.Checkboxes = false; },
         [&] { return !Ticks(); }},
        {"ListView Checkboxes again", [&] { form.lvwFound.Checkboxes = true; },
         [&] { return Ticks(); }},
        {"ListView SetSorted", [&] { form.lvwFound.SetSorted(true); }, Sorted("^-")},
        {"ListView SetSortOrder", [&] { form.lvwFound.SetSortOrder(1); }, Sorted("v-")},
        {"ListView SetSortKey", [&] { form.lvwFound.SetSortKey(1); }, Sorted("-v")},
        {"ListView SetSorted off", [&] { form.lvwFound.SetSorted(false); }, Sorted("--")},
        {"ListView Add", [&] { form.lvwFound.Add("third"); },
         Answers(form.lvwFound, LVM_GETITEMCOUNT, 3)},
        {"ListView Remove", [&] { form.lvwFound.Remove(2); },
         Answers(form.lvwFound, LVM_GETITEMCOUNT, 2)},
        {"a tick through a row held across a push",
         [&] { heldAcrossAPush(0, [](ui::ListItem& row) { row.Checked = true; }); },
         Answers(form.lvwFound, LVM_GETITEMSTATE, INDEXTOSTATEIMAGEMASK(2), 0,
                 LVIS_STATEIMAGEMASK)},
        {"a text through a row held across a push",
         [&] {
             heldAcrossAPush(1, [](ui::ListItem& row) {
                 // The check only counts rows; whether the new text and subitem actually show is
                 // left to the ScreenDamage comparison.
                 row.Text = "renamed";
                 row.SetSubItem(1, "C:\\renamed");
             });
         },
         Answers(form.lvwFound, LVM_GETITEMCOUNT, 2)},
        {"ListView Clear", [&] { form.lvwFound.Clear(); },
         Answers(form.lvwFound, LVM_GETITEMCOUNT, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A push before the change leaves the change as the only thing the next push carries.
        form.Refresh();
        c.change();
        form.Refresh();
        // The predicate runs after the push, reading the native control rather than the wrapper.
        EXPECT_TRUE(c.shown());
        std::string name = c.name;
        // Every non-alphanumeric character becomes '-', so "Visible again" saves as
        // "setter-Visible-again"; the unsigned char parameter keeps isalnum away from negative
        // values.
        std::replace_if(
            name.begin(), name.end(), [](unsigned char ch) { return !std::isalnum(ch); }, '-');
        // An empty result means the screen already matched a fresh repaint after the push.
        EXPECT_EQ(ScreenDamage(form.Handle(), "setter-" + name), "");
    }
}

} // namespace
