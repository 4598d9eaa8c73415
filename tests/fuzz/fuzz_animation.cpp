// Arbitrary bytes into the animation file reader and the player, from memory. Input layout:
//   byte 0: bit 0 set: the rest is a whole file as shipped (compressed); clear: the rest is the
//           inflated content, wrapped here in a zlib stream so that the record readers see it;
//   the rest: the bytes.
// A file that loads is played: every animation (and one index past the end) is started once and
// looping, stepped, asked for its rectangles and drawn into a renderer that keeps nothing.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "StoredZlib.h"
#include "animation/AnimationData.h"
#include "animation/AnimationElement.h"
#include "animation/AnimationFile.h"
#include "engine/base/Log.h"
#include "engine/base/ObjectArray.h"
#include "engine/base/ReleasePool.h"
#include "engine/base/Values.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"

namespace {

class DiscardRenderer : public kite::Renderer {
public:
    void beginFrame(kite::Color4) override {}
    void endFrame() override {}
    void drawQuads(const kite::Texture*, const kite::Quad*, int, kite::BlendFunc, const kite::Node*) override {}
    void drawLine(kite::Vec2, kite::Vec2, kite::Color4, float, const kite::Node*) override {}
    void pushScissor(const kite::Rect&) override {}
    void popScissor() override {}
    kite::FrameStats stats() const override { return {}; }
};

void addSolidTexture(const char* name) {
    std::vector<uint8_t> pixels(8 * 8 * 4, 255);
    kite::TextureCache::shared().addTexture(name, kite::Texture::createWithRgba(pixels.data(), 8, 8));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    kite::setLogQuiet(true);
    kite::ReleasePool::push();
    addSolidTexture("fuzz/a.png");
    addSolidTexture("fuzz/b.png");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    std::vector<uint8_t> file;
    if (data[0] & 1)
        file.assign(data + 1, data + size);
    else
        file = zxfuzz::storedZlib(data + 1, size - 1);

    kite::ReleasePool::push();
    AnimationFile* am = AnimationFile::createWithFileBytes(file.data(), file.size(), "fuzz.am");
    if (am) {
        kite::ObjectArray* images = kite::ObjectArray::create();
        images->add(kite::StringValue::create("fuzz/a.png"));
        images->add(kite::IntValue::create(3));  // not a name: skipped
        images->add(kite::StringValue::create("fuzz/b.png"));
        AnimationElement* element = AnimationElement::create(am, images);
        DiscardRenderer renderer;
        int count = am->getAnimationCount();
        for (int index = 0; element && index <= count; ++index) {
            am->getAnimationTime(index);
            if (AnimationData* animation = am->getAnimationData(index)) {
                for (int t = -1; t < 8; ++t) animation->getAnimationFrameIndexAtTime(t);
            }
            element->startAnimation(index, true);
            element->setBlendFuncOverlay();
            element->setOpacity(static_cast<uint8_t>(index * 37));
            for (int step = 0; step < 12; ++step) {
                element->cycle();
                kite::Rect r;
                element->attackRect(1.5f, r);
                element->bodyRect(1.5f, r);
                element->visit(renderer, kite::AffineTransform::identity());
            }
        }
    }
    kite::ReleasePool::pop();
    AnimationElement::purgeCache();
    AnimationFile::purgeAnimationFileCache();
    return 0;
}
