/*
 * Turns geometric shapes into small antialiased pictures. A shape is a yes-or-no test on a point
 * of the unit square; Fill asks it at a grid of sample points and turns the share of hits into
 * coverage. Fill, Lay and Outline all end in Blend, so what is painted later covers what was there
 * before. Pixels stay premultiplied floats in row order until Bytes divides the alpha out again
 * for the PNG.
 */
#include "IconCanvas.h"

#include <algorithm>
#include <cmath>

#include <stb_image_write.h>

namespace {

// 16 samples a pixel, so an edge has coverage in steps of 1/16.
constexpr int kSamples = 4;  // each way, per pixel

float Length(float x, float y) { return std::sqrt(x * x + y * y); }

}  // namespace

IconCanvas::IconCanvas(int size) : size_(size), pixels_(static_cast<std::size_t>(size) * size, Pixel{}) {}

// Premultiplied "over", alpha included: half-transparent white (all 0.5) over opaque black gives
// colour 0.5 + 0 * 0.5 = 0.5 and alpha 0.5 + 1 * 0.5 = 1.
void IconCanvas::Blend(Pixel& under, const Pixel& over) const {
    for (int c = 0; c < 4; ++c) under[c] = over[c] + under[c] * (1.0f - over[3]);
}

void IconCanvas::Fill(const IconShape& shape, IconColor color) {
    // At size 128 the samples lie 1/512 apart; the 0.5 below puts each in the middle of its cell.
    const float step = 1.0f / static_cast<float>(size_ * kSamples);
    for (int y = 0; y < size_; ++y)
        for (int x = 0; x < size_; ++x) {
            int inside = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx)
                    inside += shape({(static_cast<float>(x * kSamples + sx) + 0.5f) * step,
                                     (static_cast<float>(y * kSamples + sy) + 0.5f) * step});
            if (inside == 0) continue;
            // With 8 of 16 samples inside, a colour of alpha 0.9 lays down 0.45; the colour
            // channels are scaled by it because pixels are premultiplied.
            const float a = color.a * static_cast<float>(inside) / (kSamples * kSamples);
            Blend(pixels_[static_cast<std::size_t>(y) * size_ + x], {color.r * a, color.g * a, color.b * a, a});
        }
}

// Pixels are paired by index without a check, so `top` must have the same size.
void IconCanvas::Lay(const IconCanvas& top) {
    for (std::size_t i = 0; i < pixels_.size(); ++i) Blend(pixels_[i], top.pixels_[i]);
}

void IconCanvas::Outline(IconColor color, int width) {
    // The rim goes to its own canvas: written into pixels_, it would be read back by later pixels
    // and spread.
    IconCanvas rim(size_);
    for (int y = 0; y < size_; ++y)
        for (int x = 0; x < size_; ++x) {
            float most = 0.0f;
            for (int dy = -width; dy <= width; ++dy)
                for (int dx = -width; dx <= width; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    // Keeps a round reach: at width 4, (4, 0) counts but (3, 3), 4.24 away, does
                    // not.
                    if (nx < 0 || ny < 0 || nx >= size_ || ny >= size_ ||
                        Length(static_cast<float>(dx), static_cast<float>(dy)) > static_cast<float>(width))
                        continue;
                    most = std::max(most, pixels_[static_cast<std::size_t>(ny) * size_ + nx][3]);
                }
            const float a = color.a * most;
            rim.pixels_[static_cast<std::size_t>(y) * size_ + x] = {color.r * a, color.g * a, color.b * a, a};
        }
    rim.Lay(*this);
    pixels_ = std::move(rim.pixels_);
}

std::vector<std::uint8_t> IconCanvas::Bytes() const {
    std::vector<std::uint8_t> out;
    out.reserve(pixels_.size() * 4);
    for (const Pixel& p : pixels_) {
        const float a = p[3];
        for (int c = 0; c < 3; ++c) {
            // A fully clear pixel has no colour to recover, so it becomes black instead of
            // dividing by zero.
            const float straight = a > 0.0f ? p[c] / a : 0.0f;
            out.push_back(static_cast<std::uint8_t>(std::lround(std::clamp(straight, 0.0f, 1.0f) * 255.0f)));
        }
        out.push_back(static_cast<std::uint8_t>(std::lround(std::clamp(a, 0.0f, 1.0f) * 255.0f)));
    }
    return out;
}

bool IconCanvas::WritePng(const std::filesystem::path& file) const {
    const std::vector<std::uint8_t> bytes = Bytes();
    return stbi_write_png(file.string().c_str(), size_, size_, 4, bytes.data(), size_ * 4) != 0;
}

namespace IconShapes {

IconShape Disc(IconPoint c, float radius) {
    return [c, radius](IconPoint p) { return Length(p.x - c.x, p.y - c.y) <= radius; };
}

IconShape Ring(IconPoint c, float inner, float outer) {
    return [c, inner, outer](IconPoint p) {
        const float d = Length(p.x - c.x, p.y - c.y);
        return d >= inner && d <= outer;
    };
}

// `r` may be at most half the shorter side, or the clamps get crossed bounds. At 0 they return the
// point itself, giving distance 0 and a sharp box.
IconShape Box(IconPoint from, IconPoint to, float r) {
    return [from, to, r](IconPoint p) {
        if (p.x < from.x || p.x > to.x || p.y < from.y || p.y > to.y) return false;
        // In a corner, inside the rounding only.
        const float cx = std::clamp(p.x, from.x + r, to.x - r);
        const float cy = std::clamp(p.y, from.y + r, to.y - r);
        return Length(p.x - cx, p.y - cy) <= r;
    };
}

IconShape Segment(IconPoint a, IconPoint b, float halfWidth) {
    return [a, b, halfWidth](IconPoint p) {
        const float dx = b.x - a.x, dy = b.y - a.y;
        const float length2 = dx * dx + dy * dy;
        // The nearest point of the stroke, as a share of its length; equal ends give t = 0, a disc
        // around `a`.
        const float t = length2 > 0.0f ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0f, 1.0f) : 0.0f;
        return Length(p.x - (a.x + t * dx), p.y - (a.y + t * dy)) <= halfWidth;
    };
}

IconShape Polygon(std::vector<IconPoint> corners) {
    return [corners = std::move(corners)](IconPoint p) {
        // Even-odd: a ray to the right crosses the edges an odd number of times from inside.
        bool inside = false;
        // j trails i and starts at the last corner, so the closing edge is tested too.
        for (std::size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
            const IconPoint& a = corners[i];
            const IconPoint& b = corners[j];
            // The first test is false for level edges, so the division never meets a zero height.
            if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
        }
        return inside;
    };
}

IconShape Placed(IconShape shape, float scale, IconPoint offset) {
    return [shape = std::move(shape), scale, offset](IconPoint p) {
        // Moves the point back rather than the shape forward: with scale 0.6 and offset (0, -0.1),
        // point (0.5, 0.4) asks the shape about (0.5, 0.5). `scale` must not be 0.
        return shape({(p.x - offset.x - 0.5f) / scale + 0.5f, (p.y - offset.y - 0.5f) / scale + 0.5f});
    };
}

}  // namespace IconShapes
