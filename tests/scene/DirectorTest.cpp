/*
 * Drives the shared director through the fixture and checks what comes out: the viewport and point
 * mapping it computes from a window size, its frame clock, its draw calls to a NullRenderer, and
 * the objects it keeps alive. Time advances when a test calls frames() or stepFrame(), so results
 * don't depend on real time. A renderer on the test's stack has to be detached before the test
 * returns, because the director outlives the test body.
 */
#include "SceneFixture.h"
#include "engine/scene/Director.h"
#include "engine/scene/NullRenderer.h"
#include "engine/scene/Scene.h"

using namespace kite;

namespace {
class DirectorTest : public SceneTest {};
}  // namespace

// The design area of a 640 x 960 game in windows of other shapes (pixels, origin bottom left).
TEST_F(DirectorTest, ShowAllViewport) {
    struct Case {
        const char* what;
        int w, h;
        float scale;
        Rect pixels;
    };
    const Case cases[] = {
        {"same shape and size", 640, 960, 1, {0, 0, 640, 960}},
        {"4:3 landscape: borders left and right", 1024, 768, 0.8f, {256, 0, 512, 768}},
        {"3:4 portrait, wider than 2:3: side borders", 768, 1024, 1024.0f / 960, {42, 0, 683, 1024}},
        {"9:16 portrait, taller than 2:3: borders top and bottom", 1080, 1920, 1.6875f, {0, 150, 1080, 1620}},
        {"16:9 landscape", 1920, 1080, 1.125f, {600, 0, 720, 1080}},
    };
    for (const Case& c : cases) {
        director().setWindowSize(c.w, c.h);
        EXPECT_NEAR(director().viewport().scale, c.scale, 1e-5) << c.what;
        EXPECT_EQ(director().viewport().pixels, c.pixels) << c.what;
    }
}

TEST_F(DirectorTest, WindowPointsToDesignPoints) {
    director().setWindowSize(1080, 1920);
    struct Case {
        Vec2 window, design;
    };
    const Case cases[] = {
        {{540, 960}, {320, 480}},       // centre
        {{0, 150}, {0, 960}},           // top-left corner of the design area (window y grows down)
        {{1080, 1770}, {640, 0}},       // bottom-right corner
        {{540, 0}, {320, 1048.8889f}},  // in the top border: outside the design space
    };
    for (const Case& c : cases) {
        Vec2 got = director().windowToDesign(c.window);
        EXPECT_NEAR(got.x, c.design.x, 1e-3);
        EXPECT_NEAR(got.y, c.design.y, 1e-3);
    }
}

TEST_F(DirectorTest, DefaultsAndRefusedValues) {
    EXPECT_FLOAT_EQ(director().getFrameInterval(), 1.0f / 60);
    EXPECT_EQ(director().getDesignSize(), Size(640, 960));
    director().setFrameInterval(1.0f / 30);
    // A refused value leaves the earlier setting in place instead of falling back to the default.
    director().setFrameInterval(0);  // refused
    EXPECT_FLOAT_EQ(director().getFrameInterval(), 1.0f / 30);
    director().setWindowSize(0, 100);  // refused
    EXPECT_EQ(director().windowWidth(), 640);
    director().setContentScaleFactor(2);
    EXPECT_EQ(director().getContentScaleFactor(), 2);
}

TEST_F(DirectorTest, FrameClockUsesTheIntervalUnlessGivenADt) {
    director().setFrameInterval(1.0f / 30);
    frames(30);
    // Thirty steps of 1/30 s add up to one second; the tolerance absorbs float rounding in the
    // sum.
    EXPECT_NEAR(director().totalTime(), 1.0, 1e-5);
    director().stepFrame(0.5f);
    EXPECT_NEAR(director().totalTime(), 1.5, 1e-5);
    EXPECT_EQ(director().frameCount(), 31);
}

TEST_F(DirectorTest, EachFrameDrawsTheRunningSceneOnce) {
    NullRenderer renderer;
    director().setRenderer(&renderer);
    director().setClearColor(Color4{1, 2, 3, 255});
    frames(1);
    EXPECT_EQ(renderer.framesBegun(), 1) << "a frame is drawn even without a scene";
    director().startWithScene(Scene::create());
    director().pause();
    // Two paused frames join the one drawn without a scene, which gives the three begun and ended
    // below.
    frames(2);
    EXPECT_EQ(renderer.framesBegun(), 3) << "paused frames are still drawn";
    EXPECT_EQ(renderer.framesEnded(), 3);
    EXPECT_EQ(renderer.lastClearColor(), (Color4{1, 2, 3, 255}));
    director().setRenderer(nullptr);
}

TEST_F(DirectorTest, EndSetsTheFlagTheLoopReads) {
    EXPECT_FALSE(director().hasEnded());
    director().end();
    EXPECT_TRUE(director().hasEnded());
    Director::resetShared();
    EXPECT_FALSE(director().hasEnded());
}

TEST_F(DirectorTest, ThePoolIsDrainedEveryFrame) {
    // Compared as a difference, since other counted objects may already be alive.
    long before = RefObject::liveCount();
    for (int i = 0; i < 10; ++i) Node::create();
    EXPECT_EQ(RefObject::liveCount(), before + 10);
    frames(1);
    EXPECT_EQ(RefObject::liveCount(), before);
}

TEST_F(DirectorTest, ResetReleasesTheRunningScene) {
    long before = RefObject::liveCount();
    Scene* scene = Scene::create();
    scene->addChild(Node::create());
    director().startWithScene(scene);
    frames(1);
    // The scene and its child survive the frame's pool drain because the director holds the scene
    // and the scene holds the child.
    EXPECT_EQ(RefObject::liveCount(), before + 2);
    Director::resetShared();
    EXPECT_EQ(RefObject::liveCount(), before);
}
