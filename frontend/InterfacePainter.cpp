/*
 * Draws a world's interface through ImGui's background draw list. Each Draw builds the list of
 * items, makes sure the font atlas holds every font and character they need, then turns the items
 * into ImGui shapes in list order, with the debug buttons on top. Items are placed in window
 * points with y up, while ImGui counts y down, so each drawing step flips y by the window's
 * height. Fonts and pictures are kept between frames, and the OpenGL context must be current from
 * construction to destruction.
 */
#include "frontend/InterfacePainter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <numbers>

#include <imgui.h>
#include <imgui_freetype.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>
#include <spdlog/spdlog.h>
#include <stb_image.h>

#include "frontend/Gl.h"
#include "frontend/Window.h"
#include "platform/core/World.h"
#include "platform/kits/debug/DebugGui.h"
#include "platform/text/Utf8.h"

namespace Frontend {

namespace {

// Packs the colour into 8 bits a channel; ImGui clamps each to 0..1 first.
ImU32 ToImColor(const Engine::Color& c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a)); }

// The error_code form reports an unreadable path as false where the other would throw.
bool FileExists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

// The part of the unit square [0,1]² a filled image shows, as a fan of points (radial fills) or a
// rectangle. Radial fills turn about the centre (360), the middle of an edge (180) or a corner (90).
std::vector<ImVec2> FillShape(const Engine::UiDrawItem& item) {
    const float amount = std::clamp(item.fillAmount, 0.0f, 1.0f);
    using Engine::FillMethod;
    if (item.fillMethod == FillMethod::Horizontal || item.fillMethod == FillMethod::Vertical) {
        const bool horizontal = item.fillMethod == FillMethod::Horizontal;
        const bool fromFar = item.fillOrigin == 1;  // from the right, or from the top
        // With amount 0.25 the strip runs from 0 to 0.25, or from the far side from 0.75 to 1.
        float lo = fromFar ? 1.0f - amount : 0.0f, hi = fromFar ? 1.0f : amount;
        if (horizontal) return {{lo, 0}, {hi, 0}, {hi, 1}, {lo, 1}};
        return {{0, lo}, {1, lo}, {1, hi}, {0, hi}};
    }
    const float pi = std::numbers::pi_v<float>;
    ImVec2 centre(0.5f, 0.5f);
    float sweep = 2.0f * pi, start = 0.0f;
    const int origin = item.fillOrigin;
    // Angles in the unit square with y up: 0 points right, pi/2 up.
    if (item.fillMethod == FillMethod::Radial360) {
        start = std::array{-pi / 2, pi, pi / 2, 0.0f}[static_cast<std::size_t>(std::clamp(origin, 0, 3))];
    } else if (item.fillMethod == FillMethod::Radial180) {
        // A half turn about the middle of an edge, starting along that edge so that it sweeps the
        // inside of the square. Origin 0 sits at the middle of the bottom edge and turns from
        // right over the top to left.
        sweep = pi;
        const std::size_t o = static_cast<std::size_t>(std::clamp(origin, 0, 3));
        centre =
            std::array{ImVec2(0.5f, 0.0f), ImVec2(0.0f, 0.5f), ImVec2(0.5f, 1.0f), ImVec2(1.0f, 0.5f)}[o];
        start = std::array{0.0f, -pi / 2, pi, pi / 2}[o];
    } else {
        // A quarter turn about a corner, from one of its edges to the other. Origin 0 is the
        // bottom left corner, turning from pointing right to pointing up.
        sweep = pi / 2;
        const std::size_t o = static_cast<std::size_t>(std::clamp(origin, 0, 3));
        centre = std::array{ImVec2(0, 0), ImVec2(0, 1), ImVec2(1, 1), ImVec2(1, 0)}[o];
        start = std::array{0.0f, -pi / 2, pi, pi / 2}[o];
    }
    // Clockwise covers the same sector from its other end: a half turn from 0 to pi becomes one
    // from pi down to 0, so a part fill begins on the opposite side.
    if (item.fillClockwise) {
        start += sweep;
        sweep = -sweep;
    }
    std::vector<ImVec2> fan{centre};
    constexpr int kSteps = 48;
    // 49 rays make 48 triangles, whatever the amount; a smaller amount only sets the rays closer
    // together.
    for (int i = 0; i <= kSteps; ++i) {
        const float a = start + sweep * amount * static_cast<float>(i) / kSteps;
        const ImVec2 d(std::cos(a), std::sin(a));
        // Out from the centre to the square's border.
        float t = 4.0f;
        // The nearest border in the ray's direction wins; the starting 4 is longer than any way
        // across the unit square. The 1e-6 margins matter when the centre lies on the border: in
        // float, sin(pi) is about -9e-8, and without the margin that ray would hit the bottom edge
        // at once and shrink to nothing.
        if (d.x > 1e-6f) t = std::min(t, (1.0f - centre.x) / d.x);
        if (d.x < -1e-6f) t = std::min(t, -centre.x / d.x);
        if (d.y > 1e-6f) t = std::min(t, (1.0f - centre.y) / d.y);
        if (d.y < -1e-6f) t = std::min(t, -centre.y / d.y);
        fan.emplace_back(centre.x + d.x * t, centre.y + d.y * t);
    }
    return fan;
}

