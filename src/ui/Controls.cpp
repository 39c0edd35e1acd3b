/*
 * Implements the state-holding controls. Each setter compares the new value with the old one,
 * stores it, and calls Changed so the form's shared change list holds the control once; only then
 * does it raise the handler, so code and user input reach the same events. A marked control
 * removes itself from that list when destroyed. ListView keeps its rows in a vector and can sort
 * them stably by one column. A row added while sorted waits at the end until the list's next use,
 * so the caller can fill its sub-items before it is placed.
 */
#include <windows.h>

#include "Controls.h"

#include "AnsiText.h"

#include <algorithm>

namespace ui {

// A destroyed control leaves the change list, so a later push never visits it.
Control::~Control() {
    if (!marked_ || !changes_)
        return;
    auto& marked = changes_->controls;
    marked.erase(std::remove(marked.begin(), marked.end(), this), marked.end());
}

// Each property assignment marks this control only when its value differs; the closing Changed
// marks it even when every value was equal. The change list, slot and mark stay this control's
// own.
Control& Control::operator=(const Control& other) {
    Name = other.Name;
    Index = other.Index;
    Visible = other.Visible;
    Enabled = other.Enabled;
    Left = other.Left;
    Top = other.Top;
    Width = other.Width;
    Height = other.Height;
    Container = other.Container;
    ToolTipText = other.ToolTipText;
    Changed();
    return *this;
}

// marked_ keeps a control from entering the list twice; without a form, or while the form's list
// is inactive, nothing is recorded.
void Control::Changed() const {
    if (marked_ || !changes_ || !changes_->active)
        return;
    marked_ = true;
    changes_->controls.push_back(this);
}

void Control::Move(int left, int top, int width, int height) {
    Left = left;
    Top = top;
    Width = width;
    Height = height;
}

bool Control::Shown() const {
    // A visible button inside a hidden Frame is not shown: the walk stops at the first hidden
    // container.
    for (const Control* c = this; c; c = c->Container)
        if (!c->Visible)
            return false;
    return true;
}

void CheckBox::SetValue(int value) {
    // Setting 1 on a ticked box raises nothing; on a change Click runs after the store, so it
    // reads the new value.
    if (value == value_)
        return;
    value_ = value;
    Changed();
    if (Click)
        Click();
}

void CheckBox::UserToggle() {
    // Any nonzero value counts as ticked and flips to 0, for example 2 becomes 0.
    SetValue(value_ == 0 ? 1 : 0);
    if (UserClick)
        UserClick();
}

OptionButton::OptionButton(std::string name, int index, OptionGroup& group)
    : Control(std::move(name), index), group_(group) {
    group_.Buttons.push_back(this);
}

void OptionButton::SetValue(bool value) {
    if (value == value_)
        return;
    value_ = value;
    Changed();
    // Clearing raises no event and leaves the other buttons alone.
    if (!value)
        return;
    // The others are cleared directly, raising no Click of theirs, before this button's Click
    // runs, so its handler sees the group settled.
    for (OptionButton* other : group_.Buttons)
        if (other != this && other->value_) {
            other->value_ = false;
            other->Changed();
        }
    if (Click)
        Click();
}

void TextBox::SetText(std::string text) {
    if (text == text_)
        return;
    text_ = std::move(text);
    Changed();
    if (Change)
        Change();
}

void ComboBox::AddItem(std::string text) {
    list_.push_back(std::move(text));
    Changed();
}

void ComboBox::Clear() {
    list_.clear();
    listIndex_ = -1;
    Changed();
}

void ComboBox::SetListIndex(int index) {
    // With three items, index 5 or -2 both become -1; if nothing was selected, no Click follows.
    if (index < 0 || static_cast<size_t>(index) >= list_.size())
        index = -1;
    if (index == listIndex_)
        return;
    listIndex_ = index;
    Changed();
    if (Click)
        Click();
}

std::string ComboBox::Text() const {
    return listIndex_ < 0 ? std::string() : list_[listIndex_];
}

void ListBox::AddItem(std::string text) {
    list_.push_back(std::move(text));
    ++Revision;
    Changed();
}

void ListBox::Clear() {
    list_.clear();
    ListIndex = -1;
    ++Revision;
    Changed();
}

Timer::Timer(std::string name, int interval, bool enabled)
    : Control(std::move(name)), Interval(this, interval) {
    // A timer is never drawn, and it ticks only when enabled is passed as true.
    Enabled = enabled;
    Visible = false;
}

void DTPicker::SetValue(double value) {
    // A picker without a value takes any value and raises Change, even when it equals the value it
    // held before.
    if (hasValue_ && value == value_)
        return;
    value_ = value;
    hasValue_ = true;
    Changed();
    if (Change)
        Change();
}

void DTPicker::ClearValue() {
    if (!hasValue_)
        return;
    hasValue_ = false;
    Changed();
    if (Change)
        Change();
}

void TabStrip::SetSelectedIndex(int index) {
    if (index == selected_)
        return;
    selected_ = index;
    Changed();
    if (Click)
        Click();
}

Menu::Menu(std::string name, int index, std::string caption, Menu* parent)
    : Control(std::move(name), index), Caption(this, std::move(caption)), Parent(parent) {}

void ProgressBar::SetValue(double value) {
    // With range 0..100, 150 becomes 100 and -5 becomes 0.
    value = value < min_ ? min_ : (value > max_ ? max_ : value);
    if (value == value_)
        return;
    value_ = value;
    Changed();
}

void ProgressBar::SetMax(double max) {
    // With Min 0, a max of -10 becomes 0; SetValue then pulls a value of 80 down to a new max of
    // 50.
    max = max < min_ ? min_ : max;
    if (max == max_)
        return;
    max_ = max;
    Changed();
    SetValue(value_);
}

const std::string& ListItem::SubItem(int index) const {
    static const std::string empty;
    // Index 0 or past the stored sub-items returns one shared empty string.
    return index >= 1 && static_cast<size_t>(index) <= subItems_.size() ? subItems_[index - 1]
                                                                        : empty;
}

void ListItem::SetSubItem(int index, std::string text) {
    if (index < 1)
        return;
    // Setting sub-item 3 on a row with none pads sub-items 1 and 2 with empty text.
    if (subItems_.size() < static_cast<size_t>(index))
        subItems_.resize(index);
    if (subItems_[index - 1] == text)
        return;
    subItems_[index - 1] = std::move(text);
    Text.Touch(); // every value of the row knows its list
}

ListView::ListView(std::string name, std::vector<std::string> columns, bool checkboxes)
    : Control(std::move(name)), Checkboxes(this, checkboxes) {
    // Change runs the lambda at once, while columns is still alive, and marks the control once for
    // all headers.
    ColumnHeaders.Change([&](std::vector<ColumnHeader>& headers) {
        for (std::string& text : columns)
            headers.push_back({std::move(text)});
    });
}

namespace {

// The list view's own text sort: without regard to case, in the user's locale.
int CompareText(const std::wstring& a, const std::wstring& b) {
    // CompareStringW gives 1, 2 or 3 for less, equal or greater; subtracting CSTR_EQUAL yields -1,
    // 0 or 1.
    return CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.c_str(),
                          static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size())) -
           CSTR_EQUAL;
}

