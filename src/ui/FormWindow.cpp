/*
 * Builds and tears down the native Win32 windows behind a Form and its Controls. Load calls
 * Impl::Create, which registers the window class once, gives every control a Native record,
 * creates child windows for the kinds that have one (containers before what they hold) and marks
 * everything for the first Sync. Show, Hide, ShowModal and SetWindowState then drive the top-level
 * window. Unload defers to AskToUnload while an event handler is running (depth_ above zero) and
 * otherwise goes through CarryOutUnload, which runs Form_QueryUnload and Form_Unload before
 * Destroy frees timers, fonts, image lists and the window and drops the form from the shared list
 * of loaded forms.
 */
#include "FormNative.h"

#include "DoEvents.h"

#include "AnsiText.h"
#include "TextRules.h"

namespace ui {

namespace detail {

// The first matching type wins, so the order of these checks decides the kind; a control of none
// of these types is Other.
Kind KindOf(Control& c) {
    if (dynamic_cast<Label*>(&c))
        return Kind::Label;
    if (dynamic_cast<Button*>(&c))
        return Kind::Button;
    if (dynamic_cast<Frame*>(&c))
        return Kind::Frame;
    if (dynamic_cast<CheckBox*>(&c))
        return Kind::CheckBox;
    if (dynamic_cast<OptionButton*>(&c))
        return Kind::OptionButton;
    if (dynamic_cast<TextBox*>(&c))
        return Kind::TextBox;
    if (dynamic_cast<ComboBox*>(&c))
        return Kind::ComboBox;
    if (dynamic_cast<ListBox*>(&c))
        return Kind::ListBox;
    if (dynamic_cast<Timer*>(&c))
        return Kind::Timer;
    if (dynamic_cast<DTPicker*>(&c))
        return Kind::DTPicker;
    if (dynamic_cast<TabStrip*>(&c))
        return Kind::TabStrip;
    if (dynamic_cast<Menu*>(&c))
        return Kind::Menu;
    if (dynamic_cast<ImageList*>(&c))
        return Kind::ImageList;
    if (dynamic_cast<ProgressBar*>(&c))
        return Kind::ProgressBar;
    if (dynamic_cast<ListView*>(&c))
        return Kind::ListView;
    return Kind::Other;
}

// Timers, menus, image lists and unknown kinds still get a Native record, but CreateNative makes
// no child window for them.
bool HasWindow(Kind kind) {
    return kind != Kind::Timer && kind != Kind::Menu && kind != Kind::ImageList &&
           kind != Kind::Other;
}

// Floors for both signs: with k twips per pixel, -1 twip gives -((1 + k - 1) / k) = -1 pixel
// rather than the 0 that plain division would give.
int ToPixels(int twips) {
    return twips >= 0 ? twips / kTwipsPerPixel : -((-twips + kTwipsPerPixel - 1) / kTwipsPerPixel);
}

// Counts the containers enclosing c, so a control placed directly on the form has depth 0.
int ContainerDepth(const Control& c) {
    int depth = 0;
    for (const Control* p = c.Container; p; p = p->Container)
        ++depth;
    return depth;
}

// A control counts as enabled only if it and every container above it are enabled.
bool EnabledInside(const Control& c) {
    for (const Control* p = &c; p; p = p->Container)
        if (!p->Enabled)
            return false;
    return true;
}

// Left is 1, right 2 and middle 4, combined when several are held, so left plus right gives 3.
int MouseButton(WPARAM keys) {
    return ((keys & MK_LBUTTON) ? 1 : 0) | ((keys & MK_RBUTTON) ? 2 : 0) |
           ((keys & MK_MBUTTON) ? 4 : 0);
}

// Shift is 1, Ctrl 2 and Alt 4; Alt is not among the mouse key flags, so it is read from the
// keyboard state, where a negative value means down.
int ShiftState(WPARAM keys) {
    return ((keys & MK_SHIFT) ? 1 : 0) | ((keys & MK_CONTROL) ? 2 : 0) |
           ((GetKeyState(VK_MENU) < 0) ? 4 : 0);
}

std::vector<Form*>& LoadedForms() {
    // Never destroyed: forms still loaded when the program ends leave the list as they go.
    static auto* forms = new std::vector<Form*>;
    return *forms;
}

// Falls back to the stock GUI font when the system metrics query fails.
LOGFONTW MessageFont() {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0))
        return metrics.lfMessageFont;
    LOGFONTW font{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font);
    return font;
}

} // namespace detail

using namespace detail;

