/*
 * Drives a TestForm through the FormWindow fixture and checks, by reading the native Win32 windows
 * back, three things: model properties reach the controls only when they are pushed (Open,
 * Refresh, DoEvents or the end of an event), native notifications sent to the form reach the
 * models and the handler hooks, and load, unload, modal and timer lifetimes keep their order.
 * Tests set model fields first, then open or refresh, then read the result back with window
 * messages. Model positions and sizes are in twips, and the expectations assume 15 twips per
 * pixel, so 600 twips are 40 pixels.
 */
#include "FormWindowFixture.h"

#include "DoEvents.h"
#include "Screenshot.h"
#include "TempFolder.h"

#include <commctrl.h>
#include <oleauto.h>

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Every kind of model state is set before Open, so the first push must carry all of it; each
// expectation after Open reads the native control back.
TEST_F(FormWindow, NativeControlsShowTheModelState) {
    form.lblInfo.Caption = "Ready";
    form.lblInfo.FontItalic = true;
    form.cmdGo.Caption = "&Go";
    form.cmdGo.Enabled = false;
    form.chkOption.SetValue(1);
    form.optB.SetValue(true);
    form.txtName.SetText("name");
    for (const char* day : {"Monday", "Tuesday", "Wednesday"})
        form.cmbDay.AddItem(day);
    form.cmbDay.SetListIndex(1);
    form.lstItems.AddItem("one");
    form.tabPages.Tabs = {"Scan", "Shields"};
    form.tabPages.SetSelectedIndex(1);
    // The maximum is far beyond a 32-bit range, so the position read back below is a scaled value:
    // half the maximum reads 5000.
    form.pgbMain.SetMax(5.0e12); // beyond 32 bits
    form.pgbMain.SetValue(2.5e12);
    // The whole part of an OLE date is the day and the fraction the time of day: 0.75 × 24 hours
    // gives the hour checked through DTM_GETSYSTEMTIME below.
    form.dtpTime.SetValue(45000.75); // 18:00
    form.mnuExit.Enabled = false;
    form.mnuOpen.Checked = true;
    // Add returns a reference to the new row, which is used here to fill column 1 before the form
    // opens.
    ui::ListItem& row = form.lvwFound.Add("first");
    row.SetSubItem(1, "C:\\x");
    form.lvwFound.Add("second");
    Open();
    // Load runs Form_Load, which the test form counts.
    EXPECT_EQ(form.loads, 1);

    EXPECT_TRUE(IsWindowVisible(form.Handle()));
    EXPECT_EQ(TextOf(form.Handle()), "Test window");
    EXPECT_EQ(TextOf(Native(form.lblInfo)), "Ready");
    EXPECT_EQ(TextOf(Native(form.cmdGo)), "&Go");
    EXPECT_FALSE(IsWindowEnabled(Native(form.cmdGo)));
    EXPECT_TRUE(IsWindowVisible(Native(form.chkOption)));
    EXPECT_EQ(TextOf(Native(form.fraBox)), "Box");
    EXPECT_EQ(Send(form.chkOption, BM_GETCHECK), BST_CHECKED);
    EXPECT_EQ(Send(form.optA, BM_GETCHECK), BST_UNCHECKED);
    EXPECT_EQ(Send(form.optB, BM_GETCHECK), BST_CHECKED);
    EXPECT_EQ(TextOf(Native(form.txtName)), "name");
    EXPECT_EQ(Send(form.cmbDay, CB_GETCOUNT), 3);
    EXPECT_EQ(Send(form.cmbDay, CB_GETCURSEL), 1);
    EXPECT_EQ(Send(form.lstItems, LB_GETCOUNT), 1);
    EXPECT_EQ(Send(form.tabPages, TCM_GETITEMCOUNT), 2);
    EXPECT_EQ(Send(form.tabPages, TCM_GETCURSEL), 1);
    // 2.5e12 / 5.0e12 × 10000 = 5000.
    EXPECT_EQ(Send(form.pgbMain, PBM_GETPOS), 5000);
    EXPECT_EQ(Send(form.lvwFound, LVM_GETITEMCOUNT), 2);

    // Reads column 1 of row 0 into a caller-supplied buffer of 64 wide characters.
    wchar_t text[64] = {};
    LVITEMW item{};
    item.iSubItem = 1;
    item.pszText = text;
    item.cchTextMax = 64;
    Send(form.lvwFound, LVM_GETITEMTEXTW, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_STREQ(text, L"C:\\x");
    // The list view shows imlIcons as its small image list, and the form builds that list from
    // three icon resources.
    auto* icons = reinterpret_cast<HIMAGELIST>(Send(form.lvwFound, LVM_GETIMAGELIST, LVSIL_SMALL));
    ASSERT_NE(icons, nullptr);
    EXPECT_EQ(ImageList_GetImageCount(icons), 3);

    SYSTEMTIME shown{};
    ASSERT_EQ(Send(form.dtpTime, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&shown)),
              GDT_VALID);
    EXPECT_EQ(shown.wHour, 18);
    EXPECT_EQ(shown.wMinute, 0);

    LOGFONTW font{};
    // Only lblInfo was made italic, so cmdGo must keep a plain font.
    GetObjectW(reinterpret_cast<HFONT>(Send(form.lblInfo, WM_GETFONT)), sizeof(font), &font);
    EXPECT_TRUE(font.lfItalic);
    GetObjectW(reinterpret_cast<HFONT>(Send(form.cmdGo, WM_GETFONT)), sizeof(font), &font);
    EXPECT_FALSE(font.lfItalic);

    // The File menu holds Open, a separator made from the "-" caption, and Exit, in index order;
    // in the model Open was checked and Exit disabled.
    HMENU file = GetSubMenu(GetMenu(form.Handle()), 0);
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(GetMenuItemCount(file), 3);
    EXPECT_TRUE(GetMenuState(file, 0, MF_BYPOSITION) & MF_CHECKED);
    EXPECT_TRUE(GetMenuState(file, 1, MF_BYPOSITION) & MF_SEPARATOR);
    EXPECT_TRUE(GetMenuState(file, 2, MF_BYPOSITION) & MF_GRAYED);
    // Menu items take their command ids from the form, the same ids that the WM_COMMAND handling
    // looks up.
    EXPECT_EQ(GetMenuItemID(file, 0), form.CommandId(form.mnuOpen));
}

