/*
 * Turns arbitrary text into printable text: each code point is decoded, then written as a short
 * escape, a hex escape or its own UTF-8 bytes.
 */
#include "platform/text/TerminalText.h"

#include <cstdio>

#include "platform/text/Utf8.h"

namespace Engine {

namespace {

void AppendHex(std::string& out, const char* format, char32_t codePoint) {
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, format, static_cast<unsigned>(codePoint));
    out += escaped;
}

}  // namespace

std::string EscapeForTerminal(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const char32_t c = DecodeUtf8At(text, pos);
        switch (c) {
            case U'\n': out += "\\n"; continue;
            case U'\r': out += "\\r"; continue;
            case U'\t': out += "\\t"; continue;
            // The backslash is escaped too, so a typed \n and a real newline stay distinguishable.
            case U'\\': out += "\\\\"; continue;
            default: break;
        }
        if (c < 0x20 || c == 0x7F)
            AppendHex(out, "\\x%02x", c);
        else if (c >= 0x80 && c <= 0x9F)
            AppendHex(out, "\\u%04x", c);
        else
            AppendUtf8(out, c);
    }
    return out;
}

}  // namespace Engine
