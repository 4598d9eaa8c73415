/*
 * Builds bosses from short form descriptions and steps them for the boss tests. SetUp prepares
 * textures, one bullet record and a fixed random seed; makeBoss then turns each FormSetup into a
 * BossData through form() and keeps the resulting boss retained, firing into the catcher. A test
 * has to call makeBoss before enterFight, which steps that boss.
 */
#include "BossTestSupport.h"

#include "animation/AnimationElement.h"
#include "animation/AnimationFile.h"
#include "common/Common.h"
#include "common/XTool.h"
#include "engine/base/Log.h"
#include "engine/base/ReleasePool.h"
#include "engine/io/AssetFiles.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "zarnex/battle/BattleWarnings.h"
#include "zarnex/battle/OnceLog.h"

namespace bosstest {

void BossFixture::SetUp() {
    ContentFixture::SetUp();
    battle::resetWarnings();
    // Messages logged once would otherwise stay silent after an earlier test, and the tests count
    // them.
    zx::clearLoggedOnce();
    for (const char* name : {"enemy/boss/duo.p", "enemy/boss/bare.p", "bullet/ball.p"}) solidTexture(name);
    BulletData* b = BulletData::create();
    b->setanimName("ball");
    b->setimages({"ball"});
    b->setshootType(0);
    b->setspeed(4.0f);
    b->setaccelDelay(-1);
    b->setaccelFrames(-1);
    b->setscale(1.0f);
    b->sethp(-1);
    b->setoffsets({zx::IntPair{}});
    b->sethitBlastType(-1);
    bullets.push_back(b);
    // A fixed seed repeats the same drand48 sequence in each test.
    srand48(7);
}

void BossFixture::TearDown() {
    kite::releaseAndClear(boss);
    catcher.bullets.clear();
    bullets.clear();
    ContentFixture::TearDown();
}

BossData* BossFixture::form(const FormSetup& setup) {
    BossData* f = BossData::create();
    f->setbossID(3);
    f->setanimName(setup.anim);
    f->setimages({setup.anim});
    f->setdestroyBlastType(-1);
    f->setscale(setup.scale);
    f->setbombHurt(setup.bombHurt);
    f->sethp(setup.hp);
    f->setscore(500);
    f->setattack(7);
    f->setwayPoints(setup.wayPoints);
    f->setstayTimes(setup.stayTimes);
    f->setmoveSpeeds(setup.moveSpeeds);
    f->setattackIntervals(setup.attackIntervals);
    f->setattackActions(setup.attackActions);
    zx::RefList<BossAttackActionData> actions;
    // "0,1;1,0" becomes two actions, "0,1" and "1,0", in that order.
    for (const std::string& item : XTool::split(setup.attackActions, ";"))
        actions.push_back(BossAttackActionData::create(item));
    f->setattackActionDatas(actions);
    // One slot per firing point; those the setup leaves out stay empty. An index must lie below
    // kAttackPointCount, since the write is unchecked.
    std::vector<std::string> texts(BossData::kAttackPointCount);
    for (const auto& [i, text] : setup.points) texts[static_cast<std::size_t>(i)] = text;
    zx::RefList<BossAttackPointData> points;
    for (const std::string& t : texts) points.push_back(BossAttackPointData::create(t, setup.scale));
    f->setattackPointTexts(texts);
    f->setattackPointDatas(points);
    return f;
}

Boss* BossFixture::makeBoss(std::initializer_list<FormSetup> setups) {
    zx::RefList<BossData> forms;
    for (const FormSetup& s : setups) forms.push_back(form(s));
    // Lets a test build several bosses in a loop, and leaves `boss` null if the creation fails.
    kite::releaseAndClear(boss);
    Boss* made = Boss::create(forms, bullets);
    if (!made) return nullptr;
    kite::assignRetained(boss, made);
    boss->setFireReceiver(&catcher);
    boss->initHpRate(1.0f);
    return boss;
}

// Stops silently at stepUntil's limit of 600 frames, and steps nothing if the boss can already be
// hurt.
void BossFixture::enterFight() {
    stepUntil([&] { return boss->isDamageable(); });
}

}  // namespace bosstest
