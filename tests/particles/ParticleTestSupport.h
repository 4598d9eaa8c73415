// Shared helpers of the particle tests: fixture files, a renderer that keeps every quad, log capture.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/io/AssetFiles.h"
#include "engine/render/Renderer.h"

namespace kite::particletest {

// Keeps every quad of every drawQuads() call.
class QuadRecorder : public Renderer {
public:
    struct Call {
        const Texture* texture;
        BlendFunc blend;
        std::vector<Quad> quads;
    };
    void beginFrame(Color4) override { calls.clear(); }
    void endFrame() override {}
    void drawQuads(const Texture* texture, const Quad* quads, int count, BlendFunc blend, const Node*) override {
        calls.push_back({texture, blend, std::vector<Quad>(quads, quads + count)});
    }
    void drawLine(Vec2, Vec2, Color4, float, const Node*) override {}
    void pushScissor(const Rect&) override {}
    void popScissor() override {}
    FrameStats stats() const override { return {static_cast<int>(calls.size()), 0, 0}; }

    static Vec2 centre(const Quad& q) { return Vec2((q.bl.x + q.tr.x) / 2, (q.bl.y + q.tr.y) / 2); }

    std::vector<Call> calls;
};

// Points the asset files at tests/fixtures and collects the log.
class ParticleFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    bool logged(const std::string& part) const;

    std::vector<std::string> lines_;
    std::string oldRoot_;
};

}  // namespace kite::particletest
