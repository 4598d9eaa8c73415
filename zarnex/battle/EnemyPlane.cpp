/*
 * Flies one enemy plane along a list of curve steps, fires its attack points in volleys and takes
 * damage. init() builds the picture layers and attack points from the record, and initTrack() must
 * then supply a script, since without one cycle() gets no further than animating and counting. A
 * cycle runs the standby wait, then flight or stop, then the body picture, firing and the hit
 * flash. Flight and stop leave their choice of picture in curAnim for showAnim(). die() just marks
 * the plane; later cycles count down to bRemovable.
 */
#include "zarnex/battle/EnemyPlane.h"

#include <algorithm>
#include <cmath>

#include "animation/AnimationElement.h"
#include "common/Common.h"
#include "common/XTool.h"
#include "engine/base/Log.h"
#include "zarnex/battle/Aim_Code.h"
#include "zarnex/battle/AttackPoint.h"
#include "zarnex/battle/BattleWarnings.h"
#include "zarnex/battle/EnemyArt.h"
#include "zarnex/data/EnemyAction.h"
#include "zarnex/data/EnemyData.h"
#include "zarnex/data/RecordText.h"
#include "zarnex/data/TrackData.h"
#include "zarnex/data/ZarnexData.h"

namespace {
constexpr const char* kTag = "EnemyPlane";
constexpr int kWinkWhiteAt = 5;
constexpr int kWinkEnd = 6;
// Sideways movement in points per frame beyond which the banking picture shows.
constexpr float kBankThreshold = 0.5f;
// Planes inside this band below the top of the view cannot be hurt yet.
constexpr int kUnhurtableBand = 33;
// The start point of a script is placed this many band heights below the top on tall screens.
constexpr float kStartBandRate = 1.685f;
}  // namespace

EnemyPlane* EnemyPlane::create(EnemyData* data) {
    return create(data, ZarnexData::sharedZarnexData()->getBulletDatas());
}

EnemyPlane* EnemyPlane::create(EnemyData* data, const zx::RefList<BulletData>& bullets) {
    auto* plane = new EnemyPlane();
    if (!plane->init(data, bullets)) {
        plane->release();
        return nullptr;
    }
    plane->autorelease();
    return plane;
}

// A null `start` begins at the first point of the first track. The plane is already autoreleased,
// so when the script is refused the caller gets null and has nothing to free.
EnemyPlane* EnemyPlane::createOnTrack(EnemyData* data, const zx::RefList<BulletData>& bullets,
                                      const zx::RefList<TrackData>& tracks, const std::vector<float>& params1,
                                      const std::vector<float>& params2, const kite::Vec2* start) {
    EnemyPlane* plane = create(data, bullets);
    if (!plane) return nullptr;
    bool flying = start ? plane->initTrack(tracks, params1, params2, start->x, start->y)
                        : plane->initTrack(tracks, params1, params2);
    return flying ? plane : nullptr;
}

EnemyPlane::~EnemyPlane() {
    kite::releaseAndClear(enemyData);
}

std::string EnemyPlane::label() const {
    return "enemy " + std::to_string(enemyData ? enemyData->getenemyID() : -1);
}

