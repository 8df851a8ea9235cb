// A square RGBA picture that icons are painted on: shapes in unit coordinates (0..1 each way, y
// down), filled with their edges smoothed (4 × 4 samples a pixel) and laid over what is there.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

struct IconPoint {
    float x = 0.0f;
    float y = 0.0f;
};

struct IconColor {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
};

// True where a point of the unit square is inside.
using IconShape = std::function<bool(IconPoint)>;

class IconCanvas {
public:
    explicit IconCanvas(int size);

    int size() const { return size_; }
    void Fill(const IconShape& shape, IconColor color);
    // Lays another picture of the same size over this one.
    void Lay(const IconCanvas& top);
    // A rim of `color`, `width` pixels wide, around everything painted, under it.
    void Outline(IconColor color, int width);
    // 8-bit RGBA rows, top first.
    std::vector<std::uint8_t> Bytes() const;
    bool WritePng(const std::filesystem::path& file) const;

private:
    using Pixel = std::array<float, 4>;  // premultiplied
    void Blend(Pixel& under, const Pixel& over) const;

    int size_;
    std::vector<Pixel> pixels_;
};

// Shapes, in unit coordinates.
namespace IconShapes {
IconShape Disc(IconPoint centre, float radius);
IconShape Ring(IconPoint centre, float inner, float outer);
IconShape Box(IconPoint from, IconPoint to, float cornerRadius = 0.0f);
// A stroke with round ends.
IconShape Segment(IconPoint a, IconPoint b, float halfWidth);
IconShape Polygon(std::vector<IconPoint> corners);
// The shape drawn `scale` times as large about the square's centre, then moved by `offset`.
IconShape Placed(IconShape shape, float scale, IconPoint offset);
}  // namespace IconShapes
