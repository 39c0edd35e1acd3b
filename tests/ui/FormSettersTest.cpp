// Every setter of every control kind, each after a push: the next push gives the native control
// the new value, and the window on the screen shows what its controls hold.
#include "FormWindowFixture.h"

#include "ScreenDamage.h"

#include <commctrl.h>

#include <algorithm>
#include <cctype>

namespace {

struct ToolTipSearch {
    HWND owner;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectToolTip(HWND window, LPARAM data) {
    auto& search = *reinterpret_cast<ToolTipSearch*>(data);
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    if (GetWindow(window, GW_OWNER) == search.owner && _wcsicmp(name, TOOLTIPS_CLASSW) == 0)
        search.found.push_back(window);
    return TRUE;
}

std::vector<HWND> OwnedToolTips(HWND owner) {
    ToolTipSearch search{owner, {}};
    EnumThreadWindows(GetCurrentThreadId(), CollectToolTip, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

class FormSetters : public FormWindow {
  protected:
    RECT PlaceOf(const ui::Control& c) {
        RECT r{};
        GetWindowRect(Native(c), &r);
        MapWindowPoints(nullptr, form.Handle(), reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    bool Placed(const ui::Control& c, int left, int top, int width, int height) {
        const RECT r = PlaceOf(c);
        return r.left == left && r.top == top && r.right - r.left == width &&
               r.bottom - r.top == height;
    }
    std::string ToolTipOf(const ui::Control& c) {
        for (HWND tips : OwnedToolTips(form.Handle())) {
            wchar_t text[128] = {};
            TOOLINFOW tool{};
            tool.cbSize = TTTOOLINFOW_V2_SIZE;
            tool.hwnd = form.Handle();
            tool.uId = reinterpret_cast<UINT_PTR>(Native(c));
            tool.lpszText = text;
            SendMessageW(tips, TTM_GETTEXTW, 128, reinterpret_cast<LPARAM>(&tool));
            if (text[0])
                return std::string(text, text + wcslen(text));
        }
        return "";
    }
    LOGFONTW FontOf(const ui::Control& c) {
        LOGFONTW font{};
        GetObjectW(reinterpret_cast<HFONT>(Send(c, WM_GETFONT)), sizeof(font), &font);
        return font;
    }
    std::string ColumnText(int column) {
        wchar_t text[64] = {};
        LVCOLUMNW header{};
        header.mask = LVCF_TEXT;
        header.pszText = text;
        header.cchTextMax = 64;
        Send(form.lvwFound, LVM_GETCOLUMNW, column, reinterpret_cast<LPARAM>(&header));
        return std::string(text, text + wcslen(text));
    }
    // The sort arrow of each column: "-" none, "^" ascending, "v" descending.
    std::string Arrows() {
        HWND header = reinterpret_cast<HWND>(Send(form.lvwFound, LVM_GETHEADER));
        std::string arrows;
        for (int i = 0; i < static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)); ++i) {
            HDITEMW item{};
            item.mask = HDI_FORMAT;
            SendMessageW(header, HDM_GETITEMW, i, reinterpret_cast<LPARAM>(&item));
            arrows += (item.fmt & HDF_SORTUP) ? '^' : (item.fmt & HDF_SORTDOWN) ? 'v' : '-';
        }
        return arrows;
    }
    std::string MenuText(HMENU menu, int position) {
        wchar_t text[64] = {};
        GetMenuStringW(menu, position, text, 64, MF_BYPOSITION);
        return std::string(text, text + wcslen(text));
    }
    HMENU FileMenu() { return GetSubMenu(GetMenu(form.Handle()), 0); }
};

TEST_F(FormSetters, EachChangeAfterAPushReachesTheNativeControlAtTheNext) {
    form.lvwFound.Add("first").SetSubItem(1, "C:\\first");
    form.lvwFound.Add("second");
    form.dtpTime.ShowNone = true;
    Open();
    SetFocus(Native(form.cmdGo)); // no caret blinks between two pictures
    ui::ListItem* held = nullptr;
    const struct {
        const char* name;
        std::function<void()> change;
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
        {"Label Caption", [&] { form.lblInfo.Caption = "Ready"; },
         [&] { return TextOf(Native(form.lblInfo)) == "Ready"; }},
        {"Label FontItalic", [&] { form.lblInfo.FontItalic = true; },
         [&] { return FontOf(form.lblInfo).lfItalic != 0; }},
        {"Label FontBold", [&] { form.lblInfo.FontBold = true; },
         [&] { return FontOf(form.lblInfo).lfWeight >= FW_BOLD; }},
        {"Button Caption", [&] { form.cmdGo.Caption = "Go on"; },
         [&] { return TextOf(Native(form.cmdGo)) == "Go on"; }},
        {"Frame Caption", [&] { form.fraBox.Caption = "Choices"; },
         [&] { return TextOf(Native(form.fraBox)) == "Choices"; }},
        {"CheckBox Caption", [&] { form.chkOption.Caption = "Often"; },
         [&] { return TextOf(Native(form.chkOption)) == "Often"; }},
        {"CheckBox SetValue", [&] { form.chkOption.SetValue(1); },
         [&] { return Send(form.chkOption, BM_GETCHECK) == BST_CHECKED; }},
        {"OptionButton Caption", [&] { form.optB.Caption = "Second"; },
         [&] { return TextOf(Native(form.optB)) == "Second"; }},
        {"OptionButton SetValue",
         [&] {
             form.optA.SetValue(true);
             form.Refresh();
             form.optB.SetValue(true);
         },
         [&] {
             return Send(form.optA, BM_GETCHECK) == BST_UNCHECKED &&
                    Send(form.optB, BM_GETCHECK) == BST_CHECKED;
         }},
        {"TextBox SetText", [&] { form.txtName.SetText("name"); },
         [&] { return TextOf(Native(form.txtName)) == "name"; }},
        {"TextBox Locked", [&] { form.txtName.Locked = true; },
         [&] { return (GetWindowLongW(Native(form.txtName), GWL_STYLE) & ES_READONLY) != 0; }},
        {"ComboBox AddItem",
         [&] {
             form.cmbDay.AddItem("Monday");
             form.cmbDay.AddItem("Tuesday");
         },
         [&] { return Send(form.cmbDay, CB_GETCOUNT) == 2; }},
        {"ComboBox SetListIndex", [&] { form.cmbDay.SetListIndex(1); },
         [&] { return Send(form.cmbDay, CB_GETCURSEL) == 1; }},
        {"ComboBox Clear", [&] { form.cmbDay.Clear(); },
         [&] { return Send(form.cmbDay, CB_GETCOUNT) == 0; }},
        {"ListBox AddItem", [&] { form.lstItems.AddItem("one"); },
         [&] { return Send(form.lstItems, LB_GETCOUNT) == 1; }},
        {"ListBox ListIndex", [&] { form.lstItems.ListIndex = 0; },
         [&] { return Send(form.lstItems, LB_GETCURSEL) == 0; }},
        {"ListBox Clear", [&] { form.lstItems.Clear(); },
         [&] { return Send(form.lstItems, LB_GETCOUNT) == 0; }},
        {"DTPicker SetValue", [&] { form.dtpTime.SetValue(0.5); },
         [&] {
             SYSTEMTIME time{};
             return Send(form.dtpTime, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&time)) ==
                        GDT_VALID &&
                    time.wHour == 12;
         }},
        {"DTPicker ClearValue", [&] { form.dtpTime.ClearValue(); },
         [&] {
             SYSTEMTIME time{};
             return Send(form.dtpTime, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&time)) ==
                    GDT_NONE;
         }},
        {"TabStrip Tabs",
         [&] {
             form.tabPages.Tabs = {"Scan", "Shields"};
         },
         [&] { return Send(form.tabPages, TCM_GETITEMCOUNT) == 2; }},
        {"TabStrip SetSelectedIndex", [&] { form.tabPages.SetSelectedIndex(1); },
         [&] { return Send(form.tabPages, TCM_GETCURSEL) == 1; }},
        {"Menu Caption", [&] { form.mnuFile.Caption = "&Records"; },
         [&] { return MenuText(GetMenu(form.Handle()), 0) == "&Records"; }},
        {"Menu Checked", [&] { form.mnuOpen.Checked = true; },
         [&] { return (GetMenuState(FileMenu(), 0, MF_BYPOSITION) & MF_CHECKED) != 0; }},
        {"Menu Enabled", [&] { form.mnuOpen.Enabled = false; },
         [&] { return (GetMenuState(FileMenu(), 0, MF_BYPOSITION) & MF_GRAYED) != 0; }},
        {"Menu Visible", [&] { form.mnuExit.Visible = false; },
         [&] { return GetMenuItemCount(FileMenu()) == 2; }},
        {"ImageList IconResources",
         [&] {
             form.imlIcons.IconResources = {1, 2};
         },
         [&] {
             return ImageList_GetImageCount(reinterpret_cast<HIMAGELIST>(
                        Send(form.lvwFound, LVM_GETIMAGELIST, LVSIL_SMALL))) == 2;
         }},
        {"ProgressBar SetValue", [&] { form.pgbMain.SetValue(50); },
         [&] { return Send(form.pgbMain, PBM_GETPOS) == 5000; }},
        {"ProgressBar SetMax", [&] { form.pgbMain.SetMax(200); },
         [&] { return Send(form.pgbMain, PBM_GETPOS) == 2500; }},
        {"ListView ColumnHeaders",
         [&] {
             form.lvwFound.ColumnHeaders.Change([](std::vector<ui::ColumnHeader>& columns) {
                 columns[1] = {"Where", 3000};
             });
         },
         [&] {
             return ColumnText(1) == "Where" && Send(form.lvwFound, LVM_GETCOLUMNWIDTH, 1) == 200;
         }},
        {"ListView Checkboxes", [&] { form.lvwFound.Checkboxes = false; },
         [&] {
             return (Send(form.lvwFound, LVM_GETEXTENDEDLISTVIEWSTYLE) & LVS_EX_CHECKBOXES) == 0;
         }},
        {"ListView Checkboxes again", [&] { form.lvwFound.Checkboxes = true; },
         [&] {
             return (Send(form.lvwFound, LVM_GETEXTENDEDLISTVIEWSTYLE) & LVS_EX_CHECKBOXES) != 0;
         }},
        {"ListView SetSorted", [&] { form.lvwFound.SetSorted(true); },
         [&] { return Arrows() == "^-"; }},
        {"ListView SetSortOrder", [&] { form.lvwFound.SetSortOrder(1); },
         [&] { return Arrows() == "v-"; }},
        {"ListView SetSortKey", [&] { form.lvwFound.SetSortKey(1); },
         [&] { return Arrows() == "-v"; }},
        {"ListView SetSorted off", [&] { form.lvwFound.SetSorted(false); },
         [&] { return Arrows() == "--"; }},
        {"ListView Add", [&] { form.lvwFound.Add("third"); },
         [&] { return Send(form.lvwFound, LVM_GETITEMCOUNT) == 3; }},
        {"ListView Remove", [&] { form.lvwFound.Remove(2); },
         [&] { return Send(form.lvwFound, LVM_GETITEMCOUNT) == 2; }},
        // A row reached before a push (a message box, a long operation) and changed after it.
        {"a tick through a row held across a push",
         [&] {
             held = &form.lvwFound.Item(0);
             form.Refresh();
             ui::DoEvents();
             held->Checked = true;
         },
         [&] {
             return Send(form.lvwFound, LVM_GETITEMSTATE, 0, LVIS_STATEIMAGEMASK) ==
                    INDEXTOSTATEIMAGEMASK(2);
         }},
        {"a text through a row held across a push",
         [&] {
             held = &form.lvwFound.Item(1);
             form.Refresh();
             ui::DoEvents();
             held->Text = "renamed";
             held->SetSubItem(1, "C:\\renamed");
         },
         [&] { return Send(form.lvwFound, LVM_GETITEMCOUNT) == 2; }},
        {"ListView Clear", [&] { form.lvwFound.Clear(); },
         [&] { return Send(form.lvwFound, LVM_GETITEMCOUNT) == 0; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        form.Refresh();
        c.change();
        form.Refresh();
        EXPECT_TRUE(c.shown());
        std::string name = c.name;
        std::replace_if(
            name.begin(), name.end(), [](unsigned char ch) { return !std::isalnum(ch); }, '-');
        EXPECT_EQ(ScreenDamage(form.Handle(), "setter-" + name), "");
    }
}

} // namespace
