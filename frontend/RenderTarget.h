// An off-screen frame buffer: a colour texture and a depth buffer a camera draws into, shown later
// on the screen (a surveillance console's picture) or taken by a screen filter.
#pragma once

#include "frontend/Gl.h"

namespace Frontend {

class RenderTarget {
public:
    // `filter`: how the picture is sampled between its pixels (GL_LINEAR, GL_NEAREST).
    RenderTarget(int width, int height, GLint filter = GL_LINEAR);
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // Draws go here until the screen's frame buffer is bound again.
    void Bind() const;
    // Copies the picture into the rectangle of the screen's frame buffer (x, y from the bottom
    // left), filtered, and binds the screen's frame buffer.
    void CopyTo(int x, int y, int width, int height) const;
    // Copies the picture of `source` (the screen's frame buffer when null) of this one's size into
    // this one and binds this one.
    void CopyFrom(const RenderTarget* source) const;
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