std::wstring SortText(const ListItem& row, int key) {
    // A sub-item never set sorts as empty text.
    return Utf8ToWide(key == 0 ? row.Text : row.SubItem(key));
}

} // namespace

void ListView::SetSorted(bool sorted) {
    // A pending row is placed under the settings it was added with, before they change.
    PlaceAddedRow();
    if (sorted == sorted_)
        return;
    sorted_ = sorted;
    Changed(); // the header's sort arrow
    if (sorted_)
        Sort();
}

void ListView::SetSortKey(int key) {
    PlaceAddedRow();
    if (key == sortKey_)
        return;
    sortKey_ = key;
    Changed();
    if (sorted_)
        Sort();
}

void ListView::SetSortOrder(int order) {
    PlaceAddedRow();
    order = order == 1 ? 1 : 0;
    if (order == sortOrder_)
        return;
    sortOrder_ = order;
    Changed();
    if (sorted_)
        Sort();
}

void ListView::Sort() {
    // Each key is converted once rather than in every comparison. The indexes are sorted stably,
    // so equal keys keep their earlier order in either direction.
    Touch();
    std::vector<std::wstring> keys;
    keys.reserve(items_.size());
    for (const ListItem& row : items_)
        keys.push_back(SortText(row, sortKey_));
    std::vector<size_t> order(items_.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    const bool descending = sortOrder_ == 1;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const int compared = CompareText(keys[a], keys[b]);
        return descending ? compared > 0 : compared < 0;
    });
    std::vector<ListItem> sorted;
    sorted.reserve(items_.size());
    for (size_t i : order)
        sorted.push_back(std::move(items_[i]));
    items_.swap(sorted);
}

