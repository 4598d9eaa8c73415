/*
 * Runs the boss as a state machine that advances once per cycle() call. The three animation
 * players step first, then the branch for the current action moves the body and picks an animation
 * number, and changeAnimation() applies that number last. The action changes only through
 * setAction(), which keeps the damage gate, the fire effects and the action counter in step with
 * it. Form data is read through formIndex, so one index selects HP, way points, attacks and
 * animation numbers alike. init() has to succeed before other calls, because they use the body and
 * the HP lists without checking them.
 */
#include "zarnex/battle/Boss.h"

#include <algorithm>
#include <cmath>

#include "animation/AnimationElement.h"
#include "animation/AnimationFile.h"
#include "common/Common.h"
#include "common/XTool.h"
#include "engine/base/Log.h"
#include "zarnex/battle/AttackPoint.h"
#include "zarnex/battle/BattleWarnings.h"
#include "zarnex/battle/EnemyArt.h"
#include "zarnex/data/BossData.h"
#include "zarnex/data/RecordText.h"
#include "zarnex/data/ZarnexData.h"

namespace {
constexpr const char* kTag = "Boss";
const kite::Color3 kWhite{255, 255, 255};
const kite::Color3 kHitTint{255, 128, 128};
// Wink timing in frames after a hit: counts 1 and 2 show the tint, count 3 turns the body white
// again, and count 6 ends the wink so that a new hit can tint it.
constexpr int kWinkWhiteAfter = 2;
constexpr int kWinkEndAfter = 5;
// Half a point: closer than this on both axes counts as arrived.
constexpr float kArriveStep = 0.5f;
constexpr float kEntranceSpeed = 10.0f;
constexpr int kEntranceStartAbove = 600;
constexpr int kEntranceStopAt = 700;
constexpr float kFillSeconds = 0.5f;
constexpr float kBombWaves = 3.0f;

// A random entry of a list the boss was checked to have; an empty one gives 0 instead of indexing.
template <class T>
T pickOne(const std::vector<T>& list) {
    if (list.empty()) return T{};
    return list[static_cast<std::size_t>(XTool::getNextRnd(0, static_cast<int>(list.size()) - 1))];
}

// Which of the five lists a form lacks, or null when it has them all.
const char* missingList(const BossData* form) {
    if (form->getstayTimes().empty()) return "stayTimes";
    if (form->getwayPoints().empty()) return "wayPoints";
    if (form->getmoveSpeeds().empty()) return "moveSpeeds";
    if (form->getattackIntervals().empty()) return "attackIntervals";
    if (form->getattackActionDatas().empty()) return "attackActions";
    return nullptr;
}
}  // namespace

Boss* Boss::create(const zx::RefList<BossData>& forms) {
    return create(forms, ZarnexData::sharedZarnexData()->getBulletDatas());
}

Boss* Boss::create(const zx::RefList<BossData>& forms, const zx::RefList<BulletData>& bullets) {
    auto* boss = new Boss();
    // A failed boss is released here because it has not been autoreleased yet. Doing both would
    // drop the same reference twice.
    if (!boss->init(forms, bullets)) {
        boss->release();
        return nullptr;
    }
    boss->autorelease();
    return boss;
}

Boss::~Boss() = default;

std::string Boss::label() const {
    BossData* first = forms.front();
    return "boss " + std::to_string(first ? first->getbossID() : -1);
}

