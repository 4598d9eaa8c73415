// The HUD, pause, tutorial hand, door and summary animations read with the game's own loader, name
// built pictures in the order the battle passes them, and have the animation numbers it starts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HudAssets.h"
#include "animation/AnimationData.h"
#include "animation/AnimationFile.h"
#include "animation/FrameData.h"
#include "animation/ImageRectFile.h"
#include "engine/base/ObjectArray.h"
#include "engine/base/ReleasePool.h"

namespace content_hud {
namespace {

struct AnimCase {
    const char* name;
    std::vector<std::string> images;  // in the order the scene passes them
    std::vector<int> started;         // animation numbers the scene plays
    std::vector<int> endReported;     // once-animations whose end drives the scene
};

const std::vector<AnimCase>& cases() {
    static const std::vector<AnimCase> table = {
        {"ui/baozoutiao.am", {"ui/bzt.p"}, {0, 1, 2}, {}},
        {"ui/yindao.am", {"ui/yindao-001.p"}, {0, 1, 2, 3, 5}, {0, 2}},
        {"ui/pause.am", {"ui/pause.p"}, {0, 1, 2}, {0, 1}},
        {"ui/door.am", {"ui/door_up.p", "ui/door_boss.p", "ui/door_ani.p"}, {0, 1, 2, 3, 4, 5, 6}, {5}},
        {"ui/jie000.am", {"ui/jie_000.p"}, {0, 1, 4, 5}, {0, 1, 4, 5}},
        {"ui/jiangli.am", {"ui/jiangli.p"}, {0}, {0}},
        {"ui/message.am", {"ui/message.p"}, {0, 1, 2}, {0, 2}},
        {"ui/ui-effect/meizi.am", {"ui/ui-effect/6.p"}, {0, 1, 2}, {1}},
        {"ui/ui-effect/duihuakuang_tanchu.am", {"ui/ui-effect/guide-bg.p"}, {0, 1, 2}, {0, 1}},
    };
    return table;
}

class HudAnimations : public ::testing::Test {
protected:
    void SetUp() override { kite::ReleasePool::push(); }
    void TearDown() override { kite::ReleasePool::pop(); }
};

TEST_F(HudAnimations, LoadWithTheirPicturesInOrderAndTheAnimationsTheSceneStarts) {
    for (const AnimCase& c : cases()) {
        SCOPED_TRACE(c.name);
        HeldAnimation file(c.name);
        if (!file) continue;
        std::vector<std::string> images;
        for (int i = 0; i < file->getImageCount(); ++i) images.push_back(file->getImageRectFile(i)->getimageName());
        EXPECT_EQ(images, c.images);
        for (const std::string& image : images) EXPECT_TRUE(assetExists(image)) << image << " was not built";
        for (int anim : c.started)
            EXPECT_GT(file->getAnimationFrameNum(anim), 0) << "animation " << anim << " has no steps";
        // A once-animation whose end the scene waits for must end, and must not end on its first frame.
        for (int anim : c.endReported) EXPECT_GT(file->getAnimationTime(anim), 1) << "animation " << anim;
    }
}

// A rectangle past its picture's edge shows garbage from the texture's padding or neighbouring cells.
TEST_F(HudAnimations, EveryPartShowsARectangleInsideItsPicture) {
    for (const AnimCase& c : cases()) {
        SCOPED_TRACE(c.name);
        HeldAnimation file(c.name);
        if (!file) continue;
        std::vector<Picture*> pictures;
        for (const std::string& image : c.images) pictures.push_back(new Picture(image));
        for (int f = 0; f < file->getFrameCount(); ++f) {
            for (kite::RefObject* entry : *file->getFrameData(f)->getFrameRectSet()) {
                auto* part = static_cast<FrameRect*>(entry);
                ImageRectFile* image = file->getImageRectFile(part->getimageIndex());
                ASSERT_NE(image, nullptr) << "frame " << f << " names image " << part->getimageIndex();
                ImageRect* r = image->getImageRect(part->getrectIndex());
                ASSERT_NE(r, nullptr) << "frame " << f << " names rectangle " << part->getrectIndex();
                const Picture& pic = *pictures[part->getimageIndex()];
                EXPECT_TRUE(r->getx() >= 0 && r->gety() >= 0 && r->getwidth() > 0 && r->getheight() > 0 &&
                            r->getx() + r->getwidth() <= pic.width() && r->gety() + r->getheight() <= pic.height())
                    << "frame " << f << ": rectangle " << r->getx() << "," << r->gety() << " " << r->getwidth() << "x"
                    << r->getheight() << " outside " << image->getimageName() << " (" << pic.width() << "x"
                    << pic.height() << ")";
            }
        }
        for (Picture* p : pictures) delete p;
    }
}

// The HUD clips the bar to its body rectangle's width times the energy share: the body must be the
// drawn bar itself on every step of the charging and the berserk loops, or the fill lies.
TEST_F(HudAnimations, EnergyBarBodyIsTheDrawnBarOnEveryStep) {
    HeldAnimation file("ui/baozoutiao.am");
    ASSERT_TRUE(file);
    for (int anim : {0, 2}) {
        const AnimationData* data = file->getAnimationData(anim);
        ASSERT_NE(data, nullptr);
        for (int s = 0; s < data->getStepCount(); ++s) {
            const FrameData* frame = file->getFrameData(data->getStep(s)->getframeID());
            ASSERT_NE(frame, nullptr);
            ASSERT_EQ(frame->getFrameRectSet()->count(), 1u) << "animation " << anim << " step " << s;
            auto* part = static_cast<FrameRect*>(frame->getFrameRectSet()->at(0));
            ImageRect* r = file->getImageRectFile(0)->getImageRect(part->getrectIndex());
            const kite::Rect& body = frame->getbodyRect();
            EXPECT_EQ(body.origin.x, part->getx()) << "animation " << anim << " step " << s;
            // The loader turns the rectangle into the y-up space of the scene.
            EXPECT_EQ(body.origin.y, -(part->gety() + r->getheight())) << "animation " << anim << " step " << s;
            EXPECT_EQ(body.size.width, r->getwidth()) << "animation " << anim << " step " << s;
            EXPECT_EQ(body.size.height, r->getheight()) << "animation " << anim << " step " << s;
            EXPECT_EQ(part->getscaleX(), 1.0f) << "a scaled bar no longer matches its body";
        }
    }
}

// The doors slide apart when the top door's unlocking (5) ends; the bottom door's (6) must be over
// by then, or it is cut off mid-way.
TEST_F(HudAnimations, BottomDoorUnlockingEndsNoLaterThanTheTopDoors) {
    HeldAnimation file("ui/door.am");
    ASSERT_TRUE(file);
    EXPECT_LE(file->getAnimationTime(6), file->getAnimationTime(5));
}

}  // namespace
}  // namespace content_hud
