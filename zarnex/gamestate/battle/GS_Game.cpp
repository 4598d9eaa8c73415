// The battle scene's creation, staged loading, scene states and leaving.
#include "zarnex/gamestate/battle/GS_Game.h"

#include <cstdio>
#include <string>

#include "animation/AnimationElement.h"
#include "animation/AnimationFile.h"
#include "common/Common.h"
#include "common/XActionEvent.h"
#include "common/XButtonGroup.h"
#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Node.h"
#include "engine/text/TextLabel.h"
#include "zarnex/MusicTool.h"
#include "zarnex/UserData.h"
#include "zarnex/Utilities.h"
#include "zarnex/ZarnexGame.h"
#include "zarnex/battle/BattleAnim.h"
#include "zarnex/battle/BgMap.h"
#include "zarnex/battle/Blast.h"
#include "zarnex/battle/Boss.h"
#include "zarnex/battle/EnemyBullet.h"
#include "zarnex/battle/EnemyGroupLoot.h"
#include "zarnex/battle/EnemyPlane.h"
#include "zarnex/battle/Expl.h"
#include "zarnex/battle/LootItem.h"
#include "zarnex/battle/PlaneTables.h"
#include "zarnex/battle/WeaponBullet.h"
#include "zarnex/battle/XPlane.h"
#include "zarnex/data/RecordText.h"
#include "zarnex/data/ZarnexData.h"

namespace {

// Indexed by strengthen_energyTime, 0 to 6. The values are negative and shrink in size as the
// level rises, so level 0 takes -55 and level 6 only -18.
constexpr float kBerserkDrain[7] = {-55, -41, -33, -27, -23, -20, -18};
constexpr float kCrystalRate[7] = {1.0f, 1.2f, 1.4f, 1.55f, 1.7f, 1.85f, 2.0f};

// Clamps the level to 0..6 before reading, so a stored level outside the table cannot read past
// it: -1 gives the first entry, 9 the last.
template <class T>
T levelEntry(const T (&table)[7], int level) {
    return table[level < 0 ? 0 : (level > 6 ? 6 : level)];
}

// Used on entering and on leaving a battle. Both callers skip it in game mode 3, where the cached
// animations stay from one battle to the next.
void purgeAnimationCaches() {
    AnimationElement::purgeCache();
    AnimationFile::purgeAnimationFileCache();
}

}  // namespace

namespace {
// Kept outside the scene because create() deletes a refused scene, and the reason has to outlive
// it for showRefusal().
std::string lastRefusal;
}  // namespace

// The reference is to the shared string, so its text changes with the next create(). Copy it to
// keep it longer.
const std::string& GS_Game::getRefusal() {
    return lastRefusal;
}

// Only stores and logs the reason. The caller must still return false itself to stop the start.
void GS_Game::refuse(const std::string& why) {
    lastRefusal = why;
    kite::log("[GS_Game] error: %s: the battle is not started", why.c_str());
}

void GS_Game::showRefusal(kite::Node* screen) {
    if (!screen || lastRefusal.empty()) return;
    // The notice is found again by its tag and replaced, so repeated attempts at a refused stage
    // do not stack labels on the screen.
    if (kite::Node* old = screen->getChildByTag(kRefusalNoticeTag)) old->removeFromParent();
    const float w = float(Common::viewWidth()), h = float(Common::viewHeight());
    kite::TextStyle style;
    style.size = 24;
    style.boxWidth = w - 60;
    style.align = kite::TextAlign::Center;
    style.color = kite::Color4{255, 110, 90, 255};
    if (kite::TextLabel* label = kite::TextLabel::create("这一关无法开始: " + lastRefusal, style)) {
        label->setPosition(w / 2, h * 0.18f);
        screen->addChild(label, 1000, kRefusalNoticeTag);
    }
}

