#include "server/core/LogText.h"

#include <fmt/format.h>

#include <algorithm>

namespace Server {

std::string LogText::Quoted(std::string_view text) {
    constexpr std::size_t kShown = 64;
    std::size_t shown = std::min(text.size(), kShown);
    // The cut never falls inside a UTF-8 sequence: a refusal's detail goes back to the client in a
    // protobuf string, and one invalid byte there makes the client drop the whole batch.
    while (shown > 0 && shown < text.size() && (static_cast<unsigned char>(text[shown]) & 0xC0) == 0x80) {
        --shown;
    }
    std::string out = "\"";
    for (std::size_t i = 0; i < shown; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7f || byte == '"' || byte == '\\') {
            out += fmt::format("\\x{:02x}", byte);
        } else {
            out += static_cast<char>(byte);
        }
    }
    out += text.size() > shown ? "\"..." : "\"";
    return out;
}

}  // namespace Server