// Every change below is made after Open and reaches the windows only through the single Refresh.
TEST_F(FormWindow, ModelChangesShowAfterRefresh) {
    form.cmbDay.AddItem("Monday");
    Open();
    form.Caption = "Renamed";
    form.lblInfo.Caption = "Scanning";
    form.chkOption.SetValue(1);
    // One item added before Open and one added after it give the count of 2 checked below.
    form.cmbDay.AddItem("Friday");
    form.cmbDay.SetListIndex(1);
    form.lvwFound.Add("found");
    // With no maximum set, 25 reads back as 2500, the same scale as 40 giving 4000 in the next
    // test.
    form.pgbMain.SetValue(25);
    // A hidden item is left out of the native File menu, which then holds two items.
    form.mnuOpen.Visible = false;
    // At 15 twips per pixel, 600, 900, 1200 and 450 become 40, 60, 80 and 30 pixels, relative to
    // the form's client area.
    form.cmdGo.Move(600, 900, 1200, 450);
    form.Refresh();

    EXPECT_EQ(TextOf(form.Handle()), "Renamed");
    EXPECT_EQ(TextOf(Native(form.lblInfo)), "Scanning");
    EXPECT_EQ(Send(form.chkOption, BM_GETCHECK), BST_CHECKED);
    EXPECT_EQ(Send(form.cmbDay, CB_GETCOUNT), 2);
    EXPECT_EQ(Send(form.cmbDay, CB_GETCURSEL), 1);
    EXPECT_EQ(Send(form.lvwFound, LVM_GETITEMCOUNT), 1);
    EXPECT_EQ(Send(form.pgbMain, PBM_GETPOS), 2500);
    EXPECT_EQ(GetMenuItemCount(GetSubMenu(GetMenu(form.Handle()), 0)), 2);
    RECT rect;
    GetWindowRect(Native(form.cmdGo), &rect);
    // Converts the screen rectangle to the form's client coordinates, reading the RECT as two
    // POINTs.
    MapWindowPoints(nullptr, form.Handle(), reinterpret_cast<POINT*>(&rect), 2);
    EXPECT_EQ(rect.left, 40);
    EXPECT_EQ(rect.top, 60);
    EXPECT_EQ(rect.right - rect.left, 80);
    EXPECT_EQ(rect.bottom - rect.top, 30);
}