// Clears the old reason first, so that a later failure cannot show a stale one. When init() fails,
// the delete runs the destructor on a half-built scene, so members must be null or properly owned
// at every early return.
GS_Game* GS_Game::create() {
    lastRefusal.clear();
    auto* scene = new GS_Game();
    if (!scene->init()) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

// Also runs for a scene that init() refused, when the layers, button groups and stageInfo may
// never have been set.
GS_Game::~GS_Game() {
    // The kept bullets hold their pictures: let them go with the battle.
    EnemyBullet::purgePool();
    WeaponBullet::purgePool();
    releaseButtonGroups();
    kite::releaseAndClear(stageInfo);
    kite::logAt(kite::LogLevel::Debug, "battle", "=========~game========");
    if (UserData::sharedUserData()->gameMode != 3) purgeAnimationCaches();
    // Comes last, because textures still held by the bullet pools or the animation caches would
    // count as used and stay in memory.
    kite::TextureCache::shared().removeUnused();
}

bool GS_Game::init() {
    if (!kite::Layer::init()) return false;
    UserData* user = UserData::sharedUserData();
    ZarnexData* data = ZarnexData::sharedZarnexData();

    // Every (mode, stage) the menus offer must have its record; a missing one keeps the caller's
    // screen instead of starting a battle without a map or a script.
    stageInfo = data->getSubStageInfo(user->gameMode, user->pickStageID);
    if (!stageInfo) {
        char why[160];
        std::snprintf(why, sizeof why, "cfg/stageInfo has no stage %d for game mode %d", user->pickStageID,
                      int(user->gameMode));
        refuse(why);
        return false;
    }
    // The fighter is built from the plane table's row 0 once the doors have shut; without it the
    // battle would have no plane to lose or win with, so it is refused here, before anything about
    // it is stored.
    if (!PlaneTables::fromRegistry(*data).planeRow(user->curPlaneID, 0)) {
        char why[160];
        std::snprintf(why, sizeof why, "data/plane_data.xd has no record for plane %d row 0", user->curPlaneID);
        refuse(why);
        // Not retained yet at this point. Left set, it would make the destructor release a
        // reference this scene never took.
        stageInfo = nullptr;
        return false;
    }
    // From here on the scene owns a reference, which the destructor gives back, also when
    // initStage() refuses just below.
    stageInfo->retain();
    // The script before anything is marked: a stage without one is not entered at all (it would
    // otherwise be an empty field, cleared and rewarded at once).
    if (!initStage()) return false;

    // Written only after the last check that can refuse the stage, so a refused battle leaves the
    // player's data as it was.
    user->IInterruptGame = 1;
    if (user->gameMode != 3) purgeAnimationCaches();
    kite::TextureCache::shared().removeUnused();
    user->bShotSoundHold = true;
    user->bPlaneSoundHold = true;
    initData();

    mapLayer = kite::Node::create();
    gameLayer = kite::Node::create();
    uiLayer = kite::Node::create();
    doorLayer = kite::Node::create();
    if (!mapLayer || !gameLayer || !uiLayer || !doorLayer) return false;
    // The z-orders stack the map under the field and the field under the controls, with the doors
    // at 100 above all three.
    addChild(mapLayer, -99);
    addChild(gameLayer, -98);
    addChild(uiLayer, -97);
    addChild(doorLayer, 100);
    // These layers start hidden because the map and the plane are added only by later steps of
    // loadLevel(). The door layer stays visible.
    mapLayer->setVisible(false);
    gameLayer->setVisible(false);
    uiLayer->setVisible(false);

    initMedia();
    initDoor();
    sceneState = kStateDoor;
    bStarted = false;
    // A new player's first kill is worth the hidden first achievement.
    if (user->hitEnemy <= 9) Utilities::sharedUtilities()->setAddHade(0, 0, achiPopY);
    bOnPause = false;
    bOnGuide = false;
    return true;
}

// Resets the counters of one battle and reads the upgrade levels once, so the drain and the
// crystal rate come from the levels held on entry. With strengthen_crystal at 3, for example,
// crystalRate becomes 1.55.
void GS_Game::initData() {
    UserData* user = UserData::sharedUserData();
    stageScore = stageGold = stageHits = 0;
    energy = 0;
    bBerserk = false;
    bNoDamage = true;
    // Mode 3 gives one bomb whatever the player's stock is; the other modes start with the stock
    // itself.
    bombCount = user->gameMode == 3 ? 1 : user->bombNum;
    berserkDrain = levelEntry(kBerserkDrain, user->strengthen_energyTime);
    crystalRate = levelEntry(kCrystalRate, user->strengthen_crystal);
}

// Needs stageInfo, and fills stageScript and blastDatas, from which listWarmUps() later draws its
// list. An empty script counts as a failure and leaves its reason in refuse().
bool GS_Game::initStage() {
    ZarnexData* data = ZarnexData::sharedZarnexData();
    const std::string file = stageInfo->getscriptName() + ".xd";
    stageScript = data->createStageData(file.c_str());
    if (stageScript.empty()) {
        // The registry says why, naming the file.
        const std::string why = data->getStageError();
        refuse(why.empty() ? "stage/" + file + " holds no action" : why);
        return false;
    }
    blastDatas = data->getBlastDatas();
    scriptIndex = 0;
    spawnFrames = 0;
    deathFrames = 0;
    return true;
}

// Both counters go back to 0 so the new script runs from its first action. The warm-up list is
// drawn from the script at step 10 of loadLevel(), so replace it before that step to have its
// animations cached.
void GS_Game::setStageScript(const zx::RefList<EnemyAction>& script) {
    KITE_ASSERT(playFrames == 0, "GS_Game::setStageScript: replace the script before play starts");
    stageScript = script;
    scriptIndex = 0;
    spawnFrames = 0;
}

void GS_Game::initMedia() {
    MusicTool* music = MusicTool::sharedMusicTool();
    for (const char* effect : {"media/missionbegin.ogg", "media/stagecomplete.ogg", "media/powermax.ogg"})
        music->setPreloadEffect(effect);
    const int stage = UserData::sharedUserData()->pickStageID;
    const char* track = "media/beijing1.ogg";
    if (UserData::sharedUserData()->gameMode == 3 || stage == 17) {
        track = "media/bossbeijing0.ogg";
    } else if (stage == 0) {
        // Stage 0 keeps the default track chosen above and only has this extra effect preloaded.
        music->setPreloadEffect("media/ZS3.ogg");
    } else {
        static const char* const tracks[3] = {"media/beijing0.ogg", "media/beijing1.ogg", "media/beijing2.ogg"};
        // The tracks repeat every three stages: stage 1 takes beijing0, stage 2 beijing1, stage 3
        // beijing2, and stage 4 beijing0 again.
        track = tracks[(stage - 1) % 3];
    }
    music->setPlayBgMusic(track, true);
}

// Does one piece of the loading and returns the step to pass in next, so the work can be spread
// over frames. The last step clears bLoading and returns 0. As 0 is also the first step, the
// caller must stop on bLoading and not feed the 0 back in.
int GS_Game::loadLevel(int step) {
    switch (step) {
        case 0:
            initMap();
            return 10;
        case 10:
            listWarmUps();
            return 11;
        case 11:
            // A few animations a frame, so that no frame of the loading passes its budget.
            return loadGameRes() ? 11 : 20;
        case 20:
            initPlane();
            return 30;
        case 30:
            initUI();
            return 40;
        case 40:
            initPause();
            return 50;
        case 50:
            initSummery();
            return 55;
        case 55:
            initSummeryGrades();
            return 60;
        case 60:
            return 70;
        case 70:
            achiDatas = ZarnexData::sharedZarnexData()->getAchiDatas();
            return 80;
        case 80:
            // Puts one spark of each blast group a full view height to the negative side of the
            // origin, so the blast path has run once before play without showing anything on the
            // field.
            for (int group = 0; group < kBlastGroupCount; ++group)
                addBlastGroup(group, Blast::kHitSpark, 0, -float(Common::viewHeight()), false);
            return 90;
        case 90:
            return kLoadDone;
        // An unknown step ends the loading as well, so a wrong number cannot leave it hanging.
        case kLoadDone:
        default:
            bLoading = false;
            return 0;
    }
}

void GS_Game::initMap() {
    // When the map cannot be created the layer stays empty and getMap() answers null.
    if (BgMap* map = BgMap::create(stageInfo->getmapId())) mapLayer->addChild(map, 0, kMapTag);
}

// Creates and drops one player per animation the stage will show, so files and frames are cached
// before the first wave instead of during it.
void GS_Game::listWarmUps() {
    // Only collects folder, name and images here; loadGameRes() builds the players afterwards.
    // Repeats are not filtered, so an enemy used by ten actions is listed ten times.
    ZarnexData* data = ZarnexData::sharedZarnexData();
    warmUps.clear();
    warmNext = 0;
    // An index without an enemy record adds nothing, so a gap in the data does not stop the
    // loading.
    auto addEnemy = [&](int index) {
        if (EnemyData* enemy = data->getEnemyDatas().at(index))
            warmUps.push_back({"enemy/", enemy->getanimName(), enemy->getimages()});
    };
    for (EnemyAction* action : stageScript) {
        switch (action->getactionType()) {
            case EnemyAction::kSingleEnemy:
                addEnemy(action->getdataId());
                break;
            case EnemyAction::kEnemyGroup:
                for (EnemyGroupData* row : data->getEnemyGroup(action->getdataId())) addEnemy(row->getenemyIndex());
                break;
            case EnemyAction::kBoss: {
                const auto& groups = data->getBossDatas();
                const int id = action->getdataId();
                // The sign is tested before the cast, since a negative id turned into size_t would
                // become a huge index. An empty group is skipped because front() needs an entry.
                if (id >= 0 && std::size_t(id) < groups.size() && !groups[std::size_t(id)].empty()) {
                    // Only the boss's first form is warmed up.
                    BossData* form = groups[std::size_t(id)].front();
                    warmUps.push_back({"enemy/boss/", form->getanimName(), form->getimages()});
                }
                break;
            }
            default:
                break;
        }
    }
    for (BlastData* blast : blastDatas) warmUps.push_back({"effect/", blast->getanimName(), blast->getimages()});
    warmUps.push_back({"item/", "baozou", {"diaoluodaoju"}});
}

// Returns true while entries remain, which keeps loadLevel() on step 11. Seven entries take three
// calls, of 3, 3 and 1; six take two, as the second call already reaches the end.
bool GS_Game::loadGameRes() {
    constexpr std::size_t kPerFrame = 3;
    for (std::size_t n = 0; n < kPerFrame && warmNext < warmUps.size(); ++n, ++warmNext) {
        const WarmUp& w = warmUps[warmNext];
        // The result is dropped on purpose: creating the player is what fills the caches.
        zx::createBattleAnim(w.folder, w.name, w.images, "the battle's warm-up");
    }
    if (warmNext < warmUps.size()) return true;
    warmUps.clear();
    warmNext = 0;
    return false;
}

void GS_Game::initPlane() {
    UserData* user = UserData::sharedUserData();
    XPlane* plane = XPlane::create(this, user->curPlaneID, 0, user->gameMode == 3);
    if (!plane) {
        // Returning here also skips initPowers() and the resets below, and getPlane() then answers
        // null for the whole battle, so its callers have to check.
        kite::log("[GS_Game] error: fighter %d could not be built: the stage is flown without a plane",
                  user->curPlaneID);
        return;
    }
    plane->setListener(this);
    plane->setHp(user->gameMode == 3 ? 3 : user->planeHp);
    gameLayer->addChild(plane, kPlaneZ, kPlaneTag);
    const float w = float(Common::viewWidth());
    // The narrower the view, the larger the rate: a width of 480 gives 640 / 480, about 1.33, and
    // a width of 640 gives 1.25.
    plane->setMoveRate((w + 160) / w);
    // Mode 3 is tested first, so transShieldNum does not matter there. In the other modes a player
    // who has at least one leaves the plane's own default untouched.
    if (user->gameMode == 3) {
        plane->setbInitAdd(2);
    } else if (user->transShieldNum < 1) {
        plane->setbInitAdd(1);
    }
    plane->born();
    plane->setPauseShoot(true);
    initPowers();
    bTrans = bExitSprint = bSprintBlasts = bPlaneShake = bPlaneReady = false;
    exitSprintFrames = 0;
    sprintBlastCount = sprintHitCount = 0;
    touchId = -1;
}

// Looks the plane up by its tag at each call, so no pointer can outlive the node. Null before step
// 20 of loadLevel() and after the plane has left the layer.
XPlane* GS_Game::getPlane() const {
    return gameLayer ? dynamic_cast<XPlane*>(gameLayer->getChildByTag(kPlaneTag)) : nullptr;
}

Boss* GS_Game::getBoss() const {
    return gameLayer ? dynamic_cast<Boss*>(gameLayer->getChildByTag(kBossTag)) : nullptr;
}

BgMap* GS_Game::getMap() const {
    return mapLayer ? dynamic_cast<BgMap*>(mapLayer->getChildByTag(kMapTag)) : nullptr;
}

// Skips dead enemies still waiting in the list, so an id whose enemy has died gives null.
EnemyPlane* GS_Game::getEnemy(int id) const {
    for (EnemyPlane* e : enemies)
        if (!e->isDead() && e->getId() == id) return e;
    return nullptr;
}

// Without a plane the aim falls on the middle of the edge at y 0, so shooters still get a usable
// point: (240, 0) in a view 480 wide.
kite::Vec2 GS_Game::getAimTarget() {
    if (XPlane* plane = getPlane()) return {plane->getPosX(), plane->getPosY()};
    return {float(Common::viewWidth()) / 2, 0};
}

// The bullet is held by the list and by the layer, so removing it means taking it out of both, as
// zx::sweep() does. Null is ignored, so a failed creation can be passed straight in.
void GS_Game::addWeaponBullet(WeaponBullet* bullet) {
    if (!bullet) return;
    weaponBullets.push_back(bullet);
    gameLayer->addChild(bullet, kWeaponBulletZ);
}

void GS_Game::addEnemyBullet(EnemyBullet* bullet) {
    if (!bullet) return;
    enemyBullets.push_back(bullet);
    gameLayer->addChild(bullet, kBulletZ);
}

void GS_Game::addEnemy(EnemyPlane* plane) {
    if (!plane) return;
    // Counted only after the null check, so a failed creation does not use up a number.
    ++nextEnemyId;
    plane->setFireReceiver(this);
    enemies.push_back(plane);
    gameLayer->addChild(plane, kEnemyZ);
}

void GS_Game::addBlast(Blast* blast) {
    if (!blast) return;
    blasts.push_back(blast);
    gameLayer->addChild(blast, kBulletZ);
}

void GS_Game::addExpl(Expl* expl) {
    if (!expl) return;
    expls.push_back(expl);
    gameLayer->addChild(expl, kBulletZ);
}

void GS_Game::addLootItem(LootItem* item) {
    if (!item) return;
    lootItems.push_back(item);
    gameLayer->addChild(item, kLootZ);
}

void GS_Game::addEffect(AnimationElement* effect) {
    if (!effect) return;
    // Makes the effect report its end to animationDidFinish(), which takes it off the layer and
    // out of the list. Without this it would stay in both.
    effect->setDelegate(this);
    effects.push_back(effect);
    gameLayer->addChild(effect, kEffectZ);
}

void GS_Game::addEnemyGroupLoot(EnemyGroupLoot* loot) {
    // Goes into the list only; nothing is added to the layer.
    groupLoots.push_back(loot);
}

void GS_Game::actionPerformed(XActionEvent* event) {
    kite::RefObject* source = event ? event->getSource() : nullptr;
    if (!source) return;
    // Each handler answers whether the button was its own, and the first to say yes ends the
    // search. The guide is asked first, so its buttons take precedence over the controls and the
    // result screen.
    if (!guideActionPerformed(source) && !hudActionPerformed(source)) resultActionPerformed(source);
}

void GS_Game::animationDidFinish(AnimationElement* element) {
    if (powersAnimationDidFinish(element) || hudAnimationDidFinish(element) || resultAnimationDidFinish(element))
        return;
    // One-shot effects leave when they end.
    for (AnimationElement* e : zx::RefList<AnimationElement>(effects)) {
        if (e != element) continue;
        e->removeFromParent();
        // Rebuilds the list without the finished effect, keeping the order. The outer loop walks a
        // copy, so swapping effects here does not disturb it.
        zx::RefList<AnimationElement> kept;
        for (AnimationElement* k : effects)
            if (k != element) kept.push_back(k);
        effects.swap(kept);
        return;
    }
}

void GS_Game::releaseButtonGroups() {
    // Goes through the addresses of the members, so that each one is itself set to null and a
    // second call finds nothing to do.
    for (XButtonGroup** group : {&gameButtons, &pauseButtons, &guideButtons, &doorButtons, &summeryButtons}) {
        if (!*group) continue;
        (*group)->setEnabled(false);
        (*group)->setListener(nullptr);
        // The group was disabled and its listener removed first, because another holder may keep
        // it alive after this release, and it must not call back into a destroyed scene.
        kite::releaseAndClear(*group);
    }
}
