/*
 * Checks that EscapeForTerminal makes control characters, backslashes and malformed UTF-8 visible,
 * and leaves printable text alone. One table holds inputs that must change, one list holds inputs
 * that must come back byte for byte.
 */
#include "platform/text/TerminalText.h"

#include <gtest/gtest.h>

#include <string>

namespace Engine {
namespace {

using namespace std::string_literals;

TEST(TerminalText, ControlsAndBrokenBytesAreShownNotObeyed) {
    struct Case {
        // A std::string, not a char pointer, so that the case with the s suffix keeps its embedded
        // NUL and the text after it.
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"Bob\nframe 9  death  actor 2", "Bob\\nframe 9  death  actor 2"},  // a forged line
        {"a\rb\tc", "a\\rb\\tc"},
        {"\x1b[31mred\x1b[0m", "\\x1b[31mred\\x1b[0m"},                    // colours
        {"nul\0byte"s, "nul\\x00byte"},
        {"bell\a back\b del\x7f", "bell\\x07 back\\x08 del\\x7f"},
        {"csi\xC2\x9B" "2J nel\xC2\x85", "csi\\u009b2J nel\\u0085"},        // C1 controls
        {"bad\xFF\xC3", "bad\xEF\xBF\xBD\xEF\xBF\xBD"},                    // not UTF-8
        {"back\\slash\\n", "back\\\\slash\\\\n"},                            // no look-alike escapes
    };
    for (const Case& c : cases) EXPECT_EQ(EscapeForTerminal(c.text), c.shown) << c.shown;
}

// U+00A0 lies just past the C1 range, and a U+FFFD already in the text is an ordinary character;
// both pass through.
TEST(TerminalText, PrintableTextOfAnyScriptIsUnchanged) {
    for (const char* text : {"", "Player42", "Zoë & \"Ana\" <x>",
                             "\xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80", "\xC2\xA0nbsp \xEF\xBF\xBD"})
        EXPECT_EQ(EscapeForTerminal(text), text);
}

}  // namespace
}  // namespace Engine
