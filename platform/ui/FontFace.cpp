/*
 * Opens font files through FreeType and reads glyph advances from them in font units. Open looks
 * the path and index up in a process-wide table and builds the face on the first request. The
 * constructor then picks the vertical metrics and reads the first 256 advances, which can be
 * measured later without a lock. Other characters go through CachedAdvance, which keeps what
 * LookUp finds. The library's lock covers opening and closing; a face's own lock covers its handle
 * and cache once it is shared.
 */
#include "platform/ui/FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H

#include <utility>

namespace Engine {

namespace {

// The process's FreeType library and every face opened so far (a failed opening is kept as null,
// so a missing file is tried once). Never destroyed: faces may be held until the process exits.
struct Library {
    std::mutex mutex;
    FT_Library ft = nullptr;
    std::map<std::pair<std::string, int>, std::shared_ptr<const FontFace>> faces;
};

Library& TheLibrary() {
    static Library* library = [] {
        auto* l = new Library;
        if (FT_Init_FreeType(&l->ft) != 0) l->ft = nullptr;
        return l;
    }();
    return *library;
}

}  // namespace

struct FontFace::Handle {
    FT_Face face = nullptr;
};

std::shared_ptr<const FontFace> FontFace::Open(const std::string& path, int index) {
    Library& lib = TheLibrary();
    // Held during the opening too, so two threads asking for the same file cannot both open it.
    std::lock_guard lock(lib.mutex);
    const auto key = std::make_pair(path, index);
    if (auto it = lib.faces.find(key); it != lib.faces.end()) return it->second;
    std::shared_ptr<const FontFace> opened;
    FT_Face face = nullptr;
    if (lib.ft && FT_New_Face(lib.ft, path.c_str(), index, &face) == 0) {
        auto handle = std::make_unique<Handle>();
        handle->face = face;
        opened.reset(new FontFace(path, index, std::move(handle)));
    }
    lib.faces.emplace(key, opened);
    return opened;
}

FontFace::FontFace(std::string path, int index, std::unique_ptr<Handle> handle)
    : path_(std::move(path)), index_(index), handle_(std::move(handle)) {
    FT_Face face = handle_->face;
    familyName_ = face->family_name ? face->family_name : "";
    // The horizontal header's values, which the window's font loader scales by as well.
    if (auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
        hhea && hhea->Ascender - hhea->Descender > 0) {
        ascender_ = hhea->Ascender;
        descender_ = hhea->Descender;
        lineGap_ = hhea->Line_Gap;
    } else {
        ascender_ = face->ascender;
        descender_ = face->descender;
        // The gap is what the line height leaves beyond the glyph span: height 1200, ascender 900
        // and descender -250 give 50.
        lineGap_ = face->height - (face->ascender - face->descender);
    }
    if (ascender_ - descender_ <= 0) {  // a broken header; keep the scale finite
        ascender_ = face->units_per_EM > 0 ? face->units_per_EM : 1000;
        descender_ = 0;
    }
    // No lock is needed yet, as no other thread can have this face. -1 stands for a missing glyph
    // because 0 is a valid advance.
    for (char32_t cp = 0; cp < latin1_.size(); ++cp) latin1_[cp] = LookUp(cp).value_or(-1);
}

FontFace::~FontFace() {
    std::lock_guard lock(TheLibrary().mutex);
    FT_Done_Face(handle_->face);
}

std::optional<int> FontFace::LookUp(char32_t cp) const {
    FT_Face face = handle_->face;
    const FT_UInt glyph = FT_Get_Char_Index(face, cp);
    // FreeType answers 0 when the character map has no entry.
    if (glyph == 0) return std::nullopt;
    FT_Fixed advance = 0;
    // Unscaled loading returns plain font units instead of 16.16 fixed point, so the cast below
    // needs no shift.
    if (FT_Get_Advance(face, glyph, FT_LOAD_NO_SCALE, &advance) != 0) return std::nullopt;
    return static_cast<int>(advance);
}

std::optional<int> FontFace::CachedAdvance(char32_t cp) const {
    std::lock_guard lock(mutex_);
    auto it = cache_.find(cp);
    if (it == cache_.end()) it = cache_.emplace(cp, LookUp(cp).value_or(-1)).first;
    return it->second < 0 ? std::nullopt : std::optional<int>(it->second);
}

}  // namespace Engine
