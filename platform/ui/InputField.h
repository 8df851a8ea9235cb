// A single-line text input. A press focuses it; while focused it takes the typed text and the
// editing keys that the event system routes to it. Enter submits and ends the edit, Escape puts
// back the text it had when the edit began and ends it; losing the focus ends it too.
// The text is valid UTF-8 without line breaks or control characters, at most `characterLimit`
// characters (code points) long when the limit is above 0, whether typed or set by code.
#pragma once

#include <string>

#include "platform/ui/KeyCode.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiEvent.h"

namespace Engine {

class InputField final : public Selectable {
public:
    explicit InputField(GameObject& owner) : Selectable(owner) {}

    const std::string& text() const { return text_; }
    // Replaces the text (cleaned and cut to the limit) and reports a change.
    void SetText(std::string_view text);
    void SetTextWithoutNotify(std::string_view text);
    int characterLimit() const { return characterLimit_; }
    void SetCharacterLimit(int limit);

    // The text widget that shows the text, and the one shown instead while it is empty.
    Text* textComponent() const { return textComponent_.Get(); }
    void SetTextComponent(Text* text);
    Graphic* placeholder() const { return placeholder_.Get(); }
    void SetPlaceholder(Graphic* placeholder);

    UiEvent<const std::string&> onValueChanged;
    UiEvent<const std::string&> onSubmit;   // Enter, before onEndEdit
    UiEvent<const std::string&> onEndEdit;  // every end of an edit, with the final text

    bool isFocused() const;
    void ActivateInputField();
    void DeactivateInputField();

    // In characters from the start; typed text goes there.
    int caretPosition() const { return caret_; }
    // Typed text, while focused: control characters are dropped and typing stops at the limit.
    void Type(std::string_view utf8);
    // An editing key, while focused; false when the field has no use for the key.
    bool HandleKey(KeyCode key);

    void OnDisable() override;

protected:
    void OnClick() override { ActivateInputField(); }

private:
    friend class EventSystem;
    // Called by the event system when the focus moves away.
    void EndEdit();
    void Apply(std::u32string chars, bool notify);
    void Refresh();

    std::u32string chars_;
    std::string text_;
    int characterLimit_ = 0;
    int caret_ = 0;
    std::string textAtActivation_;
    Ref<Text> textComponent_;
    Ref<Graphic> placeholder_;
};

}  // namespace Engine
