/*
 * Mirrors a ListView model into an owner-data list view and turns the control's notifications back
 * into model changes. PushListView compares the model with what the Native record last sent
 * (ticks, icons, columns, sort arrow, revision) and sends only the differences, setting pushed for
 * each one. The view then asks FillListItem for every cell it draws. Clicks, the space bar,
 * selection changes and column clicks arrive through OnListNotify. OnSetListState catches state
 * messages sent straight to the control, so a tick set from outside reaches the model as the
 * user's own would. The selection is kept as a row's Id, not its index, so FollowSelectedRow can
 * find the row again after the rows change.
 */
#include "FormNative.h"

#include "AnsiText.h"

namespace ui {

using namespace detail;

// Each step compares the model with the fields of n and sends messages only on a difference. The
// user's widths are read back before the columns are compared, so a width the user dragged is not
// overwritten by the older one still in the model.
void Form::Impl::PushListView(Form& f, Native& n) {
    auto& list = static_cast<ListView&>(*n.model);
    // The user's column widths first, unless code changed them since. Only after the header
    // reported a change: asking the view costs a round of messages at every push.
    for (size_t i = 0;
         n.columnsMoved && i < n.columns.size() && i < list.ColumnHeaders.Get().size(); ++i) {
        // The view answers in pixels and the model holds twips. A user's width is taken only while
        // the model still has the width last pushed. It goes into both the model and n.columns, so
        // the column loop below finds no difference and sends nothing back. For example, a drag to
        // 120 pixels stores 120 * kTwipsPerPixel.
        const int pixels = static_cast<int>(SendMessageW(n.hwnd, LVM_GETCOLUMNWIDTH, i, 0));
        if (pixels != ToPixels(n.columns[i].Width) &&
            list.ColumnHeaders.Get()[i].Width == n.columns[i].Width)
            list.ColumnHeaders.Change([&](std::vector<ColumnHeader>& headers) {
                headers[i].Width = n.columns[i].Width = pixels * kTwipsPerPixel;
            });
    }
    // Cleared whether or not a width differed; ControlProc sets it again at the header's next
    // change report.
    n.columnsMoved = false;

    const int checkboxes = list.Checkboxes ? 1 : 0;
    if (checkboxes != n.checkboxes) {
        n.checkboxes = checkboxes;
        n.pushed = true;
        // With the state image in the callback mask, the control keeps no ticks of its own and
        // asks for them through LVN_GETDISPINFOW, which FillListItem answers.
        SendMessageW(n.hwnd, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES,
                     checkboxes ? LVS_EX_CHECKBOXES : 0);
        // The ticks live in the model: the view asks for them.
        SendMessageW(n.hwnd, LVM_SETCALLBACKMASK, checkboxes ? LVIS_STATEIMAGEMASK : 0, 0);
        InvalidateRect(n.hwnd, nullptr, FALSE);
    }

    bool redraw = false;
    // ImageListOf sets redraw when it refills a handle that is already in use, so the rows repaint
    // even when the handle comparison below finds nothing new.
    HIMAGELIST icons = list.SmallIcons ? ImageListOf(f, *list.SmallIcons, redraw) : nullptr;
    if (icons != n.icons) {
        n.icons = icons;
        n.pushed = true;
        SendMessageW(n.hwnd, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(icons));
        redraw = true;
    }

    const std::vector<ColumnHeader>& headers = list.ColumnHeaders;
    // A different column count rebuilds every column. They are deleted from last to first so the
    // remaining indexes stay valid, then inserted again in order. With an equal count, each column
    // gets only the text or width message it needs.
    bool sameColumns = headers.size() == n.columns.size();
    if (!sameColumns) {
        n.pushed = true;
        for (size_t i = n.columns.size(); i > 0; --i)
            SendMessageW(n.hwnd, LVM_DELETECOLUMN, i - 1, 0);
        n.columns.clear();
    }
    for (size_t i = 0; i < headers.size(); ++i) {
        const ColumnHeader& header = headers[i];
        std::wstring text = Utf8ToWide(header.Text);
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.pszText = text.data();
        column.cx = ToPixels(header.Width);
        if (!sameColumns) {
            SendMessageW(n.hwnd, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
            n.columns.push_back(header);
            continue;
        }
        if (header.Text != n.columns[i].Text || header.Width != n.columns[i].Width)
            n.pushed = true;
        if (header.Text != n.columns[i].Text) {
            column.mask = LVCF_TEXT;
            SendMessageW(n.hwnd, LVM_SETCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
        }
        if (header.Width != n.columns[i].Width)
            SendMessageW(n.hwnd, LVM_SETCOLUMNWIDTH, i, column.cx);
        n.columns[i] = header;
    }

    // New columns carry no arrow, so the remembered arrow is reset to make PushSortArrow write the
    // header formats again.
    if (!sameColumns)
        n.sortArrow = INT_MIN;
    PushSortArrow(n, list);

    // An owner-data view holds only the item count. Setting it again and repainting makes the view
    // ask for every visible row, and LVSICF_NOSCROLL keeps the scroll position.
    if (list.Revision() != n.revision) {
        n.revision = list.Revision();
        n.pushed = true;
        SendMessageW(n.hwnd, LVM_SETITEMCOUNT, list.Count(), LVSICF_NOSCROLL);
        FollowSelectedRow(n, list);
        redraw = true;
    }
    if (redraw) {
        n.pushed = true;
        InvalidateRect(n.hwnd, nullptr, FALSE);
    }
}

void Form::Impl::PushSortArrow(Native& n, const ListView& list) {
    // Key and order are folded into one number: key 3 with order 1 gives 7, and with order 0 gives
    // 6. An unsorted list gives -1.
    const int arrow = list.Sorted() ? list.SortKey() * 2 + list.SortOrder() : -1;
    if (arrow == n.sortArrow)
        return;
    n.sortArrow = arrow;
    n.pushed = true;
    HWND header = reinterpret_cast<HWND>(SendMessageW(n.hwnd, LVM_GETHEADER, 0, 0));
    for (int i = 0; header && i < static_cast<int>(n.columns.size()); ++i) {
        HDITEMW item{};
        item.mask = HDI_FORMAT;
        if (!SendMessageW(header, HDM_GETITEMW, i, reinterpret_cast<LPARAM>(&item)))
            continue;
        // Both arrow flags are cleared on every column, and one is set again on the sort key's
        // column only. A column whose format cannot be read is left as it is.
        item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
        if (list.Sorted() && i == list.SortKey())
            item.fmt |= list.SortOrder() == 1 ? HDF_SORTDOWN : HDF_SORTUP;
        SendMessageW(header, HDM_SETITEMW, i, reinterpret_cast<LPARAM>(&item));
    }
}

// Keeps the highlight on the same model row after the rows change. selectedRow is a row Id, and 0
// means none. The row's new index is found by a linear search over the items. If the view already
// selects that index, nothing is sent. Otherwise selection and focus are cleared on every row, and
// then set on the row's new place if it still exists.
void Form::Impl::FollowSelectedRow(Native& n, const ListView& list) {
    if (n.selectedRow == 0)
        return;
    const std::vector<ListItem>& rows = list.Items();
    int place = -1;
    for (size_t i = 0; i < rows.size() && place < 0; ++i)
        if (rows[i].Id() == n.selectedRow)
            place = static_cast<int>(i);
    const int selected = static_cast<int>(
        SendMessageW(n.hwnd, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    if (place == selected)
        return;
    // state.state is zero here, so this first call clears both bits on all rows, which is what
    // index -1 addresses.
    LVITEMW state{};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(n.hwnd, LVM_SETITEMSTATE, static_cast<WPARAM>(-1),
                 reinterpret_cast<LPARAM>(&state));
    if (place < 0) {
        n.selectedRow = 0; // its row is gone
        return;
    }
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(n.hwnd, LVM_SETITEMSTATE, static_cast<WPARAM>(place),
                 reinterpret_cast<LPARAM>(&state));
}

// Fills only what the view's mask asks for, and leaves an index outside the model untouched.
// lstrcpynW cuts the text to the buffer, terminator included. SmallIcon counts from 1, with 0
// meaning none, so icon 3 shows image 2. Sub-items never get an icon. State image 1 is the empty
// box and 2 is the ticked one.
void Form::Impl::FillListItem(const ListView& list, LVITEMW& item) {
    if (item.iItem < 0 || static_cast<size_t>(item.iItem) >= list.Count())
        return;
    const ListItem& row = list.Items()[static_cast<size_t>(item.iItem)];
    if ((item.mask & LVIF_TEXT) && item.pszText && item.cchTextMax > 0) {
        const std::wstring text =
            Utf8ToWide(item.iSubItem == 0 ? row.Text : row.SubItem(item.iSubItem));
        lstrcpynW(item.pszText, text.c_str(), item.cchTextMax);
    }
    if (item.mask & LVIF_IMAGE)
        item.iImage = item.iSubItem == 0 && list.SmallIcons && row.SmallIcon > 0 ? row.SmallIcon - 1
                                                                                 : I_IMAGENONE;
    if ((item.mask & LVIF_STATE) && list.Checkboxes) {
        item.state =
            (item.state & ~LVIS_STATEIMAGEMASK) | INDEXTOSTATEIMAGEMASK(row.Checked ? 2 : 1);
        item.stateMask |= LVIS_STATEIMAGEMASK;
    }
}

void Form::Impl::OnListNotify(Form& f, Native& n, const NMHDR& header) {
    auto& list = static_cast<ListView&>(*n.model);
    switch (header.code) {
    case NM_CLICK: {
        // An owner-data view keeps no ticks: a click on the state icon ticks the model.
        LVHITTESTINFO hit{};
        // Only a click on an existing row's state icon ticks it. A click anywhere else on the row
        // leaves the tick alone.
        hit.pt = reinterpret_cast<const NMITEMACTIVATE&>(header).ptAction;
        const int row =
            static_cast<int>(SendMessageW(n.hwnd, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
        if (list.Checkboxes && row >= 0 && static_cast<size_t>(row) < list.Count() &&
            (hit.flags & LVHT_ONITEMSTATEICON))
            UserTick(list, static_cast<size_t>(row), !list.Items()[row].Checked);
        break;
    }
    case LVN_KEYDOWN:
        if (list.Checkboxes && reinterpret_cast<const NMLVKEYDOWN&>(header).wVKey == VK_SPACE) {
            // Space ticks the focused row, which may not be the selected one.
            const int row = static_cast<int>(
                SendMessageW(n.hwnd, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
            if (row >= 0 && static_cast<size_t>(row) < list.Count())
                UserTick(list, static_cast<size_t>(row), !list.Items()[row].Checked);
        }
        break;
    case NM_DBLCLK: {
        // The handler gets -1 when no row is selected.
        const int row = static_cast<int>(
            SendMessageW(n.hwnd, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
        Run([&] { f.ListView_DblClick(list, row); });
        break;
    }
    case LVN_ITEMCHANGED: {
        const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
        // Only notifications that change the selected bit matter here; focus and other state
        // changes pass.
        if (!(change.uChanged & LVIF_STATE) ||
            !((change.uNewState ^ change.uOldState) & LVIS_SELECTED))
            break;
        if (change.uNewState & LVIS_SELECTED) {
            if (change.iItem >= 0 && static_cast<size_t>(change.iItem) < list.Count())
                n.selectedRow = list.Items()[static_cast<size_t>(change.iItem)].Id();
        } else if (change.iItem < 0 || (static_cast<size_t>(change.iItem) < list.Count() &&
                                        list.Items()[change.iItem].Id() == n.selectedRow)) {
            n.selectedRow = 0;
        }
        break;
    }
    case LVN_COLUMNCLICK: {
        const int column = reinterpret_cast<const NMLISTVIEW&>(header).iSubItem;
        Run([&] { f.ListView_ColumnClick(list, column); });
        break;
    }
    default:
        break;
    }
}

void Form::Impl::UserTick(ListView& list, size_t row, bool checked) {
    // Runs through Run like every other model callback, so the change counts as the user's.
    Run([&] { list.UserCheck(row, checked); });
}

bool Form::Impl::IsSetStateMessage(UINT message) {
    return message == LVM_SETITEMSTATE || message == LVM_SETITEMW || message == LVM_SETITEMA;
}

// Returns the message's result: false when the row lies outside the model or the list is disabled,
// and otherwise the control's own answer whenever the control is called.
LRESULT Form::Impl::OnSetListState(Native& n, UINT message, WPARAM wParam, LPARAM lParam) {
    auto& list = static_cast<ListView&>(*n.model);
    // The fields used here lie alike in LVITEMA and LVITEMW, and in every size of them.
    auto& item = *reinterpret_cast<LVITEMW*>(lParam);
    // LVM_SETITEMSTATE always sets state, but LVM_SETITEM does so only with LVIF_STATE in its
    // mask. A message that leaves the state image alone goes straight to the control.
    const bool setsState = message == LVM_SETITEMSTATE || (item.mask & LVIF_STATE);
    if (!list.Checkboxes || !setsState || !(item.stateMask & LVIS_STATEIMAGEMASK))
        return DefSubclassProc(n.hwnd, message, wParam, lParam);

    // An owner-data list keeps no ticks: this is how assistive and automation tools tick a row,
    // so it acts as the user's click does. Image 1 is the empty box, 2 the ticked one.
    const int row = message == LVM_SETITEMSTATE ? static_cast<int>(wParam) : item.iItem;
    // INDEXTOSTATEIMAGEMASK puts the image index at bit 12, and this shift takes it back out.
    const UINT image = (item.state & LVIS_STATEIMAGEMASK) >> 12;
    // Row -1 stands for every row, but only with LVM_SETITEMSTATE.
    bool done = (row == -1 && message == LVM_SETITEMSTATE) ||
                (row >= 0 && static_cast<size_t>(row) < list.Count());
    if (done && (image == 1 || image == 2)) {
        // Only rows whose tick differs are changed, so ticking a ticked row raises no change.
        done = EnabledInside(list); // no more than the user can do
        const size_t first = row < 0 ? 0 : static_cast<size_t>(row);
        const size_t end = row < 0 ? list.Count() : first + 1;
        for (size_t i = first; done && i < end && i < list.Count(); ++i)
            if (list.Items()[i].Checked != (image == 2))
                UserTick(list, i, image == 2);
    }

    // Selection, focus and what else the message sets are the control's own: it gets the
    // message without the tick, and the caller's record back as it was.
    const UINT mask = item.mask, state = item.state, stateMask = item.stateMask;
    item.stateMask &= ~LVIS_STATEIMAGEMASK;
    item.state &= ~LVIS_STATEIMAGEMASK;
    if (item.stateMask == 0 && message != LVM_SETITEMSTATE)
        item.mask &= ~LVIF_STATE;
    // Once the tick is removed, there may be nothing left to send. IsWindow guards against a tick
    // handler that destroyed the control.
    const bool more = message == LVM_SETITEMSTATE ? item.stateMask != 0 : item.mask != 0;
    if (more && IsWindow(n.hwnd))
        done = DefSubclassProc(n.hwnd, message, wParam, lParam) && done;
    // The caller's structure is restored field by field, as the caller may read or reuse it.
    item.mask = mask;
    item.state = state;
    item.stateMask = stateMask;
    return done;
}

} // namespace ui