// Slants the vertices of one line of text from `firstVertex` on (window points, y down).
void Slant(ImDrawList& list, int firstVertex, ImVec2 topLeft, float width, float height) {
    // No italic face is installed for every font (the CJK fallback has none): the upright glyphs are
    // sheared about the line's middle, and the whole slanted line is narrowed to its measured width
    // so that it stays where the layout put it.
    constexpr float kSlant = 0.2f;  // sideways per unit up, about 11 degrees
    if (width <= 0.0f) return;
    const float narrow = width / (width + kSlant * height);
    const float middleX = topLeft.x + 0.5f * width, middleY = topLeft.y + 0.5f * height;
    for (int i = firstVertex; i < list.VtxBuffer.Size; ++i) {
        ImVec2& p = list.VtxBuffer[i].pos;
        p.x = middleX + narrow * (p.x - middleX + kSlant * (middleY - p.y));
    }
}

}  // namespace

// The context has to exist before its settings and the two backends. The FreeType builder must be
// chosen before the first atlas is built, which happens in the first Draw.
InterfacePainter::InterfacePainter(Window& window, std::filesystem::path assets)
    : window_(&window), assets_(std::move(assets)) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no imgui.ini next to the game
    io.Fonts->FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
    ImGui_ImplSDL2_InitForOpenGL(window.handle(), window.glContext());
    ImGui_ImplOpenGL3_Init("#version 330 core");
}

