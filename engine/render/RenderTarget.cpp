/*
 * Lets nodes be drawn into a texture through a framebuffer, and the result be read back or saved.
 * begin() puts the framebuffer on the current GlRenderer as its target and end() takes it off
 * again, with `active_` recording which state holds. Reading works in both states, pushing the
 * target for the moment when it is not active. The readers differ in alpha: premultiplied as the
 * framebuffer holds it, or converted to straight.
 */
#include "engine/render/RenderTarget.h"

#include <GLES2/gl2.h>

#include "engine/base/Log.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/GlState.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace kite {

RenderTarget* RenderTarget::create(int width, int height) {
    return create(width, height, Size(static_cast<float>(width), static_cast<float>(height)));
}

RenderTarget* RenderTarget::create(int width, int height, Size design) {
    auto* target = new RenderTarget();
    if (!target->init(width, height, design)) {
        // Gives back the reference from `new`; the destructor copes with a target that init() left
        // half built.
        target->release();
        return nullptr;
    }
    target->autorelease();
    return target;
}

bool RenderTarget::init(int width, int height, Size design) {
    if (!GlRenderer::current() || !glAvailable()) {
        logAt(LogLevel::Error, "render", "render target %dx%d: no GL renderer", width, height);
        return false;
    }
    Texture* texture = Texture::createEmpty(width, height);
    // A texture without a GL object has nothing to attach to the framebuffer.
    if (!texture || !texture->glId()) return false;
    assignRetained(texture_, texture);
    width_ = width;
    height_ = height;
    design_ = design;
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_->glId(), 0);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Stored before the status check, so that the destructor also deletes an incomplete
    // framebuffer.
    fbo_ = fbo;
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        logAt(LogLevel::Error, "render", "render target %dx%d: framebuffer incomplete (0x%04X)", width, height, status);
        return false;
    }
    return true;
}

RenderTarget::~RenderTarget() {
    KITE_ASSERT(!active_, "RenderTarget destroyed between begin() and end()");
    // Takes the target off the renderer before its framebuffer is deleted, so later draws do not
    // go to a dead one.
    if (active_ && GlRenderer::current()) GlRenderer::current()->popTarget();
    // Deleting needs a live context; without one the name is simply dropped.
    if (fbo_ && glAvailable()) {
        GLuint fbo = fbo_;
        glDeleteFramebuffers(1, &fbo);
    }
    releaseAndClear(texture_);
}

void RenderTarget::begin(Color4 clear) {
    GlRenderer* r = GlRenderer::current();
    KITE_ASSERT(r && !active_, "RenderTarget::begin: needs a GL renderer and no begin() pending");
    if (!r || active_) return;
    r->pushTarget(fbo_, width_, height_, design_);
    // Must follow pushTarget(), because it clears whichever target is current.
    r->clearTarget(clear);
    active_ = true;
}

void RenderTarget::end() {
    GlRenderer* r = GlRenderer::current();
    KITE_ASSERT(active_, "RenderTarget::end without begin()");
    if (!r || !active_) return;
    r->popTarget();
    active_ = false;
}

void RenderTarget::drawNode(Node* node, Color4 clear) {
    GlRenderer* r = GlRenderer::current();
    if (!r) return;
    begin(clear);
    if (node && active_) {
        // visit() takes the parent's transform, so the node lands where it stands in its scene,
        // not at the target's origin. A node without a parent starts from identity.
        AffineTransform parentWorld =
            node->parent() ? node->parent()->worldTransform() : AffineTransform::identity();
        node->visit(*r, parentWorld);
    }
    end();
}

Image RenderTarget::readPremultipliedPixels() {
    GlRenderer* r = GlRenderer::current();
    if (!r) return {};
    // Between begin() and end() the target is already current, so it is neither pushed nor popped
    // here, and drawing can go on after the read.
    bool wasActive = active_;
    if (!wasActive) r->pushTarget(fbo_, width_, height_, design_);
    Image image = r->readPixels();
    if (!wasActive) r->popTarget();
    return image;
}

Image RenderTarget::readPixels() {
    Image image = readPremultipliedPixels();
    // The framebuffer holds premultiplied colour; files and tests want it straight.
    for (size_t i = 0; i + 3 < image.pixels.size(); i += 4) {
        unsigned a = image.pixels[i + 3];
        // Alpha 0 would divide by zero, and at 255 both forms are equal.
        if (a == 0 || a == 255) continue;
        for (int c = 0; c < 3; ++c) {
            // Adding a / 2 rounds to nearest: 64 at alpha 128 gives (16320 + 64) / 128 = 128. A
            // colour larger than its alpha would pass 255, hence the cap.
            unsigned v = (image.pixels[i + c] * 255u + a / 2) / a;
            image.pixels[i + c] = static_cast<uint8_t>(v > 255 ? 255 : v);
        }
    }
    return image;
}

bool RenderTarget::saveToFile(const std::string& path, ImageFormat format) {
    // JPEG drops alpha, and premultiplied colour is already the picture over black; PNG stores
    // straight alpha.
    Image image = format == ImageFormat::Jpeg ? readPremultipliedPixels() : readPixels();
    std::string error;
    if (!saveImage(image, path, format, &error)) {
        logAt(LogLevel::Error, "render", "cannot save render target to %s: %s", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

}  // namespace kite
