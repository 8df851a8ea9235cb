// The fixed texts of the match window and the plain form of a peer's text.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "content/LanguageFiles.h"
#include "platform/core/World.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiQuery.h"
#include "profile/LabelLocal.h"
#include "profile/LanguageSetting.h"
#include "tests/ui/CaptionFit.h"
#include "ui/HudCanvas.h"
#include "ui/MatchTexts.h"
#include "ui/MatchWindowLayout.h"
#include "ui/PeerText.h"

namespace {

// A world with the game's language files, English shown.
class MatchTextsTest : public ::testing::Test {
protected:
    MatchTextsTest() : scope(world) {
        world.log().SetEnabled(false);
        RegisterLanguageFiles(world);
    }
    Engine::World world;
    Engine::World::Scope scope;
};

TEST_F(MatchTextsTest, TheClockCountsDownToDaybreak) {
    const struct {
        int elapsed;
        const char* text;
    } cases[] = {{0, "03:30"},   {1, "03:29"},   {30, "03:00"},       {150, "01:00"},      {151, "00:59"},
                 {201, "00:09"}, {209, "00:01"}, {210, "Day  Break"}, {211, "Day  Break"}, {400, "Day  Break"}};
    for (const auto& c : cases) EXPECT_EQ(MatchTexts::Clock(c.elapsed), c.text) << c.elapsed;
}

TEST_F(MatchTextsTest, CountsAndNotices) {
    EXPECT_EQ(MatchTexts::PlayerCount(3), "3/15");
    EXPECT_EQ(MatchTexts::Survivors(0), "Survival: 0");
    EXPECT_FALSE(MatchTexts::Notice(ZuzidUrozState::None));
    EXPECT_FALSE(MatchTexts::Notice(static_cast<ZuzidUrozState>(9)));
    // The key's release keeps the banner of the night.
    EXPECT_FALSE(MatchTexts::Notice(ZuzidUrozState::ReleaseKey)->banner);
    EXPECT_EQ(MatchTexts::Notice(ZuzidUrozState::Gamestart)->ghost, "Waiting for dark");
    EXPECT_FALSE(MatchTexts::PropDescription(PropType::WindChime));
    EXPECT_EQ(MatchTexts::PropName(PropType::Camera), "Camera");
    EXPECT_EQ(MatchTexts::PropName(PropType::None), "");
}

// Every caption of the match screen (the window and the chat panel) is translated and fits its place
// in every language; the texts written at run time (English in every language) fit their boxes, wrapped.
TEST_F(MatchTextsTest, EveryTextOfTheMatchScreenFitsInEveryLanguage) {
    // Every panel open, so that each caption starts; the window, which would hide some again, is off.
    MatchWindowLayout::Create(world).SetEnabled(false);
    HudCanvas::Create(world);
    const std::vector<LabelLocal*> labels = world.FindObjectsOfType<LabelLocal>(true);
    for (LabelLocal* label : labels)
        for (Engine::Transform* t = &label->transform(); t; t = t->parent()) t->gameObject().SetActive(true);
    world.Step(1.0f / 60.0f);
    for (const LabelLocal* label : labels) ASSERT_NE(label->label.Get(), nullptr) << label->key;
    std::set<std::string> keys;
    for (const LabelLocal* label : labels) keys.insert(label->key);
    for (const char* key : {"Match_Waiting", "Match_LeaveQuestion", "Match_Victory", "Match_Died", "Chat_Send"})
        EXPECT_TRUE(keys.count(key)) << key;

    using Texts = std::function<std::vector<std::string>()>;
    const std::vector<std::pair<const char*, Texts>> written = {
        {"GhostModeWindow/Game/SurvivorNum", [] { return std::vector{MatchTexts::Survivors(15)}; }},
        {"GhostModeWindow/Game/LeftTimeNode/LeftTime", [] { return std::vector{MatchTexts::Clock(210)}; }},
        {"GhostModeWindow/Game/DayTimeTips",
         [] {
             std::vector<std::string> out;
             for (auto state : {ZuzidUrozState::Gamestart, ZuzidUrozState::ReleaseGhost, ZuzidUrozState::DayBreak})
                 out.push_back(*MatchTexts::Notice(state)->banner);
             return out;
         }},
        {"GhostModeWindow/Game/TimeTips",
         [] {
             std::vector<std::string> out;
             for (auto state : {ZuzidUrozState::Gamestart, ZuzidUrozState::ReleaseGhost, ZuzidUrozState::ReleaseKey,
                                ZuzidUrozState::DayBreak}) {
                 out.push_back(MatchTexts::Notice(state)->human);
                 out.push_back(MatchTexts::Notice(state)->ghost);
             }
             return out;
         }},
        {"GhostModeWindow/Game/PropPanel/PropDetail",
         [] {
             std::vector<std::string> out;
             for (auto kind : {PropType::Cross, PropType::Candle, PropType::Camera, PropType::Key})
                 out.push_back(*MatchTexts::PropDescription(kind));
             return out;
         }},
    };
    ExpectEveryCaptionFitsInEveryLanguage(labels);
    // The run-time texts are English in every language, so one look at them serves.
    const Engine::UiQuery ui(world);
    for (const auto& [path, texts] : written) {
        Engine::Text* widget = ui.Get<Engine::Text>(path);
        ASSERT_NE(widget, nullptr) << path;
        for (const std::string& shown : texts()) {
            EXPECT_NE(shown.find_first_not_of("_"), std::string::npos);
            EXPECT_EQ(shown.find("Match_"), std::string::npos) << "untranslated";
            widget->SetText(shown);
            EXPECT_LE(widget->preferredHeight(), widget->rectTransform().size().y) << path << ": " << shown;
        }
    }
}

TEST(PeerTextTest, ControlCharactersAndBrokenBytesBecomeReplacements) {
    EXPECT_EQ(PeerText::Plain("Zoë {0} %s <b>"), "Zoë {0} %s <b>");  // nothing is a format or markup
    EXPECT_EQ(PeerText::Plain("a\nb\tc\x1b[31m"), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD" "c\xEF\xBF\xBD[31m");
    EXPECT_EQ(PeerText::Plain("x\xC3"), "x\xEF\xBF\xBD");
    EXPECT_EQ(PeerText::Plain("\xC2\x85"), "\xEF\xBF\xBD");  // a control character above ASCII
}

}  // namespace
