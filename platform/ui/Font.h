// A font resource: a family's regular and bold files plus fallback files for characters the
// family lacks (CJK), measured with their real glyph advances. The window loads the same files at
// the same sizes and merges the fallbacks in the same order, so a measured width is the drawn one.
//
// Sizes are in pixels (canvas units): size N makes the line from ascender to descender N tall.
// Italic is drawn slanted from the upright face and measures like it; bold uses the bold file.
// A missing file is logged once per font and replaced by the next face, or by a fixed metric.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Resource.h"
#include "platform/ui/FontFace.h"

namespace Engine {

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

struct FontFileDesc {
    std::string path;
    int index = 0;  // face inside a collection file
};

struct FontDesc {
    std::string name = "DejaVu Sans";
    FontFileDesc regular{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
    FontFileDesc bold{"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};
    std::vector<FontFileDesc> fallbacks{{"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", 0}};
};

class Font final : public Resource {
public:
    explicit Font(FontDesc desc = {});

    // DejaVu Sans with WenQuanYi Micro Hei for CJK; shared, immutable, safe from any thread.
    static std::shared_ptr<const Font> Default();

    const FontDesc& desc() const { return desc_; }
    // Every file this font reads, regular, bold, then the fallbacks; missing ones are absent.
    std::vector<const FontFace*> faces() const;
    // The face whose glyph is drawn for the character, or null when no face has one (it is then
    // drawn and measured as U+FFFD).
    const FontFace* FaceFor(char32_t codePoint, FontStyle style) const;

    // Advance of one character. '\n' and '\r' take no room; '\t' is four spaces.
    float Advance(char32_t codePoint, float size, FontStyle style) const;
    // Width of the text as one line: the sum of its advances (no kerning, line breaks ignored).
    float MeasureWidth(std::string_view utf8, float size, FontStyle style) const;
    // The same sum with each advance rounded to whole units first.
    int MeasureWholeWidth(std::string_view utf8, float size, FontStyle style) const;
    // Distance between two baselines, and from the top of a line to its baseline.
    float LineHeight(float size, FontStyle style) const;
    float Ascent(float size, FontStyle style) const;

private:
    const FontFace* Primary(FontStyle style) const;
    // Calls add(advance) for every character of the text, in order.
    template <class F>
    void EachAdvance(std::string_view utf8, float size, FontStyle style, F&& add) const;

    FontDesc desc_;
    std::shared_ptr<const FontFace> regular_;
    std::shared_ptr<const FontFace> bold_;
    std::vector<std::shared_ptr<const FontFace>> fallbacks_;
};

}  // namespace Engine
