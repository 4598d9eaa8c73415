/*
 * Builds a pick-up from its loot record and flies it frame by frame. init() takes the bounce rule
 * and attract range from the record's kind and hangs the animations under one picture node.
 * Callers then set the motion, and cycle() applies a due turn, moves, accelerates, bounces and
 * steps the animations. posX and posY hold the true position; the picture node is only set from
 * them.
 */
#include "zarnex/battle/LootItem.h"

#include <cmath>

#include "animation/AnimationElement.h"
#include "common/Common.h"
#include "common/XTool.h"
#include "engine/base/Log.h"
#include "zarnex/battle/BattleAnim.h"
#include "zarnex/data/LootData.h"
#include "zarnex/data/RecordText.h"

namespace {
constexpr const char* kFolder = "item/";
constexpr int kCrystal = 1;
constexpr int kBigCrystal = 4;
}  // namespace

LootItem* LootItem::create(LootData* data, float x, float y) {
    auto* item = new LootItem();
    if (!item->init(data, x, y)) {
        item->release();
        return nullptr;
    }
    item->autorelease();
    return item;
}

LootItem::~LootItem() {
    kite::releaseAndClear(lootData);
}

bool LootItem::init(LootData* data, float x, float y) {
    if (!kite::Node::init()) return false;
    if (!data) {
        KITE_ASSERT(false, "LootItem::create needs a loot record (ZarnexData::getLootDatas())");
        return false;
    }
    kite::assignRetained(lootData, data);
    posX = x;
    posY = y;
    const int kind = data->getlootKind();
    bBounce = kind != kCrystal;
    // 0.9 s in single precision: 53 frames at 60 per second, 26 at 30, as the item always took.
    attractDelay = static_cast<int>(0.9f / static_cast<float>(Common::getAnimationInterval()));
    attractRange = kind == kBigCrystal ? Common::viewHeight()
                   : kind == kCrystal  ? Common::viewWidth() / 2
                                       : Common::viewWidth() / 4;

    picture = kite::Node::create();
    addChild(picture, 0, kPictureTag);
    picture->setPosition(posX, posY);
    const std::string owner = "loot " + std::to_string(data->getlootID());
    // Other kinds get a second element from the same file beneath the main one (order 0 against
    // 1), looping animation 0. If the file lacks that animation, the element is still added but
    // not started.
    if (kind != kCrystal && kind != kBigCrystal) {
        if (AnimationElement* glow = zx::createBattleAnim(kFolder, data->getanimName(), data->getimages(), owner)) {
            if (zx::hasBattleAnim(glow, 0, owner)) glow->startAnimation(0, true);
            picture->addChild(glow, 0);
            animElements.push_back(glow);
        }
    }
    if (AnimationElement* main = zx::createBattleAnim(kFolder, data->getanimName(), data->getimages(), owner)) {
        main->startAnimation(zx::hasBattleAnim(main, data->getanimIndex(), owner) ? data->getanimIndex() : 0, true);
        picture->addChild(main, 1, kMainTag);
        animElements.push_back(main);
    }
    return true;
}

AnimationElement* LootItem::getMainElement() const {
    return picture ? static_cast<AnimationElement*>(picture->getChildByTag(kMainTag)) : nullptr;
}

void LootItem::setMoveParam(float s, float a, float degrees) {
    speed = s;
    accel = a;
    angle = XTool::toRadians(degrees);
}

void LootItem::setControl(float seconds, float rate) {
    bControl = true;
    // A second call restarts the count, so it replaces a pending turn instead of queueing behind
    // it.
    controlCount = 0;
    controlFrames = zx::secondsToFrames(seconds);
    controlRate = rate;
}

void LootItem::moveTo(float x, float y) {
    const float dx = x - posX, dy = y - posY;
    const float d = std::sqrt(dx * dx + dy * dy);
    // Written as !(d > 0) so that NaN is refused along with zero. At distance zero dy / d is NaN,
    // which fmin would turn into 1, sending the item straight up.
    if (!(d > 0.0f) || !std::isfinite(d)) return;  // no direction: keep flying as before
    // asin covers only the right half, so targets to the left are reflected: dx -3, dy 4 gives
    // asin(0.8) = 0.927, then pi - 0.927 = 2.214. The clamp keeps rounding from pushing dy / d out
    // of asin's domain.
    angle = std::asin(std::fmax(-1.0f, std::fmin(1.0f, dy / d)));
    if (dx < 0) angle = XTool::kPi - angle;
}

void LootItem::cycle() {
    if (bDead) return;
    ++lifeCount;
    if (bControl) {
        ++controlCount;
        // Tested before the move, so the turn already shapes this frame's step.
        if (controlCount >= controlFrames) {
            bControl = false;
            setMoveParam(speed * controlRate, 0.0f, 270.0f);
        }
    }
    if (!bAttractable && lifeCount >= attractDelay) bAttractable = true;

    posX += speed * std::cos(angle);
    posY += speed * std::sin(angle);
    picture->setPosition(posX, posY);
    speed += accel;
    if (speed >= kMaxSpeed) speed = kMaxSpeed;

    // The limits are applied after the picture was placed, so the picture shows any overshoot for
    // this frame while the next move starts from the border.
    if (bBounce) {
        const float left = -offX, right = static_cast<float>(Common::viewWidth()) + offX;
        const float top = static_cast<float>(Common::viewHeight());
        bool side = false, edge = false;
        if (posX <= left) {
            posX = left;
            side = true;
        } else if (posX >= right) {
            posX = right;
            side = true;
        }
        // Reverses the horizontal part only: 30 degrees becomes 150. The edge case below reverses
        // the vertical part, so a corner hit gives 30, 150, 210, straight back.
        if (side) angle = XTool::kPi - angle;
        if (posY <= 0.0f) {
            posY = 0.0f;
            edge = true;
        } else if (posY >= top) {
            posY = top;
            edge = true;
        }
        if (edge) angle = kTwoPi - angle;
    }
    // Copy: an element's end report may change the list.
    zx::RefList<AnimationElement> elements = animElements;
    for (AnimationElement* e : elements) e->cycle();
}

const kite::Rect* LootItem::getBodyRect() const {
    AnimationElement* main = getMainElement();
    if (!main) return &kFallbackBody;
    return main->bodyRect();
}

bool LootItem::isInView(float x, float y, float w, float h) const {
    const kite::Rect* body = getBodyRect();
    // Null here means that the frame showing has no body, which counts as not in view.
    if (!body) return false;
    return XTool::isRectIntersected(posX + body->origin.x, posY + body->origin.y, body->size.width, body->size.height,
                                    x, y, w, h);
}