// A model change made outside any event is not pushed until the message loop runs.
TEST_F(FormWindow, ALongOperationsChangesShowWhenItLetsTheMessageLoopRun) {
    Open();
    form.lblInfo.Caption = "Scanning";
    form.pgbMain.SetValue(40);
    // No messages have been pumped yet, so the native label still shows its old text.
    EXPECT_NE(TextOf(Native(form.lblInfo)), "Scanning");
    ui::DoEvents();
    EXPECT_EQ(TextOf(Native(form.lblInfo)), "Scanning");
    EXPECT_EQ(Send(form.pgbMain, PBM_GETPOS), 4000);

    // Inside a handler the passes push a frame at a time: what one leaves shows all the same,
    // also while the handler waits in a loop of the system's own, as a system dialog does.
    bool shownWhileRunning = false;
    // The handler does not return but spins its own PeekMessage loop for up to 2000 ms, so the new
    // caption can only appear through messages dispatched inside the handler, never through the
    // end of the event.
    form.cmdGo.Click = [&] {
        form.lblInfo.Caption = "Removing";
        ui::DoEvents();
        // GetTickCount differences are unsigned, so the 2000 ms limit still holds if the counter
        // wraps.
        for (const DWORD start = GetTickCount();
             TextOf(Native(form.lblInfo)) != "Removing" && GetTickCount() - start < 2000;) {
            MSG msg;
            if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&msg);
            else
                Sleep(5);
        }
        shownWhileRunning = TextOf(Native(form.lblInfo)) == "Removing";
    };
    // Sent as the button's own notification, so the handler runs synchronously inside this call.
    Command(form.cmdGo, BN_CLICKED);
    EXPECT_TRUE(shownWhileRunning);
}

// Each native notification is sent by hand, then checked against both the hook's counter and the
// model value it should have updated.
TEST_F(FormWindow, UserInputReachesTheHandlersAndTheModels) {
    int clicks = 0, labelClicks = 0, checks = 0, optionClicks = 0, picks = 0, tabs = 0, edits = 0,
        dates = 0, menus = 0;
    form.cmdGo.Click = [&] { ++clicks; };
    form.lblInfo.Click = [&] { ++labelClicks; };
    form.chkOption.Click = [&] { ++checks; };
    form.optA.Click = [&] { ++optionClicks; };
    form.cmbDay.Click = [&] { ++picks; };
    form.tabPages.Click = [&] { ++tabs; };
    form.txtName.Change = [&] { ++edits; };
    form.dtpTime.Change = [&] { ++dates; };
    form.mnuOpen.Click = [&] { ++menus; };
    // optB starts out selected, so the click on optA below must clear it.
    form.optB.SetValue(true);
    form.cmbDay.AddItem("Monday");
    form.cmbDay.AddItem("Tuesday");
    form.tabPages.Tabs = {"Scan", "Shields"};
    Open();

    Send(form.cmdGo, BM_CLICK);
    EXPECT_EQ(clicks, 1);
    // A static control reports clicks with STN_CLICKED, and the label's hook must be reached from
    // that code.
    Command(form.lblInfo, STN_CLICKED);
    EXPECT_EQ(labelClicks, 1);

    // BM_CLICK makes the native button toggle and notify the form as a real click would.
    Send(form.chkOption, BM_CLICK);
    EXPECT_EQ(form.chkOption.Value(), 1);
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(Send(form.chkOption, BM_GETCHECK), BST_CHECKED); // pushed after the handler

    // optA and optB share one OptionGroup, so selecting optA clears optB both in the model and
    // natively.
    Send(form.optA, BM_CLICK);
    EXPECT_TRUE(form.optA.Value());
    EXPECT_FALSE(form.optB.Value());
    EXPECT_EQ(optionClicks, 1);
    EXPECT_EQ(Send(form.optB, BM_GETCHECK), BST_UNCHECKED);

    // CB_SETCURSEL sends no notification of its own, so the selection change is sent separately,
    // as the control would send it after a user pick.
    Send(form.cmbDay, CB_SETCURSEL, 1);
    Command(form.cmbDay, CBN_SELCHANGE);
    EXPECT_EQ(form.cmbDay.ListIndex(), 1);
    EXPECT_EQ(picks, 1);

    // TCM_SETCURSEL does not raise TCN_SELCHANGE either; the notification is sent with a blank
    // header that Notify fills in.
    Send(form.tabPages, TCM_SETCURSEL, 1);
    NMHDR header{};
    Notify(form.tabPages, header, TCN_SELCHANGE);
    EXPECT_EQ(form.tabPages.SelectedIndex(), 1);
    EXPECT_EQ(tabs, 1);

    SetWindowTextW(Native(form.txtName), L"typed"); // the edit control reports EN_CHANGE
    EXPECT_EQ(form.txtName.Text(), "typed");
    EXPECT_EQ(edits, 1);

    // Stands in for a user's date pick: the model must store the OLE date that
    // SystemTimeToVariantTime gives for the same SYSTEMTIME.
    NMDATETIMECHANGE change{};
    change.dwFlags = GDT_VALID;
    change.st = {2024, 5, 0, 17, 9, 30, 0, 0};
    Notify(form.dtpTime, change.nmhdr, DTN_DATETIMECHANGE);
    double expected = 0;
    SystemTimeToVariantTime(&change.st, &expected);
    EXPECT_DOUBLE_EQ(form.dtpTime.Value(), expected);
    EXPECT_EQ(dates, 1);

    // Menu commands arrive as WM_COMMAND with the item's id and a zero lParam, unlike control
    // notifications.
    SendMessageW(form.Handle(), WM_COMMAND, form.CommandId(form.mnuOpen), 0);
    EXPECT_EQ(menus, 1);

    // Switched off in code and not pushed yet: a click that still arrives is dropped.
    form.cmdGo.Enabled = false;
    Command(form.cmdGo, BN_CLICKED);
    EXPECT_EQ(clicks, 1);
}

