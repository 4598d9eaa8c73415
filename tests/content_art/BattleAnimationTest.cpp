// Every battle animation in the asset folder reads with the game's own loader, names pictures that
// were built, and has the animation numbers and rectangles the battle code relies on.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ContentArtSupport.h"
#include "animation/AnimationData.h"
#include "animation/AnimationFile.h"
#include "animation/FrameData.h"
#include "engine/base/ReleasePool.h"

namespace content_art {
namespace {

namespace fs = std::filesystem;

// Owns one reference to a loaded file.
class Held {
public:
    explicit Held(const std::string& name) : file_(loadBuilt(name)) {}
    ~Held() {
        if (file_) file_->release();
    }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    const AnimationFile* operator->() const { return file_; }
    const AnimationFile& operator*() const { return *file_; }
    explicit operator bool() const { return file_ != nullptr; }

private:
    AnimationFile* file_;
};

class BattleAnimations : public ::testing::Test {
protected:
    void SetUp() override { kite::ReleasePool::push(); }
    void TearDown() override { kite::ReleasePool::pop(); }
};

std::vector<int> range(int from, int to) {
    std::vector<int> v;
    for (int i = from; i <= to; ++i) v.push_back(i);
    return v;
}

const FrameData* stepFrame(const AnimationFile& file, int anim, int step) {
    return file.getFrameData(file.getAnimationData(anim)->getStep(step)->getframeID());
}

bool nonEmpty(const kite::Rect& r) {
    return r.size.width > 0 && r.size.height > 0;
}

// Every step of animation `anim` shows a frame with a body (and, unless the step turns it off, an
// attack) rectangle.
void expectRects(const AnimationFile& file, const std::string& name, int anim, bool body, bool attack) {
    const AnimationData* data = file.getAnimationData(anim);
    if (!data) return;  // reported by the caller's animation check
    for (int s = 0; s < data->getStepCount(); ++s) {
        const FrameData* frame = stepFrame(file, anim, s);
        ASSERT_NE(frame, nullptr) << name << " animation " << anim << " step " << s << " shows no frame";
        if (body) {
            EXPECT_TRUE(nonEmpty(frame->getbodyRect()))
                << name << " animation " << anim << " step " << s << ": empty body rectangle";
        }
        if (attack && !data->getStep(s)->getbAttackOff()) {
            EXPECT_TRUE(nonEmpty(frame->getattackRect()))
                << name << " animation " << anim << " step " << s << ": empty attack rectangle";
        }
    }
}

TEST_F(BattleAnimations, EveryFileLoadsAndNamesBuiltPictures) {
    std::vector<std::string> names = battleAnimationNames();
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        Held file(name);
        if (!file) continue;
        EXPECT_EQ(file->getformat(), AnimationFile::kFormat) << name;
        EXPECT_GT(file->getImageCount(), 0) << name;
        for (const std::string& image : imageNames(*file))
            EXPECT_TRUE(fs::exists(assetDir() + "/" + image)) << name << " names " << image << ", which was not built";
    }
}

// What the code starts on each kind of file. The first rule whose prefix matches a name applies.
struct Rule {
    const char* prefix;
    std::vector<int> withSteps;       // animations the code starts and expects to see
    std::vector<int> bodyOn;          // animations whose every step needs a body rectangle
    std::vector<int> attackOn;        // ... an attack rectangle (steps without attackoff)
    int minCount;                     // animations the file must hold at least (empty ones included)
    bool everyAnimationHits = false;  // player shots: every animation has steps and an attack rectangle
};

const std::vector<Rule>& rules() {
    static const std::vector<Rule> table = {
        // banking 2..8 and the two engine layers; body = hit box, attack centre = firing spot
        {"plane/", range(0, 8), range(2, 8), range(2, 8), 9},
        // front / back flash per weapon level 1..5, then berserk
        {"bullet/muzzle", range(2, 13), {}, {}, 14},
        // wingmen and the berserk wings: every wing file may be the last level's
        {"wing/", range(0, 6), {}, {0, 6}, 7},
        {"bullet/nuclear_bomb.am", {0, 1}, {}, {}, 2},
        // lasers clip to the body rectangle and take width and length from the attack rectangle
        {"bullet/laser", {0}, {0}, {}, 1, true},
        {"bullet/e", {0}, {0}, {}, 1},
        // player shots hit with the attack rectangle, whichever animation the weapon names
        {"bullet/", {0}, {}, {}, 1, true},
        {"enemy/laser.am", {0}, {}, {0}, 1},
        {"enemy/shield.am", {0}, {0}, {}, 1},
        {"enemy/expl.am", {0, 1, 2}, {}, {}, 3},
        {"enemy/boss/", {0, 3}, {0, 3}, {}, 5},
        // 3 and 7 play for their own length and may be empty; 5 and 6 are the layers
        {"enemy/", {0, 1, 2, 4}, {0, 1, 2, 4}, {}, 8},
        {"effect/upgrade_tip.am", range(0, 5), {}, {}, 6},
        {"effect/sprint.am", {1, 2, 5}, {}, {}, 6},
        {"effect/shield-player.am", {0, 1}, {}, {}, 2},
        {"item/baozou.am", {0, 6}, {}, {}, 7},
        // 0 is the glow under an item; the campaign check holds the items' pick-up boxes
        {"item/", {0}, {}, {}, 1},
        {"effect/", {0}, {}, {}, 1},
    };
    return table;
}

TEST_F(BattleAnimations, EachKindHasTheAnimationsAndRectanglesTheCodeUses) {
    for (const std::string& name : battleAnimationNames()) {
        const Rule* rule = nullptr;
        for (const Rule& r : rules())
            if (name.rfind(r.prefix, 0) == 0) {
                rule = &r;
                break;
            }
        ASSERT_NE(rule, nullptr) << name << " is of no known kind: add a rule";
        Held file(name);
        if (!file) continue;
        EXPECT_GE(file->getAnimationCount(), rule->minCount) << name;
        for (int a : rule->withSteps) EXPECT_TRUE(hasSteps(*file, a)) << name << " animation " << a << " has no steps";
        for (int a : rule->bodyOn) expectRects(*file, name, a, true, false);
        for (int a : rule->attackOn) expectRects(*file, name, a, false, true);
        if (rule->everyAnimationHits)
            for (int a = 0; a < file->getAnimationCount(); ++a) {
                EXPECT_TRUE(hasSteps(*file, a)) << name << " animation " << a << " has no steps";
                expectRects(*file, name, a, false, true);
            }
    }
}

// The fixed effect files get their pictures from the code, in this order.
TEST_F(BattleAnimations, FixedEffectFilesListThePicturesTheCodePasses) {
    struct Case {
        const char* file;
        std::vector<std::string> images;
    };
    const std::vector<Case> cases = {
        {"effect/hero.am", {"effect/hero.p"}},
        {"effect/shield-player.am", {"effect/shield_player.p"}},
        {"effect/sprint.am", {"effect/sprint.p"}},
        {"effect/xbzgx.am", {"effect/xiaobaozou.p"}},
        {"effect/upgrade_tip.am", {"effect/upgrade_tip1.p"}},
        {"enemy/laser.am", {"enemy/laser-pair.p"}},
        {"enemy/shield.am", {"enemy/shield.p"}},
        {"enemy/expl.am", {"enemy/self-expl.p"}},
        {"bullet/nuclear_bomb.am", {"bullet/nuclear.p"}},
        {"item/baozou.am", {"item/diaoluodaoju.p"}},
        {"effect/bisha.am",
         {"effect/quan.p", "effect/boom08.p", "effect/safety.p", "effect/shandian.p", "effect/bisha1.p"}},
        // one entry: the code passes either effect/trans.p or effect/liangzihua.p
        {"effect/liangzihua.am", {"effect/liangzihua.p"}},
    };
    for (const Case& c : cases) {
        Held file(c.file);
        if (!file) continue;
        EXPECT_EQ(imageNames(*file), c.images) << c.file;
    }
}

TEST_F(BattleAnimations, TimedEffectsLastLongEnoughToMatter) {
    // The bomb's length / 3 spaces its three damage waves; the shield's length is the plane's
    // untouchable time. Zero would make both instant.
    Held bomb("effect/bisha.am");
    Held shield("effect/liangzihua.am");
    ASSERT_TRUE(bomb && shield);
    EXPECT_GE(bomb->getAnimationTime(0), 30);
    EXPECT_GE(shield->getAnimationTime(0), 60);
}

// The damage area of an explosion is the attack rectangle showing when the blast ends: the first
// step of the after-glow.
TEST_F(BattleAnimations, ExplosionsHurtWithTheFirstStepOfTheirAfterGlow) {
    Held expl("enemy/expl.am");
    ASSERT_TRUE(expl);
    EXPECT_TRUE(nonEmpty(stepFrame(*expl, 2, 0)->getattackRect()));
    EXPECT_FALSE(expl->getAnimationData(2)->getStep(0)->getbAttackOff());

    int topLevel = 1;
    for (const Row& row : campaignRows("weapon-bullet_data"))
        topLevel = std::max(topLevel, std::stoi(row.at("nuclearID")));
    Held nuclear("bullet/nuclear_bomb.am");
    ASSERT_TRUE(nuclear);
    for (int level = 1; level <= topLevel; ++level) {
        int blast = 2 * (level - 1), glow = blast + 1;
        ASSERT_TRUE(hasSteps(*nuclear, blast) && hasSteps(*nuclear, glow)) << "nuclear level " << level;
        EXPECT_TRUE(nonEmpty(stepFrame(*nuclear, glow, 0)->getattackRect())) << "nuclear level " << level;
        EXPECT_FALSE(nuclear->getAnimationData(glow)->getStep(0)->getbAttackOff()) << "nuclear level " << level;
    }
}

// A laser starts at the full length of its attack rectangle: it must reach past the top of the
// tallest view (1136) from the bottom, and start at the gun.
TEST_F(BattleAnimations, LaserBeamsReachTheTopOfTheTallestView) {
    for (const std::string& name : battleAnimationNames()) {
        if (name.rfind("bullet/laser", 0) != 0) continue;
        Held file(name);
        if (!file) continue;
        for (int a = 0; a < file->getAnimationCount(); ++a) {
            const kite::Rect& r = stepFrame(*file, a, 0)->getattackRect();
            EXPECT_GE(r.size.height, 1136) << name << " animation " << a;
            EXPECT_NEAR(r.minY(), 0, 1) << name << " animation " << a << ": the beam must start at the gun";
        }
    }
}

}  // namespace
}  // namespace content_art
