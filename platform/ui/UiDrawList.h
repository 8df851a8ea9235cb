// What the window draws of the interface, in drawing order: screen canvases by sorting order, and
// in each the objects depth first (a parent under its children, earlier siblings under later ones).
// Everything is in screen points (y up); the window flips y and draws each item with the same font
// files and sizes, so a text's lines land where they were measured.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiRect.h"

namespace Engine {

class Graphic;
class World;

enum class UiDrawKind { Image, Text, Circle, Lines };

struct UiDrawLine {
    std::string text;
    Vector2 origin{0.0f};  // top-left corner of the line
    float width = 0.0f;
};

struct UiDrawItem {
    UiDrawKind kind = UiDrawKind::Image;
    Ref<Graphic> source;
    UiRect rect;                 // image and text: the widget's rectangle; circle: its bounds; lines: the graphic's
    std::optional<UiRect> clip;  // nothing outside this is drawn
    Color color;                 // canvas group opacity included
    // Image
    std::shared_ptr<const Sprite> sprite;
    ImageType imageType = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    bool fillClockwise = true;
    float fillAmount = 1.0f;
    // Text
    std::shared_ptr<const Font> font;
    float fontSize = 0.0f;  // pixels on the screen
    FontStyle fontStyle = FontStyle::Normal;
    std::vector<UiDrawLine> lines;
    // Lines: straight strokes of one width, each from points[2i] to points[2i + 1]
    std::vector<Vector2> points;
    float lineWidth = 1.0f;
};

// A drawn graphic with the clip rectangle of its place in the tree.
struct UiDrawnGraphic {
    Graphic* graphic;
    std::optional<UiRect> clip;
};

class UiDrawList {
public:
    // Every drawn graphic in drawing order (fully transparent ones included: they still take hits).
    static std::vector<UiDrawnGraphic> Graphics(World& world);
    // The draw items of every visible graphic.
    static std::vector<UiDrawItem> Build(World& world);
};

}  // namespace Engine