bool Boss::init(const zx::RefList<BossData>& group, const zx::RefList<BulletData>& bulletTable) {
    if (group.empty()) {
        kite::logAt(kite::LogLevel::Error, kTag, "[Boss] cannot create a boss without forms");
        return false;
    }
    // Every form is checked before anything is built, so a later form change cannot reach a form
    // with nothing to pick from. The message names just the first empty list of the first bad
    // form.
    for (int i = 0; i < group.count(); ++i) {
        if (const char* list = missingList(group[i])) {
            kite::logAt(kite::LogLevel::Error, kTag,
                        "[Boss] boss %d form %d: the list %s is empty; the boss is not created", group[i]->getbossID(),
                        i, list);
            return false;
        }
    }
    if (!Node::init()) return false;
    forms = group;
    bullets = bulletTable;
    BossData* first = forms.front();
    // Must follow the assignment of forms, since label() reads the boss id from the first form.
    const std::string owner = label();

    bodyNode = kite::Node::create();
    addChild(bodyNode, 0, kBodyNodeTag);
    bodyNode->setScale(first->getscale());
    fireA = battle::createAnimation("enemy/boss/", first->getanimName(), first->getimages(), kTag);
    body = battle::createAnimation("enemy/boss/", first->getanimName(), first->getimages(), kTag);
    fireB = battle::createAnimation("enemy/boss/", first->getanimName(), first->getimages(), kTag);
    if (!fireA || !body || !fireB) {
        kite::logAt(kite::LogLevel::Error, kTag, "[Boss] %s is not created: \"enemy/boss/%s.am\" cannot be loaded",
                    owner.c_str(), first->getanimName().c_str());
        return false;
    }
    // All three share z order 0, so the order of these calls decides the drawing order: fireA
    // behind the body, fireB in front.
    bodyNode->addChild(fireA, 0, kFireATag);
    bodyNode->addChild(body, 0, kBodyTag);
    bodyNode->addChild(fireB, 0, kFireBTag);
    body->setDelegate(this);
    fireA->setVisible(false);
    fireB->setVisible(false);

    // idleAnim() depends on the form index, and attackAnim() also on formNum, so both are set
    // before any animation is chosen.
    setFormIndex(0);
    formNum = forms.count();
    if (hasAnimation(idleAnim() + 3)) body->startAnimation(idleAnim() + 3, true);
    formHp.clear();
    formMaxHp.clear();
    for (int i = 0; i < formNum; ++i) {
        // The first form starts empty because cycleEntrance() fills its bar; the later forms are
        // full from the start.
        formHp.push_back(i == 0 ? 0 : forms[i]->gethp());
        formMaxHp.push_back(forms[i]->gethp());
    }
    bFireOn = false;
    bDamageable = false;
    const int midX = Common::viewWidth() / 2;
    // With a screen distance of 0 the boss starts at y 1200 and flies to 700. At 10 points per
    // frame that takes 50 moves, and the 51st cycleMove() call, with nothing left to cover,
    // reports the arrival.
    setPos(static_cast<float>(midX),
           static_cast<float>(2 * (Common::screenTopOrBottomDistance() + kEntranceStartAbove)));
    moveToPos(static_cast<float>(midX), static_cast<float>(Common::screenTopOrBottomDistance() + kEntranceStopAt),
              kEntranceSpeed);
    bFirstStay = true;
    setAction(kActionEntrance);
    bWink = false;
    bHpFilled = false;
    fillCount = 0;
    fillIndex = 0;
    fillFrames = zx::secondsToFrames(kFillSeconds);
    bBossBGM = false;
    return true;
}

void Boss::initHpRate(float rate) {
    for (int i = 0; i < formNum; ++i) {
        // The cast drops the fraction: 1001 HP at a rate of 1.5 becomes 1501. Current HP of the
        // later forms is overwritten too, so a call during the fight would wipe out damage already
        // carried into them.
        formMaxHp[i] = static_cast<int>(static_cast<float>(forms[i]->gethp()) * rate);
        if (i > 0) formHp[i] = formMaxHp[i];
    }
}

BossData* Boss::getForm() const {
    return forms.at(formIndex);
}

void Boss::setFormIndex(int f) {
    if (f < 0 || f >= forms.count()) {
        battle::warnOnce(kTag, label() + ": form " + std::to_string(f) + " is outside its " +
                                   std::to_string(forms.count()) + " forms; the form is kept");
        return;
    }
    // Changes the data index and restarts the attack order, nothing else. Action, position and HP
    // stay as they are, so the caller starts the new form's entrance itself. The range check above
    // matters because hurt() indexes formHp with this value.
    formIndex = f;
    bInOrder = true;
    orderIndex = 0;
}

void Boss::moveToPos(float x, float y, float speed) {
    targetX = x;
    targetY = y;
    moveSpeed = speed;
    // Clearing the flag makes cycleMove() work again and pauses the stay counter in
    // processNextWayPoint().
    bArrived = false;
}

void Boss::setPos(float x, float y) {
    posX = x;
    posY = y;
    bodyNode->setPosition(x, y);
}