// Fails without a record or when one of the three body layers cannot be loaded. The laser and
// shield players are optional and may stay null, so later code tests them before use.
bool EnemyPlane::init(EnemyData* data, const zx::RefList<BulletData>& bullets) {
    KITE_ASSERT(data, "EnemyPlane::create needs an enemy record");
    if (!data || !Node::init()) return false;
    kite::assignRetained(enemyData, data);
    const std::string owner = label();

    // Position, rotation, scale and visibility are set on this child; the plane's own node is not
    // moved here.
    bodyNode = kite::Node::create();
    addChild(bodyNode, 0);
    bodyNode->setScale(data->getscale());
    if (data->getspecialType() == kSpecialLaserEmitter) {
        laserAnim = battle::createAnimation("enemy/", "laser", {"laser-pair"}, kTag);
        if (laserAnim) {
            bodyNode->addChild(laserAnim, 0);
            laserAnim->startAnimation(0, true);
            laserAnim->setVisible(false);
        }
    }
    if (data->getspecialType() == kSpecialShield) {
        shieldAnim = battle::createAnimation("enemy/", "shield", {"shield"}, kTag);
        if (shieldAnim) {
            bodyNode->addChild(shieldAnim, 0);
            shieldAnim->startAnimation(0, true);
        }
    }
    // The same file is loaded three times because a player shows one animation at a time, and the
    // back, body and front layers run side by side.
    backAnim = battle::createAnimation("enemy/", data->getanimName(), data->getimages(), kTag);
    bodyAnim = battle::createAnimation("enemy/", data->getanimName(), data->getimages(), kTag);
    frontAnim = battle::createAnimation("enemy/", data->getanimName(), data->getimages(), kTag);
    if (!bodyAnim || !backAnim || !frontAnim) return false;
    bodyNode->addChild(backAnim, 0);
    bodyNode->addChild(bodyAnim, 0);
    bodyNode->addChild(frontAnim, 0);
    bodyAnim->setDelegate(this);
    // Layers an enemy file does not have stay empty.
    if (battle::animationStepCount(backAnim, kAnimBack) > 0) backAnim->startAnimation(kAnimBack, true);
    if (battle::animationStepCount(frontAnim, kAnimFront) > 0) frontAnim->startAnimation(kAnimFront, true);
    showAnim(kAnimHover);

    for (EnemyAttackPointData* pointData : data->getattackPointDatas()) {
        AttackPoint* point = AttackPoint::create(this, pointData, bullets, data->getattack(), id);
        if (!point) continue;
        // Points start out idle; cycleFire() resets them when a volley begins.
        point->setAttackOver(true);
        attackPoints.push_back(point);
    }
    // The timer starts full, so the first volley does not wait out a pause. For 2 s at 60 frames
    // per second both are 120, and the first counted frame makes 121, which is over the interval.
    // A negative pause counts as 0.
    fireInterval = fireTimer = std::max(0, zx::secondsToFrames(data->getshootPause()));
    volleyCount = 0;
    hp = data->gethp();
    bStandBy = false;
    deadFrames = 0;
    enemyGroupID = laserMotherID = -1;
    bAnimFree = true;
    return true;
}

// Scales the record's HP and not the current value, so repeated calls do not compound and earlier
// damage is undone. Fractions are cut: 15 at rate 1.5 gives 22.
void EnemyPlane::initHpRate(float rate) {
    hp = static_cast<int>(static_cast<float>(enemyData->gethp()) * rate);
}

// The attack points took the id at creation, so they have to be told when it changes.
void EnemyPlane::setId(int value) {
    id = value;
    for (AttackPoint* point : attackPoints) point->setOwnerID(value);
}

// Reaches the points that exist now, so it has to come after init().
void EnemyPlane::setFireReceiver(EnemyFireReceiver* receiver) {
    for (AttackPoint* point : attackPoints) point->setReceiver(receiver);
}

// Keeps the three lists aligned by dropping a bad step together with its parameters. If the second
// of three ids is outside the table, the result holds steps 0 and 2 with parameters 0 and 2.
EnemyPlane::TrackSteps EnemyPlane::resolveTrackSteps(const EnemyAction& action,
                                                     const zx::RefList<TrackData>& trackTable) {
    TrackSteps steps;
    const auto& ids = action.gettrackIds();
    for (std::size_t k = 0; k < ids.size(); ++k) {
        TrackData* track = trackTable.at(ids[k]);
        if (!track) {
            battle::warnOnce(kTag, "track " + std::to_string(ids[k]) + " is outside the track table (" +
                                       std::to_string(trackTable.count()) + " records); the step is skipped");
            continue;
        }
        // Once a parameter list has run out, all later steps lack theirs too, so the loop ends.
        if (k >= action.gettrackParams1().size() || k >= action.gettrackParams2().size()) break;
        steps.tracks.push_back(track);
        steps.params1.push_back(action.gettrackParams1()[k]);
        steps.params2.push_back(action.gettrackParams2()[k]);
    }
    return steps;
}

