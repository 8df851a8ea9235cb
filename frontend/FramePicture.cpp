/*
 * Copies the bound frame buffer into memory with the top row first, writes it as PNG and measures
 * its brightness. Read fills the pixels, and the other methods rely on rgb holding width x height
 * x 3 bytes without padding.
 */
#include "frontend/FramePicture.h"

#include <algorithm>

#include <stb_image_write.h>

#include "frontend/Gl.h"

namespace Frontend {

FramePicture FramePicture::Read(int width, int height) {
    FramePicture p{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 3)};
    std::vector<std::uint8_t> bottomUp(p.rgb.size());
    // Rows are packed without padding: a row 5 pixels wide is 15 bytes, which the default
    // alignment of 4 would stretch to 16, past the buffer's end.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    const std::size_t row = static_cast<std::size_t>(width) * 3;
    // OpenGL delivers the bottom row first, so the rows are turned over: with height 3, row 0
    // comes from row 2.
    for (int y = 0; y < height; ++y)
        std::copy_n(
            bottomUp.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(height - 1 - y)),
            row, p.rgb.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y)));
    return p;
}

bool FramePicture::WritePng(const std::filesystem::path& file) const {
    if (width <= 0 || height <= 0) return false;
    return stbi_write_png(file.string().c_str(), width, height, 3, rgb.data(), width * 3) != 0;
}

// Does no range check, so x and y must lie inside the picture; MeanLuma clips before it calls
// this.
float FramePicture::Luma(int x, int y) const {
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    return 0.299f * rgb[i] + 0.587f * rgb[i + 1] + 0.114f * rgb[i + 2];
}

// x1 and y1 are exclusive. A rectangle that is empty, reversed or wholly outside counts no pixels
// and gives 0.
float FramePicture::MeanLuma(int x0, int y0, int x1, int y1) const {
    x0 = std::clamp(x0, 0, width);
    x1 = std::clamp(x1, 0, width);
    y0 = std::clamp(y0, 0, height);
    y1 = std::clamp(y1, 0, height);
    double sum = 0.0;
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++count) sum += Luma(x, y);
    return count ? static_cast<float>(sum / count) : 0.0f;
}

}  // namespace Frontend
