/*
 * Builds, for one window, the list of texts its controls show, each paired with the key the
 * language file uses, the text the control holds now and a setter that writes back through the
 * control's own property. KeyedTexts walks the window's controls and picks a route by kind:
 * Caption for labels, buttons, frames and check boxes, a plain indexed key for option buttons and
 * menus, and Element for each tab and column header. Each setter captures a reference to a
 * property of a control, so a KeyedText is only usable while that window and its controls exist.
 * ChangeLanguage calls Set to apply a translation, and makeLocalizationFile reads Text to write
 * the file.
 */
#include "ControlKeys.h"

#include "Controls.h"
#include "Form.h"

namespace ControlKeys {

namespace {

// A window "Form1" with control "Lbl" gives "Form1_Lbl".
std::string Key(const ui::Form& window, const ui::Control& control) {
    return window.Name + "_" + control.Name;
}

std::string IndexedKey(const ui::Form& window, const ui::Control& control) {
    // A control outside an array has a negative Index and gets 0, so "Opt" on "Form1" gives
    // "Form1_Opt0".
    return Key(window, control) + std::to_string(control.Index < 0 ? 0 : control.Index);
}

// The text of a property, set through it so that the control counts as changed.
KeyedText Keyed(std::string key, std::string olderKey, ui::Property<std::string>& text) {
    // The setter holds a reference to the property, not a copy, and assigns through it, so the
    // control sees the change.
    return {std::move(key), std::move(olderKey), text.Get(),
            [&text](const std::string& value) { text = value; }};
}

// A caption of a kind that has no index outside a control array.
KeyedText Caption(const ui::Form& window, const ui::Control& control,
                  ui::Property<std::string>& text) {
    // Index -1 gives "Form1_Lbl" with no older key; index 0 gives "Form1_Lbl0" with older key
    // "Form1_Lbl"; index 2 gives "Form1_Lbl2" with none.
    if (control.Index < 0)
        return Keyed(Key(window, control), {}, text);
    return Keyed(IndexedKey(window, control), control.Index == 0 ? Key(window, control) : "", text);
}

// One text of a list property: a tab's caption or a column header's text.
template <class T, class Text>
KeyedText Element(std::string key, ui::Property<std::vector<T>>& list, size_t index, Text text) {
    // The index and accessor are captured by value; Change edits the list in place so the whole
    // property counts as changed, and the accessor picks the string inside the element.
    return {std::move(key),
            {},
            text(list.Get()[index]),
            [&list, index, text](const std::string& value) {
                list.Change([&](std::vector<T>& elements) { text(elements[index]) = value; });
            }};
}

} // namespace

// A control of any other kind contributes no entry.
std::vector<KeyedText> KeyedTexts(ui::Form& window) {
    std::vector<KeyedText> texts;
    for (ui::Control* control : window.Controls()) {
        if (auto* label = dynamic_cast<ui::Label*>(control))
            texts.push_back(Caption(window, *control, label->Caption));
        else if (auto* button = dynamic_cast<ui::Button*>(control))
            texts.push_back(Caption(window, *control, button->Caption));
        else if (auto* frame = dynamic_cast<ui::Frame*>(control))
            texts.push_back(Caption(window, *control, frame->Caption));
        else if (auto* check = dynamic_cast<ui::CheckBox*>(control))
            texts.push_back(Caption(window, *control, check->Caption));
        else if (auto* option = dynamic_cast<ui::OptionButton*>(control))
            texts.push_back(Keyed(IndexedKey(window, *control), {}, option->Caption));
        else if (auto* menu = dynamic_cast<ui::Menu*>(control))
            texts.push_back(Keyed(IndexedKey(window, *control), {}, menu->Caption));
        else if (auto* tabs = dynamic_cast<ui::TabStrip*>(control)) {
            // Tabs are numbered from 1, so the third tab of "Tabs1" on "Form1" is keyed
            // "Form1_Tabs1_TABS3".
            for (size_t tab = 0; tab < tabs->Tabs.Get().size(); ++tab)
                texts.push_back(Element(
                    Key(window, *control) + "_TABS" + std::to_string(tab + 1), tabs->Tabs, tab,
                    [](auto& caption) -> auto& { return caption; }));
        } else if (auto* list = dynamic_cast<ui::ListView*>(control)) {
            // Columns are numbered from 1 as well: the first header's text is keyed "..._COL1".
            for (size_t column = 0; column < list->ColumnHeaders.Get().size(); ++column)
                texts.push_back(Element(
                    Key(window, *control) + "_COL" + std::to_string(column + 1),
                    list->ColumnHeaders, column,
                    [](auto& header) -> auto& { return header.Text; }));
        }
    }
    return texts;
}

} // namespace ControlKeys