bool EnemyPlane::setTrackSteps(const zx::RefList<TrackData>& steps, const std::vector<float>& params1,
                               const std::vector<float>& params2) {
    // The shortest list decides how many steps are flown, which lets cycleFly() and cycleStop()
    // index the parameters by trackIndex.
    std::size_t n = std::min({steps.size(), params1.size(), params2.size()});
    if (n < steps.size())
        battle::warnOnce(kTag, label() + ": " + std::to_string(steps.size() - n) +
                                   " track steps without their parameters are dropped");
    tracks.clear();
    trackParams1.assign(params1.begin(), params1.begin() + static_cast<long>(n));
    trackParams2.assign(params2.begin(), params2.begin() + static_cast<long>(n));
    for (std::size_t k = 0; k < n; ++k) {
        TrackData* track = steps.at(static_cast<long>(k));
        // cycleFly() reads points 0 to 3 without checking, so one short track refuses the whole
        // script.
        if (track->getpoints().size() < 4) return false;
        tracks.push_back(track);
    }
    trackIndex = 0;
    trackT = 0;
    setAction(kActionFly);
    bTrackOver = false;
    if (tracks.empty()) {
        battle::warnOnce(kTag, label() + ": no track step to fly; the enemy is not put into the battle");
        return false;
    }
    // The sign of the last step's second parameter decides the ending: with -1 the plane hovers
    // for good, with 0 it dies when the curve ends, and with 1.5 it stops for 1.5 s and then dies.
    bDieAtEnd = !(trackParams2.back() < 0);
    return true;
}

bool EnemyPlane::initTrack(const zx::RefList<TrackData>& steps, const std::vector<float>& params1,
                           const std::vector<float>& params2) {
    if (!setTrackSteps(steps, params1, params2)) return false;
    const kite::Vec2 p0 = tracks.front()->getpoints()[0];
    posX = prevX = p0.x;
    posY = prevY =
        p0.y * Common::screenViewHWRatio() + static_cast<float>((5 * Common::screenTopOrBottomDistance()) / 4);
    trackOffX = trackOffY = 0;
    bodyNode->setPosition(posX, posY);
    return true;
}

bool EnemyPlane::initTrack(const zx::RefList<TrackData>& steps, const std::vector<float>& params1,
                           const std::vector<float>& params2, float x, float y) {
    // Sets up the script at its own start first; the lines below then replace the position and the
    // offsets.
    if (!initTrack(steps, params1, params2)) return false;
    const kite::Vec2 p0 = tracks.front()->getpoints()[0];
    const float band = static_cast<float>(Common::screenTopOrBottomDistance()) * kStartBandRate;
    posX = prevX = x;
    posY = prevY = y * Common::screenViewHWRatio() + band;
    // Moves the first curve sideways so that it begins at x: with x 200 and a first point at 150,
    // 50 is added along the whole curve.
    trackOffX = x - p0.x;
    trackOffY = (y - p0.y * Common::screenViewHWRatio()) + band;
    bodyNode->setPosition(posX, posY);
    return true;
}

// The wait is counted from this call, with the body hidden. For 30 frames, the 31st cycle shows
// the plane and the next one starts the flight. Zero or less means no wait.
void EnemyPlane::setStandByTime(int frames) {
    standbyTime = frames;
    bStandBy = frames > 0;
    ageCount = 0;
    bodyNode->setVisible(!bStandBy);
}

void EnemyPlane::setAction(int a) {
    prevAction = action;
    action = a;
    actionCount = 0;
    if (a == kActionStop) {
        stopCount = 0;
        // Files without a stop animation go straight to the hover picture.
        bStopAnim = battle::animationStepCount(bodyAnim, kAnimStop) > 0;
    }
}

void EnemyPlane::gotoNextTrack(bool startAnim) {
    ++trackIndex;
    TrackData* next = tracks.at(trackIndex);
    // The index has run past the last step, so the script is finished.
    if (!next) {
        trackOver();
        return;
    }
    const kite::Vec2 p0 = next->getpoints()[0];
    // Shifts the next curve to begin where the plane is now, so there is no jump between steps. A
    // plane at (120, 300) and a first point of (100, 400) give offsets of 20 and -100.
    trackOffX = posX - p0.x;
    trackOffY = posY - p0.y;
    trackT = 0;
    setAction(kActionFly);
    bStartAnim = startAnim && battle::animationStepCount(bodyAnim, kAnimStart) > 0;
}

