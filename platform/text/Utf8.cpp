/*
 * Converts between UTF-8 bytes and code points, with one decoder and one encoder doing the work
 * for the rest. Every reading loop hands its position to DecodeUtf8At, which advances it by at
 * least one byte, so the loops end on any input. Malformed bytes come out as U+FFFD, and repairing
 * is decoding followed by encoding.
 */
#include "platform/text/Utf8.h"

namespace Engine {

char32_t DecodeUtf8At(std::string_view text, std::size_t& pos) {
    // The caller guarantees pos < text.size(). The byte is unsigned so that values from 0x80 up
    // compare as positive.
    const auto b0 = static_cast<unsigned char>(text[pos++]);
    if (b0 < 0x80) return b0;
    int need = 0;
    char32_t cp = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    // The leads 0xC0 and 0xC1 could spell only code points below 0x80, overlong, so they fall
    // through to U+FFFD.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2;
        cp = b0 & 0x0F;
        if (b0 == 0xE0) lo = 0xA0;  // no overlong forms
        if (b0 == 0xED) hi = 0x9F;  // no surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3;
        cp = b0 & 0x07;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
    } else {
        return kReplacementCharacter;
    }
    for (int i = 0; i < need; ++i) {
        if (pos >= text.size()) return kReplacementCharacter;
        const auto b = static_cast<unsigned char>(text[pos]);
        // The offending byte stays unread: E2 82 41 gives U+FFFD, and the next call reads 'A'.
        if (b < lo || b > hi) return kReplacementCharacter;
        // E2 82 AC grows from 0x2 to 0x82 to 0x20AC, the euro sign.
        cp = (cp << 6) | (b & 0x3F);
        ++pos;
        // The narrowed range applies to the second byte alone.
        lo = 0x80;
        hi = 0xBF;
    }
    return cp;
}

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) out.push_back(DecodeUtf8At(text, pos));
    return out;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = kReplacementCharacter;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string EncodeUtf8(std::u32string_view codePoints) {
    std::string out;
    out.reserve(codePoints.size());
    for (char32_t cp : codePoints) AppendUtf8(out, cp);
    return out;
}

bool IsValidUtf8(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t start = pos;
        // A U+FFFD that is not the encoded character itself stands for a malformed sequence.
        if (DecodeUtf8At(text, pos) == kReplacementCharacter &&
            text.substr(start, pos - start) != "\xEF\xBF\xBD")
            return false;
    }
    return true;
}

std::string SanitizeUtf8(std::string_view text) {
    if (IsValidUtf8(text)) return std::string(text);
    std::string out;
    // A stray byte becomes three, so the buffer may still grow.
    out.reserve(text.size() + 8);
    for (std::size_t pos = 0; pos < text.size();) AppendUtf8(out, DecodeUtf8At(text, pos));
    return out;
}

std::size_t CountCodePoints(std::string_view text) {
    std::size_t n = 0;
    // The decoder moves pos; a malformed sequence counts as one.
    for (std::size_t pos = 0; pos < text.size(); ++n) DecodeUtf8At(text, pos);
    return n;
}

}  // namespace Engine
