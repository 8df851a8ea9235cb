// The lines of a text as the window draws them: hard breaks at '\n' and, when wrapping, soft breaks
// so that no line is wider than the given width. Lines break after spaces and around CJK
// characters; a word wider than the width is cut between characters. Spaces at a soft break are
// dropped. Every width is a sum of the font's advances, as Font::MeasureWidth gives it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Font.h"

namespace Engine {

struct TextLine {
    std::string text;
    float width = 0.0f;
};

struct TextLayout {
    std::vector<TextLine> lines;
    float width = 0.0f;       // the widest line
    float height = 0.0f;      // line count times the line height times the line spacing
    float lineHeight = 0.0f;  // distance between two lines' tops, spacing included

    // No wrap width: lines break only at '\n'.
    static TextLayout Build(const Font& font, std::string_view utf8, float size, FontStyle style,
                            float lineSpacing = 1.0f, std::optional<float> wrapWidth = std::nullopt);
};

}  // namespace Engine
