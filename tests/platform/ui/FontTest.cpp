/*
 * Compares the widths and line metrics that Font reports with figures worked out separately,
 * chiefly by StbWidth, which sums raw stb_truetype advances. The tests go from plain and mixed
 * scripts through styles, rounding and malformed UTF-8 to fonts whose files cannot be loaded, and
 * end with several threads measuring on one font. The two font files named below must be
 * installed, since the expected widths are read from them.
 */
#include "platform/ui/Font.h"

#include <gtest/gtest.h>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include <fstream>
#include <map>
#include <thread>
#include <vector>

#include "platform/core/World.h"
#include "platform/text/Utf8.h"
#include "tests/support/common/LogCapture.h"

namespace Engine {
namespace {

const char* const kRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kCjk = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// Width as Dear ImGui's default font loader computes it for a font loaded at `size` pixels:
// stb_truetype's pixel-height scale times the unhinted advance, summed per character.
float StbWidth(const char* path, int faceIndex, std::u32string_view text, float size) {
    // Keeps each file's bytes for the whole run, so a font is read once. The map has no lock; the
    // threaded test calls this function only after its threads have joined.
    static std::map<std::string, std::vector<unsigned char>> files;
    auto& data = files[path];
    if (data.empty()) {
        // Opening at the end makes tellg give the file's size; the read then has to seek back to
        // the start.
        std::ifstream in(path, std::ios::binary | std::ios::ate);
        data.resize(static_cast<std::size_t>(in.tellg()));
        in.seekg(0);
        in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()));
    }
    stbtt_fontinfo info;
    // The offset picks one face out of a collection file such as the .ttc. A failed load gives -1,
    // which no real width matches.
    if (!stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), faceIndex))) return -1;
    // The scale is the pixel size divided by ascent minus descent in font units, so size means the
    // full height of the face and not the em square.
    const float scale = stbtt_ScaleForPixelHeight(&info, size);
    float width = 0;
    for (char32_t cp : text) {
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&info, static_cast<int>(cp), &advance, &bearing);
        width += scale * static_cast<float>(advance);
    }
    return width;
}

TEST(Font, WidthsMatchTheWindowsFontLoader) {
    const auto font = Font::Default();
    struct Case {
        std::string text;
        const char* file;
        int face;
    };
    // The Chinese and Korean cases are computed from the CJK file alone, so they match only if
    // Font takes each of those characters from its fallback.
    const Case cases[] = {
        {"Dusk Falls", kRegular, 0},
        {"Survival: 12", kRegular, 0},
        {"\xE4\xB8\xAD\xE6\x96\x87\xE6\xB5\x8B\xE8\xAF\x95", kCjk, 0},  // four CJK characters
        {"\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4", kCjk, 0},              // Korean
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        for (float size : {14.0f, 24.0f, 37.0f}) {
            const float expected = StbWidth(c.file, c.face, DecodeUtf8(c.text), size);
            // The tolerance is relative: a width of 200 pixels may be off by 0.2.
            EXPECT_NEAR(font->MeasureWidth(c.text, size, FontStyle::Normal), expected, 1e-3f * expected);
        }
    }
}

TEST(Font, MixedTextTakesCjkGlyphsFromTheFallback) {
    const auto font = Font::Default();
    const std::string latin = "Player7: ", cjk = "\xE4\xBD\xA0\xE5\xA5\xBD";  // "你好"
    // The width of a mixed string is the sum of its parts, so changing face in the middle adds or
    // removes nothing.
    EXPECT_FLOAT_EQ(
        font->MeasureWidth(latin + cjk, 20, FontStyle::Normal),
        font->MeasureWidth(latin, 20, FontStyle::Normal) + font->MeasureWidth(cjk, 20, FontStyle::Normal));
    EXPECT_EQ(font->FaceFor(U'\u4F60', FontStyle::Normal)->path(), kCjk);
    EXPECT_EQ(font->FaceFor(U'P', FontStyle::Normal)->path(), kRegular);
    // A CJK character is about square; a Latin letter is narrower.
    const float wide = font->Advance(U'\u4F60', 20, FontStyle::Normal);
    // At size 20 the character must be between 16 and 24 pixels wide.
    EXPECT_GT(wide, 0.8f * 20);
    EXPECT_LT(wide, 1.2f * 20);
    EXPECT_LT(font->Advance(U'i', 20, FontStyle::Normal), 0.5f * wide);
}

TEST(Font, BoldIsWiderAndSizeScalesLinearly) {
    const auto font = Font::Default();
    const std::string text = "Camera: Take picture of ghosts";
    const float regular = font->MeasureWidth(text, 20, FontStyle::Normal);
    EXPECT_GT(font->MeasureWidth(text, 20, FontStyle::Bold), regular * 1.05f);
    // Italic keeps the advances of the upright face; only bold changes the width.
    EXPECT_FLOAT_EQ(font->MeasureWidth(text, 20, FontStyle::Italic), regular);
    EXPECT_NEAR(font->MeasureWidth(text, 40, FontStyle::Normal), 2 * regular, 1e-3f);
    EXPECT_NEAR(font->MeasureWidth(text, 10, FontStyle::Normal), regular / 2, 1e-3f);
    // The pixel size already spans ascent to descent, so without a line gap the line height is the
    // size itself.
    EXPECT_NEAR(font->LineHeight(30, FontStyle::Normal), 30.0f, 0.5f);  // DejaVu has no line gap
    EXPECT_GT(font->Ascent(30, FontStyle::Normal), 20.0f);
}

