/*
 * Pushes a form's model and its controls' models into their native windows. Sync runs passes in
 * which PushWindow updates the frame, the controls marked as changed are taken, and Visit pushes
 * each one, its contents, and any list views that show a visited image list. Each Native record
 * holds the last value sent for every property, so every push sends only what differs and sets
 * pushed. pushing_ keeps pushes from nesting: a Sync called during a push only sets syncAgain_,
 * and the running loop then makes another pass. Menus are rebuilt as a whole by PushMenus whenever
 * their combined state changes.
 */
#include "FormNative.h"

#include "AnsiText.h"

#include <oleauto.h>

namespace ui {

using namespace detail;

namespace {

// One 16-by-16 icon, made once and shared, with one bit per pixel in each mask. With every
// AND-mask bit set and every XOR bit clear, each pixel is transparent.
HICON BlankIcon() {
    static const HICON blank = [] {
        BYTE transparent[16 * 16 / 8], black[16 * 16 / 8] = {};
        std::fill(std::begin(transparent), std::end(transparent), 0xFF);
        return CreateIcon(GetModuleHandleW(nullptr), 16, 16, 1, 1, transparent, black);
    }();
    return blank;
}

} // namespace

// Does nothing until the window exists.
void Form::Impl::Sync(Form& f) {
    if (!f.hwnd_)
        return;
    if (f.pushing_) {
        f.syncAgain_ = true;
        return;
    }
    f.pushing_ = true;
    f.visitedControls_ = f.pushedControls_ = 0;
    std::vector<const Control*> marked;
    // At most three passes. A pass ends the loop early when no nested Sync asked again and no
    // control was marked during it. Marks still left after the third pass stay queued for the next
    // Sync.
    for (int pass = 0; pass < 3 && f.hwnd_; ++pass) {
        f.syncAgain_ = false;
        PushWindow(f);
        // Taken first: what a push sets off marks its controls for the next pass.
        marked.clear();
        // Swapped out before visiting, so controls that handlers mark during this pass go into a
        // fresh list. Clearing marked_ lets Changed queue them again.
        marked.swap(f.changes_->controls);
        for (const Control* c : marked)
            c->marked_ = false;
        if (f.contentsStale_)
            NoteContents(f);
        // A new round number lets Visit push each native at most once per pass, even when it is
        // reached from several places.
        ++f.pushRound_;
        bool menus = false;
        for (size_t i = 0; f.hwnd_ && i < marked.size(); ++i)
            if (marked[i]->slot_ < f.natives_.size())
                Visit(f, *f.natives_[marked[i]->slot_], menus);
        if (f.hwnd_ && menus)
            PushMenus(f);
        if (!f.syncAgain_ && f.changes_->controls.empty())
            break;
    }
    f.pushing_ = false;
    // An unload asked for during the push waits until pushing ends, and then runs only when depth_
    // is zero.
    if (f.depth_ == 0 && f.unloadPending_)
        CarryOutUnload(f, f.unloadMode_);
}

// Every control marks itself, so the next Sync visits them all.
void Form::Impl::MarkAll(Form& f) {
    for (Control* c : f.controls_)
        c->Changed();
}

// Rebuilds each native's contents from the models' Container fields. A container counts only if it
// belongs to this form's changes_ and has a native slot. The container is also recorded, so Visit
// can tell when a control moves.
void Form::Impl::NoteContents(Form& f) {
    f.contentsStale_ = false;
    for (auto& n : f.natives_)
        n->contents.clear();
    for (auto& n : f.natives_) {
        n->container = n->model->Container;
        if (const Control* container = n->container;
            container && container->changes_ == f.changes_ && container->slot_ < f.natives_.size())
            f.natives_[container->slot_]->contents.push_back(n.get());
    }
}

// Children are visited after their container because a control's pixel position adds up its
// containers' Left and Top. A moved frame therefore carries its contents along in the same pass.
// The f.hwnd_ checks stop the walk if a handler destroyed the form partway through.
void Form::Impl::Visit(Form& f, Native& n, bool& menus) {
    if (n.visitedInRound == f.pushRound_)
        return;
    n.visitedInRound = f.pushRound_;
    ++f.visitedControls_;
    if (n.container != n.model->Container) {
        // Moved into another container: the next push works out the contents again.
        f.contentsStale_ = true;
        f.syncAgain_ = true;
    }
    if (n.kind == Kind::Menu) {
        menus = true;
        return;
    }
    PushControl(f, n);
    if (n.pushed)
        ++f.pushedControls_;
    n.pushed = false;
    // A list view shows its image list's icons.
    if (n.kind == Kind::ImageList)
        for (auto& other : f.natives_)
            if (f.hwnd_ && other->kind == Kind::ListView &&
                static_cast<ListView&>(*other->model).SmallIcons == n.model)
                Visit(f, *other, menus);
    for (Native* inner : n.contents)
        if (f.hwnd_)
            Visit(f, *inner, menus);
}

// The icon is loaded at both the large and the small system size. A resource id of 0 sends null
// for both, which removes them.
void Form::Impl::PushWindow(Form& f) {
    if (f.Caption != f.pushedCaption_) {
        f.pushedCaption_ = f.Caption;
        SetWindowTextW(f.hwnd_, Utf8ToWide(f.Caption).c_str());
    }
    if (f.IconResource != f.pushedIcon_) {
        f.pushedIcon_ = f.IconResource;
        HINSTANCE module = GetModuleHandleW(nullptr);
        const int sizes[2][3] = {{ICON_BIG, SM_CXICON, SM_CYICON},
                                 {ICON_SMALL, SM_CXSMICON, SM_CYSMICON}};
        for (const auto& size : sizes) {
            HANDLE icon = f.IconResource ? LoadImageW(module, MAKEINTRESOURCEW(f.IconResource),
                                                      IMAGE_ICON, GetSystemMetrics(size[1]),
                                                      GetSystemMetrics(size[2]), LR_SHARED)
                                         : nullptr;
            SendMessageW(f.hwnd_, WM_SETICON, size[0], reinterpret_cast<LPARAM>(icon));
        }
    }
    PushTaskButton(f, false);
    // While the window is minimised or maximised, pushedRect_ is left as it was, so the comparison
    // is made again at later pushes.
    const int rect[4] = {ToPixels(f.Left), ToPixels(f.Top), ToPixels(f.Width), ToPixels(f.Height)};
    // A minimised or maximised window keeps its normal position for later.
    if (std::equal(rect, rect + 4, f.pushedRect_) || IsIconic(f.hwnd_) || IsZoomed(f.hwnd_))
        return;
    std::copy(rect, rect + 4, f.pushedRect_);
    SetWindowPos(f.hwnd_, nullptr, rect[0], rect[1], rect[2], rect[3],
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// Only the edges that differ from the last pushed pixels are written back into the model, in
// twips. A model value that does not fall on a whole pixel therefore survives as long as the
// window has not moved that edge. For example, Left 1000 stays 1000 instead of becoming a multiple
// of kTwipsPerPixel.
void Form::Impl::PullWindowRect(Form& f) {
    // A maximised window's size is the one its controls are laid out for; the system keeps the
    // normal place and hands it back with the restore, which is pulled in turn. A minimised
    // window has no size to lay out for.
    RECT r;
    if (!f.hwnd_ || IsIconic(f.hwnd_) || !GetWindowRect(f.hwnd_, &r))
        return;
    const int native[4] = {r.left, r.top, r.right - r.left, r.bottom - r.top};
    int* fields[4] = {&f.Left, &f.Top, &f.Width, &f.Height};
    for (int i = 0; i < 4; ++i)
        if (native[i] != f.pushedRect_[i]) {
            f.pushedRect_[i] = native[i];
            *fields[i] = native[i] * kTwipsPerPixel;
        }
}

// The comparison uses the last pushed UTF-8 text, which OnCommand also updates when the user
// types.
void Form::Impl::SetText(Native& n, const std::string& text) {
    if (text == n.text)
        return;
    n.text = text;
    n.pushed = true;
    SetWindowTextW(n.hwnd, Utf8ToWide(text).c_str());
}

// The message takes the value in wParam and 0 in lParam. Setting n.value to INT_MIN after a refill
// forces the selection to be sent again, since the reset drops it.
void Form::Impl::SetValue(Native& n, int value, UINT message, WPARAM wParam) {
    if (value == n.value)
        return;
    n.value = value;
    n.pushed = true;
    SendMessageW(n.hwnd, message, wParam, 0);
}

// Timers have no window and are handled first. Other kinds without a window are skipped.
void Form::Impl::PushControl(Form& f, Native& n) {
    if (n.kind == Kind::Timer) {
        PushTimer(f, n);
        return;
    }
    if (!n.hwnd)
        return;
    Control& c = *n.model;
    // groupBox tells whether the window is drawn as a group box. A caption that became empty on a
    // group box, or non-empty on a plain frame, calls for a new window. fresh keeps the contents,
    // the container and the visit round, so the children still follow and Visit does not come back
    // to this control. The old tooltip goes first because the tool is keyed by the old window.
    if (n.kind == Kind::Frame && static_cast<Frame&>(c).Caption.Get().empty() == n.groupBox) {
        // Border and caption come and go with the caption: only a new window can change.
        Native fresh(n.model, n.kind, n.id);
        fresh.contents = std::move(n.contents);
        fresh.container = n.container;
        fresh.visitedInRound = n.visitedInRound;
        DropToolTip(f, n);
        DestroyWindow(n.hwnd);
        n = std::move(fresh);
        CreateNative(f, n);
        RestackBackdrops(f);
        if (!n.hwnd)
            return;
    }

    int left = 0, top = 0;
    // Twips relative to the form. For example, a frame at Left 600 holding a control at Left 150
    // puts the control at 750 before the pixel conversion.
    for (const Control* p = &c; p; p = p->Container) {
        left += p->Left;
        top += p->Top;
    }
    int rect[4] = {ToPixels(left), ToPixels(top), ToPixels(c.Width), ToPixels(c.Height)};
    // A combo box's window height also covers its drop-down list.
    if (n.kind == Kind::ComboBox)
        rect[3] += kDropDownPixels;
    if (!std::equal(rect, rect + 4, n.rect)) {
        std::copy(rect, rect + 4, n.rect);
        n.pushed = true;
        // Drawn anew where it lands: the bits it would take along may be ones the window has
        // not painted yet, or the borders of a neighbour that moved before it. Its border and
        // the windows of its own (a list's header) too, as these follow its size only after
        // the system has drawn the border around them.
        SetWindowPos(n.hwnd, nullptr, rect[0], rect[1], rect[2], rect[3],
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
        RedrawWindow(n.hwnd, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    }
    const int enabled = EnabledInside(c) ? 1 : 0;
    if (enabled != n.enabled) {
        n.enabled = enabled;
        n.pushed = true;
        EnableWindow(n.hwnd, enabled);
    }
    PushToolTip(f, n);

    switch (n.kind) {
    case Kind::Label: {
        auto& label = static_cast<Label&>(c);
        SetText(n, label.Caption);
        // The same 0 to 3 numbering as the slots in FontOf: italic adds 2 and bold adds 1.
        const int font = (label.FontItalic ? 2 : 0) + (label.FontBold ? 1 : 0);
        if (font != n.font) {
            n.font = font;
            n.pushed = true;
            SendMessageW(n.hwnd, WM_SETFONT,
                         reinterpret_cast<WPARAM>(FontOf(f, label.FontItalic, label.FontBold)),
                         TRUE);
        }
        break;
    }
    case Kind::Button:
        SetText(n, static_cast<Button&>(c).Caption);
        break;
    case Kind::Frame:
        SetText(n, static_cast<Frame&>(c).Caption);
        break;
    case Kind::CheckBox: {
        auto& box = static_cast<CheckBox&>(c);
        SetText(n, box.Caption);
        // Only a Value of 1 checks the box; any other value unchecks it.
        SetValue(n, box.Value(), BM_SETCHECK, box.Value() == 1 ? BST_CHECKED : BST_UNCHECKED);
        break;
    }
    case Kind::OptionButton: {
        auto& option = static_cast<OptionButton&>(c);
        SetText(n, option.Caption);
        SetValue(n, option.Value(), BM_SETCHECK, option.Value() ? BST_CHECKED : BST_UNCHECKED);
        break;
    }
    case Kind::TextBox: {
        auto& box = static_cast<TextBox&>(c);
        SetText(n, box.Text());
        if (box.Locked != n.readOnly) {
            n.readOnly = box.Locked;
            n.pushed = true;
            SendMessageW(n.hwnd, EM_SETREADONLY, box.Locked, 0);
        }
        break;
    }
    case Kind::ComboBox: {
        auto& combo = static_cast<ComboBox&>(c);
        // Items are compared one by one, and any difference refills the whole list.
        bool same = combo.ListCount() == n.items.size();
        for (size_t i = 0; same && i < n.items.size(); ++i)
            same = combo.List(i) == n.items[i];
        if (!same) {
            n.items.clear();
            SendMessageW(n.hwnd, CB_RESETCONTENT, 0, 0);
            for (size_t i = 0; i < combo.ListCount(); ++i) {
                n.items.push_back(combo.List(i));
                SendMessageW(n.hwnd, CB_ADDSTRING, 0,
                             reinterpret_cast<LPARAM>(Utf8ToWide(combo.List(i)).c_str()));
            }
            n.value = INT_MIN;
        }
        SetValue(n, combo.ListIndex(), CB_SETCURSEL, static_cast<WPARAM>(combo.ListIndex()));
        break;
    }
    case Kind::ListBox: {
        auto& list = static_cast<ListBox&>(c);
        // A list box is refilled only when the model's Revision changes; its items are not
        // compared.
        if (list.Revision != n.revision) {
            n.revision = list.Revision;
            SendMessageW(n.hwnd, LB_RESETCONTENT, 0, 0);
            for (const std::string& item : list.Items())
                SendMessageW(n.hwnd, LB_ADDSTRING, 0,
                             reinterpret_cast<LPARAM>(Utf8ToWide(item).c_str()));
            n.value = INT_MIN;
        }
        SetValue(n, list.ListIndex, LB_SETCURSEL, static_cast<WPARAM>(list.ListIndex));
        break;
    }
    case Kind::DTPicker: {
        const auto& picker = static_cast<DTPicker&>(c);
        // The format rides in the text field, which a picker has no other use for.
        if (picker.CustomFormat != n.text) {
            n.text = picker.CustomFormat;
            n.pushed = true;
            const std::wstring format = Utf8ToWide(n.text);
            SendMessageW(n.hwnd, DTM_SETFORMATW, 0,
                         format.empty() ? 0 : reinterpret_cast<LPARAM>(format.c_str()));
        }
        // value: 1 while a date is shown, 0 while none is.
        SYSTEMTIME time{};
        // If VariantTimeToSystemTime fails, nothing is sent and n is unchanged, so the next push
        // tries again.
        if (!picker.HasValue()) {
            if (n.value != 0) {
                n.value = 0;
                n.pushed = true;
                // The time is ignored, but some pickers refuse the call without one.
                SendMessageW(n.hwnd, DTM_SETSYSTEMTIME, GDT_NONE, reinterpret_cast<LPARAM>(&time));
            }
        } else if ((n.value != 1 || picker.Value() != n.date) &&
                   VariantTimeToSystemTime(picker.Value(), &time)) {
            n.value = 1;
            n.date = picker.Value();
            n.pushed = true;
            SendMessageW(n.hwnd, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&time));
        }
        break;
    }
    case Kind::TabStrip: {
        auto& tabs = static_cast<TabStrip&>(c);
        if (tabs.Tabs != n.items) {
            n.items = tabs.Tabs;
            SendMessageW(n.hwnd, TCM_DELETEALLITEMS, 0, 0);
            for (size_t i = 0; i < n.items.size(); ++i) {
                std::wstring text = Utf8ToWide(n.items[i]);
                TCITEMW item{};
                item.mask = TCIF_TEXT;
                item.pszText = text.data();
                SendMessageW(n.hwnd, TCM_INSERTITEMW, i, reinterpret_cast<LPARAM>(&item));
            }
            n.value = INT_MIN;
        }
        SetValue(n, tabs.SelectedIndex(), TCM_SETCURSEL, static_cast<WPARAM>(tabs.SelectedIndex()));
        break;
    }
    case Kind::ProgressBar: {
        auto& bar = static_cast<ProgressBar&>(c);
        // The position is scaled onto 0 to kProgressRange. With Min 0, Max 200 and Value 50, it
        // lands a quarter of the way. A span of zero or less gives 0.
        const double span = bar.Max() - bar.Min();
        const int pos =
            span > 0
                ? static_cast<int>(std::lround((bar.Value() - bar.Min()) / span * kProgressRange))
                : 0;
        SetValue(n, pos, PBM_SETPOS, static_cast<WPARAM>(pos));
        break;
    }
    case Kind::ListView:
        PushListView(f, n);
        break;
    default:
        break;
    }

    // Shown last, so a control appears with its state.
    const int shown = c.Shown() ? 1 : 0;
    // SW_SHOWNA shows the control without activating it.
    if (shown != n.shown) {
        n.shown = shown;
        n.pushed = true;
        ShowWindow(n.hwnd, shown ? SW_SHOWNA : SW_HIDE);
    }
}

// The tool is keyed by the control's window and owned by the form, and TTF_SUBCLASS lets the
// tooltip watch that window's mouse itself. lpszText points into text, so text must outlive every
// use of the result.
TOOLINFOW Form::Impl::ToolOf(Form& f, Native& n, std::wstring& text) {
    TOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = f.hwnd_;
    tool.uId = reinterpret_cast<UINT_PTR>(n.hwnd);
    tool.lpszText = text.data();
    return tool;
}

// Deleting needs only the tool's key, so the text is left empty.
void Form::Impl::DropToolTip(Form& f, Native& n) {
    if (!f.tooltip_ || n.tip.empty())
        return;
    std::wstring none;
    TOOLINFOW tool = ToolOf(f, n, none);
    SendMessageW(f.tooltip_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

// With no tip before, the tool is added. A new empty text deletes it, and any other text updates
// it. n.tip keeps the UTF-8 text for the next comparison.
void Form::Impl::PushToolTip(Form& f, Native& n) {
    if (!f.tooltip_ || n.model->ToolTipText == n.tip)
        return;
    std::wstring text = Utf8ToWide(n.model->ToolTipText);
    TOOLINFOW tool = ToolOf(f, n, text);
    if (n.tip.empty())
        SendMessageW(f.tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    else if (text.empty())
        SendMessageW(f.tooltip_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    else
        SendMessageW(f.tooltip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    n.tip = n.model->ToolTipText;
    n.pushed = true;
}

// The timer's id is the native's id, which is how WM_TIMER finds it again with ById. While the
// timer is off, a change of Interval is not pushed.
void Form::Impl::PushTimer(Form& f, Native& n) {
    auto& timer = static_cast<Timer&>(*n.model);
    const bool on = timer.Enabled && timer.Interval > 0;
    if (on == n.timerOn && (!on || timer.Interval == n.interval))
        return;
    n.timerOn = on;
    n.interval = timer.Interval;
    n.pushed = true;
    if (on)
        SetTimer(f.hwnd_, n.id, static_cast<UINT>(timer.Interval), nullptr);
    else
        KillTimer(f.hwnd_, n.id);
}

// One native list per model image list, keyed by its address and kept in f.imageLists_. On a
// change of ids, every image is removed and the icons are added again in order. Image i then
// matches ids[i], which FillListItem's SmallIcon - 1 depends on. refilled is set only then. If
// ImageList_Create fails, the handle stays null and so does the result.
HIMAGELIST Form::Impl::ImageListOf(Form& f, const ImageList& images, bool& refilled) {
    auto& entry = f.imageLists_[&images];
    if (!entry) {
        entry = std::make_unique<NativeImageList>();
        entry->handle = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 8, 8);
    }
    if (entry->handle && entry->ids != images.IconResources) {
        entry->ids = images.IconResources;
        ImageList_Remove(entry->handle, -1);
        for (int id : entry->ids) {
            HICON icon = static_cast<HICON>(LoadImageW(
                GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), IMAGE_ICON, 16, 16, LR_SHARED));
            // A blank place keeps the numbering when an icon is missing.
            ImageList_ReplaceIcon(entry->handle, -1, icon ? icon : BlankIcon());
        }
        refilled = true;
    }
    return entry->handle;
}

// Four fonts, made on first use from MessageFont and cached in f.fonts_. A label's n.font holds
// the same slot index.
HFONT Form::Impl::FontOf(Form& f, bool italic, bool bold) {
    void*& font = f.fonts_[(italic ? 2 : 0) + (bold ? 1 : 0)];
    if (!font) {
        LOGFONTW shape = MessageFont();
        shape.lfItalic = italic;
        shape.lfWeight = bold ? FW_BOLD : FW_NORMAL;
        font = CreateFontIndirectW(&shape);
    }
    return static_cast<HFONT>(font);
}

// The state string joins every menu's caption, parent address and flags with separator characters.
// Any difference rebuilds the whole bar. The new bar is set before the old one is destroyed, and a
// bar with no visible items leaves the window with no menu.
void Form::Impl::PushMenus(Form& f) {
    std::string state;
    for (auto& n : f.natives_)
        if (n->kind == Kind::Menu) {
            auto& menu = static_cast<Menu&>(*n->model);
            state += menu.Caption.Get() + '\x01' +
                     std::to_string(reinterpret_cast<UINT_PTR>(menu.Parent)) +
                     (menu.Visible ? 'v' : '-') + (menu.Enabled ? 'e' : '-') +
                     (menu.Checked ? 'c' : '-') + '\x02';
        }
    if (state == f.pushedMenus_)
        return;
    f.pushedMenus_ = state;
    HMENU bar = CreateMenu();
    AppendMenuItems(f, bar, nullptr);
    HMENU old = static_cast<HMENU>(f.menuBar_);
    if (GetMenuItemCount(bar) > 0) {
        SetMenu(f.hwnd_, bar);
        f.menuBar_ = bar;
    } else {
        SetMenu(f.hwnd_, nullptr);
        DestroyMenu(bar);
        f.menuBar_ = nullptr;
    }
    if (old)
        DestroyMenu(old);
    DrawMenuBar(f.hwnd_);
}

// Walks natives_ once per level, in their order, recursing into each item that has children of its
// own, which becomes a popup. A hidden menu is skipped along with its children. A caption of "-"
// makes a separator. A leaf's command id is its native id, which OnCommand looks up with ById.
void Form::Impl::AppendMenuItems(Form& f, HMENU into, const Menu* parent) {
    for (auto& n : f.natives_) {
        if (n->kind != Kind::Menu)
            continue;
        auto& menu = static_cast<Menu&>(*n->model);
        if (menu.Parent != parent || !menu.Visible)
            continue;
        const UINT flags =
            (menu.Checked ? MF_CHECKED : MF_UNCHECKED) | (menu.Enabled ? MF_ENABLED : MF_GRAYED);
        const std::wstring caption = Utf8ToWide(menu.Caption);
        const bool hasItems = std::any_of(f.natives_.begin(), f.natives_.end(), [&](auto& m) {
            return m->kind == Kind::Menu && static_cast<Menu&>(*m->model).Parent == &menu;
        });
        if (hasItems) {
            HMENU popup = CreatePopupMenu();
            AppendMenuItems(f, popup, &menu);
            AppendMenuW(into, MF_POPUP | flags, reinterpret_cast<UINT_PTR>(popup), caption.c_str());
        } else if (menu.Caption == "-") {
            AppendMenuW(into, MF_SEPARATOR, 0, nullptr);
        } else {
            AppendMenuW(into, MF_STRING | flags, n->id, caption.c_str());
        }
    }
}

} // namespace ui
