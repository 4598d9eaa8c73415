/*
 * Builds animation files byte by byte for the tests and fills the texture cache with plain
 * pictures. AmSource::raw() writes the header, then images, frames and animations, each list
 * preceded by its count, and file() compresses that result through zlibWrap(). The fields carry no
 * tags, so the order of the writes is the format itself.
 */
#include "AnimTestSupport.h"

#include "animation/AnimationElement.h"
#include "animation/AnimationFile.h"
#include "common/BinaryWriter.h"
#include "common/Common.h"
#include "engine/base/Log.h"
#include "engine/base/ObjectArray.h"
#include "engine/base/ReleasePool.h"
#include "engine/base/Values.h"
#include "engine/io/AssetFiles.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"

namespace animtest {

std::vector<uint8_t> AmSource::raw() const {
    BinaryWriter w;
    w.writeInt(format);
    w.writeInt(0);
    w.writeInt(0);
    // A format other than 100 ends after the three header ints, whatever the lists hold.
    if (format != 100) return w.bytes();
    // Counts are taken from the lists but stored in 16 bits, so a list must stay within 32767
    // entries to be described correctly.
    w.writeShort(static_cast<int16_t>(images.size()));
    for (const AmImage& image : images) {
        w.writeUtf(image.name);
        w.writeBool(image.enabled);
        w.writeShort(static_cast<int16_t>(image.rects.size()));
        for (const auto& r : image.rects)
            for (int16_t v : r) w.writeShort(v);
    }
    w.writeShort(static_cast<int16_t>(frames.size()));
    for (const AmFrame& frame : frames) {
        w.writeShort(static_cast<int16_t>(frame.parts.size()));
        for (const AmPart& p : frame.parts) {
            w.writeShort(p.image);
            w.writeShort(p.rect);
            w.writeShort(p.x);
            w.writeShort(p.y);
            w.writeShort(p.rotation);
            w.writeBool(p.flipX);
            w.writeFloat(p.scaleX);
            w.writeFloat(p.scaleY);
            // No AmPart member feeds this flag, but its place must be kept or alpha would be read
            // from the wrong offset.
            w.writeBool(false);
            w.writeFloat(p.alpha);
        }
        // Both arrays have a fixed length of four, so no count goes before them.
        for (int16_t v : frame.attack) w.writeShort(v);
        for (int16_t v : frame.body) w.writeShort(v);
    }
    w.writeShort(static_cast<int16_t>(animations.size()));
    for (const auto& steps : animations) {
        w.writeShort(0);
        w.writeShort(static_cast<int16_t>(steps.size()));
        for (const AmStep& s : steps) {
            w.writeShort(s.frame);
            w.writeShort(s.duration);
            w.writeBool(false);
            w.writeBool(false);
            // These zeros and the two flags above fill the places between duration and attackOff;
            // leaving one out would shift everything after it.
            for (int i = 0; i < 4; ++i) w.writeFloat(0);
            w.writeBool(s.attackOff);
        }
    }
    return w.bytes();
}

std::vector<uint8_t> AmSource::file() const {
    return zlibWrap(raw());
}

std::vector<uint8_t> zlibWrap(const std::vector<uint8_t>& raw) {
    return zx::deflateData(raw.data(), raw.size(), zx::DeflateEnvelope::Zlib);
}

void AnimFixture::solidTexture(const std::string& name, kite::Color4 c, int size) {
    std::vector<uint8_t> pixels;
    // Four bytes per pixel, so a size of 16 gives 1024 bytes.
    for (int i = 0; i < size * size; ++i) pixels.insert(pixels.end(), {c.r, c.g, c.b, c.a});
    kite::TextureCache::shared().addTexture(name, kite::Texture::createWithRgba(pixels.data(), size, size));
}

void AnimFixture::shipTextures() {
    // All three colours are opaque, so their bytes are the same in straight and premultiplied
    // alpha.
    solidTexture("anim/red.png", {255, 0, 0, 255});
    solidTexture("anim/blue.png", {0, 0, 255, 255});
    solidTexture("anim/green.png", {0, 255, 0, 255});
}

kite::ObjectArray* AnimFixture::names(std::initializer_list<const char*> list) {
    kite::ObjectArray* array = kite::ObjectArray::create();
    for (const char* n : list) array->add(kite::StringValue::create(n));
    return array;
}

}  // namespace animtest