TEST(Font, WholeWidthRoundsEachAdvance) {
    const auto font = Font::Default();
    // Rounding each advance differs from rounding the total: three advances of 4.4 give 4 + 4 + 4
    // = 12, while their sum of 13.2 would round to 13.
    int expected = 0;
    for (char c : std::string("Find the key"))
        expected += static_cast<int>(std::lround(font->Advance(c, 17, FontStyle::Normal)));
    EXPECT_EQ(font->MeasureWholeWidth("Find the key", 17, FontStyle::Normal), expected);
}

TEST(Font, InvalidUtf8AndUnknownCharactersMeasureAsReplacement) {
    const auto font = Font::Default();
    const float replacement = font->Advance(kReplacementCharacter, 20, FontStyle::Normal);
    // Without this check the comparisons below would also hold if everything measured zero.
    EXPECT_GT(replacement, 0);
    // 0xFF can never occur in UTF-8 and 0xC3 lacks its second byte, so each counts as one
    // replacement.
    EXPECT_FLOAT_EQ(font->MeasureWidth("\xFF\xC3", 20, FontStyle::Normal), 2 * replacement);
    // The first two bytes of a three-byte character are one cut-off sequence and give one
    // replacement, not two.
    EXPECT_FLOAT_EQ(font->MeasureWidth("\xE4\xB8", 20, FontStyle::Normal), replacement);
    EXPECT_FLOAT_EQ(font->Advance(0x10FFFD, 20, FontStyle::Normal), replacement);  // private use, no glyph
    EXPECT_EQ(font->MeasureWidth("", 20, FontStyle::Normal), 0);
    // Line breaks take no width, unlike other characters without a glyph, which measure as the
    // replacement.
    EXPECT_EQ(font->MeasureWidth("\n\r", 20, FontStyle::Normal), 0);
    EXPECT_FLOAT_EQ(font->Advance('\t', 20, FontStyle::Normal),
                    4 * font->Advance(' ', 20, FontStyle::Normal));
}

TEST(Font, MissingFilesAreLoggedAndFallBack) {
    World world;
    TestSupport::LogCapture log(world.log());
    // Font's constructor is given no world, so its errors reach this log through the world made
    // current here.
    World::Scope scope(world);

    // Only the regular and bold paths are replaced. The fallbacks keep their defaults, from which
    // the CJK face comes.
    FontDesc onlyCjk;
    onlyCjk.regular.path = "/nonexistent/Regular.ttf";
    onlyCjk.bold.path = "/nonexistent/Bold.ttf";
    const Font cjkOnly(onlyCjk);
    EXPECT_EQ(log.TextsAt(LogLevel::Error).size(), 2u);
    EXPECT_NE(log.TextsAt(LogLevel::Error).front().find("/nonexistent/Regular.ttf"), std::string::npos);
    // The fallback file draws everything it has.
    EXPECT_NEAR(cjkOnly.MeasureWidth("abc", 20, FontStyle::Bold), StbWidth(kCjk, 0, U"abc", 20), 1e-3f);

    FontDesc nothing;
    nothing.regular.path = "/nonexistent/A.ttf";
    nothing.bold.path = "";
    nothing.fallbacks = {{"/nonexistent/B.ttc", 0}};
    // Drops the two errors of the first font, so that the next count belongs to the second one
    // alone.
    log.Clear();
    const Font none(nothing);
    EXPECT_EQ(log.TextsAt(LogLevel::Error).size(), 2u);
    EXPECT_TRUE(none.faces().empty());
    // Without any face, a Latin letter counts as half the size and a CJK character as the full
    // size: two letters at 20 give 2 * 10, and one CJK character gives 20.
    EXPECT_FLOAT_EQ(none.MeasureWidth("ab", 20, FontStyle::Normal), 20.0f);
    EXPECT_FLOAT_EQ(none.MeasureWidth("\xE4\xB8\xAD", 20, FontStyle::Normal), 20.0f);
    EXPECT_FLOAT_EQ(none.LineHeight(20, FontStyle::Normal), 20.0f);
}

}  // namespace
}  // namespace Engine

namespace Engine {
namespace {

// Worlds may measure on threads of their own; the shared caches must give every thread the same
// widths as a lone measurement.
TEST(Font, MeasuresAlikeFromManyThreads) {
    const auto font = Font::Default();
    std::vector<std::string> texts;
    // The step of 97 is larger than the offset t, so no two texts share a character and each
    // thread asks for glyphs of its own. The highest code point is 0x4E00 + 97 * 199 + 3 = 0x996A.
    for (int t = 0; t < 4; ++t) {
        std::u32string s;
        for (int i = 0; i < 200; ++i)
            s.push_back(static_cast<char32_t>(0x4E00 + 97 * i + t));  // all in the CJK block
        texts.push_back(EncodeUtf8(s));
    }
    // Sized before the threads start: each one writes only its own element, and the vector never
    // reallocates under them.
    std::vector<float> widths(texts.size());
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < texts.size(); ++t)
        threads.emplace_back([&, t] {
            // Later rounds measure known characters again while other threads may still be adding
            // theirs.
            for (int round = 0; round < 20; ++round)
                widths[t] = font->MeasureWidth(texts[t], 16, FontStyle::Normal);
        });
    // The widths may be read only after the join.
    for (auto& th : threads) th.join();
    for (std::size_t t = 0; t < texts.size(); ++t)
        EXPECT_FLOAT_EQ(widths[t], StbWidth(kCjk, 0, DecodeUtf8(texts[t]), 16));
}

}  // namespace
}  // namespace Engine