// Checks the form-level and per-control hooks that TestForm overrides; each counter lives in the
// test form.
TEST_F(FormWindow, FormAndMouseEventsReachTheirHooks) {
    bool hovered = false;
    form.lblInfo.MouseMove = [&] { hovered = true; };
    form.lvwFound.Add("first");
    form.lvwFound.Add("second");
    Open();
    EXPECT_GE(form.resizes, 1); // the first show

    const int resizes = form.resizes;
    // Minimizing must raise Form_Resize again and report the new state back through WindowState.
    form.SetWindowState(ui::vbMinimized);
    EXPECT_TRUE(IsIconic(form.Handle()));
    EXPECT_EQ(form.WindowState(), ui::vbMinimized);
    EXPECT_GT(form.resizes, resizes);
    form.SetWindowState(ui::vbNormal);
    EXPECT_FALSE(IsIconic(form.Handle()));

    // The tray icon reports its mouse messages as mouse moves: 515 pixels are 7725 twips.
    SendMessageW(form.Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(515, 0));
    EXPECT_EQ(form.mouseX, 7725);
    // The coordinates are client pixels of the label.
    Send(form.lblInfo, WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
    EXPECT_TRUE(hovered);
    // MK_SHIFT in wParam must arrive as shift 1, and the left button as button 1, in
    // Control_MouseDown.
    Send(form.cmdGo, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(5, 5));
    Send(form.cmdGo, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(form.downButton, 1);
    EXPECT_EQ(form.downShift, 1);

    // A key set to 0 by the hook never reaches the text box.
    Send(form.txtName, WM_CHAR, 'x', 0);
    Send(form.txtName, WM_CHAR, 'y', 0);
    EXPECT_EQ(form.typed, "xy");
    EXPECT_EQ(form.txtName.Text(), "y");

    // Selects and focuses row 1 only.
    LVITEMW select{};
    select.stateMask = select.state = LVIS_SELECTED | LVIS_FOCUSED;
    Send(form.lvwFound, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&select));
    // The double-click record's iItem stays 0, so the expected row 1 shows that the row comes from
    // the list's selection rather than from the notification.
    NMITEMACTIVATE doubleClick{};
    Notify(form.lvwFound, doubleClick.hdr, NM_DBLCLK);
    EXPECT_EQ(form.doubleClickedRow, 1);
}

// Handlers for a registered message name and for a private WM_APP number receive wParam and lParam
// and run as events; messages without a handler are ignored.
TEST_F(FormWindow, OwnAndRegisteredMessagesRunTheirHandlersAsEvents) {
    Open();
    std::vector<std::string> heard;
    // hear builds a handler that logs its name with both parameters and sets the label caption to
    // that name, so both the call and the push after it can be checked.
    auto hear = [&](const char* name) {
        return [&heard, name, this](uintptr_t wParam, intptr_t lParam) {
            heard.push_back(name + (" " + std::to_string(wParam)) + " " + std::to_string(lParam));
            form.lblInfo.Caption = name;
        };
    };
    const unsigned announced =
        form.SetRegisteredMessageHandler("TidewaterFormTestAnnounced", hear("announced"));
    // RegisterWindowMessage returns ids from 0xC000 to 0xFFFF, and the form must hand back the
    // same id that the system gives for the name.
    EXPECT_GE(announced, 0xC000u);
    EXPECT_EQ(announced, RegisterWindowMessageW(L"TidewaterFormTestAnnounced"));
    form.SetOwnMessageHandler(WM_APP + 7, hear("own"));
    // This message is registered but given no handler.
    const unsigned unheard = RegisterWindowMessageW(L"TidewaterFormTestUnheard");

    const struct {
        unsigned message;
        const char* heard; // nullptr: no handler runs
        std::string label;
    } rows[] = {
        {announced, "announced 3 4", "announced"},
        {WM_APP + 7, "own 3 4", "own"},
        {unheard, nullptr, "-"},
        {WM_APP + 8, nullptr, "-"},
    };
    // Each row first resets the native label to "-", so a row with no handler must leave it
    // showing "-".
    for (const auto& row : rows) {
        heard.clear();
        form.lblInfo.Caption = "-";
        form.Refresh();
        SendMessageW(form.Handle(), row.message, 3, 4);
        EXPECT_EQ(heard,
                  row.heard ? std::vector<std::string>{row.heard} : std::vector<std::string>{})
            << row.message;
        // What the handler changed shows at once, as after any event.
        EXPECT_EQ(TextOf(Native(form.lblInfo)), row.label) << row.message;
    }

    // An empty handler takes the registered message's handler away.
    EXPECT_EQ(form.SetRegisteredMessageHandler("TidewaterFormTestAnnounced", nullptr), announced);
    heard.clear();
    // Sent after the handler was removed, it must log nothing.
    SendMessageW(form.Handle(), announced, 0, 0);
    EXPECT_TRUE(heard.empty());
}

// Checking a row in code must change its state image without raising ItemCheck; only actions on
// the native control raise it.
TEST_F(FormWindow, OnlyTheUsersTickRaisesItemCheck) {
    OpenTwoRowsNotingTicks();
    auto stateOf = [&](int row) {
        return Send(form.lvwFound, LVM_GETITEMSTATE, row, LVIS_STATEIMAGEMASK);
    };
    // State image 1 is the unchecked box and state image 2 the checked one.
    EXPECT_EQ(stateOf(1), INDEXTOSTATEIMAGEMASK(1));

    form.lvwFound.Item(1).Checked = true;
    form.Refresh();
    EXPECT_TRUE(ticked.empty());
    EXPECT_EQ(stateOf(1), INDEXTOSTATEIMAGEMASK(2));

    // The user's click on the first row's check box, then on its text.
    RECT bounds{}, icon{};
    // LVM_GETITEMRECT reads which rectangle to return from rect.left.
    bounds.left = LVIR_BOUNDS;
    icon.left = LVIR_ICON;
    Send(form.lvwFound, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&bounds));
    Send(form.lvwFound, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&icon));
    auto click = [&](int x) {
        const LPARAM at = MAKELPARAM(x, (bounds.top + bounds.bottom) / 2);
        Send(form.lvwFound, WM_LBUTTONDOWN, MK_LBUTTON, at);
        Send(form.lvwFound, WM_LBUTTONUP, 0, at);
    };
    // Clicks midway between the row's left edge and its icon, where the check box is drawn, at the
    // row's vertical centre.
    click((bounds.left + icon.left) / 2);
    ASSERT_EQ(ticked, std::vector<std::string>{"first+"});
    EXPECT_TRUE(form.lvwFound.Item(0).Checked);
    EXPECT_EQ(stateOf(0), INDEXTOSTATEIMAGEMASK(2));
    // A click on the text, 20 pixels past the icon, must tick nothing.
    click(icon.right + 20);
    EXPECT_EQ(ticked.size(), 1u);

    // The space key ticks the focused row.
    LVITEMW focus{};
    focus.stateMask = focus.state = LVIS_FOCUSED | LVIS_SELECTED;
    Send(form.lvwFound, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&focus));
    // Row 1 was ticked in code, so the space key unticks it and the event reads "second-".
    Send(form.lvwFound, WM_KEYDOWN, VK_SPACE, 0);
    Send(form.lvwFound, WM_KEYUP, VK_SPACE, 0);
    EXPECT_EQ(ticked, (std::vector<std::string>{"first+", "second-"}));

    // iItem -1 is used as for a header click; iSubItem is the column reported to
    // ListView_ColumnClick.
    NMLISTVIEW column{};
    column.iItem = -1;
    column.iSubItem = 1;
    Notify(form.lvwFound, column.hdr, LVN_COLUMNCLICK);
    EXPECT_EQ(form.clickedColumn, 1);

    // A column the user widened is taken into the model, in twips.
    Send(form.lvwFound, LVM_SETCOLUMNWIDTH, 0, 100);
    form.Refresh();
    EXPECT_EQ(form.lvwFound.ColumnHeaders[0].Width, 1500);
}