void Boss::setAction(char a) {
    action = a;
    actionCount = 0;
    // In the calm actions the boss takes no damage and shows no fire effects. Every other action
    // switches both on, so an added action that must be protected has to be listed here.
    const bool calm = a == kActionEntrance || a == kActionAppear || a == kActionDestroyed;
    bDamageable = !calm;
    fireEffectsOn(!calm);
}

void Boss::blast() {
    setAction(kActionDestroyed);
}

void Boss::fireEffectsOn(bool on) {
    // Moving between normal flight and the attack actions leaves the effects running instead of
    // restarting them. A new form gets its own effects because its entrance switches them off
    // first, and idleAnim() is read again when they come back on.
    if (on == bFireOn) return;
    bFireOn = on;
    fireA->setVisible(on);
    fireB->setVisible(on);
    if (!on) return;
    const int a = playable(idleAnim() + 1), b = playable(idleAnim() + 2);
    // An effect the file lacks stays empty rather than doubling the body.
    if (a == idleAnim() + 1) fireA->startAnimation(a, true);
    if (b == idleAnim() + 2) fireB->startAnimation(b, true);
}

int Boss::attackAnim(int actionID, int part) const {
    // With 2 forms, action 1, form 1 and part 2 this gives 10 + 6 + 3 + 2 = 21.
    return kAnimsPerForm * formNum + 3 * formNum * actionID + 3 * formIndex + part;
}

bool Boss::hasAnimation(int index) const {
    const AnimationFile* file = body->getAnimationFile();
    return file && index >= 0 && index < file->getAnimationCount();
}

int Boss::playable(int index) const {
    if (hasAnimation(index)) return index;
    const AnimationFile* file = body->getAnimationFile();
    battle::warnOnce(kTag, label() + ": its file has " + std::to_string(file ? file->getAnimationCount() : 0) +
                               " animations, none numbered " + std::to_string(index) + "; idle flight instead");
    // -1 means that not even the idle flight exists; changeAnimation() then leaves the body as it
    // is.
    return hasAnimation(idleAnim()) ? idleAnim() : -1;
}

void Boss::changeAnimation(int index) {
    if (body->getAnimationIndex() == index) return;
    const int shown = playable(index);
    // The second comparison is for fallbacks: if the wanted animation is missing and idle already
    // plays, restarting it each frame would freeze it at its beginning.
    if (shown < 0 || body->getAnimationIndex() == shown) return;
    // These actions play their animation once, so that its end can move the action on through
    // animationDidFinish(). The others loop.
    const bool once = action == kActionAppear || action == kActionAttackStart || action == kActionAttackEnd ||
                      action == kActionDestroyed;
    body->startAnimation(shown, !once);
}

void Boss::cycle() {
    if (bDead) return;
    fireA->cycle();
    // If the body reports a finished animation during this call, the action changes before the
    // switch below, which then already handles the new one.
    body->cycle();
    fireB->cycle();
    ++actionCount;

    const int idle = idleAnim();
    switch (action) {
        case kActionNormal:
            anim = idle;
            // The way point comes before the move, so a new target is approached in the same
            // frame. The attack comes last: when it starts, this frame still shows idle and the
            // start animation is chosen in the next one.
            processNextWayPoint();
            cycleMove();
            processNextAttack();
            break;
        case kActionEntrance:
            cycleEntrance();
            break;
        case kActionAppear:
            // A missing appearance animation could never report its end, so the boss goes straight
            // to normal flight instead of waiting for it.
            if (body->getAnimationTime(idle + 4) <= 0) {
                anim = idle;
                setAction(kActionNormal);
            } else {
                anim = idle + 4;
            }
            break;
        case kActionAttackStart:
        case kActionAttackEnd: {
            const bool start = action == kActionAttackStart;
            anim = attackAnim(attackActionID, start ? 0 : 2);
            processNextWayPoint();
            cycleMove();
            // The same escape for attacks: without a start or end animation the action moves on at
            // once.
            if (body->getAnimationTime(anim) <= 0) {
                anim = idle;
                setAction(start ? kActionAttackLoop : kActionNormal);
            }
            break;
        }
        case kActionAttackLoop:
            cycleAttackLoop();
            break;
        case kActionDestroyed:
        default:
            anim = idle;
            break;
    }
    changeAnimation(anim);

    if (bWink) {
        ++winkCount;
        if (winkCount > kWinkWhiteAfter) body->setColor(kWhite);
        if (winkCount > kWinkEndAfter) {
            bWink = false;
            winkCount = 0;
        }
    }
}

