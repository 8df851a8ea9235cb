/*
 * Describes each picture as a glyph, a list of coloured shapes, and paints it in one of three
 * styles. Paint fills the layers in list order, each placed by the same scale and offset, and then
 * rims the result. Item and MapMark use that picture as it is, at different sizes, while Button
 * lays it on a plate. UiIcons::All pairs the glyphs with file names and paints everything anew at
 * each call; nothing is written to disk here.
 */
#include "UiIcons.h"

#include <algorithm>
#include <cmath>
#include <utility>

using namespace IconShapes;

namespace {

// One filled shape of a glyph. Order matters in the list: a later layer hides an earlier one where
// they overlap.
struct Layer {
    IconShape shape;
    IconColor color;
};
using Glyph = std::vector<Layer>;

// Slightly see-through, so the rim softens against whatever lies behind the icon.
constexpr IconColor kRim{0.05f, 0.04f, 0.06f, 0.9f};
constexpr IconColor kGold{1.0f, 0.8f, 0.25f, 1.0f};
constexpr IconColor kWhite{0.95f, 0.95f, 0.92f, 1.0f};
constexpr IconColor kDark{0.16f, 0.16f, 0.19f, 1.0f};

Glyph Cross() {
    const IconColor silver{0.86f, 0.86f, 0.8f, 1.0f};
    return {{Box({0.42f, 0.1f}, {0.58f, 0.9f}, 0.03f), silver}, {Box({0.2f, 0.28f}, {0.8f, 0.43f}, 0.03f), silver}};
}

// The flame is a disc with a triangle on top: at y = 0.28 the disc is about 0.175 wide and the
// triangle 0.17, so the outline runs on without a step. The pale core comes last to stay visible.
Glyph Candle() {
    return {
        {Box({0.36f, 0.44f}, {0.64f, 0.9f}, 0.03f), {0.96f, 0.92f, 0.78f, 1.0f}},
        {Disc({0.42f, 0.47f}, 0.045f), {0.96f, 0.92f, 0.78f, 1.0f}},  // a drip
        {Segment({0.5f, 0.44f}, {0.5f, 0.36f}, 0.015f), kDark},
        {Disc({0.5f, 0.3f}, 0.09f), {1.0f, 0.55f, 0.1f, 1.0f}},
        {Polygon({{0.415f, 0.28f}, {0.585f, 0.28f}, {0.5f, 0.07f}}), {1.0f, 0.55f, 0.1f, 1.0f}},
        {Disc({0.5f, 0.32f}, 0.045f), {1.0f, 0.9f, 0.4f, 1.0f}},
    };
}

// The lens is built from the outside in: light ring, dark glass, then a small highlight up and to
// the left of the centre.
Glyph Camera() {
    return {
        {Box({0.12f, 0.3f}, {0.88f, 0.8f}, 0.07f), {0.3f, 0.3f, 0.34f, 1.0f}},
        {Box({0.32f, 0.2f}, {0.56f, 0.34f}, 0.03f), {0.3f, 0.3f, 0.34f, 1.0f}},
        {Disc({0.5f, 0.56f}, 0.19f), {0.75f, 0.76f, 0.8f, 1.0f}},
        {Disc({0.5f, 0.56f}, 0.12f), {0.1f, 0.14f, 0.3f, 1.0f}},
        {Disc({0.46f, 0.52f}, 0.035f), kWhite},
        {Box({0.7f, 0.36f}, {0.82f, 0.43f}, 0.01f), {1.0f, 0.95f, 0.6f, 1.0f}},
    };
}

// The shaft starts at x = 0.44, inside the ring's outer edge at 0.28 + 0.18 = 0.46, so no gap
// shows between them. The colour is a parameter because the prop is gold and the map mark white.
Glyph Key(IconColor color) {
    return {
        {Ring({0.28f, 0.5f}, 0.08f, 0.18f), color},
        {Box({0.44f, 0.455f}, {0.9f, 0.545f}), color},
        {Box({0.7f, 0.54f}, {0.77f, 0.68f}), color},
        {Box({0.82f, 0.54f}, {0.9f, 0.72f}), color},
    };
}

// A punch: a burst of eight points.
Glyph Attack() {
    std::vector<IconPoint> star;
    // Sixteen corners, 22.5 degrees apart, alternate between the radii 0.42 and 0.2. The first
    // lies at (0.92, 0.5).
    for (int i = 0; i < 16; ++i) {
        const float angle = 3.14159265f * static_cast<float>(i) / 8.0f;
        const float r = i % 2 == 0 ? 0.42f : 0.2f;
        star.push_back({0.5f + r * std::cos(angle), 0.5f + r * std::sin(angle)});
    }
    return {{Polygon(std::move(star)), {1.0f, 0.45f, 0.1f, 1.0f}},
            {Disc({0.5f, 0.5f}, 0.14f), {1.0f, 0.85f, 0.3f, 1.0f}}};
}

// A ghost's blow: three claw marks.
Glyph GhostAttack() {
    const IconColor red{0.9f, 0.1f, 0.12f, 1.0f};
    Glyph g;
    // Each mark is the same slanted stroke, shifted sideways: -0.2 runs from (0.16, 0.14) to
    // (0.44, 0.86).
    for (float dx : {-0.2f, 0.0f, 0.2f})
        g.push_back({Segment({0.36f + dx, 0.14f}, {0.64f + dx, 0.86f}, 0.05f), red});
    return g;
}

// An arrow up or down, with a tray under it for the pick-up and the drop.
Glyph Arrow(bool up, bool tray) {
    // y grows downward, so an upward tip has the small value. The tip and tail give way to the
    // tray: the drop's tip stops at 0.62 and the pick-up's tail at 0.66, above the tray's floor at
    // 0.78.
    const float tip = up ? 0.1f : (tray ? 0.62f : 0.9f);
    const float base = up ? 0.38f : (tray ? 0.34f : 0.62f);
    const float tail = up ? (tray ? 0.66f : 0.9f) : 0.1f;
    // Box needs its smaller y first, and the tail is below the head's base in an up arrow but
    // above it in a down arrow.
    Glyph g{{Box({0.42f, std::min(base, tail)}, {0.58f, std::max(base, tail)}), kWhite},
            {Polygon({{0.22f, base}, {0.78f, base}, {0.5f, tip}}), kWhite}};
    if (tray) {
        g.push_back({Box({0.14f, 0.78f}, {0.86f, 0.88f}, 0.02f), kGold});
        g.push_back({Box({0.14f, 0.64f}, {0.24f, 0.88f}, 0.02f), kGold});
        g.push_back({Box({0.76f, 0.64f}, {0.86f, 0.88f}, 0.02f), kGold});
    }
    return g;
}

Glyph Door() {
    return {
        {Box({0.26f, 0.1f}, {0.74f, 0.9f}, 0.02f), {0.45f, 0.28f, 0.15f, 1.0f}},
        {Box({0.33f, 0.17f}, {0.67f, 0.45f}, 0.02f), {0.55f, 0.36f, 0.2f, 1.0f}},
        {Box({0.33f, 0.52f}, {0.67f, 0.84f}, 0.02f), {0.55f, 0.36f, 0.2f, 1.0f}},
        {Disc({0.64f, 0.5f}, 0.04f), kGold},
    };
}

// A surveillance screen on its stand.
Glyph Monitor() {
    return {
        {Box({0.1f, 0.16f}, {0.9f, 0.7f}, 0.05f), kDark},
        {Box({0.16f, 0.22f}, {0.84f, 0.64f}, 0.02f), {0.35f, 0.7f, 0.55f, 1.0f}},
        {Box({0.44f, 0.7f}, {0.56f, 0.82f}), kDark},
        {Box({0.28f, 0.8f}, {0.72f, 0.88f}, 0.02f), kDark},
        {Disc({0.5f, 0.43f}, 0.08f), {0.2f, 0.45f, 0.35f, 1.0f}},
    };
}

// The minimap's marks.
Glyph Dot() { return {{Disc({0.5f, 0.5f}, 0.36f), kWhite}}; }

Glyph Ghost() {
    // The disc spans x from 0.2 to 0.8 at y = 0.4, just where the polygon's straight sides begin,
    // so head and body join smoothly. The notches at 0.76 make the ragged hem.
    return {{Disc({0.5f, 0.4f}, 0.3f), kWhite},
            {Polygon({{0.2f, 0.4f}, {0.8f, 0.4f}, {0.8f, 0.88f}, {0.65f, 0.76f}, {0.5f, 0.88f}, {0.35f, 0.76f},
                      {0.2f, 0.88f}}),
             kWhite}};
}

Glyph Dead() {
    return {{Segment({0.2f, 0.2f}, {0.8f, 0.8f}, 0.1f), kWhite}, {Segment({0.8f, 0.2f}, {0.2f, 0.8f}, 0.1f), kWhite}};
}

// The player at the map's centre, facing up.
Glyph Self() {
    // The corner at (0.5, 0.68) cuts a notch into the back edge; Polygon's even-odd test copes
    // with such inward corners.
    return {{Polygon({{0.5f, 0.08f}, {0.86f, 0.88f}, {0.5f, 0.68f}, {0.14f, 0.88f}}), {0.55f, 0.9f, 1.0f, 1.0f}}};
}

// The outline has to come after every layer, since it follows the alpha painted so far and would
// otherwise miss later shapes.
IconCanvas Paint(const Glyph& glyph, int size, float scale, IconPoint offset) {
    IconCanvas canvas(size);
    for (const Layer& layer : glyph) canvas.Fill(Placed(layer.shape, scale, offset), layer.color);
    // 4 pixels at size 128 and 1 at size 32; the maximum keeps a rim on anything smaller.
    canvas.Outline(kRim, std::max(1, size / 32));
    return canvas;
}

// The prop panel's picture: the glyph as large as it goes.
IconCanvas Item(const Glyph& glyph) { return Paint(glyph, UiIcons::Size, 1.0f, {}); }
// Shrunk a little to leave room for the rim: a corner at 0.88 moves to 0.5 + 0.38 * 0.9 = 0.842.
IconCanvas MapMark(const Glyph& glyph) { return Paint(glyph, UiIcons::MapSize, 0.9f, {}); }

// A button's picture: a dark plate with a lighter edge, the glyph in its upper part.
IconCanvas Button(const Glyph& glyph) {
    IconCanvas canvas(UiIcons::Size);
    // This larger box shows only as a border 0.03 wide, nearly 4 pixels, around the next one. The
    // radii differ by the same 0.03, which keeps the border even around the corners.
    canvas.Fill(Box({0.02f, 0.02f}, {0.98f, 0.98f}, 0.16f), {0.55f, 0.55f, 0.62f, 0.9f});
    canvas.Fill(Box({0.05f, 0.05f}, {0.95f, 0.95f}, 0.13f), {0.14f, 0.14f, 0.18f, 0.88f});
    // The glyph is painted on a canvas of its own so that the rim follows it and not the plate. A
    // glyph reaching from 0.1 to 0.9 ends up between 0.16 and 0.64, clear of the bottom.
    canvas.Lay(Paint(glyph, UiIcons::Size, 0.6f, {0.0f, -0.1f}));
    return canvas;
}

}  // namespace

