/*
 * Owns a frame buffer with its colour texture and depth buffer, and moves pictures between it and
 * the screen by blitting colour only. The size is fixed at construction, so callers make a new
 * target when it changes. Construction and CopyTo leave the screen's frame buffer bound, while
 * Bind and CopyFrom leave this one bound.
 */
#include "frontend/RenderTarget.h"

namespace Frontend {

RenderTarget::RenderTarget(int width, int height, GLint filter) : width_(width), height_(height) {
    glGenTextures(1, &colour_);
    glBindTexture(GL_TEXTURE_2D, colour_);
    // Null data only reserves storage; the contents are undefined until a clear or a copy fills
    // them.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Needed even for plain sampling: the default minifying filter expects mipmaps, and this
    // texture has only one level.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &frameBuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

RenderTarget::~RenderTarget() {
    glDeleteFramebuffers(1, &frameBuffer_);
    glDeleteRenderbuffers(1, &depth_);
    glDeleteTextures(1, &colour_);
}

void RenderTarget::Bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer_);
    // The viewport does not belong to the frame buffer, so it must be set with each change of
    // target.
    glViewport(0, 0, width_, height_);
}

void RenderTarget::CopyTo(int x, int y, int width, int height) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frameBuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width_, height_, x, y, x + width, y + height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void RenderTarget::CopyFrom(const RenderTarget* source) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source ? source->frameBuffer_ : 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, frameBuffer_);
    // Both rectangles are the same size, so pixels are copied one to one. Depth is not copied and
    // must be cleared before models are drawn here.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    Bind();
}

}  // namespace Frontend