void Boss::cycleEntrance() {
    anim = idleAnim() + 3;
    cycleMove();
    // Both conditions count in the first entrance. bHpFilled then stays true, so later entrances
    // wait for the arrival alone.
    if (bArrived && bHpFilled) {
        setAction(kActionAppear);
        bBossBGM = true;
    }
    if (bHpFilled) return;
    if (fillIndex >= 0 && fillIndex < formNum) {
        // With 30 fill frames and 1000 max HP, count 15 shows 500 and count 30 shows 1000. The
        // next step passes the limit, takes fillIndex from 0 to -1 and ends the filling. Zero fill
        // frames give the full bar at once.
        const float rate = fillFrames > 0 ? std::min(1.0f, static_cast<float>(fillCount) / fillFrames) : 1.0f;
        formHp[fillIndex] = static_cast<int>(static_cast<float>(formMaxHp[fillIndex]) * rate);
    }
    ++fillCount;
    if (fillCount > fillFrames) {
        fillCount = 0;
        --fillIndex;
        if (fillIndex < 0) {
            bHpFilled = true;
            formHp = formMaxHp;
        }
    }
}

void Boss::cycleAttackLoop() {
    anim = attackAnim(attackActionID, 1);
    processNextWayPoint();
    cycleMove();
    // A missing loop animation is replaced by idle here, so playable() logs nothing for it.
    if (body->getAnimationTime(anim) <= 0) anim = idleAnim();
    bool allOver = true;
    for (AttackPoint* point : attackPoints) {
        // Each point is cycled before the && is evaluated, so one unfinished point does not stop
        // the others. The attack ends when all of them are over.
        point->cycle();
        allOver = allOver && point->isAttackOver();
    }
    if (allOver) setAction(kActionAttackEnd);
}

void Boss::animationDidFinish(AnimationElement* element) {
    if (element != body) return;
    const int i = body->getAnimationIndex();
    // The finished animation must belong to the current action. A late report from an earlier
    // animation is ignored and cannot skip a state.
    if (action == kActionAppear && i == idleAnim() + 4)
        setAction(kActionNormal);
    else if (action == kActionAttackStart && i == attackAnim(attackActionID, 0))
        setAction(kActionAttackLoop);
    else if (action == kActionAttackEnd && i == attackAnim(attackActionID, 2))
        setAction(kActionNormal);
}

void Boss::cycleMove() {
    if (bArrived) return;
    const float dx = targetX - posX, dy = targetY - posY;
    const float dist = std::sqrt(dx * dx + dy * dy);
    float sx = dx, sy = dy;
    // From (0, 0) to (30, 40) at speed 10 the distance is 50 and the step is (6, 8). A target
    // within reach is taken in one step, which also keeps a distance of 0 out of the division.
    if (dist > moveSpeed) {
        sx = dx * moveSpeed / dist;
        sy = dy * moveSpeed / dist;
    }
    setPos(posX + sx, posY + sy);
    // Arrival is judged by the size of the step just made, so it is normally noticed one frame
    // after the boss lands on the target.
    bArrived = std::fabs(sx) < kArriveStep && std::fabs(sy) < kArriveStep;
}

void Boss::processNextWayPoint() {
    if (!bArrived) return;
    ++stayCount;
    if (stayCount <= stayFrames) return;
    BossData* form = getForm();
    // The time drawn here is spent at the next stop, since the boss leaves the present one below.
    // The first draw is the exception: bFirstStay makes the boss spend it at the entrance point. A
    // stay of 60 frames ends on the 61st call.
    stayFrames = zx::secondsToFrames(pickOne(form->getstayTimes()));
    stayCount = 0;
    if (bFirstStay) {
        bFirstStay = false;
        return;
    }
    const auto& ways = form->getwayPoints();
    if (ways.empty()) return;
    const zx::IntPair way = ways[static_cast<std::size_t>(XTool::getNextRnd(0, static_cast<int>(ways.size()) - 1))];
    wayX = way.x;
    wayY = way.y;
    moveToPos(static_cast<float>(wayX), static_cast<float>(wayY + Common::screenTopOrBottomDistance()),
              pickOne(form->getmoveSpeeds()));
}

