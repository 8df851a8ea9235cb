/*
 * Types into a text field through UiQuery and the EventSystem, and checks the text, the focus and
 * the events that come out. Three listeners in the fixture record value changes, submits and ends
 * of edit in order, so a test can see which events fired and with what text. An edit begins when
 * typing focuses the field and ends by submit, Escape, a press elsewhere or hiding the field.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiQuery.h"
#include "platform/text/Utf8.h"

namespace Engine {
namespace {

class Inputs : public UiFixture {
protected:
    Inputs() {
        RectTransform& rt = Place("Input", {10, 10, 300, 40});
        rt.gameObject().AddComponent<Image>();
        field = &rt.gameObject().AddComponent<InputField>();
        shown = &Place("Text", {0, 0, 300, 40}, &rt).gameObject().AddComponent<Text>();
        hint = &Place("Placeholder", {0, 0, 300, 40}, &rt).gameObject().AddComponent<Text>();
        // The field writes its text into one component and switches the other on and off as the
        // hint, so both children must exist before they are linked here.
        field->SetTextComponent(shown);
        field->SetPlaceholder(hint);
        field->onValueChanged.AddListener([this](const std::string& t) { changes.push_back(t); });
        field->onSubmit.AddListener([this](const std::string& t) { submits.push_back(t); });
        field->onEndEdit.AddListener([this](const std::string& t) { ends.push_back(t); });
        // A target well away from the field, for presses that should take the focus from it.
        Place("Elsewhere", {500, 500, 50, 50}).gameObject().AddComponent<Image>();
    }

    InputField* field;
    Text* shown;
    Text* hint;
    std::vector<std::string> changes, submits, ends;
    UiQuery ui{world};
};

TEST_F(Inputs, TypingShowsTheTextAndSubmitEndsTheEdit) {
    EXPECT_TRUE(hint->enabled());
    EXPECT_TRUE(ui.Type("Canvas/Input", "hi "));
    EXPECT_TRUE(field->isFocused());
    EXPECT_TRUE(ui.Type("Canvas/Input", "\xE4\xBD\xA0"));
    EXPECT_EQ(field->text(), "hi \xE4\xBD\xA0");
    EXPECT_EQ(ui.TextOf("Canvas/Input/Text"), "hi \xE4\xBD\xA0");
    EXPECT_FALSE(hint->enabled());
    // There is one event for each Type call, not for each character, and it carries the whole text
    // so far.
    EXPECT_EQ(changes, (std::vector<std::string>{"hi ", "hi \xE4\xBD\xA0"}));

    EXPECT_TRUE(ui.Submit("Canvas/Input"));
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(submits, (std::vector<std::string>{"hi \xE4\xBD\xA0"}));
    // Submitting fires both events, each with the final text.
    EXPECT_EQ(ends, submits);
}

TEST_F(Inputs, CharacterLimitCountsCharactersAndCutsSetText) {
    field->SetCharacterLimit(5);
    ui.Type("Canvas/Input", "abc");
    ui.Type("Canvas/Input", "\xE4\xBD\xA0\xE5\xA5\xBD\xE4\xB8\x96");  // three CJK characters, two fit
    // The limit counts code points and not bytes: this text has 5 characters but 3 + 2 * 3 = 9
    // bytes.
    EXPECT_EQ(field->text(), "abc\xE4\xBD\xA0\xE5\xA5\xBD");
    EXPECT_EQ(CountCodePoints(field->text()), 5u);
    ui.Type("Canvas/Input", "x");
    EXPECT_EQ(changes.size(), 2u);  // a keystroke that does not fit changes nothing
    field->SetText("0123456789");
    EXPECT_EQ(field->text(), "01234");
    // Lowering the limit cuts the text already in the field at once.
    field->SetCharacterLimit(2);
    EXPECT_EQ(field->text(), "01");
}

TEST_F(Inputs, TypedTextIsCleaned) {
    ui.Type("Canvas/Input", "a\nb\tc\x01\xFF");
    // The line break, the tab and the control character are dropped, while the invalid byte
    // becomes U+FFFD, which is EF BF BD in UTF-8.
    EXPECT_EQ(field->text(), "abc\xEF\xBF\xBD");
    field->SetText("line\r\nbreak");
    EXPECT_EQ(field->text(), "linebreak");
}

TEST_F(Inputs, EditingKeysMoveTheCaret) {
    EventSystem& events = world.Local<EventSystem>();
    ui.Type("Canvas/Input", "abcd");
    EXPECT_TRUE(events.KeyDown(KeyCode::Backspace));
    // With the caret shown as a bar, the text goes from abc| to |abc, then |bc after Delete, b|c
    // after the arrow and bX|c after the input.
    events.KeyDown(KeyCode::Home);
    events.KeyDown(KeyCode::Delete);
    events.KeyDown(KeyCode::RightArrow);
    events.TextInput("X");
    EXPECT_EQ(field->text(), "bXc");
    EXPECT_EQ(field->caretPosition(), 2);
    EXPECT_FALSE(events.KeyDown(KeyCode::W));  // not an editing key: free for the controls
}

TEST_F(Inputs, EscapeRestoresAndPressingElsewhereEndsTheEdit) {
    field->SetText("Player1");
    ui.Type("Canvas/Input", "23");
    world.Local<EventSystem>().KeyDown(KeyCode::Escape);
    // Escape goes back to the text at the start of this edit, so "Player123" becomes "Player1" and
    // not an empty field.
    EXPECT_EQ(field->text(), "Player1");
    EXPECT_EQ(ends, (std::vector<std::string>{"Player1"}));
    EXPECT_TRUE(submits.empty());

    ui.Type("Canvas/Input", "!");
    ui.Press("Canvas/Elsewhere");
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends.back(), "Player1!");
    // With no field focused, the input is reported as unused.
    EXPECT_FALSE(world.Local<EventSystem>().TextInput("ignored"));
}

TEST_F(Inputs, AFieldThatCannotBePressedTakesNoText) {
    field->SetInteractable(false);
    EXPECT_FALSE(ui.Type("Canvas/Input", "x"));
    EXPECT_EQ(field->text(), "");
    field->SetInteractable(true);
    ui.Type("Canvas/Input", "x");
    field->gameObject().SetActive(false);  // hiding the field ends the edit
    EXPECT_FALSE(field->isFocused());
    // The single entry also shows that the refused typing above never began an edit.
    EXPECT_EQ(ends, (std::vector<std::string>{"x"}));
}

}  // namespace
}  // namespace Engine
