/*
 * Tests particle systems as nodes, from the frame clock to the quads that reach the renderer.
 * makeConfig() supplies a small configuration, createWithConfig() turns it into a node, and either
 * update() or the director's stepFrame() gives birth to particles. Drawing tests then visit the
 * node with a QuadRecorder and inspect the recorded calls. The order matters: particles must be
 * born before a visit has quads to record. The director is shared state, which the fixture resets
 * before each test.
 */
#include <cmath>

#include "ParticleTestSupport.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

using namespace kite;
using kite::particletest::ParticleFixture;
using kite::particletest::QuadRecorder;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Size and colour are equal at start and end, so a quad can be checked at any age of its particle.
// The alpha of 0.5 makes premultiplied colours differ from plain ones: red is 128 in the first
// case and 255 in the second.
std::shared_ptr<const ParticleConfig> makeConfig(int max, float rate, float life) {
    auto config = std::make_shared<ParticleConfig>();
    config->file = "test";
    EmitterParams& p = config->params;
    p.maxParticles = max;
    p.emissionRate = rate;
    p.life = life;
    p.startSize = p.endSize = 10;
    p.startColor = p.endColor = ColorF{1, 0.5f, 0, 0.5f};
    return config;
}

using SystemTest = ParticleFixture;

// Nothing here calls update() directly. 60 director frames make one second, which at 30 a second
// gives 30 births, and the same number of frames under pause adds none.
TEST_F(SystemTest, TheDirectorsFrameClockDrivesIt) {
    Scene* scene = Scene::create();
    ParticleSystem* system = ParticleSystem::createWithConfig(makeConfig(100, 30, 10));
    scene->addChild(system);
    Director::shared().startWithScene(scene);
    for (int i = 0; i < 60; ++i) Director::shared().stepFrame();
    EXPECT_EQ(system->emitter().emittedCount(), 30);
    Director::shared().pause();
    for (int i = 0; i < 60; ++i) Director::shared().stepFrame();
    EXPECT_EQ(system->emitter().emittedCount(), 30);  // a paused director stops time
}

TEST_F(SystemTest, PositionTypeDecidesWhatMovingTheEmitterDoes) {
    struct Case {
        ParticlePositionType type;
        Vec2 expected;  // where the particle born at (100, 100) is drawn after the moves
    };
    // The emitter moves by (100, 0) inside its parent and the parent by (0, 50). Free takes
    // neither move, Relative takes the parent's and ends at (100, 150), and Grouped takes both and
    // ends at (200, 150).
    const Case cases[] = {
        {ParticlePositionType::Free, Vec2(100, 100)},      // stays in the world
        {ParticlePositionType::Relative, Vec2(100, 150)},  // follows the parent only
        {ParticlePositionType::Grouped, Vec2(200, 150)},   // follows the emitter
    };
    for (const Case& c : cases) {
        Node* parent = Node::create();
        ParticleSystem* system = ParticleSystem::createWithConfig(makeConfig(1, 100, 10));
        system->setPositionType(c.type);
        system->setPosition(100, 100);
        parent->addChild(system);
        // The particle has to be born before the moves, so that (100, 100) is its birthplace. With
        // a maximum of 1 and a life of 10 s, the second update cannot replace it.
        system->update(kFrame);
        ASSERT_EQ(system->particleCount(), 1);

        system->setPosition(200, 100);
        parent->setPosition(0, 50);
        system->update(kFrame);
        QuadRecorder recorder;
        // Visits the parent, not the system, so that the parent's own offset is part of the drawn
        // position.
        parent->visit(recorder, AffineTransform::identity());
        ASSERT_EQ(recorder.calls.size(), 1u);
        Vec2 at = QuadRecorder::centre(recorder.calls[0].quads[0]);
        EXPECT_NEAR(at.x, c.expected.x, 1e-3) << static_cast<int>(c.type);
        EXPECT_NEAR(at.y, c.expected.y, 1e-3) << static_cast<int>(c.type);
    }
}

TEST_F(SystemTest, AllParticlesGoOutInOneDrawCall) {
    // 6000 a second for one frame is 100 births, half the maximum, so the rate and not the cap
    // sets the count.
    ParticleSystem* system = ParticleSystem::createWithConfig(makeConfig(200, 6000, 10));
    system->update(kFrame);
    ASSERT_EQ(system->particleCount(), 100);
    QuadRecorder recorder;
    system->visit(recorder, AffineTransform::identity());
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].quads.size(), 100u);
    EXPECT_EQ(recorder.calls[0].texture, system->getTexture());
}

