#include "server/core/LogText.h"

#include <fmt/format.h>

namespace Server {

std::string LogText::Quoted(std::string_view text) {
    constexpr std::size_t kShown = 64;
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size() && i < kShown; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7f || byte == '"' || byte == '\\') {
            out += fmt::format("\\x{:02x}", byte);
        } else {
            out += static_cast<char>(byte);
        }
    }
    out += text.size() > kShown ? "\"..." : "\"";
    return out;
}

}  // namespace Server