// On the hovering branch bTrackOver makes cycleStop() return before it asks for a further step.
void EnemyPlane::trackOver() {
    bTrackOver = true;
    if (bDieAtEnd) {
        die();
        return;
    }
    // The last step held on for good: the plane hovers where the curve ended.
    trackIndex = tracks.count() - 1;
    setAction(kActionStop);
}

void EnemyPlane::cycle() {
    if (bDead) {
        ++deadCount;
        // With deadFrames 0 the first cycle after death makes the plane removable, with 10 the
        // eleventh. Whoever holds the plane does the removing.
        if (deadCount > deadFrames) bRemovable = true;
        return;
    }
    for (AnimationElement* e : {laserAnim, shieldAnim, backAnim, bodyAnim, frontAnim})
        if (e) e->advance();
    ++ageCount;
    if (bStandBy) {
        if (ageCount > standbyTime) {
            bStandBy = false;
            ageCount = 0;
            bodyNode->setVisible(true);
        }
        return;
    }
    ++lifeFrames;
    ++actionCount;
    if (tracks.empty()) return;
    if (action == kActionFly)
        cycleFly();
    else
        cycleStop();
    // The script may have ended in die() just above; a dead plane must not go on to fire.
    if (bDead) return;
    showAnim(curAnim);
    cycleFire();
    // hurt() tints the body. The tint is removed at count 5, but bWink stays set until count 7,
    // which leaves a few untinted frames before another hit can flash, so steady fire blinks.
    if (bWink) {
        ++winkCount;
        if (winkCount >= kWinkWhiteAt) bodyAnim->setColor({255, 255, 255});
        if (winkCount > kWinkEnd) bWink = false;
    }
}

void EnemyPlane::cycleFly() {
    TrackData* track = tracks.at(trackIndex);
    const auto& p = track->getpoints();
    prevX = posX;
    prevY = posY;
    posX = XTool::getBezier(p[0].x, p[1].x, p[2].x, p[3].x, trackT) + trackOffX;
    posY = XTool::getBezier(p[0].y, p[1].y, p[2].y, p[3].y, trackT) + trackOffY;
    bodyNode->setPosition(posX, posY);
    // At t = 0 the plane may not have moved yet, so two positions give no usable direction. The
    // body faces down at rotation 0, hence the -90.
    if (enemyData->getbTurnToDir() && trackT > 0)
        bodyNode->setRotation(
            static_cast<float>(-static_cast<int>(XTool::getLineDegrees(prevX, prevY, posX, posY)) - 90));
    // The start animation runs for its own length before banking takes over. After that, a dx of
    // -0.8 shows the left bank and 0.3 the level picture.
    if (bStartAnim && actionCount < battle::animationFrames(bodyAnim, kAnimStart)) {
        curAnim = kAnimStart;
    } else {
        bStartAnim = false;
        float dx = posX - prevX;
        curAnim = dx < -kBankThreshold ? kAnimBankLeft : dx > kBankThreshold ? kAnimBankRight : kAnimLevel;
    }
    // Added after the position is taken. A step of 0.25 flies t = 0, 0.25, 0.5, 0.75 and 1 in five
    // frames; the sum of 1.25 then ends the step. A positive second parameter stops the plane
    // first, otherwise the next curve follows at once.
    trackT += trackParams1[static_cast<std::size_t>(trackIndex)];
    if (trackT > 1) {
        if (trackParams2[static_cast<std::size_t>(trackIndex)] > 0)
            setAction(kActionStop);
        else
            gotoNextTrack(false);
    }
}

