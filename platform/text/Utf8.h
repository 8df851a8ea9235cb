// UTF-8 decoding and repair. Texts come from users, files and the network, so every malformed
// sequence is read as U+FFFD instead of being trusted.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Engine {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Decodes the code point at `pos` and moves `pos` past it. A malformed sequence gives U+FFFD and
// consumes its longest well-formed prefix (at least one byte), so decoding always advances.
char32_t DecodeUtf8At(std::string_view text, std::size_t& pos);
std::u32string DecodeUtf8(std::string_view text);
// Surrogates and values above U+10FFFF are written as U+FFFD.
void AppendUtf8(std::string& out, char32_t codePoint);
std::string EncodeUtf8(std::u32string_view codePoints);
// The text with every malformed sequence replaced by U+FFFD; valid text comes back unchanged.
std::string SanitizeUtf8(std::string_view text);
bool IsValidUtf8(std::string_view text);
std::size_t CountCodePoints(std::string_view text);

}  // namespace Engine
