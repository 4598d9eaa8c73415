// The animation player: creation and the shared frame nodes, timing at both frame rates, the end
// report, collision rectangles, blend, tint and opacity, and the cache purges.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "AnimTestSupport.h"
#include "animation/AnimationData.h"
#include "animation/AnimationDelegate.h"
#include "animation/AnimationElement.h"
#include "animation/AnimationFile.h"
#include "animation/FrameData.h"
#include "animation/FrameNodeCache.h"
#include "common/Common.h"
#include "common/XSpriteBatchNode.h"
#include "engine/base/ObjectArray.h"
#include "engine/base/ReleasePool.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"

using animtest::AmSource;
using animtest::AnimFixture;
using animtest::QuadRecorder;

namespace {

// Frame indexes of the ship fixture.
constexpr int A = 0, B = 1, C = 2, D = 3;

// Counts end reports and remembers which animation ended. A test can hang its own reaction on
// onFinish to act from inside the element's cycle() call.
struct Recorder : AnimationDelegate {
    void animationDidFinish(AnimationElement* element) override {
        ++calls;
        lastIndex = element->getAnimationIndex();
        // This has to stay the last use of the element: onFinish may release the final reference,
        // after which the pointer is dead.
        if (onFinish) onFinish(element);
    }
    int calls = 0;
    // Starts at -2 because -1 is a real answer of getAnimationIndex(), given when no animation is
    // set; -2 therefore means that no report came.
    int lastIndex = -2;
    std::function<void(AnimationElement*)> onFinish;
};

// Adds the three ship textures to the common fixture, plus helpers that look into the shared frame
// nodes. A frame node has one batch child per texture, and each batch has one sprite per part, so
// a sprite is addressed by batch and then by part.
class AnimationElementTest : public AnimFixture {
protected:
    void SetUp() override {
        AnimFixture::SetUp();
        shipTextures();
    }
    AnimationElement* ship() {
        AnimationElement* e =
            AnimationElement::create("anim/ship.am", "anim/red.png", "anim/blue.png", "anim/green.png", nullptr);
        EXPECT_TRUE(e) << AnimationFile::lastError();
        return e;
    }
    // The casts are unchecked, so this may be used only on nodes built as frame, batch and sprite,
    // with indexes known to exist; partCounts() is the way to check that beforehand.
    static kite::Sprite* partAt(kite::Node* frame, int batch, int part) {
        return static_cast<kite::Sprite*>(frame->children().at(batch)->children().at(part));
    }
    // Gives one number per batch, so {2, 1} means two textures, the first drawn with two parts and
    // the second with one.
    static std::vector<int> partCounts(kite::Node* frame) {
        std::vector<int> counts;
        for (kite::Node* batch : frame->children()) counts.push_back(batch->childCount());
        return counts;
    }
    // The frame shown after start and after each of `cycles` calls of cycle().
    static std::vector<int> framesOver(AnimationElement* e, int cycles) {
        // The frame shown before the first cycle() is recorded too, so the result has cycles + 1
        // entries and expected lists must be one longer than the number of calls.
        std::vector<int> shown{e->getShownFrameID()};
        for (int i = 0; i < cycles; ++i) {
            e->cycle();
            shown.push_back(e->getShownFrameID());
        }
        return shown;
    }
};

TEST_F(AnimationElementTest, MissingFileOrImageListGivesNoElementAndCachesNothing) {
    EXPECT_EQ(AnimationElement::create("anim/none.am", "anim/red.png", nullptr), nullptr);
    EXPECT_EQ(AnimationElement::create("anim/none.am", names({"anim/red.png"})), nullptr);
    // The cast picks the overload that takes an array; a bare nullptr would not say which kind of
    // create() is meant.
    EXPECT_EQ(AnimationElement::create("anim/ship.am", static_cast<kite::ObjectArray*>(nullptr)), nullptr);
    EXPECT_EQ(AnimationElement::create(static_cast<AnimationFile*>(nullptr), names({})), nullptr);
    EXPECT_EQ(AnimationFile::getCachedAnimationFile("anim/none.am"), nullptr);
    // A failed creation must leave no entry behind, or a later request with the same path and
    // pictures could be served from it.
    EXPECT_EQ(FrameNodeCache::count(), 0u);
    EXPECT_TRUE(logged("anim/none.am"));
}

// Frame nodes are shared by file path and picture list together, while the file record is shared
// by path alone. Naming the pictures one by one or through an array leads to the same key.
TEST_F(AnimationElementTest, ElementsOfOneFileAndImageListShareFileAndFrameNodes) {
    AnimationElement* first = ship();
    AnimationElement* second =
        AnimationElement::create("anim/ship.am", names({"anim/red.png", "anim/blue.png", "anim/green.png"}));
    AnimationElement* other = AnimationElement::create("anim/ship.am", "anim/blue.png", nullptr);
    ASSERT_TRUE(first && second && other);
    EXPECT_EQ(first->getAnimationFile(), second->getAnimationFile());
    EXPECT_EQ(first->getAnimationFile(), other->getAnimationFile());
    EXPECT_EQ(first->getFrameNodes(), second->getFrameNodes());
    EXPECT_NE(first->getFrameNodes(), other->getFrameNodes());
    EXPECT_EQ(first->getFrameNodes()->count(), 4u);
    // Three elements make two entries: the first two have equal keys and the third names a
    // different picture list.
    EXPECT_EQ(FrameNodeCache::count(), 2u);
    EXPECT_TRUE(FrameNodeCache::contains("anim/ship.am,anim/red.png,anim/blue.png,anim/green.png"));
    EXPECT_TRUE(FrameNodeCache::contains("anim/ship.am,anim/blue.png"));
}

// Parts are grouped by texture, so draw order inside a frame can differ from file order: red,
// blue, red becomes a batch with both red parts followed by a batch with the blue one.
TEST_F(AnimationElementTest, FrameNodesBatchPartsPerTextureInOrderOfFirstUse) {
    AnimationElement* e = ship();
    ASSERT_TRUE(e);
    kite::TextureCache& textures = kite::TextureCache::shared();
    // Frame b: red left half, blue, red whole. Red's batch comes first and holds both red parts.
    auto* b = e->getFrameNodes()->atAs<kite::Node>(B);
    ASSERT_EQ(partCounts(b), (std::vector<int>{2, 1}));
    EXPECT_EQ(static_cast<XSpriteBatchNode*>(b->children()[0])->getTexture(), textures.get("anim/red.png"));
    EXPECT_EQ(static_cast<XSpriteBatchNode*>(b->children()[1])->getTexture(), textures.get("anim/blue.png"));
    kite::Sprite* left = partAt(b, 0, 0);
    EXPECT_EQ(left->getTextureRect(), kite::Rect(0, 0, 8, 16));
    // The anchor is the top left corner, matching file coordinates that place a part by that
    // corner; with y pointing up, the top is 1.
    EXPECT_EQ(left->getAnchorPoint(), kite::Vec2(0, 1));
    EXPECT_EQ(left->getPosition(), kite::Vec2(4, 0));
    EXPECT_EQ(left->getOpacity(), 127);  // alpha 0.5, truncated
    EXPECT_EQ(partAt(b, 0, 1)->getPosition(), kite::Vec2(40, 0));
    EXPECT_EQ(partAt(b, 1, 0)->getPosition(), kite::Vec2(20, 0));

    // Frame c: the part of the switched-off picture is left out; the turned part keeps its looks.
    auto* c = e->getFrameNodes()->atAs<kite::Node>(C);
    // The file lists two parts for this frame, yet a single batch with a single sprite is built,
    // so the skipped part leaves no empty batch behind.
    ASSERT_EQ(partCounts(c), (std::vector<int>{1}));
    kite::Sprite* turned = partAt(c, 0, 0);
    EXPECT_EQ(turned->getRotation(), 90);
    EXPECT_TRUE(turned->isFlipX());
    EXPECT_EQ(turned->getScaleX(), 2);
    EXPECT_EQ(turned->getScaleY(), 0.5f);
    // The file's y grows downwards: a part 8 pixels below the origin sits at y = -8.
    auto* a = e->getFrameNodes()->atAs<kite::Node>(A);
    EXPECT_EQ(partAt(a, 0, 0)->getPosition(), kite::Vec2(-8, 8));
}

TEST_F(AnimationElementTest, PartsWithoutTextureOrRectangleAreLeftOut) {
    // Only the first picture given: blue parts have no texture and are left out quietly.
    AnimationElement* redOnly = AnimationElement::create("anim/ship.am", "anim/red.png", nullptr);
    ASSERT_TRUE(redOnly);
    EXPECT_EQ(partCounts(redOnly->getFrameNodes()->atAs<kite::Node>(B)), (std::vector<int>{2}));
    // The one visible part of this frame uses picture 1, for which no name was given, so the frame
    // node exists but has no children at all.
    EXPECT_EQ(redOnly->getFrameNodes()->atAs<kite::Node>(C)->childCount(), 0);
    EXPECT_FALSE(logged("frameRect get imageRect is null"));

    // A picture that cannot be loaded at all counts as missing.
    AnimationElement* unknown = AnimationElement::create("anim/ship.am", "anim/nothing.png", "anim/blue.png", nullptr);
    ASSERT_TRUE(unknown);
    // The name that failed to load still occupies index 0. Blue therefore stays at index 1, and of
    // the three parts of frame b just the blue one is left.
    EXPECT_EQ(partCounts(unknown->getFrameNodes()->atAs<kite::Node>(B)), (std::vector<int>{1}));

    // Parts naming a rectangle or picture the file does not have, negative indexes included.
    AmSource source;
    // The first two numbers are picture and rectangle index. The source has one picture with one
    // rectangle, so the first four parts point outside it on either side, and the last, at (1, 2),
    // is the one that survives.
    source.frames[0].parts = {{0, 5}, {-1, 0}, {3, 0}, {0, -2}, {0, 0, 1, 2}};
    std::vector<uint8_t> bytes = source.file();
    AnimationFile* file = AnimationFile::createWithFileBytes(bytes.data(), bytes.size(), "anim/holes.am");
    ASSERT_TRUE(file);
    // Cleared after loading, so the messages checked below come from building the frame nodes and
    // not from reading the file.
    lines_.clear();
    AnimationElement* e = AnimationElement::create(file, names({"anim/red.png"}));
    ASSERT_TRUE(e);
    auto* frame = e->getFrameNodes()->atAs<kite::Node>(0);
    ASSERT_EQ(partCounts(frame), (std::vector<int>{1}));
    EXPECT_EQ(partAt(frame, 0, 0)->getPosition(), kite::Vec2(1, -2));
    EXPECT_TRUE(logged("Assert failed: frameRect get imageRect is null"));
    // Parts are numbered from 0 as they stand in the file: part 1 is the one with picture -1 and
    // part 3 the one with rectangle -2.
    EXPECT_TRUE(logged("anim/holes.am: frame 0 part 1"));
    EXPECT_TRUE(logged("anim/holes.am: frame 0 part 3"));
}

// Alpha has to be limited before it becomes an integer opacity, because converting NaN, infinity
// or an out-of-range float to an integer is undefined in C++. NaN counts as 0.
TEST_F(AnimationElementTest, PartAlphaOutsideZeroToOneIsClamped) {
    AmSource source;
    const float alphas[] = {std::numeric_limits<float>::quiet_NaN(), -1.0f, 0.0f, 0.5f, 1.0f, 2.0f,
                            std::numeric_limits<float>::infinity()};
    const int opacities[] = {0, 0, 0, 127, 255, 255, 255};
    source.frames[0].parts.clear();
    // The fields are given by position, with alpha last, so a new field in AmPart placed before it
    // would break this line. All parts use the same picture and so end up in batch 0 in the order
    // of the table.
    for (float a : alphas) source.frames[0].parts.push_back({0, 0, 0, 0, 0, false, 1, 1, a});
    std::vector<uint8_t> bytes = source.file();
    AnimationFile* file = AnimationFile::createWithFileBytes(bytes.data(), bytes.size(), "anim/alpha.am");
    ASSERT_TRUE(file);
    AnimationElement* e = AnimationElement::create(file, names({"anim/red.png"}));
    ASSERT_TRUE(e);
    auto* frame = e->getFrameNodes()->atAs<kite::Node>(0);
    for (std::size_t i = 0; i < std::size(alphas); ++i) {
        EXPECT_EQ(partAt(frame, 0, static_cast<int>(i))->getOpacity(), opacities[i]) << "alpha " << alphas[i];
    }
}

TEST_F(AnimationElementTest, StepsShowForTheirDurationAtBothFrameRates) {
    struct Case {
        bool lowCpu;
        int animation;
        // The entry after start counts as the first game frame of its step, so a step of three
        // ticks at 60 fps appears as six equal entries, including that one.
        std::vector<int> frames;  // after start, then after each cycle
    } cases[] = {
        // Durations 3, 2, 1 (ticks of 1/30 s): 6, 4 and 2 game frames at 60 fps, then it wraps.
        {false, 1, {A, A, A, A, A, A, B, B, B, B, D, D, A, A}},
        {true, 1, {A, A, A, B, B, D, A, A}},
        // A step of no duration still shows for one game frame.
        {false, 3, {D, A, A, D, A}},
        {true, 3, {D, A, D, A}},
    };
    for (const Case& c : cases) {
        Common::setLowCpu(c.lowCpu);
        AnimationElement* e = ship();
        e->startAnimation(c.animation);
        EXPECT_TRUE(e->isLoop());
        // One cycle() less than the expected entries, since framesOver() adds the frame shown at
        // the start.
        EXPECT_EQ(framesOver(e, static_cast<int>(c.frames.size()) - 1), c.frames)
            << "animation " << c.animation << (c.lowCpu ? " at 30 fps" : " at 60 fps");
    }
}

// Playing once ends with the cycle() that uses up the last step: three ticks are six calls at 60
// fps and three at 30 fps.
TEST_F(AnimationElementTest, OnceReportsTheEndExactlyOnceAndKeepsTheLastFrame) {
    struct Case {
        bool lowCpu;
        int finishCycle;
    } cases[] = {{false, 6}, {true, 3}};
    for (const Case& c : cases) {
        Common::setLowCpu(c.lowCpu);
        AnimationElement* e = ship();
        Recorder recorder;
        e->setDelegate(&recorder);
        e->startAnimation(0, false);  // three steps of one tick
        // Four calls beyond the end show that the report is not repeated once playing has stopped.
        for (int i = 1; i <= c.finishCycle + 4; ++i) {
            e->cycle();
            EXPECT_EQ(recorder.calls, i >= c.finishCycle ? 1 : 0) << "cycle " << i << " at " << (c.lowCpu ? 30 : 60);
        }
        EXPECT_EQ(recorder.lastIndex, 0);
        EXPECT_FALSE(e->isPlaying());
        EXPECT_EQ(e->getAnimationIndex(), 0);
        // Ending by itself differs from stopAnimation(): the animation index, the last frame and
        // its rectangles stay available although isPlaying() is false.
        EXPECT_EQ(e->getShownFrameID(), C);
        ASSERT_TRUE(e->bodyRect());
    }
}

// The report is sent from inside cycle(), so whatever the delegate does there must survive the
// rest of that call: a restart must not be advanced or overwritten, and a destroyed element must
// not be read.
TEST_F(AnimationElementTest, DelegateMayRestartOrDropTheElement) {
    AnimationElement* e = ship();
    Recorder recorder;
    recorder.onFinish = [](AnimationElement* finished) { finished->startAnimation(1, false); };
    e->setDelegate(&recorder);
    e->startAnimation(0, false);
    // Three steps of one tick need six calls at 60 fps, so the restart happens inside the last of
    // them.
    for (int i = 0; i < 6; ++i) e->cycle();
    EXPECT_EQ(recorder.calls, 1);
    EXPECT_TRUE(e->isPlaying());
    EXPECT_EQ(e->getAnimationIndex(), 1);
    EXPECT_EQ(e->getShownFrameID(), A);
    // Restarted at its first step: it shows for its full six game frames.
    EXPECT_EQ(framesOver(e, 6), (std::vector<int>{A, A, A, A, A, A, B}));

    // The owner lets go of the element when told; the element must not touch itself afterwards.
    AnimationElement* dropped = ship();
    dropped->retain();
    // Draining takes away the pool's reference and leaves the one retained above, so the release()
    // in the callback destroys the element. The element e from the first half is gone from here on
    // as well.
    kite::ReleasePool::drainCurrent();
    Recorder dropper;
    dropper.onFinish = [](AnimationElement* finished) { finished->release(); };
    dropped->setDelegate(&dropper);
    // Animation 3 has steps of 0 and 1 ticks. At 60 fps the first shows for one call and the
    // second for two, so the end comes with the third call.
    dropped->startAnimation(3, false);
    dropped->cycle();
    dropped->cycle();
    dropped->cycle();  // the last step ends: the element is gone
    EXPECT_EQ(dropper.calls, 1);
}

TEST_F(AnimationElementTest, IndexOutsideTheFileAssertsAndStops) {
    AnimationElement* e = ship();
    Recorder recorder;
    e->setDelegate(&recorder);
    for (int index : {4, -1, 100}) {
        // A valid animation is started in each round, so the checks below prove that a bad index
        // clears a running animation and not merely that nothing was playing.
        e->startAnimation(1);
        ASSERT_EQ(e->getShownFrameID(), A);
        lines_.clear();
        e->startAnimation(index, false);
        EXPECT_TRUE(logged("Assert failed: startAnimaiton failed! error with animation file!")) << index;
        EXPECT_TRUE(logged("anim/ship.am has 4 animations, " + std::to_string(index) + " asked for")) << index;
        EXPECT_FALSE(e->isPlaying());
        EXPECT_EQ(e->getAnimationIndex(), -1);
        EXPECT_EQ(e->getShownFrameID(), -1);
        EXPECT_EQ(e->getShownFrameNode(), nullptr);
        EXPECT_EQ(e->bodyRect(), nullptr);
        // A refused start must not count as an ending, so the delegate hears nothing even though
        // looping was switched off.
        for (int i = 0; i < 10; ++i) e->cycle();
        EXPECT_EQ(recorder.calls, 0) << index;
    }

    // A file of another layout has no animations at all.
    AnimationElement* old = AnimationElement::create("anim/oldformat.am", "anim/red.png", nullptr);
    // Creation succeeds because the file itself was read; its animation list is empty, so even
    // index 0 is out of range.
    ASSERT_TRUE(old);
    lines_.clear();
    old->startAnimation(0);
    EXPECT_TRUE(logged("startAnimaiton failed!"));
    EXPECT_EQ(old->getAnimationIndex(), -1);
}

// An empty animation is a valid choice, unlike an index outside the file: nothing is asserted and
// the index is kept, but no step exists that could show a frame or come to an end.
TEST_F(AnimationElementTest, AnimationWithoutStepsShowsNothingAndNeverEnds) {
    AnimationElement* e = ship();
    Recorder recorder;
    e->setDelegate(&recorder);
    // Something must be showing first, so that the start below is seen to take the old frame away.
    e->startAnimation(0);
    lines_.clear();
    e->startAnimation(2, false);
    EXPECT_FALSE(logged("Assert failed"));
    EXPECT_FALSE(e->isPlaying());
    EXPECT_EQ(e->getAnimationIndex(), 2);
    EXPECT_EQ(e->getShownFrameNode(), nullptr);
    for (int i = 0; i < 5; ++i) e->cycle();
    EXPECT_EQ(recorder.calls, 0);
}

TEST_F(AnimationElementTest, FrameNumbersOutsideTheFrameListShowNothing) {
    AmSource source;
    // The source has a single frame, so 1 is just past the end and 0 is the one number that can be
    // shown. Each step lasts one tick.
    source.animations = {{{-1, 1}, {-32768, 1}, {1, 1}, {0, 1}}};
    std::vector<uint8_t> bytes = source.file();
    AnimationFile* file = AnimationFile::createWithFileBytes(bytes.data(), bytes.size(), "anim/frames.am");
    ASSERT_TRUE(file);
    AnimationElement* e = AnimationElement::create(file, names({"anim/red.png"}));
    ASSERT_TRUE(e);
    Common::setLowCpu(true);
    e->setBlendFuncOverlay();  // skipped at 30 fps: low-CPU devices draw without custom blends
    EXPECT_FALSE(e->isBlendSet());
    Common::setLowCpu(false);
    // The blend is set before the start, so startAnimation() applies it to the frames of the steps
    // and meets the bad numbers too.
    e->setBlendFuncOverlay();  // must not index the frame list with the bad numbers either
    e->startAnimation(0, true);
    Common::setLowCpu(true);
    std::vector<int> shown = framesOver(e, 4);
    // At 30 fps each step takes one call: three bad steps give -1, the fourth shows frame 0, and
    // the last entry is the wrap to the first step. The element therefore rests on a bad number
    // when the data and rectangles are asked for below.
    EXPECT_EQ(shown, (std::vector<int>{-1, -1, -1, 0, -1}));
    EXPECT_EQ(e->getCurFrameData(), nullptr);
    EXPECT_EQ(e->bodyRect(), nullptr);
    EXPECT_EQ(e->attackRect(), nullptr);
}

// Rectangles belong to the step as well as to the frame: a step with its attack switched off hides
// the attack rectangle and leaves the body rectangle in place.
TEST_F(AnimationElementTest, RectanglesFollowTheShowingStep) {
    Common::setLowCpu(true);
    AnimationElement* e = ship();
    e->startAnimation(1);  // a (3 ticks), b with bAttackOff (2), d (1)
    struct Expect {
        int frame;
        bool attack;
        kite::Rect attackRect, bodyRect;
    } steps[] = {
        {A, true, {10, -60, 30, 40}, {-8, -8, 16, 16}},
        {B, false, {}, {-10, -10, 20, 20}},
        {D, true, {1, -6, 3, 4}, {5, -14, 7, 8}},
    };
    int cyclesPerStep[] = {3, 2, 1};
    for (int s = 0; s < 3; ++s) {
        for (int i = 0; i < cyclesPerStep[s]; ++i) {
            const Expect& x = steps[s];
            ASSERT_EQ(e->getShownFrameID(), x.frame);
            ASSERT_TRUE(e->bodyRect());
            EXPECT_EQ(*e->bodyRect(), x.bodyRect) << "step " << s;
            // The attack rectangle starts with junk values, so the test notices if a step without
            // attack leaves the caller's rectangle as it was instead of emptying it.
            kite::Rect scaledBody, scaledAttack(9, 9, 9, 9);
            e->bodyRect(2.0f, scaledBody);
            e->attackRect(0.5f, scaledAttack);
            // Scaling applies to origin and size alike: (-8, -8, 16, 16) at 2 becomes (-16, -16,
            // 32, 32), and the attack (10, -60, 30, 40) at 0.5 becomes (5, -30, 15, 20).
            EXPECT_EQ(scaledBody, kite::Rect(x.bodyRect.origin.x * 2, x.bodyRect.origin.y * 2,
                                             x.bodyRect.size.width * 2, x.bodyRect.size.height * 2));
            if (x.attack) {
                ASSERT_TRUE(e->attackRect()) << "step " << s;
                EXPECT_EQ(*e->attackRect(), x.attackRect);
                EXPECT_EQ(scaledAttack, kite::Rect(x.attackRect.origin.x / 2, x.attackRect.origin.y / 2,
                                                   x.attackRect.size.width / 2, x.attackRect.size.height / 2));
            } else {
                EXPECT_EQ(e->attackRect(), nullptr) << "step " << s;
                EXPECT_EQ(scaledAttack, kite::Rect()) << "step " << s;
            }
            // Moves on after the checks, so each step is examined from its first game frame
            // through its last.
            e->cycle();
        }
    }
    e->stopAnimation();
    EXPECT_EQ(e->bodyRect(), nullptr);
    kite::Rect none(1, 1, 1, 1);
    e->bodyRect(3.0f, none);
    EXPECT_EQ(none, kite::Rect());
}

// The blend is written into the shared batch nodes, so setting it on one element changes how
// others with the same file and picture list are drawn. A different picture list has nodes of its
// own and is not affected.
TEST_F(AnimationElementTest, CustomBlendReachesEveryElementSharingTheFrames) {
    AnimationElement* first = ship();
    AnimationElement* second = ship();
    AnimationElement* separate = AnimationElement::create("anim/ship.am", "anim/red.png", "anim/blue.png", nullptr);
    auto blendOf = [](AnimationElement* e, int frame, int batch) {
        auto* node = e->getFrameNodes()->atAs<kite::Node>(frame);
        return static_cast<XSpriteBatchNode*>(node->children().at(batch))->getBlendFunc();
    };
    // Read before any blend is set, because the nodes are shared and would afterwards give the
    // changed value.
    const kite::BlendFunc normal = blendOf(first, A, 0);
    const kite::BlendFunc additive{1, 1};

    first->startAnimation(0);  // frames a, b, c
    first->setBlendFuncOverlay();
    EXPECT_TRUE(first->isBlendSet());
    EXPECT_EQ(blendOf(second, A, 0), additive);
    EXPECT_EQ(blendOf(second, B, 1), additive);
    EXPECT_EQ(blendOf(second, C, 0), additive);
    EXPECT_EQ(blendOf(second, D, 0), normal);  // not a frame of animation 0
    EXPECT_EQ(blendOf(separate, A, 0), normal);

    // The next animation takes the element's blend as it starts.
    first->startAnimation(1);
    // Animation 1 uses frames a, b and d, so frame d gets the blend now, although it was left
    // alone while animation 0 ran.
    EXPECT_EQ(blendOf(second, D, 0), additive);

    second->setBlendFuncTest();
    EXPECT_EQ(second->getCustomBlend(), (kite::BlendFunc{0x0302, 0x0304}));
    second->setBlendFuncDstColorAlpha();
    EXPECT_EQ(second->getCustomBlend(), (kite::BlendFunc{0x0306, 0x0304}));
}

// An element's colour and opacity are combined with those of its parts while it draws. They must
// not be stored in the sprites, since other elements share these.
TEST_F(AnimationElementTest, TintAndOpacityApplyWhileDrawingOnly) {
    AnimationElement* e = ship();
    e->startAnimation(1);  // frame a: one red part of alpha 1
    QuadRecorder renderer;
    auto draw = [&] {
        renderer.beginFrame({});
        e->visit(renderer, kite::AffineTransform::identity());
        EXPECT_EQ(renderer.calls.size(), 1u);
        // The empty case returns a zero colour, so a missing draw call shows up as a failed
        // comparison and not as an access outside the vector.
        return renderer.calls.empty() ? kite::Color4{} : renderer.calls[0].quads.at(0).bl.color;
    };
    kite::Sprite* part = partAt(e->getFrameNodes()->atAs<kite::Node>(A), 0, 0);

    EXPECT_EQ(draw(), (kite::Color4{255, 255, 255, 255}));
    e->setOpacity(128);
    EXPECT_EQ(draw(), (kite::Color4{128, 128, 128, 128}));  // premultiplied: colour scales too
    EXPECT_EQ(part->getOpacity(), 255);
    e->setOpacity(255);
    e->setColor({255, 0, 64});
    EXPECT_EQ(draw(), (kite::Color4{255, 0, 64, 255}));
    EXPECT_EQ(part->getColor(), (kite::Color3{255, 255, 255}));

    // A part of alpha 0.5 (opacity 127) under an element at 128: 127 * 128 / 255 = 63.
    e->setColor({255, 255, 255});
    e->setOpacity(128);
    // Frame a lasts three ticks, which is six calls at 60 fps, so frame b comes up next.
    for (int i = 0; i < 6; ++i) e->cycle();
    ASSERT_EQ(e->getShownFrameID(), B);
    // Drawn by hand because the helper above expects one draw call, while frame b has a red and a
    // blue batch and so makes two.
    renderer.beginFrame({});
    e->visit(renderer, kite::AffineTransform::identity());
    ASSERT_EQ(renderer.calls.size(), 2u);
    EXPECT_EQ(renderer.calls[0].quads.at(0).bl.color.a, 63);
    // The second red part is fully opaque, so it takes the element's value unchanged: 255 * 128 /
    // 255 = 128.
    EXPECT_EQ(renderer.calls[0].quads.at(1).bl.color.a, 128);
    EXPECT_EQ(partAt(e->getFrameNodes()->atAs<kite::Node>(B), 0, 0)->getOpacity(), 127);

    e->stopAnimation();
    renderer.beginFrame({});
    e->visit(renderer, kite::AffineTransform::identity());
    EXPECT_TRUE(renderer.calls.empty());
}

TEST_F(AnimationElementTest, PurgesDropCachedFramesButNotThoseInUse) {
    AnimationElement* kept = ship();
    kept->retain();
    // The results are not kept: these calls are made for the cache entries they leave, one for
    // another picture list and one for another file.
    AnimationElement::create("anim/ship.am", "anim/blue.png", nullptr);
    AnimationElement::create("anim/flat.am", "anim/red.png", nullptr);
    kite::ReleasePool::drainCurrent();  // only `kept` is still alive
    ASSERT_EQ(FrameNodeCache::count(), 3u);

    // Drops the entries whose nodes no element holds any longer; the one used by kept stays, so
    // one of three is left.
    AnimationElement::removeUnusedFrameNodes();
    EXPECT_EQ(FrameNodeCache::count(), 1u);
    EXPECT_TRUE(FrameNodeCache::contains("anim/ship.am,anim/red.png,anim/blue.png,anim/green.png"));

    kite::ObjectArray* nodes = kept->getFrameNodes();
    // Empties the cache without regard to use. The nodes live on through the reference that kept
    // has, which is why the raw pointer taken above may still be compared and read.
    AnimationElement::purgeFrameNodeCache();
    EXPECT_EQ(FrameNodeCache::count(), 0u);
    // The element keeps drawing its own nodes; the next element of the pair builds new ones.
    kept->startAnimation(0);
    EXPECT_EQ(kept->getShownFrameNode(), nodes->at(A));
    AnimationElement* fresh = ship();
    // The old nodes are still alive, so a new array cannot have been given the same address and
    // the comparison is meaningful.
    EXPECT_NE(fresh->getFrameNodes(), nodes);
    EXPECT_EQ(FrameNodeCache::count(), 1u);
    AnimationElement::purgeCache();
    EXPECT_EQ(FrameNodeCache::count(), 0u);
    // Balances the retain() above.
    kept->release();
}

}  // namespace