void EnemyPlane::cycleStop() {
    if (bStopAnim && actionCount < battle::animationFrames(bodyAnim, kAnimStop)) {
        curAnim = kAnimStop;
    } else {
        bStopAnim = false;
        curAnim = kAnimHover;
    }
    ++stopCount;
    if (bTrackOver) return;
    // The shared seconds-to-frames rule, so that 0.2 s stops for exactly 12 frames at 60 per second.
    if (stopCount > zx::secondsToFrames(trackParams2[static_cast<std::size_t>(trackIndex)])) gotoNextTrack(true);
}

void EnemyPlane::showAnim(int index) {
    // Restarting an animation that already plays would hold it on its first frame. bAnimFree is
    // off once the laser pair has taken over the body picture.
    if (!bAnimFree || index < 0 || bodyAnim->getAnimationIndex() == index) return;
    bodyAnim->startAnimation(index, true);
}

// Alternates between a volley and a pause. The volley lasts until every point reports it is over,
// and the pause is counted from there, not from the volley's start.
void EnemyPlane::cycleFire() {
    if (attackPoints.empty()) return;
    if (bFiring) {
        bool allOver = true;
        for (AttackPoint* point : attackPoints) {
            // Called ahead of the && below, so a point still runs when an earlier one is
            // unfinished.
            point->cycle();
            allOver = allOver && point->isAttackOver();
        }
        if (allOver) {
            fireTimer = 0;
            bFiring = false;
        }
        return;
    }
    // The record chooses whether the pause runs in flight, at a stop or both. With neither flag
    // the timer stays equal to the interval and no volley starts.
    if ((action == kActionFly && enemyData->getbPauseCountNormal()) ||
        (action == kActionStop && enemyData->getbPauseCountAttack()))
        ++fireTimer;
    int loop = enemyData->getshootLoop();
    // A loop of -1 fires without limit, 3 allows three volleys and 0 none.
    if ((loop == -1 || volleyCount < loop) && fireTimer > fireInterval) {
        ++volleyCount;
        bFiring = true;
        for (AttackPoint* point : attackPoints) point->reset();
    }
}

void EnemyPlane::die() {
    // A second call must not restart deadCount and so delay the removal.
    if (bDead) return;
    bDead = true;
    deadCount = 0;
}

bool EnemyPlane::isDamageable() const {
    // With a view height of 800 and a band of 40, the plane can be hurt below y 727.
    return posY < static_cast<float>(Common::viewHeight() - Common::screenTopOrBottomDistance() - kUnhurtableBand) &&
           !bStandBy;
}

// Returns 1 when the hit counted and 0 when it was ignored. bHurtToDie is set here and not in
// trackOver(), which tells a plane shot down from one that finished its script.
int EnemyPlane::hurt(int damage) {
    if (bDead || !isDamageable()) return 0;
    hp -= damage;
    if (hp > 0) {
        winkWhite();
    } else {
        die();
        bHurtToDie = true;
    }
    return 1;
}

void EnemyPlane::winkWhite() {
    if (bWink) return;
    bWink = true;
    winkCount = 0;
    bodyAnim->setColor({255, 128, 128});
}

// A body animation started without looping, as in playLaserOffAnim(), falls back to the level loop
// when it reports its end.
void EnemyPlane::animationDidFinish(AnimationElement* element) {
    if (element == bodyAnim) bodyAnim->startAnimation(kAnimLevel, true);
}

kite::Rect EnemyPlane::getBodyRect() const {
    kite::Rect r;
    bodyAnim->bodyRect(enemyData->getscale(), r);
    return r;
}

kite::Rect EnemyPlane::getShieldBodyRect() const {
    // Stays an empty rectangle when the plane has no shield player.
    kite::Rect r;
    if (shieldAnim) shieldAnim->bodyRect(enemyData->getscale(), r);
    return r;
}

bool EnemyPlane::isInView(float x, float y, float w, float h) const {
    kite::Rect r = getBodyRect();
    return XTool::isRectIntersected(posX + r.origin.x, posY + r.origin.y, r.size.width, r.size.height, x, y, w, h);
}

