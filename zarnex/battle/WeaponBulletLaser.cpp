// The laser side of a player bullet: the beam that follows its shooter, its clip and its hit flash.
#include <string>

#include "animation/AnimationElement.h"
#include "common/Common.h"
#include "common/XSprite.h"
#include "engine/base/ObjectArray.h"
#include "engine/base/Values.h"
#include "engine/particles/ParticleSystem.h"
#include "zarnex/AttackAble.h"
#include "zarnex/battle/WeaponBullet.h"
#include "zarnex/battle/WeaponReport.h"
#include "zarnex/data/BlastData.h"
#include "zarnex/data/BlastGroupData.h"
#include "zarnex/data/WeaponBulletData.h"
#include "zarnex/data/ZarnexData.h"

namespace {

// The flash's sparks blend by the source colour over the destination's alpha.
constexpr kite::BlendFunc kSparkBlend{xblend::kSrcColor, xblend::kDstAlpha};

// The blast record whose animation is the hit flash of blast group `group`: the group's first
// entry. Null, reported once, when the group or its blast is missing.
BlastData* hitFlashBlast(int group, int bulletID) {
    ZarnexData* data = ZarnexData::sharedZarnexData();
    const std::string who = "bullet " + std::to_string(bulletID);
    zx::RefList<BlastGroupData> entries = data->getBlastGroupDatas(group);
    if (entries.empty()) {
        // The key holds the group and not the bullet, so many bullets sharing a bad group log one
        // line, naming whichever bullet came first.
        zx::reportWeaponOnce("laser group " + std::to_string(group),
                             who + ": hitBlastType " + std::to_string(group) + " names no blast group; no hit flash");
        return nullptr;
    }
    const int index = entries.front()->getblastIndex();
    BlastData* blast = data->getBlastDatas().at(index);
    if (!blast) {
        zx::reportWeaponOnce("laser blast " + std::to_string(group), who + ": blast group " + std::to_string(group) +
                                                                         " names blast " + std::to_string(index) +
                                                                         ", outside the blast table; no hit flash");
    }
    return blast;
}

}  // namespace

// Stores the beam's size before any early return, so setLaserAEScissor can clip the beam even when
// the flash cannot be built. The flash is built hidden and waits for showLaserHit.
void WeaponBullet::setLaser() {
    bLaser = true;
    const kite::Rect rect = getAttackRect();
    laserHeight = rect.size.height;
    laserWidth = rect.size.width;

    const int group = bulletData->gethitBlastType();
    // A negative group means the bullet has no flash. An existing hitElement means a repeated call
    // only refreshes the size and adds no second flash.
    if (group < 0 || hitElement) return;
    BlastData* blast = hitFlashBlast(group, bulletData->getbulletID());
    if (!blast) return;
    kite::ObjectArray* images = kite::ObjectArray::create(blast->getimages().size());
    for (const std::string& n : blast->getimages()) images->add(kite::StringValue::create("effect/" + n + ".p"));
    const std::string file = "effect/" + blast->getanimName() + ".am";
    hitElement = AnimationElement::create(file.c_str(), images);
    if (!hitElement) {
        zx::reportWeaponOnce("anim " + file, "bullet " + std::to_string(bulletData->getbulletID()) +
                                                 ": cannot load \"" + file + "\"; no hit flash");
        return;
    }
    hitAnimIndex = blast->getanimIndex();
    if (!hasAnimation(hitElement, hitAnimIndex, "hit flash animation")) {
        // Clearing the pointer matters because setLaserAEScissor and showLaserHit take a non-null
        // hitElement as a usable flash.
        hitElement = nullptr;  // autoreleased, never added
        return;
    }
    hitElement->setDelegate(this);
    hitElement->setVisible(false);
    bodyNode->addChild(hitElement, 1);
    animElements.push_back(hitElement);

    laserParticles.clear();
    // Half the beam plus one point puts the side sparks just outside its edges: a laserWidth of 20
    // gives side 11, so the spots lie at x 0, 11 and -11.
    const float side = laserWidth / 2 + 1;
    const kite::Vec2 spots[3] = {{0, -16}, {side, -16}, {-side, -16}};
    for (int s = 0; s < 3; ++s) {
        for (const char* file : {"particle/fankui0.plist", "particle/fankui1.plist"}) {
            kite::ParticleSystem* p = kite::ParticleSystem::create(file);
            if (!p) {
                zx::reportWeaponOnce(std::string("particle ") + file,
                                     std::string("laser hit flash: cannot load \"") + file + "\"; sparks left out");
                // A file that fails to load is skipped at each spot, so laserParticles holds
                // between zero and six systems and a position in it does not identify a spot.
                continue;
            }
            p->setBlendFunc(kSparkBlend);
            p->setPosition(spots[s]);
            // The third spot is the left one; its sparks are flipped to mirror those on the right.
            if (s == 2) p->setScaleX(-1);
            p->setVisible(false);
            hitElement->addChild(p);
            laserParticles.push_back(p);
        }
    }
    bLaserHit = false;
}

void WeaponBullet::setPosByOwner() {
    // Without an owner the beam keeps its last position.
    if (owner) setPos(static_cast<float>(owner->getAttackX()), static_cast<float>(owner->getAttackY()));
}

void WeaponBullet::setLaserAEScissor() {
    if (!bodyElement) return;
    const kite::Rect body = getBodyRect();
    const kite::Rect atk = getAttackRect();
    const float parentX = parent() ? parent()->getPositionX() : 0.0f;
    // The left edge adds the parent's x to the bullet's own: posX 100, body x -10 and parent x 5
    // give 95. Width comes from the body rectangle, while the bottom comes from the attack
    // rectangle and the height from the value setLaser stored.
    bodyElement->setScissorRect(
        kite::Rect(posX + body.origin.x + parentX, posY + atk.origin.y, body.size.width, laserHeight));
    // Keeps the flash at the far end of the beam: an attack origin y of 20 and a height of 300 put
    // it at 320.
    if (hitElement) hitElement->setPosition(0, atk.origin.y + laserHeight);
}

void WeaponBullet::showLaserHit() {
    // The flag lets the flash start once; further calls while it is set do not restart the
    // animation.
    if (bLaserHit || !hitElement) return;
    bLaserHit = true;
    hitElement->setVisible(true);
    hitElement->startAnimation(hitAnimIndex, false);
}
