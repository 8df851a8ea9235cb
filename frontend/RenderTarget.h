// An off-screen frame buffer of a render texture's size: a colour texture and a depth buffer a
// camera draws into, shown later on the screen (a surveillance console's picture).
#pragma once

#include "frontend/Gl.h"

namespace Frontend {

class RenderTarget {
public:
    RenderTarget(int width, int height);
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // Draws go here until the screen's frame buffer is bound again.
    void Bind() const;
    // Copies the picture into the rectangle of the screen's frame buffer (x, y from the bottom
    // left), filtered, and binds the screen's frame buffer.
    void CopyTo(int x, int y, int width, int height) const;
    // The colour texture, to draw the picture with.
    GLuint texture() const { return colour_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    int width_, height_;
    GLuint frameBuffer_ = 0;
    GLuint colour_ = 0;
    GLuint depth_ = 0;
};

}  // namespace Frontend