// Textures of pictures that did not load are 0 and are skipped. The backends shut down before the
// context they store their state in.
InterfacePainter::~InterfacePainter() {
    for (const auto& [file, texture] : textures_)
        if (texture) glDeleteTextures(1, &texture);
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

// Gives no answer back, so an event goes on to the debug buttons and the game whatever ImGui makes
// of it.
void InterfacePainter::Handle(const void* sdlEvent) {
    ImGui_ImplSDL2_ProcessEvent(static_cast<const SDL_Event*>(sdlEvent));
}

// Collects the fonts and characters the items use and rebuilds the atlas when one is new. Both
// sets only grow, so a text that comes and goes costs one rebuild, not one each time it returns.
// It must run before ImGui::NewFrame, because ImGui locks the atlas during a frame.
void InterfacePainter::PrepareFonts(const std::vector<Engine::UiDrawItem>& items) {
    bool grown = fonts_.empty();
    for (const Engine::UiDrawItem& item : items) {
        if (item.kind != Engine::UiDrawKind::Text || !item.font) continue;
        const bool bold =
            item.fontStyle == Engine::FontStyle::Bold || item.fontStyle == Engine::FontStyle::BoldAndItalic;
        // DrawText looks fonts up by the same name, weight and rounded size, so the two must stay
        // alike: a size of 17.6 is stored as 18, and anything below 1 as 1.
        const FontKey key{item.font->desc().name, bold,
                          std::max(1, static_cast<int>(std::lround(item.fontSize)))};
        if (wanted_.emplace(key, item.font.get()).second) grown = true;
        for (const Engine::UiDrawLine& line : item.lines)
            for (char32_t c : Engine::DecodeUtf8(line.text))
                if (c <= 0xFFFF && codePoints_.insert(c).second) grown = true;
    }
    if (grown) BuildAtlas();
}

void InterfacePainter::BuildAtlas() {
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    // Clearing frees every ImFont, so the pointers in fonts_ have to go with them.
    atlas.Clear();
    fonts_.clear();
    ImFontGlyphRangesBuilder builder;
    builder.AddRanges(atlas.GetGlyphRangesDefault());
    for (char32_t c : codePoints_) builder.AddChar(static_cast<ImWchar>(c));
    // The replacement character is added even if no text holds it.
    builder.AddChar(0xFFFD);
    ImVector<ImWchar> ranges;
    builder.BuildRanges(&ranges);
    // The atlas keeps only a pointer to the ranges and reads them in Build, so they live in a
    // member; the copy includes the closing 0 that ends the list.
    ranges_.assign(ranges.begin(), ranges.end());
    atlas.AddFontDefault();  // ImGui's own widgets, should any be shown
    for (const auto& [key, font] : wanted_) {
        const auto& [name, bold, size] = key;
        const Engine::FontDesc& desc = font->desc();
        std::vector<Engine::FontFileDesc> files{bold ? desc.bold : desc.regular};
        files.insert(files.end(), desc.fallbacks.begin(), desc.fallbacks.end());
        ImFont* made = nullptr;
        for (const Engine::FontFileDesc& file : files) {
            // Files that are not installed are passed over. The first one found makes the font,
            // and the later ones are merged into it to fill in characters it lacks. If none is
            // found the entry is null and DrawText leaves the text out.
            if (!FileExists(file.path)) continue;
            ImFontConfig config;
            config.FontNo = file.index;
            config.MergeMode = made != nullptr;
            made = atlas.AddFontFromFileTTF(file.path.c_str(), static_cast<float>(size), &config,
                                            ranges_.data());
        }
        fonts_[key] = made;
    }
    if (!atlas.Build()) spdlog::warn("the interface's font atlas does not build; texts are left out");
    // The graphics card still holds the old atlas; without a new upload the fresh glyph
    // coordinates would point into the wrong picture.
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    ImGui_ImplOpenGL3_CreateFontsTexture();
}

// Loads a picture at its first use and returns the kept texture afterwards. Relative names are
// looked up under the assets folder; 0 means there is no picture.
unsigned InterfacePainter::Texture(const std::string& file) {
    if (auto it = textures_.find(file); it != textures_.end()) return it->second;
    // The entry is made, as 0, before loading, so a file that fails is warned about once and not
    // tried again each frame.
    unsigned& texture = textures_[file];
    const std::filesystem::path path =
        std::filesystem::path(file).is_absolute() ? std::filesystem::path(file) : assets_ / file;
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels = stbi_load(path.string().c_str(), &w, &h, &channels, 4);
    if (!pixels) {
        spdlog::warn("the picture {} does not load; its image is drawn in its colour", path.string());
        return texture;
    }
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Only one level is uploaded, and OpenGL's default minifying filter expects mipmaps; without
    // this line the texture would count as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    stbi_image_free(pixels);
    return texture;
}

// A whole image goes to ImGui as one rectangle, a partly filled one as a fan of triangles. Without
// a texture, both show the plain colour.
void InterfacePainter::DrawImage(ImDrawList& list, const Engine::UiDrawItem& item, float screenHeight) {
    const ImU32 color = ToImColor(item.color);
    const Engine::UiRect& r = item.rect;
    const unsigned texture = item.sprite && !item.sprite->file().empty() ? Texture(item.sprite->file()) : 0u;
    // Unit-square points (y up) to the window (y down), and to texture coordinates (v down).
    auto at = [&](ImVec2 u) { return ImVec2(r.x + u.x * r.width, screenHeight - (r.y + u.y * r.height)); };
    auto uv = [](ImVec2 u) { return ImVec2(u.x, 1.0f - u.y); };
    const bool filled = item.imageType == Engine::ImageType::Filled && item.fillAmount < 1.0f;
    if (!filled) {
        if (texture)
            list.AddImage(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(texture)), at({0, 1}),
                          at({1, 0}), ImVec2(0, 0), ImVec2(1, 1), color);
        else
            list.AddRectFilled(at({0, 1}), at({1, 0}), color);
        return;
    }
    if (item.fillAmount <= 0.0f) return;
    const std::vector<ImVec2> shape = FillShape(item);
    // Without a picture the fan samples the white pixel of the font atlas, so only the vertex
    // colour shows.
    const ImTextureID id = texture ? reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(texture))
                                   : ImGui::GetIO().Fonts->TexID;
    const ImVec2 white = ImGui::GetIO().Fonts->TexUvWhitePixel;
    list.PushTextureID(id);
    // A rectangle's 4 points give 2 triangles, a radial fill's 50 points give 48. The reservation
    // has to match exactly what the loop writes, three indices and three vertices a triangle.
    const int triangles = static_cast<int>(shape.size()) - 2;
    list.PrimReserve(triangles * 3, triangles * 3);
    for (int i = 0; i < triangles; ++i) {
        // A fan from the first point; the rectangle case is a fan too.
        for (const ImVec2& u :
             {shape[0], shape[static_cast<std::size_t>(i) + 1], shape[static_cast<std::size_t>(i) + 2]}) {
            // The index goes first, because PrimWriteVtx moves _VtxCurrentIdx on to the next
            // vertex.
            list.PrimWriteIdx(static_cast<ImDrawIdx>(list._VtxCurrentIdx));
            list.PrimWriteVtx(at(u), texture ? uv(u) : white, color);
        }
    }
    list.PopTextureID();
}

