/*
 * Keeps the edited text as code points, so the caret and the limit count characters, with a UTF-8
 * copy for callers and widgets. Text from code and from typing is cleaned first, and every change
 * ends in Apply, which enforces the limit, clamps the caret, refreshes the widgets and then
 * notifies. The event system holds the focus; typing and keys do nothing without it.
 */
#include "platform/ui/InputField.h"

#include <algorithm>

#include "platform/core/World.h"
#include "platform/ui/EventSystem.h"
#include "platform/text/Utf8.h"

namespace Engine {

namespace {

// Drops characters below U+0020 and U+007F, so "a\tb\n" becomes "ab".
std::u32string Clean(std::string_view utf8) {
    std::u32string out;
    for (char32_t cp : DecodeUtf8(utf8))
        if (cp >= 0x20 && cp != 0x7F) out.push_back(cp);
    return out;
}

}  // namespace

void InputField::SetText(std::string_view text) { Apply(Clean(text), true); }

void InputField::SetTextWithoutNotify(std::string_view text) { Apply(Clean(text), false); }

void InputField::SetCharacterLimit(int limit) {
    characterLimit_ = std::max(0, limit);
    Apply(chars_, true);
}

// Stores the new text and updates the widgets before the callback, so a handler already sees the
// final state. A limit of 0 means none. Callers move the caret first; here it is only pulled back
// inside the text.
void InputField::Apply(std::u32string chars, bool notify) {
    if (characterLimit_ > 0 && chars.size() > static_cast<std::size_t>(characterLimit_))
        chars.resize(characterLimit_);
    caret_ = std::clamp(caret_, 0, static_cast<int>(chars.size()));
    // Compared before the move below empties the argument.
    const bool changed = chars != chars_;
    chars_ = std::move(chars);
    text_ = EncodeUtf8(chars_);
    Refresh();
    if (changed && notify) {
        World::Scope scope(world());
        onValueChanged.Invoke(text_);
    }
}

void InputField::SetTextComponent(Text* text) {
    textComponent_ = Ref<Text>(text);
    Refresh();
}

void InputField::SetPlaceholder(Graphic* placeholder) {
    placeholder_ = Ref<Graphic>(placeholder);
    Refresh();
}

void InputField::Refresh() {
    if (Text* t = textComponent_.Get()) t->SetText(text_);
    if (Graphic* p = placeholder_.Get()) p->SetEnabled(text_.empty());
}

bool InputField::isFocused() const { return world().Local<EventSystem>().focused() == this; }

void InputField::ActivateInputField() {
    if (!IsInteractable() || isFocused()) return;
    world().Local<EventSystem>().SetFocus(this);
    // Escape puts this text back. It is taken after the focus call, so it includes any change made
    // while the focus moved.
    textAtActivation_ = text_;
    caret_ = static_cast<int>(chars_.size());
}

void InputField::DeactivateInputField() {
    if (isFocused()) world().Local<EventSystem>().SetFocus(nullptr);
}

void InputField::EndEdit() {
    World::Scope scope(world());
    onEndEdit.Invoke(text_);
}

void InputField::Type(std::string_view utf8) {
    if (!isFocused()) return;
    std::u32string typed = Clean(utf8);
    if (characterLimit_ > 0) {
        // With a limit of 10 and 8 characters present, room is 2 and five typed characters lose
        // their last three. Cutting here, not in Apply, matters when the caret is inside the text:
        // Apply would cut the old characters at the end instead.
        const std::size_t room =
            static_cast<std::size_t>(characterLimit_) - std::min<std::size_t>(chars_.size(), characterLimit_);
        if (typed.size() > room) typed.resize(room);
    }
    if (typed.empty()) return;
    std::u32string next = chars_;
    next.insert(static_cast<std::size_t>(caret_), typed);
    caret_ += static_cast<int>(typed.size());
    Apply(std::move(next), true);
}

// An editing key counts as used even when it changes nothing, such as Backspace at the start.
bool InputField::HandleKey(KeyCode key) {
    if (!isFocused()) return false;
    const int size = static_cast<int>(chars_.size());
    switch (key) {
        case KeyCode::Return:
        case KeyCode::KeypadEnter: {
            // An onSubmit handler may destroy this field, so the reference is checked before the
            // field is touched again.
            const Ref<InputField> self(this);
            {
                World::Scope scope(world());
                onSubmit.Invoke(text_);
            }
            if (self) DeactivateInputField();
            return true;
        }
        case KeyCode::Escape:
            // Restored before the focus is dropped, so onEndEdit reports the old text. Going
            // through Apply keeps the present limit in force.
            Apply(DecodeUtf8(textAtActivation_), true);
            DeactivateInputField();
            return true;
        case KeyCode::Backspace:
            if (caret_ > 0) {
                std::u32string next = chars_;
                // In "abc" with the caret at 2, the caret drops to 1 and "b" goes.
                next.erase(static_cast<std::size_t>(--caret_), 1);
                Apply(std::move(next), true);
            }
            return true;
        case KeyCode::Delete:
            if (caret_ < size) {
                std::u32string next = chars_;
                next.erase(static_cast<std::size_t>(caret_), 1);
                Apply(std::move(next), true);
            }
            return true;
        case KeyCode::LeftArrow:
            caret_ = std::max(0, caret_ - 1);
            return true;
        case KeyCode::RightArrow:
            caret_ = std::min(size, caret_ + 1);
            return true;
        case KeyCode::Home:
            caret_ = 0;
            return true;
        case KeyCode::End:
            caret_ = size;
            return true;
        default:
            return false;
    }
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    // Switched off, the edit ends as usual; being destroyed, it ends without calling back.
    if (isFocused()) world().Local<EventSystem>().SetFocus(nullptr, !destroyRequested());
}

}  // namespace Engine
