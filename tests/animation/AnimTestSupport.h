// Shared pieces of the animation tests: a writer of ".am" bytes for damaged and unusual files, and
// a fixture that points the resources at the compiled fixtures and stands in solid textures.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/render/Renderer.h"
#include "tests/support/ContentFixture.h"

namespace kite {
class ObjectArray;
}

namespace animtest {

// The fields of an animation file in file order, with defaults for what a test does not care about.
struct AmPart {
    int16_t image = 0, rect = 0, x = 0, y = 0, rotation = 0;
    bool flipX = false;
    float scaleX = 1, scaleY = 1;
    float alpha = 1;
};
struct AmFrame {
    std::vector<AmPart> parts;
    std::array<int16_t, 4> attack{}, body{};
};
struct AmStep {
    int16_t frame = 0, duration = 1;
    bool attackOff = false;
};
struct AmImage {
    std::string name = "img";
    bool enabled = true;
    std::vector<std::array<int16_t, 4>> rects{{0, 0, 16, 16}};
};
struct AmSource {
    int32_t format = 100;
    std::vector<AmImage> images{AmImage{}};
    std::vector<AmFrame> frames{AmFrame{{AmPart{}}, {}, {}}};
    std::vector<std::vector<AmStep>> animations{{AmStep{}}};

    // The inflated bytes, and the same in the zlib envelope files ship in.
    std::vector<uint8_t> raw() const;
    std::vector<uint8_t> file() const;
};

// Keeps every drawQuads() call of a frame.
class QuadRecorder : public kite::Renderer {
public:
    struct Call {
        const kite::Texture* texture;
        kite::BlendFunc blend;
        std::vector<kite::Quad> quads;
    };
    void beginFrame(kite::Color4) override { calls.clear(); }
    void endFrame() override {}
    void drawQuads(const kite::Texture* texture, const kite::Quad* quads, int count, kite::BlendFunc blend,
                   const kite::Node*) override {
        calls.push_back({texture, blend, std::vector<kite::Quad>(quads, quads + count)});
    }
    void drawLine(kite::Vec2, kite::Vec2, kite::Color4, float, const kite::Node*) override {}
    void pushScissor(const kite::Rect&) override {}
    void popScissor() override {}
    kite::FrameStats stats() const override { return {static_cast<int>(calls.size()), 0, 0}; }

    std::vector<Call> calls;
};

// Deflates `raw` into the zlib envelope.
std::vector<uint8_t> zlibWrap(const std::vector<uint8_t>& raw);

// Resources come from the compiled fixtures ("anim/ship.am" ...), the log is collected, the game
// runs at 60 frames per second, and every cache the tests touch starts and ends empty.
class AnimFixture : public ContentFixture {
protected:
    AnimFixture() : ContentFixture(ZX_ANIM_FIXTURES) {}

    // Registers a solid 16x16 texture of colour `c` in the texture cache under `name`.
    static void solidTexture(const std::string& name, kite::Color4 c, int size = 16);
    // The three pictures of the ship fixture: red, blue and green.
    static void shipTextures();
    static kite::ObjectArray* names(std::initializer_list<const char*> list);
};

}  // namespace animtest