void ListView::PlaceAddedRow() const {
    if (!placeLast_)
        return;
    placeLast_ = false;
    // The pending flag is cleared even when there is nothing to move.
    if (!sorted_ || items_.size() < 2)
        return;
    Touch();
    // After every row that sorts before it or level with it. A walk from the end, because rows
    // changed since the last sort may stand out of order and most rows arrive in order.
    const std::wstring key = SortText(items_.back(), sortKey_);
    // Ascending keys a, c, d with a new b: d and c sort after b and are passed, a stops the walk
    // at place 1, and rotate moves b there.
    size_t place = items_.size() - 1;
    while (place > 0) {
        const int compared = CompareText(SortText(items_[place - 1], sortKey_), key);
        if (sortOrder_ == 1 ? compared >= 0 : compared <= 0)
            break;
        --place;
    }
    std::rotate(items_.begin() + static_cast<std::ptrdiff_t>(place), items_.end() - 1,
                items_.end());
}

ListItem& ListView::Add(std::string text) {
    PlaceAddedRow();
    Touch();
    ListItem& row = items_.emplace_back();
    // Each value learns its list before Text is assigned, so that assignment and any later one
    // through the returned reference touch the list.
    for (const ListView** list : {&row.Text.list_, &row.Checked.list_, &row.SmallIcon.list_,
                                  &row.Key.list_, &row.Tag.list_})
        *list = this;
    row.Text = std::move(text);
    // Ids start at 1, and Clear does not reset lastId_, so no id repeats within the list's life.
    row.id_ = ++lastId_;
    placeLast_ = sorted_;
    // The row is still last; its move waits for the next use of the list.
    return items_.back();
}

void ListView::Remove(size_t index) {
    PlaceAddedRow();
    Touch();
    // An index past the end removes nothing, but the list is still marked.
    if (index < items_.size())
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
}

void ListView::Clear() {
    Touch();
    items_.clear();
    // Clear removes every row, so no placement stays pending.
    placeLast_ = false;
    sorted_ = false;
    sortKey_ = 0;
    sortOrder_ = 0;
}

ListItem& ListView::Item(size_t index) {
    PlaceAddedRow();
    // The list is marked on access, because the returned row may be changed at any later time.
    Touch();
    return items_.at(index);
}

const ListItem& ListView::Item(size_t index) const {
    PlaceAddedRow();
    return items_.at(index);
}

const std::vector<ListItem>& ListView::Items() const {
    PlaceAddedRow();
    return items_;
}

uint64_t ListView::Revision() const {
    // A pending placement is done first, so the revision a reader gets already counts that move.
    PlaceAddedRow();
    return revision_;
}

void ListView::Touch() const {
    ++revision_;
    Changed();
}

void ListView::UserCheck(size_t index, bool checked) {
    ListItem& item = Item(index);
    // Going through Item marks the list; ItemCheck follows only this user path.
    item.Checked = checked;
    if (ItemCheck)
        ItemCheck(item);
}

} // namespace ui
