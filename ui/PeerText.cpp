#include "ui/PeerText.h"

#include <algorithm>

#include "platform/text/Utf8.h"

namespace {

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

}  // namespace

std::string PeerText::Plain(std::string_view text) {
    // Printable ASCII, as most names are, reads back as it is.
    if (std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; }))
        return std::string(text);
    std::u32string points = Engine::DecodeUtf8(text);
    for (char32_t& c : points)
        if (IsControl(c)) c = Engine::kReplacementCharacter;
    return Engine::EncodeUtf8(points);
}
