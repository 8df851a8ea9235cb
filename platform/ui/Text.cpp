/*
 * Measures a string and turns it into a single draw item. Measuring and drawing lay the text out
 * afresh from the current string, font and rectangle, so the setters have no stored layout to
 * invalidate. Lines are placed in the rectangle's own space, with y upwards, and only their
 * origins are then transformed.
 */
#include "platform/ui/Text.h"

#include <algorithm>

#include "platform/ui/RectTransform.h"
#include "platform/ui/UiDrawList.h"
#include "platform/text/Utf8.h"

namespace Engine {

// The kept text is valid UTF-8, which sanitizing leaves as it is: the same text changes nothing.
void Text::SetText(std::string_view text) {
    if (text != text_) text_ = SanitizeUtf8(text);
}

// The default font lives as long as the process, so the reference stays valid.
const Font& Text::font() const { return font_ ? *font_ : *Font::Default(); }

void Text::SetFontSize(int size) { fontSize_ = std::max(1, size); }

float Text::preferredWidth() const {
    return TextLayout::Build(font(), text_, static_cast<float>(fontSize_), fontStyle_, lineSpacing_).width;
}

float Text::preferredHeight() const { return Layout().height; }

TextLayout Text::Layout() const {
    const std::optional<float> wrapWidth =
        wrap_ ? std::optional<float>(rectTransform().rect().width) : std::nullopt;
    return TextLayout::Build(font(), text_, static_cast<float>(fontSize_), fontStyle_, lineSpacing_,
                             wrapWidth);
}

void Text::AppendDrawItems(std::vector<UiDrawItem>& out) const {
    const RectTransform& rt = rectTransform();
    const UiRect r = rt.rect();
    const TextLayout layout = Layout();
    // Relies on TextAnchor listing three columns per row: MiddleRight is 5, so column 2 (right)
    // and row 1 (middle).
    const int column = static_cast<int>(alignment_) % 3;
    const int row = static_cast<int>(alignment_) / 3;
    // Top edge of the text block. For the middle row, a rectangle from -50 to 50 and a layout 40
    // high give 20, so the text spans 20 to -20.
    const float top = row == 0   ? r.y + r.height
                      : row == 1 ? r.y + 0.5f * (r.height + layout.height)
                                 : r.y + layout.height;
    UiDrawItem item;
    item.kind = UiDrawKind::Text;
    item.source = Ref<Graphic>(const_cast<Text*>(this));
    item.rect = rt.screenRect();
    item.color = drawnColor();
    item.font = font_ ? font_ : Font::Default();
    // The font size follows the vertical scale, the line widths below the horizontal one.
    item.fontSize = static_cast<float>(fontSize_) * rt.lossyScale().y;
    item.fontStyle = fontStyle_;
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
        const TextLine& line = layout.lines[i];
        const float x = column == 0   ? r.x
                        : column == 1 ? r.x + 0.5f * (r.width - line.width)
                                      : r.x + r.width - line.width;
        const float y = top - static_cast<float>(i) * layout.lineHeight;
        const Vector2 origin(transform().TransformPoint({x, y, 0.0f}));
        item.lines.push_back({line.text, origin, line.width * rt.lossyScale().x});
    }
    out.push_back(std::move(item));
}

}  // namespace Engine
