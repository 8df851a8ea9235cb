/*
 * Exercises the conversion between UTF-8 bytes and code points, together with validation, counting
 * and repair. Each malformed input goes through DecodeUtf8, IsValidUtf8 and SanitizeUtf8 in turn,
 * so the three have to agree on what is broken. Encoding is tested from the other side, with
 * values that are not characters.
 */
#include "platform/text/Utf8.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

// The first text has one character of each encoded length, from one to four bytes.
TEST(Utf8, DecodesWellFormedText) {
    EXPECT_EQ(DecodeUtf8("A\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80"),
              (std::u32string{U'A', 0xE9, 0x4E2D, 0x1F600}));
    // EF BF BD is the proper encoding of U+FFFD, so a replacement character in the input does not
    // make it invalid.
    EXPECT_TRUE(IsValidUtf8("plain \xE4\xB8\xAD\xE6\x96\x87 \xEF\xBF\xBD"));
    EXPECT_EQ(CountCodePoints("a\xE4\xB8\xAD"), 2u);
}

TEST(Utf8, MalformedSequencesBecomeReplacementCharacters) {
    struct Case {
        const char* bytes;
        std::u32string expected;
    };
    // The number of replacements matters. A good start that is cut short counts once: F0 9F 98
    // gives one U+FFFD. Bytes that can't belong together count singly: A0 may not follow ED, so ED
    // A0 80 gives three.
    const Case cases[] = {
        {"\x80", U"\uFFFD"},                                // lone continuation byte
        {"a\xC3", U"a\uFFFD"},                              // truncated at the end
        {"\xC0\xAF", U"\uFFFD\uFFFD"},                      // overlong '/'
        {"\xE0\x80\xAF", U"\uFFFD\uFFFD\uFFFD"},            // overlong three-byte form
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},            // UTF-16 surrogate
        {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
        {"\xE4\xB8x", U"\uFFFDx"},                          // broken in the middle keeps the next character
        {"\xF0\x9F\x98", U"\uFFFD"},                        // three of four bytes
        {"\xFF\xFE", U"\uFFFD\uFFFD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
        EXPECT_EQ(DecodeUtf8(c.bytes), c.expected);
        EXPECT_FALSE(IsValidUtf8(c.bytes));
        // Repaired text must be valid and decode to the same characters as the broken input, so
        // repairing first never changes the decoded result.
        const std::string repaired = SanitizeUtf8(c.bytes);
        EXPECT_TRUE(IsValidUtf8(repaired));
        EXPECT_EQ(DecodeUtf8(repaired), c.expected);
    }
}

TEST(Utf8, EncodingRefusesWhatIsNotACharacter) {
    EXPECT_EQ(EncodeUtf8(U"\u00E9\u4E2D"), "\xC3\xA9\xE4\xB8\xAD");
    // A surrogate and the first value above U+10FFFF: each is written as U+FFFD, not dropped.
    EXPECT_EQ(EncodeUtf8(std::u32string{0xD800, 0x110000}), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(Utf8, ValidityCheckAcceptsWellFormedAndRefusesTheRest) {
    EXPECT_TRUE(IsValidUtf8("plain ascii"));
    EXPECT_TRUE(IsValidUtf8("\xE4\xBD\xA0\xE5\xA5\xBD"));      // 你好
    EXPECT_TRUE(IsValidUtf8("\xF0\x9F\x91\xBB"));              // a four-byte emoji
    EXPECT_FALSE(IsValidUtf8("\xC0\xAF"));                     // overlong
    EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));                 // surrogate
    EXPECT_FALSE(IsValidUtf8("\xF4\x90\x80\x80"));             // above U+10FFFF
    EXPECT_FALSE(IsValidUtf8("\xE4\xBD"));                     // cut short
}

}  // namespace

}  // namespace Engine
