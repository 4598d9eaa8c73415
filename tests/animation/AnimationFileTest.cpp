// Reading animation files into their records, the file cache, and damaged files.
#include <gtest/gtest.h>

#include "AnimTestSupport.h"
#include "animation/AnimationData.h"
#include "animation/AnimationFile.h"
#include "animation/FrameData.h"
#include "animation/ImageRectFile.h"
#include "common/BinaryWriter.h"
#include "common/Common.h"
#include "engine/base/ObjectArray.h"

using animtest::AmSource;
using animtest::AnimFixture;

namespace {

// Needs nothing beyond the common fixture; the separate name gives these tests their own suite. No
// textures are registered, since reading a file touches none.
class AnimationFileTest : public AnimFixture {};

// Checks one fixture field by field. Values that differ from their neighbours reveal a field read
// from the wrong place, which zeros and defaults would hide.
TEST_F(AnimationFileTest, ShipFixtureLoadsEveryRecordInFileOrder) {
    AnimationFile* file = AnimationFile::create("anim/ship.am");
    ASSERT_TRUE(file) << AnimationFile::lastError();
    EXPECT_EQ(file->getPath(), "anim/ship.am");
    EXPECT_EQ(file->getformat(), 100);
    EXPECT_EQ(file->getheaderValue1(), 7);
    EXPECT_EQ(file->getheaderValue2(), 9);
    ASSERT_EQ(file->getImageCount(), 3);
    ASSERT_EQ(file->getFrameCount(), 4);
    ASSERT_EQ(file->getAnimationCount(), 4);

    ImageRectFile* body = file->getImageRectFile(0);
    EXPECT_EQ(body->getimageName(), "red");
    EXPECT_TRUE(body->getbEnabled());
    ASSERT_EQ(body->getImageRectSet()->count(), 2u);
    ImageRect* left = body->getImageRect(1);
    EXPECT_EQ(left->getimageIndex(), 0);
    EXPECT_EQ(left->getindex(), 1);
    EXPECT_EQ((std::array{left->getx(), left->gety(), left->getwidth(), left->getheight()}), (std::array{0, 0, 8, 16}));
    // An index outside the list gives null on either side, so callers can look up whatever a part
    // names and test the result.
    EXPECT_EQ(body->getImageRect(2), nullptr);
    EXPECT_EQ(body->getImageRect(-1), nullptr);
    EXPECT_FALSE(file->getImageRectFile(2)->getbEnabled());

    FrameData* c = file->getFrameData(2);
    // Both parts are kept in the record although one names a switched-off picture; leaving it out
    // is done later, when the frame nodes are built.
    ASSERT_EQ(c->getFrameRectSet()->count(), 2u);
    auto* turned = c->getFrameRectSet()->atAs<FrameRect>(1);
    EXPECT_EQ(turned->getimageIndex(), 1);
    EXPECT_EQ(turned->getrotation(), 90);
    EXPECT_TRUE(turned->getbFlipX());
    EXPECT_FLOAT_EQ(turned->getscaleX(), 2.0f);
    EXPECT_FLOAT_EQ(turned->getscaleY(), 0.5f);
    auto* faded = file->getFrameData(1)->getFrameRectSet()->atAs<FrameRect>(0);
    EXPECT_EQ(faded->getx(), 4);
    EXPECT_FLOAT_EQ(faded->getalpha(), 0.5f);

    AnimationData* guarded = file->getAnimationData(1);
    // The sum of the step durations 3, 2 and 1, in file ticks and not in game frames: it is 6
    // although the fixture runs at 60 fps.
    EXPECT_EQ(guarded->gettotalTime(), 6);
    EXPECT_EQ(guarded->getattackOffCount(), 1);
    EXPECT_EQ(guarded->getStep(2)->getframeID(), 3);
    EXPECT_TRUE(guarded->getStep(1)->getbAttackOff());
    EXPECT_EQ(file->getAnimationData(3)->getvalue(), 5);
}

// The new y is -(y + height), because the lower edge becomes the origin: -(20 + 40) = -60. A
// rectangle centred on the origin stays as it is: -(-8 + 16) = -8.
TEST_F(AnimationFileTest, RectanglesTurnYUpAboutTheOrigin) {
    AnimationFile* file = AnimationFile::create("anim/ship.am");
    ASSERT_TRUE(file);
    // The file's (10, 20, 30, 40) with y down.
    EXPECT_EQ(file->getFrameData(0)->getattackRect(), kite::Rect(10, -60, 30, 40));
    EXPECT_EQ(file->getFrameData(0)->getbodyRect(), kite::Rect(-8, -8, 16, 16));
    EXPECT_EQ(file->getFrameData(3)->getbodyRect(), kite::Rect(5, -14, 7, 8));
}

TEST_F(AnimationFileTest, TimeAndStepCountPerIndex) {
    AnimationFile* file = AnimationFile::create("anim/ship.am");
    ASSERT_TRUE(file);
    struct Case {
        // An index outside the file gives -1 for both values, which keeps it apart from animation
        // 2, which exists but has no steps and gives 0.
        int index, time, steps;
    } cases[] = {{-1, -1, -1}, {0, 3, 3}, {1, 6, 3}, {2, 0, 0}, {3, 1, 2}, {4, -1, -1}, {32767, -1, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(file->getAnimationTime(c.index), c.time) << "animation " << c.index;
        EXPECT_EQ(file->getAnimationFrameNum(c.index), c.steps) << "animation " << c.index;
    }
}

// Looks a step up by elapsed game frames. At 60 fps a tick counts twice, so the steps of 3, 2 and
// 1 ticks cover t = 0 to 5, 6 to 9 and 10 to 11, and from 12 on the answer is -1.
TEST_F(AnimationFileTest, StepAtTimeCountsGameFramesAtBothRates) {
    AnimationFile* file = AnimationFile::create("anim/ship.am");
    ASSERT_TRUE(file);
    AnimationData* guarded = file->getAnimationData(1);  // durations 3, 2, 1
    AnimationData* instant = file->getAnimationData(3);  // durations 0, 1
    struct Case {
        bool lowCpu;
        const AnimationData* animation;
        // A step of duration 0 covers no time, so the lookup never returns it and t = 0 already
        // gives step 1. The player differs here: it shows such a step for one game frame.
        std::vector<int> stepAt;  // for t = 0, 1, 2 ...
    } cases[] = {
        {false, guarded, {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, -1, -1}},
        {true, guarded, {0, 0, 0, 1, 1, 2, -1}},
        {false, instant, {1, 1, -1}},
        {true, instant, {1, -1}},
    };
    for (const Case& c : cases) {
        Common::setLowCpu(c.lowCpu);
        for (std::size_t t = 0; t < c.stepAt.size(); ++t) {
            EXPECT_EQ(c.animation->getAnimationFrameIndexAtTime(static_cast<int>(t)), c.stepAt[t])
                << "animation " << c.animation->getindex() << " at t=" << t << (c.lowCpu ? " (30 fps)" : " (60 fps)");
        }
    }
}

// An unknown layout is not a failure: the header is kept, the lists stay empty and the log says
// so. Callers must therefore check the counts and not just the pointer.
TEST_F(AnimationFileTest, AnotherFormatNumberLoadsEmpty) {
    AnimationFile* file = AnimationFile::create("anim/oldformat.am");
    ASSERT_TRUE(file) << AnimationFile::lastError();
    EXPECT_EQ(file->getformat(), 99);
    EXPECT_EQ(file->getImageCount(), 0);
    EXPECT_EQ(file->getFrameCount(), 0);
    EXPECT_EQ(file->getAnimationCount(), 0);
    EXPECT_EQ(file->getAnimationTime(0), -1);
    EXPECT_TRUE(logged("anim/oldformat.am: format 99"));
}

TEST_F(AnimationFileTest, CacheHoldsEachPathOnceAndNothingForMissingFiles) {
    AnimationFile* first = AnimationFile::addAnimationFile("anim/ship.am");
    ASSERT_TRUE(first);
    // The same pointer comes back, so callers share one record.
    EXPECT_EQ(AnimationFile::addAnimationFile("anim/ship.am"), first);
    EXPECT_EQ(AnimationFile::cachedAnimationFileCount(), 1u);

    EXPECT_EQ(AnimationFile::addAnimationFile("anim/none.am"), nullptr);
    EXPECT_EQ(AnimationFile::getCachedAnimationFile("anim/none.am"), nullptr);
    // The failed path adds no entry and does not disturb the one already there.
    EXPECT_EQ(AnimationFile::cachedAnimationFileCount(), 1u);
    EXPECT_NE(AnimationFile::lastError().find("anim/none.am"), std::string::npos) << AnimationFile::lastError();
    EXPECT_TRUE(logged("anim/none.am"));
    EXPECT_EQ(AnimationFile::create(nullptr), nullptr);
    EXPECT_EQ(AnimationFile::addAnimationFile(""), nullptr);
    EXPECT_EQ(AnimationFile::cachedAnimationFileCount(), 1u);

    // Purging lets go of the files; a holder keeps its own, and the next request loads afresh.
    first->retain();
    AnimationFile::purgeAnimationFileCache();
    EXPECT_EQ(AnimationFile::cachedAnimationFileCount(), 0u);
    EXPECT_EQ(first->getAnimationCount(), 4);
    AnimationFile* again = AnimationFile::addAnimationFile("anim/ship.am");
    EXPECT_NE(again, first);
    first->release();
}

// The same plain bytes that file() would put in a zlib envelope are packed as gzip here, so a
// difference in the result could come only from how the envelope is recognised.
TEST_F(AnimationFileTest, GzipEnvelopeIsReadToo) {
    AmSource source;
    BinaryWriter w;
    std::vector<uint8_t> raw = source.raw();
    w.writeBytes(raw.data(), raw.size());
    std::vector<uint8_t> gz = w.compressed(zx::DeflateEnvelope::Gzip);
    AnimationFile* file = AnimationFile::createWithFileBytes(gz.data(), gz.size(), "gz.am");
    ASSERT_TRUE(file) << AnimationFile::lastError();
    EXPECT_EQ(file->getAnimationFrameNum(0), 1);
}

// Every way a file can be too short: each cut of a small but complete file must be refused.
TEST_F(AnimationFileTest, EveryTruncationIsRefusedNamingTheFile) {
    AmSource source;
    // A second picture, frame and animation make the cuts fall between list entries and inside
    // later ones too, and not just within the first of each list.
    source.images.push_back({"second", true, {{1, 2, 3, 4}, {5, 6, 7, 8}}});
    source.frames.push_back({{{1, 1, 3, 4, 5}, {0, 0}}, {1, 2, 3, 4}, {5, 6, 7, 8}});
    source.animations.push_back({{1, 2, true}, {0, 3}});
    std::vector<uint8_t> raw = source.raw();
    // Checks first that the uncut source loads; otherwise the refusals below could have some other
    // cause.
    ASSERT_TRUE(AnimationFile::createWithFileBytes(source.file().data(), source.file().size(), "whole.am"));
    for (std::size_t cut = 0; cut < raw.size(); ++cut) {
        // The cut is made before compression, so the envelope is complete and inflates well. What
        // gets tested is the record reader running out of bytes, not the decompressor.
        std::vector<uint8_t> part = animtest::zlibWrap(std::vector<uint8_t>(raw.begin(), raw.begin() + cut));
        // Cleared in each round, so a message from an earlier cut cannot satisfy the check for
        // this one.
        lines_.clear();
        EXPECT_EQ(AnimationFile::createWithFileBytes(part.data(), part.size(), "cut.am"), nullptr)
            << "cut after " << cut << " of " << raw.size() << " bytes";
        EXPECT_TRUE(logged("cut.am")) << "cut after " << cut;
    }
}

TEST_F(AnimationFileTest, DamagedFilesAreRefusedWithTheReason) {
    // Takes the bytes by value and overwrites in place, so the shared source stays intact and the
    // length does not change: just the patched number is wrong.
    auto withRaw = [](std::vector<uint8_t> raw, std::size_t at, std::vector<uint8_t> bytes) {
        std::copy(bytes.begin(), bytes.end(), raw.begin() + static_cast<std::ptrdiff_t>(at));
        return animtest::zlibWrap(raw);
    };
    AmSource plain;
    std::vector<uint8_t> raw = plain.raw();
    // Offsets in the default source: header 12, image count at 12, name "img" 14..18, enabled 19,
    // rect count 20, rect 22..29, frame count 30, part count 32.
    struct Case {
        const char* what;
        // Numbers are stored with the high byte first and are signed: 0xff 0xff is -1, 0xff 0xfe
        // is -2, 0x80 0x00 is -32768 and 0x7f 0xff is 32767. The last is far more pictures than
        // the remaining bytes could hold.
        std::vector<uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {"empty file", {}, "empty"},
        {"not compressed", {0, 0, 0, 100, 1, 2, 3}, ""},
        {"negative image count", withRaw(raw, 12, {0xff, 0xff}), "negative image count"},
        {"huge image count", withRaw(raw, 12, {0x7f, 0xff}), "32767 images announced"},
        {"negative rectangle count", withRaw(raw, 20, {0x80, 0x00}), "image 0: negative rectangle count"},
        {"negative name length", withRaw(raw, 14, {0xff, 0xfe}), "image 0: name"},
        {"negative frame count", withRaw(raw, 30, {0xff, 0xff}), "negative frame count"},
        {"negative part count", withRaw(raw, 32, {0xff, 0xff}), "frame 0: negative part count"},
    };
    for (const Case& c : cases) {
        lines_.clear();
        // For the empty case data() may be null, so the size has to be examined before the pointer
        // is used.
        EXPECT_EQ(AnimationFile::createWithFileBytes(c.bytes.data(), c.bytes.size(), "bad.am"), nullptr) << c.what;
        EXPECT_NE(AnimationFile::lastError().find("bad.am"), std::string::npos) << c.what;
        // The reason is searched for as part of the message, so wording around it may change, but
        // the place it names, such as image 0 or frame 0, is checked as well.
        EXPECT_NE(AnimationFile::lastError().find(c.reason), std::string::npos)
            << c.what << ": " << AnimationFile::lastError();
    }
}

TEST_F(AnimationFileTest, BytesAfterTheAnimationListAreReportedButHarmless) {
    std::vector<uint8_t> raw = AmSource{}.raw();
    // Appended before compression, so the extra bytes lie inside the envelope, directly behind the
    // last step.
    raw.insert(raw.end(), {1, 2, 3});
    std::vector<uint8_t> bytes = animtest::zlibWrap(raw);
    AnimationFile* file = AnimationFile::createWithFileBytes(bytes.data(), bytes.size(), "long.am");
    ASSERT_TRUE(file);
    // What was read up to that point stays valid, so surplus bytes lead to a log line and not to a
    // refusal, unlike a file that is too short.
    EXPECT_EQ(file->getAnimationCount(), 1);
    EXPECT_TRUE(logged("long.am: 3 bytes after the animation list"));
}

}  // namespace