int EnemyPlane::getScore() const {
    return enemyData->getscore();
}
int EnemyPlane::getAttack() const {
    return enemyData->getattack();
}
int EnemyPlane::getCollideAttack() const {
    return enemyData->getattack();
}
bool EnemyPlane::isDestoryBlast() const {
    return enemyData->getdestroyBlastType() >= 0;
}
int EnemyPlane::getDestroyBlastType() const {
    return enemyData->getdestroyBlastType();
}
bool EnemyPlane::isEnemyLoot() const {
    return enemyData->getlootType() >= 0;
}
int EnemyPlane::getEnemyLootType() const {
    return enemyData->getlootType();
}
bool EnemyPlane::isSpecialType() const {
    return enemyData->getspecialType() >= 0;
}
int EnemyPlane::getSpecialType() const {
    return enemyData->getspecialType();
}
float EnemyPlane::getEnemyNewScale() const {
    return enemyData->getscale();
}
bool EnemyPlane::isShootLoop() const {
    return enemyData->getshootLoop() == -1;
}
int EnemyPlane::getShootLoop() const {
    return enemyData->getshootLoop();
}

// Recognised by the name of the animation file, so a further meteor picture has to be added to
// this list.
bool EnemyPlane::isAerolite() const {
    static const char* const kMeteors[] = {"ys1", "ys2", "ys3", "ys4", "ys5", "ys6", "ys7", "yunshi"};
    return std::any_of(std::begin(kMeteors), std::end(kMeteors),
                       [this](const char* name) { return enemyData->getanimName() == name; });
}

bool EnemyPlane::isTransport() const {
    static const int kTransports[] = {358, 650, 724, 751, 771, 782};
    return std::find(std::begin(kTransports), std::end(kTransports), enemyData->getenemyID()) != std::end(kTransports);
}

void EnemyPlane::playLaserOnAnim() {
    // Keeps showAnim(), which runs in each flying or stopped cycle, from replacing the picture
    // chosen here.
    bAnimFree = false;
    bLaserPair = true;
    bodyAnim->startAnimation(kAnimHover, true);
    if (laserAnim) laserAnim->setVisible(true);
}

void EnemyPlane::playLaserOffAnim() {
    if (battle::animationStepCount(bodyAnim, kAnimStart) > 0) bodyAnim->startAnimation(kAnimStart, false);
    if (laserAnim) laserAnim->setVisible(false);
}

bool EnemyPlane::isLaserOn() const {
    return laserAnim && laserAnim->isVisible();
}

// Turns the body towards the partner at (x, y) and clips the beam to the space between the two. It
// works from the current position, so it has to be called again when either one moves.
void EnemyPlane::setAimPos(float x, float y) {
    laserDegrees = XTool::getLineDegrees(posX, posY, x, y);
    bodyNode->setRotation(-laserDegrees);
    // Flipped to face its partner, keeping the record's size (a bare 1 would undo the scale).
    bodyNode->setScaleY(x > posX ? enemyData->getscale() : -enemyData->getscale());
    if (!laserAnim) return;
    kite::Rect beam;
    laserAnim->attackRect(enemyData->getscale(), beam);
    float parentX = parent() ? parent()->getPositionX() : 0.0f;
    // For a plane at (100, 500), a partner at (300, 480) and a parent at x 0, the rectangle starts
    // at x 100 and is 200 wide. It starts at 480 plus the beam's origin and is 20 plus the beam's
    // height tall.
    laserRect = kite::Rect(std::min(x, posX) + parentX, std::min(posY, y) + beam.origin.y,
                           static_cast<float>(std::abs(static_cast<int>(posX - x))),
                           static_cast<float>(std::abs(static_cast<int>(posY - y))) + beam.size.height);
    laserAnim->setScissorRect(laserRect);
}

// One effect at a time. bodyNode owns it as a child and aimCode is a plain pointer to it, so the
// two have to be cleared together.
void EnemyPlane::addAimEffect() {
    if (aimCode) return;
    aimCode = Aim_Code::create();
    if (aimCode) bodyNode->addChild(aimCode, 1);
}

// Does nothing until the effect reports itself dead, so it can be called repeatedly. Clearing the
// pointer lets addAimEffect() create a new one.
void EnemyPlane::delEffectAim() {
    if (!aimCode || !aimCode->getbDead()) return;
    aimCode->removeFromParent();
    aimCode = nullptr;
}
