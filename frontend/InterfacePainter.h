// Draws a world's interface model with Dear ImGui: every item of the UiDrawList (images with their
// sprite or colour and fill, texts line by line, circles, strokes) in its rectangle, clipped where
// the model clips, over the scene. Texts use the model's own font files at the model's pixel sizes
// (ImGui's FreeType builder), so a line is as wide as it was measured; the font atlas is rebuilt
// when new sizes or characters appear. Italic is the upright face slanted within the measured
// width. Peer text is drawn as it is, never read as a format.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/ui/UiDrawList.h"

struct ImFont;
struct ImDrawList;

namespace Engine {
class World;
}

namespace Frontend {

class Window;

class InterfacePainter {
public:
    // The window's GL context must be current; sprite files are found under `assets`.
    InterfacePainter(Window& window, std::filesystem::path assets);
    ~InterfacePainter();
    InterfacePainter(const InterfacePainter&) = delete;
    InterfacePainter& operator=(const InterfacePainter&) = delete;

    // Lets ImGui see an SDL event (it keeps the pointer and keys for its own widgets).
    void Handle(const void* sdlEvent);
    // Draws the world's interface into the bound frame buffer.
    void Draw(Engine::World& world);

private:
    // A font file set at one pixel size, bold or not.
    using FontKey = std::tuple<std::string, bool, int>;

    void PrepareFonts(const std::vector<Engine::UiDrawItem>& items);
    void BuildAtlas();
    void DrawImage(ImDrawList& list, const Engine::UiDrawItem& item, float screenHeight);
    void DrawText(ImDrawList& list, const Engine::UiDrawItem& item, float screenHeight);
    // The debug buttons the game declared in its last frame (--debug); the window hands their
    // presses back (GameWindow).
    void DrawDebugButtons(ImDrawList& list, Engine::World& world, float screenHeight);
    unsigned Texture(const std::string& file);

    Window* window_;
    std::filesystem::path assets_;
    std::map<FontKey, const Engine::Font*> wanted_;
    std::map<FontKey, ImFont*> fonts_;
    std::set<char32_t> codePoints_;
    std::vector<unsigned short> ranges_;        // the characters in the atlas, as ImGui's glyph ranges
    std::map<std::string, unsigned> textures_;  // by sprite file; 0 when it does not load
};

}  // namespace Frontend
