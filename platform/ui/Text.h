// A text widget: a UTF-8 string (malformed bytes are replaced when set), its font, size, style,
// colour and alignment inside the rectangle, and its preferred size measured with the real font.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/Font.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/TextLayout.h"

namespace Engine {

// clang-format off
enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};
// clang-format on

class Text final : public Graphic {
public:
    explicit Text(GameObject& owner) : Graphic(owner) {}

    const std::string& text() const { return text_; }
    void SetText(std::string_view text);

    // Null means the default font (DejaVu Sans with the CJK fallback).
    const Font& font() const;
    void SetFont(std::shared_ptr<const Font> font) { font_ = std::move(font); }
    // In canvas units; at least 1.
    int fontSize() const { return fontSize_; }
    void SetFontSize(int size);
    FontStyle fontStyle() const { return fontStyle_; }
    void SetFontStyle(FontStyle style) { fontStyle_ = style; }
    TextAnchor alignment() const { return alignment_; }
    void SetAlignment(TextAnchor alignment) { alignment_ = alignment; }
    // True: lines wrap at the rectangle's width; false: they run past it.
    bool wrap() const { return wrap_; }
    void SetWrap(bool wrap) { wrap_ = wrap; }
    float lineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(float spacing) { lineSpacing_ = spacing; }

    // Width of the widest line without wrapping, and height of the text wrapped at the current
    // width (when wrapping).
    float preferredWidth() const;
    float preferredHeight() const;
    // The lines as drawn in the current rectangle.
    TextLayout Layout() const;

    void AppendDrawItems(std::vector<UiDrawItem>& out) const override;

private:
    std::string text_;
    std::shared_ptr<const Font> font_;
    int fontSize_ = 14;
    FontStyle fontStyle_ = FontStyle::Normal;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    bool wrap_ = true;
    float lineSpacing_ = 1.0f;
};

}  // namespace Engine
