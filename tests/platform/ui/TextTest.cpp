/*
 * Checks how text is broken into lines, measured, fitted and drawn, taking the expected text
 * widths and line heights from the default font itself instead of fixed numbers. The first test
 * calls the layout builder directly, while the others put a Text on the fixture's canvas, so that
 * the width to wrap at comes from its rectangle. Sizes stay in canvas units up to the draw list,
 * which multiplies them by the canvas scale factor.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDrawList.h"
#include "platform/text/Utf8.h"

namespace Engine {
namespace {

std::vector<std::string> LinesOf(const TextLayout& layout) {
    std::vector<std::string> out;
    for (const auto& l : layout.lines) out.push_back(l.text);
    return out;
}

TEST(TextLayout, BreaksLinesWhereTheWindowWould) {
    const Font& font = *Font::Default();
    const float size = 20;
    // Measures with the same size and style as the Build call below, so a limit made from it sits
    // just beside a break whatever the font's advances are.
    auto w = [&](std::string_view s) { return font.MeasureWidth(s, size, FontStyle::Normal); };
    struct Case {
        std::string text;
        float wrap;
        std::vector<std::string> lines;
    };
    const std::string zh = "\xE4\xBD\xA0\xE5\xA5\xBD\xE4\xB8\x96\xE7\x95\x8C";  // four CJK characters
    // The exact width of a text still fits on one line, so the limit is inclusive. A final newline
    // opens an empty third line, and ten W's at a limit of four and a bit fall into 4, 4 and 2.
    const Case cases[] = {
        {"Hold on till dawn", w("Hold on till") + 1, {"Hold on till", "dawn"}},
        {"Hold on till dawn", w("Hold on till dawn"), {"Hold on till dawn"}},
        {"a\nb\n", 1000, {"a", "b", ""}},
        {"Player7:  hi", w("Player7:") + 1, {"Player7:", "hi"}},  // spaces at the break go
        {zh, w("\xE4\xBD\xA0\xE5\xA5\xBD") + 1, {"\xE4\xBD\xA0\xE5\xA5\xBD", "\xE4\xB8\x96\xE7\x95\x8C"}},
        {"WWWWWWWWWW", w("WWWW") + 0.5f, {"WWWW", "WWWW", "WW"}},  // a long word is cut by characters
        {"x", 0, {"x"}},                                           // at least one character per line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const TextLayout layout = TextLayout::Build(font, c.text, size, FontStyle::Normal, 1.0f, c.wrap);
        EXPECT_EQ(LinesOf(layout), c.lines);
        for (const auto& line : layout.lines) {
            EXPECT_FLOAT_EQ(line.width, w(line.text));
            // A lone character may be wider than the limit, as "x" is at limit 0. Code points are
            // counted because one CJK character is three bytes.
            if (CountCodePoints(line.text) > 1) {
                EXPECT_LE(line.width, c.wrap);
            }
        }
        // Empty lines count too: "a\nb\n" is three line heights tall.
        EXPECT_FLOAT_EQ(layout.height,
                        static_cast<float>(c.lines.size()) * font.LineHeight(size, FontStyle::Normal));
    }
}

using TextWidget = UiFixture;

TEST_F(TextWidget, PreferredSizeIsMeasuredWithTheRealFont) {
    auto& text = Place("Label", {0, 0, 100, 30}).gameObject().AddComponent<Text>();
    text.SetFontSize(24);
    text.SetText("Night Falls");
    const Font& font = *Font::Default();
    EXPECT_FLOAT_EQ(text.preferredWidth(), font.MeasureWidth("Night Falls", 24, FontStyle::Normal));
    text.SetFontStyle(FontStyle::Bold);
    // The preferred width is that of the whole text on one line, although the rectangle is 100
    // wide and the height wraps at it.
    EXPECT_FLOAT_EQ(text.preferredWidth(), font.MeasureWidth("Night Falls", 24, FontStyle::Bold));
    // Wrapped at 100 units the text takes two lines.
    EXPECT_FLOAT_EQ(text.preferredHeight(), 2 * font.LineHeight(24, FontStyle::Bold));
    text.SetWrap(false);
    EXPECT_FLOAT_EQ(text.preferredHeight(), font.LineHeight(24, FontStyle::Bold));

    text.SetText("ok \xC3(");  // a malformed sequence from outside is repaired when set
    // 0xC3 opens a two-byte sequence, but "(" cannot continue it. Just the stray byte becomes
    // U+FFFD and the parenthesis is kept.
    EXPECT_EQ(text.text(), "ok \xEF\xBF\xBD(");
    text.SetFontSize(-3);
    EXPECT_EQ(text.fontSize(), 1);
}

TEST_F(TextWidget, FitterFollowsTheTextOnRebuild) {
    RectTransform& line = Place("Line", {0, 0, 120, 10});
    auto& text = line.gameObject().AddComponent<Text>();
    auto& fitter = line.gameObject().AddComponent<ContentSizeFitter>();
    fitter.SetVerticalFit(FitMode::PreferredSize);
    text.SetText("Player7: a message long enough to wrap over a few lines");
    // Setting the text does not resize the rectangle by itself; the height stays 10 until the
    // rebuild.
    EXPECT_FLOAT_EQ(line.rect().height, 10);
    LayoutRebuilder::ForceRebuildLayoutImmediate(line);
    EXPECT_FLOAT_EQ(line.rect().height, text.preferredHeight());
    EXPECT_GT(text.Layout().lines.size(), 2u);
}

TEST_F(TextWidget, DrawnLinesAreAlignedInTheRectangle) {
    canvas.SetConstantScaleFactor(2.0f);
    auto& text = Place("Banner", {0, 0, 200, 100}).gameObject().AddComponent<Text>();
    text.SetFontSize(20);
    text.SetAlignment(TextAnchor::MiddleCenter);
    text.SetText("Dusk Falls");
    const auto items = UiDrawList::Build(world);
    ASSERT_EQ(items.size(), 1u);
    const UiDrawItem& item = items[0];
    EXPECT_EQ(item.kind, UiDrawKind::Text);
    EXPECT_FLOAT_EQ(item.fontSize, 40);  // screen pixels
    ASSERT_EQ(item.lines.size(), 1u);
    const float width = Font::Default()->MeasureWidth("Dusk Falls", 20, FontStyle::Normal);
    const float height = Font::Default()->LineHeight(20, FontStyle::Normal);
    EXPECT_NEAR(item.lines[0].width, 2 * width, 1e-3f);
    // The centre of the rectangle is (100, 50). The line starts half its width to the left and,
    // with y growing upwards, half its height above; both are then doubled by the scale factor.
    EXPECT_NEAR(item.lines[0].origin.x, 2 * (100 - width / 2), 1e-3f);
    EXPECT_NEAR(item.lines[0].origin.y, 2 * (50 + height / 2), 1e-3f);
}

}  // namespace
}  // namespace Engine
