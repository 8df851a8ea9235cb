// One font file opened with FreeType and shared by every world of the process. Advances are read
// unhinted in font units, so a text's width scales exactly with its size; a size of N pixels spans
// the face's ascender to descender, the same scale the window uses when it loads the file at N.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace Engine {

class FontFace {
public:
    // The face at `path` (`index` inside a collection), opened once per process. Null when the
    // file is missing or unreadable; the caller reports it.
    static std::shared_ptr<const FontFace> Open(const std::string& path, int index = 0);

    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;
    ~FontFace();

    const std::string& path() const { return path_; }
    int index() const { return index_; }
    const std::string& familyName() const { return familyName_; }

    // Pixels per font unit at a font size.
    float Scale(float size) const { return size / static_cast<float>(ascender_ - descender_); }
    int ascender() const { return ascender_; }
    int descender() const { return descender_; }  // negative below the baseline
    int lineGap() const { return lineGap_; }
    // Horizontal advance of the glyph in font units; empty when the face has no glyph for it.
    std::optional<int> AdvanceUnits(char32_t codePoint) const {
        if (codePoint >= latin1_.size()) return CachedAdvance(codePoint);
        const std::int32_t units = latin1_[codePoint];
        return units < 0 ? std::nullopt : std::optional<int>(units);
    }

private:
    struct Handle;
    FontFace(std::string path, int index, std::unique_ptr<Handle> handle);
    std::optional<int> LookUp(char32_t codePoint) const;
    std::optional<int> CachedAdvance(char32_t codePoint) const;

    std::string path_;
    int index_;
    std::string familyName_;
    int ascender_ = 0;
    int descender_ = 0;
    int lineGap_ = 0;
    // Latin-1 advances, read once at opening and never changed: measured without a lock.
    std::array<std::int32_t, 256> latin1_{};
    mutable std::mutex mutex_;  // guards the FreeType face and the cache below
    std::unique_ptr<Handle> handle_;
    mutable std::map<char32_t, std::int32_t> cache_;  // -1: no glyph
};

}  // namespace Engine