namespace {

// The function-local static runs InitCommonControlsEx once per process; its result only forces
// that single run.
void InitNativeControls() {
    static const bool done = [] {
        INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_WIN95_CLASSES | ICC_DATE_CLASSES |
                                                  ICC_TAB_CLASSES | ICC_PROGRESS_CLASS |
                                                  ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
        return InitCommonControlsEx(&icc) != FALSE;
    }();
    (void)done;
}

// Callback for EnumThreadWindows: gathers the thread's visible, enabled top-level windows and
// returns TRUE so the enumeration continues.
BOOL CALLBACK CollectEnabledWindow(HWND window, LPARAM list) {
    if (IsWindowVisible(window) && IsWindowEnabled(window))
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    return TRUE;
}

} // namespace

// Returns false if the class cannot be registered or the window cannot be created; only on success
// is the form added to the loaded list and its controls built.
bool Form::Impl::Create(Form& f) {
    InitNativeControls();
    // Registration is tried only once, so a failed registration makes every later Create fail as
    // well.
    static const bool registered = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = WindowProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = kFormWindowClass;
        return RegisterClassExW(&wc) != 0;
    }();
    if (!registered)
        return false;

    DWORD style = WS_OVERLAPPEDWINDOW;
    if (f.BorderStyle == FormBorder::Fixed)
        style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    else if (f.BorderStyle == FormBorder::None)
        style = WS_POPUP;
    // The form's own background is never painted over its controls: a control moved onto a
    // part the form was about to erase would lose its face until it painted again.
    style |= WS_CLIPCHILDREN;
    // A tool window keeps the form off the taskbar.
    const DWORD exStyle = f.ShowInTaskbar ? 0 : WS_EX_TOOLWINDOW;
    // The pixel rectangle handed to the window is also recorded in pushedRect_.
    const int rect[4] = {ToPixels(f.Left), ToPixels(f.Top), ToPixels(f.Width), ToPixels(f.Height)};
    std::copy(rect, rect + 4, f.pushedRect_);
    // The window procedure takes the handle already at WM_NCCREATE.
    if (!CreateWindowExW(exStyle, kFormWindowClass, Utf8ToWide(f.Caption).c_str(), style, rect[0],
                         rect[1], rect[2], rect[3], nullptr, nullptr, GetModuleHandleW(nullptr),
                         &f)) {
        f.hwnd_ = nullptr;
        return false;
    }
    LoadedForms().push_back(&f);
    f.pushedCaption_ = f.Caption;
    PullWindowRect(f);

    // A normal-weight, non-italic copy of the system message font becomes fonts_[0], which
    // CreateNative gives to every child control.
    LOGFONTW font = MessageFont();
    font.lfItalic = FALSE;
    font.lfWeight = FW_NORMAL;
    f.fonts_[0] = CreateFontIndirectW(&font);
    // The tool tip window is owned by the form, so destroying the form takes it too.
    f.tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                 WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, f.hwnd_, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);

    // Natives are rebuilt on each load, so ids are reassigned in the order of controls_.
    f.natives_.clear();
    for (Control* c : f.controls_)
        AddNative(f, *c);
    std::vector<Native*> order;
    for (auto& n : f.natives_)
        order.push_back(n.get());
    // Containers first, so they exist before what they hold.
    std::stable_sort(order.begin(), order.end(), [](const Native* a, const Native* b) {
        return ContainerDepth(*a->model) < ContainerDepth(*b->model);
    });
    for (Native* n : order)
        CreateNative(f, *n);
    RestackBackdrops(f);
    // Change tracking turns on only now, and marking every control makes the first Sync push all
    // properties.
    f.changes_->active = true;
    f.contentsStale_ = true;
    MarkAll(f);
    return true;
}

// The id is kFirstControlId plus the record's position, so during Create the third control gets
// kFirstControlId + 2, matching what CommandId returns.
void Form::Impl::AddNative(Form& f, Control& c) {
    f.natives_.push_back(std::make_unique<Native>(
        &c, KindOf(c), kFirstControlId + static_cast<unsigned>(f.natives_.size())));
}