std::vector<UiIcon> UiIcons::All() {
    const std::pair<const char*, Glyph> props[] = {
        {"Cross", Cross()}, {"Candle", Candle()}, {"Camera", Camera()}, {"Key", Key(kGold)}};
    std::vector<UiIcon> icons;
    // Each prop yields two pictures from one glyph, the bare item and the button.
    for (const auto& [name, glyph] : props) {
        icons.push_back({std::string("ui/item_") + name + ".png", Item(glyph)});
        icons.push_back({std::string("ui/logo_") + name + ".png", Button(glyph)});
    }
    const std::pair<const char*, Glyph> buttons[] = {
        {"attack", Attack()},           {"ghost_attack", GhostAttack()}, {"jump", Arrow(true, false)},
        {"pickup", Arrow(true, true)},  {"drop", Arrow(false, true)},    {"door", Door()},
        {"monitor", Monitor()},
    };
    for (const auto& [name, glyph] : buttons) icons.push_back({std::string("ui/logo_") + name + ".png", Button(glyph)});
    // Mostly white glyphs, as a tint multiplies well only with a light colour; the key is
    // therefore repeated in white.
    const std::pair<const char*, Glyph> marks[] = {
        {"human", Dot()}, {"ghost", Ghost()}, {"dead", Dead()}, {"key", Key(kWhite)}, {"self", Self()}};
    for (const auto& [name, glyph] : marks) icons.push_back({std::string("ui/map_") + name + ".png", MapMark(glyph)});
    return icons;
}