TEST_F(SystemTest, BlendFromTheFileIsKeptAndPremultipliedWhereItMatters) {
    struct Case {
        BlendFunc file;
        BlendFunc drawn;
        uint8_t red;  // colour (1, 0.5, 0, alpha 0.5)
    };
    // Where the source factor is SRC_ALPHA, the colour is multiplied by alpha before drawing and
    // the factor becomes ONE, which gives the same result on screen. Red is then 1 * 0.5 * 255,
    // rounded to 128. The last row has no alpha factor on the source, so both its colour and its
    // factors pass through unchanged.
    const Case cases[] = {
        {BlendFunc::additive(), BlendFunc{1, 1}, 128},                  // SRC_ALPHA, ONE
        {BlendFunc::straightAlpha(), BlendFunc::premultiplied(), 128},  // SRC_ALPHA, 1-SRC_ALPHA
        {BlendFunc::premultiplied(), BlendFunc::premultiplied(), 128},  // ONE, 1-SRC_ALPHA
        {BlendFunc{0x0300, 0x0304}, BlendFunc{0x0300, 0x0304}, 255},    // SRC_COLOR, DST_ALPHA
    };
    for (const Case& c : cases) {
        ParticleSystem* system = ParticleSystem::createWithConfig(makeConfig(1, 100, 10));
        system->setBlendFunc(c.file);
        // The getter returns what was set; the translated pair shows up only in the draw call.
        EXPECT_EQ(system->getBlendFunc(), c.file);
        system->update(kFrame);
        QuadRecorder recorder;
        system->visit(recorder, AffineTransform::identity());
        ASSERT_EQ(recorder.calls.size(), 1u);
        EXPECT_EQ(recorder.calls[0].blend, c.drawn) << c.file.src << "," << c.file.dst;
        EXPECT_EQ(recorder.calls[0].quads[0].bl.color.r, c.red) << c.file.src << "," << c.file.dst;
        EXPECT_EQ(recorder.calls[0].quads[0].bl.color.a, 128);
    }
}

TEST_F(SystemTest, NodeOpacityScaleAndMirrorApplyToTheQuads) {
    ParticleSystem* system = ParticleSystem::createWithConfig(makeConfig(1, 100, 10));
    system->setPositionType(ParticlePositionType::Grouped);
    system->update(kFrame);
    system->setOpacity(128);
    system->setScaleX(-2);
    QuadRecorder recorder;
    system->visit(recorder, AffineTransform::identity());
    // at() throws when there is no call or quad, which gtest reports as a failure instead of an
    // invalid read.
    const Quad& q = recorder.calls.at(0).quads.at(0);
    // Both alphas multiply: 0.5 from the particle and 128 / 255 from the node give about 64.
    EXPECT_EQ(q.bl.color.a, 64);
    EXPECT_NEAR(q.br.x - q.bl.x, -20, 1e-3);  // 10 wide, doubled and mirrored
    EXPECT_NEAR(q.tl.y - q.bl.y, 10, 1e-3);
}

TEST_F(SystemTest, AutoRemoveTakesAFinishedSystemOffTheScene) {
    Scene* scene = Scene::create();
    // Casting const away is allowed here, because makeConfig() creates the object as non-const.
    // The change is made before either system is created from it.
    auto config = std::const_pointer_cast<ParticleConfig>(makeConfig(10, 30, 0.2f));
    config->params.duration = 0.1f;
    ParticleSystem* kept = ParticleSystem::createWithConfig(config);
    ParticleSystem* removed = ParticleSystem::createWithConfig(config);
    removed->setAutoRemoveOnFinish(true);
    scene->addChild(kept);
    scene->addChild(removed);
    Director::shared().startWithScene(scene);
    // The last birth is at 0.1 s at the latest and its life is 0.2 s, so both systems are finished
    // by 0.3 s, or 18 frames. After 10 frames both still hold particles; after 40 the removal must
    // have happened.
    for (int i = 0; i < 10; ++i) Director::shared().stepFrame();
    EXPECT_EQ(scene->childCount(), 2);
    for (int i = 0; i < 30; ++i) Director::shared().stepFrame();
    ASSERT_EQ(scene->childCount(), 1);
    // Compares only the pointer of the system that stayed; the removed one may no longer exist.
    EXPECT_EQ(scene->children()[0], kept);
    EXPECT_EQ(kept->particleCount(), 0);
}

// The configuration names no texture, yet one of 32 pixels is there, and setting null does not
// leave the system without one either.
TEST_F(SystemTest, ATextureThatCannotBeFoundIsDrawnAsAPlaceholderDot) {
    ParticleSystem* system = ParticleSystem::createWithConfig(makeConfig(1, 10, 1));
    ASSERT_NE(system->getTexture(), nullptr);
    EXPECT_EQ(system->getTexture()->pixelWidth(), 32);
    system->setTexture(nullptr);
    EXPECT_NE(system->getTexture(), nullptr);
}

}  // namespace
