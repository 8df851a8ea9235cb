// A picture of the frame buffer: read after a frame is drawn (before it is shown), rows from the
// top, RGB; written as PNG for --screenshot and read back by the tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace Frontend {

struct FramePicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // width x height x 3, the top row first

    // The frame buffer now bound, as drawn so far.
    static FramePicture Read(int width, int height);
    // False when the file cannot be written.
    bool WritePng(const std::filesystem::path& file) const;

    // Brightness of a pixel, 0..255 (x from the left, y from the top).
    float Luma(int x, int y) const;
    // Mean brightness of a rectangle clipped to the picture.
    float MeanLuma(int x0, int y0, int x1, int y1) const;
};

}  // namespace Frontend