// Each child starts at zero size under the form; its position, text and state are set later.
void Form::Impl::CreateNative(Form& f, Native& n) {
    if (!HasWindow(n.kind))
        return;
    const wchar_t* cls = L"STATIC";
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS;
    DWORD exStyle = 0;
    switch (n.kind) {
    case Kind::Label:
        style |= SS_LEFT | SS_NOTIFY;
        break;
    case Kind::Button:
        cls = L"BUTTON";
        style |= BS_PUSHBUTTON | BS_MULTILINE | WS_TABSTOP;
        break;
    case Kind::Frame:
        // Only a Frame with a caption becomes a group box; an uncaptioned one stays a plain
        // STATIC.
        n.groupBox = !static_cast<Frame*>(n.model)->Caption.Get().empty();
        if (n.groupBox) {
            cls = L"BUTTON";
            style |= BS_GROUPBOX;
        }
        break;
    case Kind::CheckBox:
        cls = L"BUTTON";
        style |= BS_CHECKBOX | BS_MULTILINE | WS_TABSTOP;
        break;
    case Kind::OptionButton:
        cls = L"BUTTON";
        style |= BS_RADIOBUTTON | BS_MULTILINE | WS_TABSTOP;
        break;
    case Kind::TextBox:
        cls = L"EDIT";
        exStyle = WS_EX_CLIENTEDGE;
        style |= WS_TABSTOP;
        // A multi-line box wraps its lines at its width, under a vertical scroll bar.
        if (static_cast<TextBox*>(n.model)->MultiLine)
            style |= ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL;
        else
            style |= ES_AUTOHSCROLL;
        break;
    case Kind::ComboBox:
        cls = L"COMBOBOX";
        style |= CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
        break;
    case Kind::ListBox:
        cls = L"LISTBOX";
        exStyle = WS_EX_CLIENTEDGE;
        style |= LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP;
        break;
    case Kind::DTPicker: {
        const auto& picker = static_cast<const DTPicker&>(*n.model);
        cls = DATETIMEPICK_CLASSW;
        style |= WS_TABSTOP | (picker.TimeOnly ? DTS_TIMEFORMAT : DTS_SHORTDATEFORMAT) |
                 (picker.ShowNone ? DTS_SHOWNONE : 0);
        break;
    }
    case Kind::TabStrip:
        cls = WC_TABCONTROLW;
        style |= WS_TABSTOP;
        break;
    case Kind::ProgressBar:
        cls = PROGRESS_CLASSW;
        break;
    case Kind::ListView:
        cls = WC_LISTVIEWW;
        exStyle = WS_EX_CLIENTEDGE;
        style |= LVS_REPORT | LVS_OWNERDATA | LVS_SHAREIMAGELISTS | LVS_SHOWSELALWAYS |
                 LVS_SINGLESEL | WS_TABSTOP;
        break;
    default:
        break;
    }
    // The id goes in the menu parameter, so the control's notifications to the form carry n.id.
    n.hwnd = CreateWindowExW(exStyle, cls, L"", style, 0, 0, 0, 0, f.hwnd_,
                             reinterpret_cast<HMENU>(static_cast<UINT_PTR>(n.id)),
                             GetModuleHandleW(nullptr), nullptr);
    // On failure the Native keeps a null window and gets no font or subclass.
    if (!n.hwnd)
        return;
    SendMessageW(n.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(f.fonts_[0]), FALSE);
    // The form pointer travels as subclass reference data, keyed by the control's id, for
    // ControlProc.
    SetWindowSubclass(n.hwnd, ControlProc, n.id, reinterpret_cast<DWORD_PTR>(&f));
    if (n.kind == Kind::ProgressBar)
        SendMessageW(n.hwnd, PBM_SETRANGE32, 0, kProgressRange);
    if (n.kind == Kind::ListView)
        SendMessageW(n.hwnd, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT,
                     LVS_EX_FULLROWSELECT);
}