// Ticks set with LVM_SETITEMSTATE, LVM_SETITEMW or LVM_SETITEMA count as user ticks: the model
// follows them, and ItemCheck fires once for each real change.
TEST_F(FormWindow, ATickSetThroughTheListsOwnMessagesIsTheUsersTick) {
    OpenTwoRowsNotingTicks();
    // Builds one character per row and checks along the way that the native tick and the model's
    // Checked agree.
    auto ticks = [&] {
        std::string shown, held;
        for (int row = 0; row < 2; ++row) {
            shown += Send(form.lvwFound, LVM_GETITEMSTATE, row, LVIS_STATEIMAGEMASK) ==
                             INDEXTOSTATEIMAGEMASK(2)
                         ? '1'
                         : '0';
            held += form.lvwFound.Item(row).Checked ? '1' : '0';
        }
        EXPECT_EQ(shown, held);
        return held;
    };
    // As assistive and automation tools send them: the state, or a whole item record.
    auto set = [&](UINT message, int row, bool tick, UINT selection = 0) {
        LVITEMW item{};
        item.mask = LVIF_STATE;
        item.iItem = row;
        item.stateMask = LVIS_STATEIMAGEMASK | selection;
        item.state = INDEXTOSTATEIMAGEMASK(tick ? 2 : 1) | selection;
        return Send(form.lvwFound, message, message == LVM_SETITEMSTATE ? row : 0,
                    reinterpret_cast<LPARAM>(&item));
    };
    // The steps run in order on shared state. Row 1 is ticked, then ticked again with no event,
    // then unticked. Row 0 is ticked next. Row -1 then reaches every row, but only row 1 changes,
    // so only "second+" is raised. Row 2 does not exist, and SETITEM with row -1 is refused; both
    // return FALSE and leave "11".
    const struct {
        UINT message;
        int row;
        bool tick;
        LRESULT result;
        const char* ticks;
        std::vector<std::string> events;
    } steps[] = {
        {LVM_SETITEMSTATE, 1, true, TRUE, "01", {"second+"}},
        {LVM_SETITEMSTATE, 1, true, TRUE, "01", {}}, // already ticked: no event
        {LVM_SETITEMW, 1, false, TRUE, "00", {"second-"}},
        {LVM_SETITEMA, 0, true, TRUE, "10", {"first+"}},
        {LVM_SETITEMSTATE, -1, true, TRUE, "11", {"second+"}}, // every row
        {LVM_SETITEMSTATE, 2, false, FALSE, "11", {}},         // no such row
        {LVM_SETITEMW, -1, false, FALSE, "11", {}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE((step.message == LVM_SETITEMSTATE ? "LVM_SETITEMSTATE row "
                      : step.message == LVM_SETITEMW   ? "LVM_SETITEMW row "
                                                       : "LVM_SETITEMA row ") +
                     std::to_string(step.row));
        ticked.clear();
        EXPECT_EQ(set(step.message, step.row, step.tick), step.result);
        EXPECT_EQ(ticks(), step.ticks);
        EXPECT_EQ(ticked, step.events);
    }

    // The item record reports the tick too, and selection still reaches the control.
    EXPECT_TRUE(set(LVM_SETITEMSTATE, 0, false, LVIS_SELECTED));
    LVITEMW item{};
    item.mask = LVIF_STATE;
    item.iItem = 0;
    item.stateMask = LVIS_STATEIMAGEMASK | LVIS_SELECTED;
    ASSERT_TRUE(Send(form.lvwFound, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    EXPECT_EQ(item.state, INDEXTOSTATEIMAGEMASK(1) | LVIS_SELECTED);
    // Row 0 must now be the first selected row.
    EXPECT_EQ(Send(form.lvwFound, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 0);

    // A list the user cannot use takes no tick from a tool either.
    form.lvwFound.Enabled = false;
    form.Refresh();
    ticked.clear();
    EXPECT_FALSE(set(LVM_SETITEMSTATE, 1, false));
    // Row 1 is still ticked, so the refused untick leaves "01".
    EXPECT_EQ(ticks(), "01");
    EXPECT_TRUE(ticked.empty());
}

// Hiding a frame must hide its native children too, while their own Visible models stay true.
TEST_F(FormWindow, AHiddenFrameHidesItsChildren) {
    Open();
    form.fraBox.Visible = false;
    form.Refresh();
    EXPECT_FALSE(IsWindowVisible(Native(form.fraBox)));
    EXPECT_FALSE(IsWindowVisible(Native(form.chkOption)));
    EXPECT_TRUE(form.chkOption.Visible);
    EXPECT_TRUE(IsWindowVisible(Native(form.cmdGo)));

    form.fraBox.Visible = true;
    form.Refresh();
    EXPECT_TRUE(IsWindowVisible(Native(form.chkOption)));

    // A frame that loses its caption is made again as a plain frame: it still holds them.
    form.fraBox.Caption = "";
    form.Refresh();
    form.fraBox.Visible = false;
    form.Refresh();
    EXPECT_FALSE(IsWindowVisible(Native(form.optB)));
}

// A size below the minimum is raised to it. 6007 twips round up to 401 pixels, which are stored
// back as 401 × 15 = 6015 twips; 4500 twips are exactly 300 pixels.
TEST_F(FormWindow, TheWindowKeepsToItsLeastSize) {
    // 6007 twips are 400.5 pixels: the window keeps whole pixels that hold them.
    form.MinWidth = 6007;
    form.MinHeight = 4500;
    Open();
    form.Width = 3000;
    form.Height = 2000;
    form.Refresh();
    RECT window{};
    GetWindowRect(form.Handle(), &window);
    EXPECT_EQ(window.right - window.left, 401);
    EXPECT_EQ(window.bottom - window.top, 300);
    EXPECT_EQ(form.Width, 6015);
    EXPECT_EQ(form.Height, 4500);
    // A width above the minimum is kept as set: 7500 / 15 = 500 pixels.
    form.Width = 7500;
    form.Refresh();
    GetWindowRect(form.Handle(), &window);
    EXPECT_EQ(window.right - window.left, 500);
}

// Timer ticks arrive through the message loop, so the test pumps it; PumpUntil gives up after 2000
// ms without failing, hence the check after it.
TEST_F(FormWindow, ATimerTicksOnlyWhileEnabled) {
    int ticks = 0;
    form.tmrTick.Tick = [&] { ++ticks; };
    Open();
    ui::DoEvents();
    Sleep(50);
    ui::DoEvents();
    EXPECT_EQ(ticks, 0); // timers start switched off

    form.tmrTick.Enabled = true;
    form.Refresh();
    PumpUntil([&] { return ticks >= 2; });
    EXPECT_GE(ticks, 2);

    // Switched off while a tick is already on its way.
    form.tmrTick.Enabled = false;
    const int before = ticks;
    // A WM_TIMER that arrives after Enabled went false, but before Refresh, must still be dropped.
    SendMessageW(form.Handle(), WM_TIMER, form.CommandId(form.tmrTick), 0);
    form.Refresh();
    Sleep(50);
    ui::DoEvents();
    EXPECT_EQ(ticks, before);
}

// Counts what the push after a handler looks at and what it changes. The cases run in order, so
// each starts from the state the one before it left.
TEST_F(FormWindow, AHandlerPushesOnlyTheControlsItChanged) {
    Open();
    form.tmrTick.Enabled = true;
    form.Refresh();
    std::function<void()> change;
    form.cmdGo.Click = [&] { change(); };
    // Visited: the controls the push looked at; pushed: those it told something.
    struct Case {
        const char* name;
        std::function<void()> change;
        int visited, pushed;
    };
    const Case cases[] = {
        {"nothing", [] {}, 0, 0},
        {"a label given another's model",
         [&] {
             // Assigning another Label replaces lblInfo's model wholesale; its caption differs, so
             // one control is pushed.
             ui::Label other{"lblInfo"};
             other.Caption = "taken";
             form.lblInfo = other;
         },
         1, 1},
        {"one caption", [&] { form.lblInfo.Caption = "changed"; }, 1, 1},
        {"the same caption again", [&] { form.lblInfo.Caption = "changed"; }, 0, 0},
        {"a timer off and on again",
         [&] {
             // The timer's model ends as it began, so it is looked at but nothing is sent to it.
             form.tmrTick.Enabled = false;
             form.tmrTick.Enabled = true;
         },
         1, 0},
        {"a running timer switched on", [&] { form.tmrTick.Enabled = true; }, 0, 0},
        {"a check box and a timer",
         [&] {
             form.chkOption.SetValue(1);
             form.tmrTick.Enabled = false;
         },
         2, 2},
        {"a frame moved with the three controls on it",
         [&] { form.fraBox.Left = form.fraBox.Left + 150; }, 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        change = c.change;
        Command(form.cmdGo, BN_CLICKED);
        EXPECT_EQ(form.VisitedControls(), c.visited);
        EXPECT_EQ(form.PushedControls(), c.pushed);
    }
    EXPECT_EQ(TextOf(Native(form.lblInfo)), "changed");
    EXPECT_EQ(Send(form.chkOption, BM_GETCHECK), BST_CHECKED);
}

// Each case changes the model in a way that touches a control other than the one edited, or adds a
// control; Refresh must then show the change.
TEST_F(FormWindow, AChangeReachesTheNativeControlsThatShowIt) {
    ui::Label lblAdded{"lblAdded"};
    struct Case {
        const char* name;
        std::function<void()> change;
        std::function<bool()> shown;
    };
    const Case cases[] = {
        {"a frame hidden after a label moved onto it",
         [&] {
             // This Refresh puts the label under the frame before the frame is hidden, so hiding
             // the frame must reach the label.
             form.lblInfo.Container = &form.fraBox;
             form.Refresh();
             form.fraBox.Visible = false;
         },
         [&] { return !IsWindowVisible(Native(form.lblInfo)); }},
        {"new icons of the image list a list view shows",
         [&] {
             // Four icons instead of three: the list view must receive the rebuilt image list.
             form.imlIcons.IconResources = {1, 2, 3, 4};
         },
         [&] {
             return ImageList_GetImageCount(reinterpret_cast<HIMAGELIST>(
                        Send(form.lvwFound, LVM_GETIMAGELIST, LVSIL_SMALL))) == 4;
         }},
        {"a label added to the loaded form",
         [&] {
             lblAdded.Caption = "added";
             // A control added to a form that is already loaded must get its native window on the
             // next Refresh.
             form.Add(lblAdded);
         },
         [&] { return TextOf(Native(lblAdded)) == "added"; }},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        form.Refresh();
        EXPECT_TRUE(c.shown());
    }
    // The form was given lblAdded by reference, and lblAdded, a local of this test, is destroyed
    // before the fixture's form.
    form.Unload(); // before the added label goes
}

// An Unload called inside a handler waits for the handler to return: the form and its window stay
// alive until then, and afterwards QueryUnload and Unload each run once in the code mode.
TEST_F(FormWindow, UnloadDuringAHandlerWaitsForItsEnd) {
    Open();
    HWND window = form.Handle();
    bool loadedInside = false;
    form.cmdGo.Click = [&] {
        form.Unload();
        loadedInside = form.Loaded() && IsWindow(window);
    };
    Send(form.cmdGo, BM_CLICK);
    EXPECT_TRUE(loadedInside);
    EXPECT_FALSE(form.Loaded());
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(form.queries, 1);
    EXPECT_EQ(form.unloads, 1);
    EXPECT_EQ(form.lastUnloadMode, ui::vbFormCode);
    EXPECT_FALSE(form.Visible());

    // The close box asks too, and a cancel keeps the window.
    Open();
    EXPECT_EQ(form.loads, 2);
    form.cancelUnload = true;
    // WM_CLOSE is what the close box sends; with cancelUnload set, QueryUnload cancels, so
    // Form_Unload does not run.
    SendMessageW(form.Handle(), WM_CLOSE, 0, 0);
    EXPECT_EQ(form.queries, 2);
    EXPECT_EQ(form.lastUnloadMode, ui::vbFormControlMenu);
    EXPECT_EQ(form.unloads, 1);
    EXPECT_TRUE(form.Loaded());
}

// A second form whose timer is enabled from construction, which gives a test a way to act while
// ShowModal blocks.
class ModalForm : public ui::Form {
  public:
    ModalForm() : ui::Form("frmModal") {
        Add(tmrClose);
        tmrClose.Enabled = true;
    }
    ui::Timer tmrClose{"tmrClose", 20};
};

// ShowModal does not return while the form is shown; the timer handler records the owner's state
// from inside that wait and then hides the modal form.
TEST_F(FormWindow, AModalFormDisablesTheOthersUntilItHides) {
    Open();
    ModalForm modal;
    bool ownerEnabledDuringModal = true;
    modal.tmrClose.Tick = [&] {
        ownerEnabledDuringModal = IsWindowEnabled(form.Handle());
        modal.Hide();
    };
    modal.ShowModal();
    EXPECT_FALSE(ownerEnabledDuringModal);
    EXPECT_FALSE(modal.Visible());
    EXPECT_TRUE(IsWindowEnabled(form.Handle()));
    modal.Unload();
}

// The saved file must be a bitmap sized to the window: 54 header bytes (a 14-byte file header and
// a 40-byte info header) plus 4 bytes per pixel, and 32-bit rows need no padding. A 600 × 400
// window therefore gives 54 + 960000 bytes.
TEST_F(FormWindow, ScreenshotIsAWholeBitmap) {
    Open();
    TempFolder folder;
    const std::string path = folder / "window.bmp";
    ASSERT_TRUE(ui::SaveWindowScreenshot(form.Handle(), path));
    RECT rect;
    GetWindowRect(form.Handle(), &rect);
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    ASSERT_TRUE(file);
    EXPECT_EQ(static_cast<long>(file.tellg()),
              54 + (rect.right - rect.left) * (rect.bottom - rect.top) * 4);
    file.seekg(0);
    char magic[2] = {};
    file.read(magic, 2);
    EXPECT_EQ(std::string(magic, 2), "BM");
}

} // namespace

// Tab sent through DispatchUiMessage must move the focus away from the button to another control
// inside the same form.
TEST_F(FormWindow, TabMovesTheFocusToTheNextControl) {
    Open();
    SetFocus(Native(form.cmdGo));
    ASSERT_EQ(GetFocus(), Native(form.cmdGo));
    MSG tab = {Native(form.cmdGo), WM_KEYDOWN, VK_TAB, 0, 0, {}};
    ui::DispatchUiMessage(tab);
    EXPECT_NE(GetFocus(), Native(form.cmdGo));
    EXPECT_EQ(GetAncestor(GetFocus(), GA_ROOT), form.Handle());
}