void Boss::processNextAttack() {
    if (action != kActionNormal) return;
    ++attackCount;
    // The counter runs in normal flight only, so attack time is not part of the interval.
    // attackWait starts at 0, which makes the first attack due in the first normal frame.
    if (attackCount <= attackWait) return;
    BossData* form = getForm();
    attackWait = zx::secondsToFrames(pickOne(form->getattackIntervals()));
    attackCount = 0;
    const auto& actions = form->getattackActionDatas();
    if (actions.empty()) return;
    BossAttackActionData* chosen = nullptr;
    // With three actions a form uses 0, 1, 2 and then random ones, until setFormIndex() restarts
    // the order.
    if (bInOrder) {
        chosen = actions.at(orderIndex);
        ++orderIndex;
        if (orderIndex >= actions.count()) bInOrder = false;
    } else {
        chosen = actions.at(XTool::getNextRnd(0, actions.count() - 1));
    }
    if (!chosen) return;
    attackActionID = chosen->getactionID();
    attackPoints.clear();
    const auto& points = form->getattackPointDatas();
    for (int index : chosen->getpointIndexes()) {
        BossAttackPointData* record = points.at(index);
        if (!record) {
            battle::warnOnce(kTag, label() + " form " + std::to_string(formIndex) + ": attack " +
                                       std::to_string(attackActionID) + " names firing point " + std::to_string(index) +
                                       ", outside its " + std::to_string(points.count()) + " points; skipped");
            continue;
        }
        if (!record->getbUsed()) continue;
        AttackPoint* point = AttackPoint::create(this, record, bullets, form->getattack());
        if (!point) continue;
        if (receiver) point->setReceiver(receiver);
        attackPoints.push_back(point);
    }
    // If no point could be made, the boss stays in normal flight and tries again after the
    // interval already drawn above.
    if (!attackPoints.empty()) setAction(kActionAttackStart);
}

bool Boss::hurt(int damage) {
    if (!bDamageable) return false;
    int& hp = formHp[static_cast<std::size_t>(formIndex)];
    hp -= damage;
    if (hp < 0) {
        // A hit of 80 on a form with 50 HP leaves it at 0 and takes the other 30 from the next
        // form. On the last form the excess is dropped. The form index does not change here, so
        // that is up to the owner.
        if (formIndex + 1 < formNum) formHp[static_cast<std::size_t>(formIndex + 1)] += hp;
        hp = 0;
    } else {
        winkWhite();
    }
    return true;
}

void Boss::winkWhite() {
    // Hits during a wink do not restart it, so steady fire makes the body flash instead of keeping
    // it tinted.
    if (bWink) return;
    bWink = true;
    winkCount = 0;
    body->setColor(kHitTint);
}

kite::Rect Boss::getBodyRect() const {
    kite::Rect r;
    body->bodyRect(getBossScale(), r);
    return r;
}

int Boss::getAttack() const {
    return getForm()->getattack();
}

int Boss::getScore() const {
    return getForm()->getscore();
}

bool Boss::isDestoryBlast() const {
    // A negative blast type in the record stands for no blast.
    return getForm()->getdestroyBlastType() >= 0;
}

int Boss::getDestroyBlastType() const {
    return getForm()->getdestroyBlastType();
}

bool Boss::isEnemyLoot() const {
    return getForm()->getbLoot();
}

const std::vector<int>& Boss::getLootTypes() const {
    return getForm()->getlootTypes();
}

float Boss::getBossScale() const {
    return getForm()->getscale();
}

int Boss::getBombHurt() const {
    // Uses the max HP after initHpRate() and drops the fraction: 1000 HP with a share of 0.5 gives
    // 166 per wave, 498 for all three.
    return static_cast<int>(static_cast<float>(formMaxHp[static_cast<std::size_t>(formIndex)]) *
                            getForm()->getbombHurt() / kBombWaves);
}

bool Boss::isSlash() const {
    // Read from the first form, so the answer stays the same when the form changes.
    return forms.front()->getbSlash();
}
