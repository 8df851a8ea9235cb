#include "platform/ui/Font.h"

#include <cmath>

#include "platform/core/EngineLog.h"
#include "platform/text/Utf8.h"

namespace Engine {

namespace {

std::shared_ptr<const FontFace> OpenLogged(const std::string& fontName, const FontFileDesc& file) {
    if (file.path.empty()) return nullptr;
    auto face = FontFace::Open(file.path, file.index);
    if (!face)
        Debug::LogError("font '" + fontName + "': cannot read '" + file.path + "' (face " +
                        std::to_string(file.index) + "); measuring with the remaining files");
    return face;
}

bool IsBold(FontStyle style) { return style == FontStyle::Bold || style == FontStyle::BoldAndItalic; }

// Width of a character when no font file could be read at all: East Asian characters are square,
// the rest half as wide.
float SyntheticAdvance(char32_t cp, float size) {
    const bool wide = (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF) ||
                      (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) ||
                      (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
                      (cp >= 0xFFE0 && cp <= 0xFFE6) || (cp >= 0x20000 && cp <= 0x3FFFD);
    // At size 20, U+4E00 falls in the second range and gets 20, while 'A' gets 10.
    return wide ? size : 0.5f * size;
}

}  // namespace

Font::Font(FontDesc desc) : desc_(std::move(desc)) {
    regular_ = OpenLogged(desc_.name, desc_.regular);
    bold_ = OpenLogged(desc_.name, desc_.bold);
    // Only faces that opened are added, so fallbacks_ holds no null; Primary() and FaceFor() use
    // its entries unchecked.
    for (const auto& file : desc_.fallbacks)
        if (auto face = OpenLogged(desc_.name, file)) fallbacks_.push_back(std::move(face));
}

std::shared_ptr<const Font> Font::Default() {
    static const std::shared_ptr<const Font> font = std::make_shared<const Font>();
    return font;
}

// The pointers are borrowed: the font keeps the faces alive, so the list must not outlive it.
std::vector<const FontFace*> Font::faces() const {
    std::vector<const FontFace*> out;
    if (regular_) out.push_back(regular_.get());
    if (bold_) out.push_back(bold_.get());
    for (const auto& f : fallbacks_) out.push_back(f.get());
    return out;
}

const FontFace* Font::Primary(FontStyle style) const {
    // Bold falls back to the regular file, and both to the first fallback.
    if (IsBold(style) && bold_) return bold_.get();
    if (regular_) return regular_.get();
    return fallbacks_.empty() ? nullptr : fallbacks_.front().get();
}

const FontFace* Font::FaceFor(char32_t cp, FontStyle style) const {
    // AdvanceUnits gives an optional, so a glyph with an advance of zero counts as found and is
    // not looked for in the fallbacks.
    if (const FontFace* primary = Primary(style); primary && primary->AdvanceUnits(cp)) return primary;
    for (const auto& f : fallbacks_)
        if (f->AdvanceUnits(cp)) return f.get();
    return nullptr;
}

float Font::Advance(char32_t cp, float size, FontStyle style) const {
    if (cp == '\n' || cp == '\r') return 0.0f;
    if (cp == '\t') return 4.0f * Advance(' ', size, style);
    if (const FontFace* face = FaceFor(cp, style))
        return static_cast<float>(*face->AdvanceUnits(cp)) * face->Scale(size);
    if (cp != kReplacementCharacter) {
        // Each of these calls is made only once a face is known to have the substitute, so it
        // returns from the branch above and goes no deeper.
        if (FaceFor(kReplacementCharacter, style)) return Advance(kReplacementCharacter, size, style);
        if (FaceFor('?', style)) return Advance('?', size, style);
    }
    return SyntheticAdvance(cp, size);
}

// The primary face's glyphs come straight from its table; the rest through Advance.
template <class F>
void Font::EachAdvance(std::string_view utf8, float size, FontStyle style, F&& add) const {
    const FontFace* primary = Primary(style);
    const float scale = primary ? primary->Scale(size) : 0.0f;
    for (std::size_t pos = 0; pos < utf8.size();) {
        const auto byte = static_cast<unsigned char>(utf8[pos]);
        const char32_t cp = byte < 0x80 ? utf8[pos++] : DecodeUtf8At(utf8, pos);
        // Control characters are kept from the direct lookup even if the face has glyphs for them,
        // so that Advance gives a line break no width and a tab four spaces.
        const std::optional<int> units = primary && cp >= 0x20 ? primary->AdvanceUnits(cp) : std::nullopt;
        add(units ? static_cast<float>(*units) * scale : Advance(cp, size, style));
    }
}

float Font::MeasureWidth(std::string_view utf8, float size, FontStyle style) const {
    float width = 0.0f;
    EachAdvance(utf8, size, style, [&width](float advance) { width += advance; });
    return width;
}

int Font::MeasureWholeWidth(std::string_view utf8, float size, FontStyle style) const {
    long width = 0;
    // Rounds each advance before adding, so the result can differ from a rounded MeasureWidth:
    // three advances of 5.4 give 15 here, against 16.2 there.
    EachAdvance(utf8, size, style, [&width](float advance) { width += std::lround(advance); });
    return static_cast<int>(width);
}

float Font::LineHeight(float size, FontStyle style) const {
    const FontFace* face = Primary(style);
    if (!face) return size;
    // A descender below the baseline is negative, so subtracting it adds its depth: 800, -200 and
    // a gap of 90 make 1090 units, or 21.8 at a scale of 0.02.
    return static_cast<float>(face->ascender() - face->descender() + face->lineGap()) * face->Scale(size);
}

float Font::Ascent(float size, FontStyle style) const {
    const FontFace* face = Primary(style);
    if (!face) return 0.8f * size;
    return static_cast<float>(face->ascender()) * face->Scale(size);
}

}  // namespace Engine
