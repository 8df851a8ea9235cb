// The fixed texts of the match window and the plain form of a peer's text.
#include <gtest/gtest.h>

#include <string>

#include "ui/MatchTexts.h"
#include "ui/PeerText.h"

namespace {

TEST(MatchTextsTest, TheClockCountsDownToDaybreak) {
    const struct {
        int elapsed;
        const char* text;
    } cases[] = {{0, "03:30"},   {1, "03:29"},   {30, "03:00"},       {150, "01:00"},      {151, "00:59"},
                 {201, "00:09"}, {209, "00:01"}, {210, "Day  Break"}, {211, "Day  Break"}, {400, "Day  Break"}};
    for (const auto& c : cases) EXPECT_EQ(MatchTexts::Clock(c.elapsed), c.text) << c.elapsed;
}

TEST(MatchTextsTest, CountsAndNotices) {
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

TEST(PeerTextTest, ControlCharactersAndBrokenBytesBecomeReplacements) {
    EXPECT_EQ(PeerText::Plain("Zoë {0} %s <b>"), "Zoë {0} %s <b>");  // nothing is a format or markup
    EXPECT_EQ(PeerText::Plain("a\nb\tc\x1b[31m"), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD" "c\xEF\xBF\xBD[31m");
    EXPECT_EQ(PeerText::Plain("x\xC3"), "x\xEF\xBF\xBD");
    EXPECT_EQ(PeerText::Plain("\xC2\x85"), "\xEF\xBF\xBD");  // a control character above ASCII
}

}  // namespace
