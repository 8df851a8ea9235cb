#include "platform/ui/TextLayout.h"

#include <algorithm>

#include "platform/text/Utf8.h"

namespace Engine {

namespace {

bool BreaksAround(char32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7A3) ||
           (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF00 && cp <= 0xFFEF) ||
           (cp >= 0x20000 && cp <= 0x3FFFD);
}

// Greedy line filling of one hard line. A "word" is a run that may not be broken: letters up to the
// next space, or a single CJK character.
class LineFiller {
public:
    LineFiller(const Font& font, float size, FontStyle style, float wrap, std::vector<TextLine>& out)
        : font_(font), size_(size), style_(style), wrap_(wrap), out_(out) {}

    void Fill(std::string_view line) {
        std::size_t pos = 0;
        while (pos < line.size()) {
            const std::size_t start = pos;
            const char32_t cp = DecodeUtf8At(line, pos);
            if (cp == ' ' || cp == '\t') {
                spaces_ += line.substr(start, pos - start);
                spacesWidth_ += font_.Advance(cp, size_, style_);
                continue;
            }
            std::size_t end = pos;
            if (!BreaksAround(cp))
                for (std::size_t next = end; next < line.size(); end = next) {
                    const char32_t c = DecodeUtf8At(line, next);
                    if (c == ' ' || c == '\t' || BreaksAround(c)) break;
                }
            pos = end;
            AddWord(line.substr(start, end - start));
        }
        // Trailing spaces of the last line stay: the writer typed them.
        current_.text += spaces_;
        current_.width += spacesWidth_;
        out_.push_back(std::move(current_));
    }

private:
    void AddWord(std::string_view word) {
        const float width = font_.MeasureWidth(word, size_, style_);
        if (!current_.text.empty() && current_.width + spacesWidth_ + width > wrap_) {
            Break();  // the spaces before the word go with the break
        } else {
            current_.text += spaces_;
            current_.width += spacesWidth_;
        }
        spaces_.clear();
        spacesWidth_ = 0.0f;
        if (current_.width + width > wrap_) return Cut(word);
        current_.text += word;
        current_.width += width;
    }

    void Break() {
        out_.push_back(std::move(current_));
        current_ = {};
    }

    // A word wider than the line: as many characters per line as fit, at least one.
    void Cut(std::string_view word) {
        for (std::size_t pos = 0; pos < word.size();) {
            const std::size_t start = pos;
            const float w = font_.Advance(DecodeUtf8At(word, pos), size_, style_);
            if (!current_.text.empty() && current_.width + w > wrap_) Break();
            current_.text += word.substr(start, pos - start);
            current_.width += w;
        }
    }

    const Font& font_;
    float size_;
    FontStyle style_;
    float wrap_;
    std::vector<TextLine>& out_;
    TextLine current_;
    std::string spaces_;  // spaces after the current line's last word, placed only if a word follows
    float spacesWidth_ = 0.0f;
};

}  // namespace

TextLayout TextLayout::Build(const Font& font, std::string_view text, float size, FontStyle style,
                             float lineSpacing, std::optional<float> wrapWidth) {
    TextLayout layout;
    layout.lineHeight = font.LineHeight(size, style) * lineSpacing;
    std::size_t start = 0;
    while (true) {
        const std::size_t newline = text.find('\n', start);
        std::string_view line =
            text.substr(start, newline == std::string_view::npos ? std::string_view::npos : newline - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (wrapWidth) {
            LineFiller(font, size, style, std::max(0.0f, *wrapWidth), layout.lines).Fill(line);
        } else {
            layout.lines.push_back({std::string(line), font.MeasureWidth(line, size, style)});
        }
        if (newline == std::string_view::npos) break;
        start = newline + 1;
    }
    for (const TextLine& l : layout.lines) layout.width = std::max(layout.width, l.width);
    layout.height = static_cast<float>(layout.lines.size()) * layout.lineHeight;
    return layout;
}

}  // namespace Engine