// Sends frames and tab strips to the bottom of the z-order so the controls they hold draw above
// them. The key is depth * 2, plus 1 for a frame, and keys go down in descending order, so the
// smallest key ends lowest: a tab strip on the form (key 0) lies beneath a frame on it (key 3),
// and at equal depth a tab strip lies beneath a frame.
void Form::Impl::RestackBackdrops(Form& f) {
    std::vector<std::pair<int, HWND>> backdrops;
    for (auto& n : f.natives_)
        if (n->hwnd && (n->kind == Kind::Frame || n->kind == Kind::TabStrip))
            backdrops.emplace_back(ContainerDepth(*n->model) * 2 + (n->kind == Kind::Frame ? 1 : 0),
                                   n->hwnd);
    std::stable_sort(backdrops.begin(), backdrops.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& backdrop : backdrops)
        SetWindowPos(backdrop.second, HWND_BOTTOM, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Used while a handler is running: asks Form_QueryUnload with depth_ raised and, unless it cancels
// or the window is already gone, records a pending unload. unloadQueried_ stops CarryOutUnload
// from asking again, and a second request while one is pending is ignored.
void Form::Impl::AskToUnload(Form& f, int mode) {
    if (f.unloadPending_)
        return;
    bool cancel = false;
    ++f.depth_;
    try {
        f.Form_QueryUnload(cancel, mode);
    } catch (...) {
    }
    --f.depth_;
    if (cancel || !f.hwnd_)
        return;
    f.unloadPending_ = true;
    f.unloadMode_ = mode;
    f.unloadQueried_ = true;
}

// The flags are cleared first so that Unload calls made by the handlers below start a fresh
// request instead of being swallowed.
void Form::Impl::CarryOutUnload(Form& f, int mode) {
    const bool queried = f.unloadQueried_;
    f.unloadPending_ = f.unloadQueried_ = false;
    if (!f.hwnd_)
        return;
    Sync(f); // takes in the user's last column widths
    bool cancel = false;
    ++f.depth_;
    try {
        // A query already answered in AskToUnload is not repeated; exceptions thrown by the
        // handlers are swallowed.
        if (!queried)
            f.Form_QueryUnload(cancel, mode);
        if (!cancel)
            f.Form_Unload(cancel);
    } catch (...) {
    }
    --f.depth_;
    // Handlers run with depth_ raised, so an Unload inside them only sets the flag again through
    // AskToUnload; clearing it stops that request from outliving this one.
    f.unloadPending_ = false;
    if (cancel) {
        // On cancel, a second Sync pushes whatever the handlers changed.
        Sync(f);
        return;
    }
    Destroy(f);
}

// Fires no unload events; a form that is not loaded is left as is.
void Form::Impl::Destroy(Form& f) {
    if (!f.hwnd_)
        return;
    HWND hwnd = f.hwnd_;
    // Timers are keyed by the form window and each native's id, so they must be killed before the
    // window and records go.
    for (auto& n : f.natives_)
        if (n->timerOn)
            KillTimer(hwnd, n->id);
    f.natives_.clear();
    f.changes_->active = false;
    // Unmarking every queued control leaves none flagged for a list that no longer tracks it.
    for (const Control* c : f.changes_->controls)
        c->marked_ = false;
    f.changes_->controls.clear();
    f.visible_ = false;
    DestroyWindow(hwnd); // takes the controls, the tool tips and the menu bar with it
    f.hwnd_ = nullptr;
    f.tooltip_ = nullptr;
    f.menuBar_ = nullptr;
    f.pushedMenus_.clear();
    for (auto& images : f.imageLists_)
        ImageList_Destroy(images.second->handle);
    f.imageLists_.clear();
    for (void*& font : f.fonts_) {
        if (font)
            DeleteObject(static_cast<HFONT>(font));
        font = nullptr;
    }
    auto& forms = LoadedForms();
    forms.erase(std::remove(forms.begin(), forms.end(), &f), forms.end());
    // Runs only after the form has left the loaded list.
    QuitIfNoFormShown();
}

Form::Form(std::string name) : Name(std::move(name)) {}

// Tears down a still-loaded form without running Form_QueryUnload or Form_Unload.
Form::~Form() {
    Impl::Destroy(*this);
}

// Adding the same control twice does nothing. On a loaded form the control gets its native window
// at once and is synced, so it appears without a reload.
void Form::Add(Control& control) {
    if (std::find(controls_.begin(), controls_.end(), &control) != controls_.end())
        return;
    controls_.push_back(&control);
    control.changes_ = changes_;
    control.slot_ = controls_.size() - 1;
    if (!hwnd_)
        return;
    Impl::AddNative(*this, control);
    Impl::CreateNative(*this, *natives_.back());
    Impl::RestackBackdrops(*this);
    contentsStale_ = true;
    control.Changed();
    Impl::Sync(*this);
}

// The name matches regardless of case and Index must match exactly; the first match in adding
// order is returned, or nullptr if there is none.
Control* Form::Find(const std::string& name, int index) const {
    for (Control* c : controls_)
        if (c->Index == index && TextRules::EqualsNoCase(c->Name, name))
            return c;
    return nullptr;
}

// A form that is already loaded returns true without running Form_Load again; the Depth guard
// makes an Unload inside Form_Load only a request.
bool Form::Load() {
    if (hwnd_)
        return true;
    if (!Impl::Create(*this))
        return false;
    Impl::Depth depth(*this);
    Impl::Sync(*this);
    Impl::Run([&] { Form_Load(); });
    return true;
}

void Form::Show() {
    if (!hwnd_ && !Load())
        return;
    if (!hwnd_)
        return; // unloaded by its own load
    Impl::Depth depth(*this);
    const bool wasVisible = visible_;
    visible_ = true;
    Impl::Sync(*this);
    // resized_ is cleared so that Form_Resize below runs only if showing the window produced no
    // resize event of its own.
    resized_ = false;
    int command = SW_SHOW;
    if (windowState_ == vbMinimized)
        command = SW_SHOWMINIMIZED;
    else if (windowState_ == vbMaximized)
        command = SW_SHOWMAXIMIZED;
    else if (IsIconic(hwnd_) || IsZoomed(hwnd_))
        command = SW_RESTORE;
    ShowWindow(hwnd_, command);
    if (!wasVisible && !resized_ && hwnd_)
        Impl::Run([&] { Form_Resize(); });
    if (hwnd_ && !TaskVisible)
        Impl::PushTaskButton(*this, true);
}

void Form::Hide() {
    visible_ = false;
    if (hwnd_)
        ShowWindow(hwnd_, SW_HIDE);
    QuitIfNoFormShown();
}

// Records the windows that are enabled before showing, leaves this form out, disables the rest and
// pumps messages until the form is unloaded, hidden or has an unload pending, or until
// PumpPendingMessages returns false. Only windows that still exist are re-enabled.
void Form::ShowModal() {
    const HWND previous = GetActiveWindow();
    std::vector<HWND> disabled;
    EnumThreadWindows(GetCurrentThreadId(), CollectEnabledWindow,
                      reinterpret_cast<LPARAM>(&disabled));
    Show();
    disabled.erase(std::remove(disabled.begin(), disabled.end(), hwnd_), disabled.end());
    for (HWND window : disabled)
        EnableWindow(window, FALSE);
    while (hwnd_ && visible_ && !unloadPending_) {
        WaitMessage();
        if (!PumpPendingMessages())
            break;
    }
    for (HWND window : disabled)
        if (IsWindow(window))
            EnableWindow(window, TRUE);
    // The system gave the activation away while the others were still disabled.
    if (previous && IsWindow(previous))
        SetActiveWindow(previous);
}

void Form::Unload() {
    if (!hwnd_)
        return;
    // A positive depth_ means an event handler is on the stack, so the unload is only requested.
    if (depth_ > 0) {
        Impl::AskToUnload(*this, vbFormCode);
        return;
    }
    Impl::CarryOutUnload(*this, vbFormCode);
}

// Computes Left and Top in twips from the screen size in pixels times kTwipsPerPixel.
void Form::CenterOnScreen() {
    Left = (GetSystemMetrics(SM_CXSCREEN) * kTwipsPerPixel - Width) / 2;
    Top = (GetSystemMetrics(SM_CYSCREEN) * kTwipsPerPixel - Height) / 2;
}

// The state is always stored; it reaches the window only when the form is loaded and visible, and
// Show reads the stored state otherwise.
void Form::SetWindowState(int state) {
    windowState_ = state;
    if (!hwnd_ || !visible_)
        return;
    Impl::Depth depth(*this);
    ShowWindow(hwnd_, state == vbMinimized   ? SW_MINIMIZE
                      : state == vbMaximized ? SW_MAXIMIZE
                                             : SW_RESTORE);
}

void Form::Refresh() {
    Impl::Sync(*this);
}

// Returns nullptr for a control not on this form or one whose kind has no window.
HWND Form::ControlHandle(const Control& control) const {
    for (const auto& n : natives_)
        if (n->model == &control)
            return n->hwnd;
    return nullptr;
}

// An empty handler removes any handler registered for that message.
void Form::SetOwnMessageHandler(unsigned message, OwnMessageHandler handler) {
    if (handler)
        ownMessages_[message] = std::move(handler);
    else
        ownMessages_.erase(message);
}

// Returns 0 when the message cannot be registered, and then no handler is stored.
unsigned Form::SetRegisteredMessageHandler(const std::string& messageName,
                                           OwnMessageHandler handler) {
    const unsigned message = RegisterWindowMessageW(Utf8ToWide(messageName).c_str());
    if (message)
        SetOwnMessageHandler(message, std::move(handler));
    return message;
}

// Returns 0 for a control not on this form; otherwise the id follows the position in controls_, as
// AddNative assigns it.
unsigned Form::CommandId(const Control& control) const {
    auto it = std::find(controls_.begin(), controls_.end(), &control);
    return it == controls_.end() ? 0
                                 : kFirstControlId + static_cast<unsigned>(it - controls_.begin());
}

} // namespace ui
