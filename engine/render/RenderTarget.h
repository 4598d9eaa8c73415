// An offscreen picture: nodes drawn into a framebuffer, read back or saved as PNG or JPEG.
#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/RefObject.h"
#include "engine/render/Image.h"

namespace kite {

class Node;
class Texture;

// Draws through the current GlRenderer. The target shows `design` units scaled uniformly into its
// pixels (one unit per pixel unless given). Its texture holds rows bottom-up, as GL renders them:
// a sprite showing it needs setFlipY(true).
class RenderTarget : public RefObject {
public:
    // Null (logged) without a GL renderer or when the framebuffer cannot be made.
    static RenderTarget* create(int width, int height);
    static RenderTarget* create(int width, int height, Size design);
    ~RenderTarget() override;

    int pixelWidth() const { return width_; }
    int pixelHeight() const { return height_; }
    Texture* getTexture() const { return texture_; }

    // Redirects drawing here until end(); begin() clears to `clear` (transparent by default).
    void begin(Color4 clear = {0, 0, 0, 0});
    void end();
    // begin(clear), visits `node` with its world transform, end().
    void drawNode(Node* node, Color4 clear = {0, 0, 0, 0});

    // The pixels, rows top to bottom, straight alpha.
    Image readPixels();
    // The same with premultiplied alpha: the picture as it looks over black.
    Image readPremultipliedPixels();
    // Saves the picture to `path` (a full path, e.g. in the writable folder): PNG keeps the alpha,
    // JPEG shows the picture over black. False, logged with the path, when it cannot be written.
    bool saveToFile(const std::string& path, ImageFormat format);

private:
    RenderTarget() = default;
    bool init(int width, int height, Size design);

    uint32_t fbo_ = 0;
    Texture* texture_ = nullptr;
    int width_ = 0, height_ = 0;
    Size design_;
    bool active_ = false;
};

}  // namespace kite