void InterfacePainter::DrawText(ImDrawList& list, const Engine::UiDrawItem& item, float screenHeight) {
    if (!item.font) return;
    const bool bold =
        item.fontStyle == Engine::FontStyle::Bold || item.fontStyle == Engine::FontStyle::BoldAndItalic;
    const int size = std::max(1, static_cast<int>(std::lround(item.fontSize)));
    const auto it = fonts_.find({item.font->desc().name, bold, size});
    // Also covers a font none of whose files was found.
    if (it == fonts_.end() || !it->second) return;
    const ImU32 color = ToImColor(item.color);
    const bool italic =
        item.fontStyle == Engine::FontStyle::Italic || item.fontStyle == Engine::FontStyle::BoldAndItalic;
    for (const Engine::UiDrawLine& line : item.lines) {
        const ImVec2 at(line.origin.x, screenHeight - line.origin.y);
        // AddText appends its vertices, so those from this position on belong to this line and
        // Slant touches no earlier text.
        const int first = list.VtxBuffer.Size;
        list.AddText(it->second, static_cast<float>(size), at, color, line.text.data(),
                     line.text.data() + line.text.size());
        if (italic) Slant(list, first, at, line.width, static_cast<float>(size));
    }
}

// The buttons' rectangles have y up in window points, the same measure in which GameWindow tests
// clicks on them. Measuring and writing the labels uses ImGui's current font, so this has to run
// inside a frame.
void InterfacePainter::DrawDebugButtons(ImDrawList& list, Engine::World& world, float screenHeight) {
    const ImU32 face = ImGui::GetColorU32(ImGuiCol_Button);
    const ImU32 writing = ImGui::GetColorU32(ImGuiCol_Text);
    for (const Engine::DebugButton& button : world.Local<Engine::DebugGui>().buttons()) {
        const Engine::UiRect& r = button.rect;
        const ImVec2 topLeft(r.x, screenHeight - (r.y + r.height));
        const ImVec2 bottomRight(r.x + r.width, screenHeight - r.y);
        list.AddRectFilled(topLeft, bottomRight, face, 4.0f);
        // A label wider than its button is cut at the button's edges.
        list.PushClipRect(topLeft, bottomRight, true);
        const ImVec2 size = ImGui::CalcTextSize(button.label.c_str());
        list.AddText(ImVec2(topLeft.x + 0.5f * (r.width - size.x), topLeft.y + 0.5f * (r.height - size.y)), writing,
                     button.label.c_str());
        list.PopClipRect();
    }
}

// Paints over whatever the frame buffer already holds, so the scene has to be drawn first.
void InterfacePainter::Draw(Engine::World& world) {
    std::vector<Engine::UiDrawItem> items;
    {
        Engine::World::Scope scope(world);
        items = Engine::UiDrawList::Build(world);
    }
    // Stays ahead of NewFrame, since it may rebuild the atlas.
    PrepareFonts(items);
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    ImDrawList& list = *ImGui::GetBackgroundDrawList();
    // Points, not pixels; ImGui's backend scales to the frame buffer when rendering.
    const float h = static_cast<float>(window_->height());
    for (const Engine::UiDrawItem& item : items) {
        if (item.clip) {
            // Each item sets and removes its own clip rectangle, so the push here and the pop
            // after the switch must stay paired.
            const Engine::UiRect& c = *item.clip;
            list.PushClipRect(ImVec2(c.x, h - (c.y + c.height)), ImVec2(c.x + c.width, h - c.y), true);
        }
        switch (item.kind) {
            case Engine::UiDrawKind::Image: DrawImage(list, item, h); break;
            case Engine::UiDrawKind::Text: DrawText(list, item, h); break;
            case Engine::UiDrawKind::Circle: {
                const Engine::Vector2 c = item.rect.center();
                // The circle fits the shorter side: a rectangle of 80 by 60 gives a radius of 30.
                list.AddCircleFilled(ImVec2(c.x, h - c.y), 0.5f * std::min(item.rect.width, item.rect.height),
                                     ToImColor(item.color), 32);
                break;
            }
            case Engine::UiDrawKind::Lines:
                // Every two points make one separate line, not a connected path: 4 points give 2
                // lines, and an odd last point is dropped.
                for (std::size_t i = 0; i + 1 < item.points.size(); i += 2)
                    list.AddLine(ImVec2(item.points[i].x, h - item.points[i].y),
                                 ImVec2(item.points[i + 1].x, h - item.points[i + 1].y), ToImColor(item.color),
                                 item.lineWidth);
                break;
        }
        if (item.clip) list.PopClipRect();
    }
    // Last in the list, so the buttons lie over the game's interface.
    DrawDebugButtons(list, world, h);
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace Frontend
