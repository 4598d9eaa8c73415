// Hits, blinking, death and respawn, the shield, berserk, the mini burst, the sprint, the fly-out
// and the mech's looping sound.
#include <algorithm>
#include <cmath>

#include "animation/AnimationElement.h"
#include "common/Common.h"
#include "common/XActionEvent.h"
#include "common/XActionListener.h"
#include "engine/actions/LookActions.h"
#include "zarnex/MusicTool.h"
#include "zarnex/UserData.h"
#include "zarnex/battle/BattleAnim.h"
#include "zarnex/battle/OnceLog.h"
#include "zarnex/battle/Wingman.h"
#include "zarnex/battle/XPlane.h"
#include "zarnex/data/PlaneData.h"
#include "zarnex/data/RecordText.h"

namespace {
// Where the plane waits and is born: the bottom edge of the view (taller screens keep a margin).
float bottomDistance() {
    return static_cast<float>(Common::screenTopOrBottomDistance());
}
}  // namespace

// Carries on whatever was waiting for an animation to end, chosen by the element that finished.
// The wings go from opening (2) through 3 to the looped 4; folding (5) hides them and brings the
// wingmen back.
void XPlane::animationDidFinish(AnimationElement* e) {
    if (e == muzzleFront || e == muzzleBack) {
        if (muzzleFront) muzzleFront->setVisible(false);
        if (muzzleBack) muzzleBack->setVisible(false);
        bShootAE = false;
    } else if (e == wing0 || e == wing1) {
        // Both wings run in step; the first one's end drives the state.
        if (e != wing0 && wing0) return;
        // The second wing gets this far only when there is no first one, so a state change isn't
        // made twice.
        const int ended = e->getAnimationIndex();
        if (ended == 2) {
            playAnim(wing0, 3, false);
            playAnim(wing1, 3, false);
            // Lifts the fire hold that energy() set; until the wings are open the berserk row must
            // not fire.
            setPauseShootByPlane(false);
            bShowEnergySound = true;
            setCurWeapon(kBerserkRow);
        } else if (ended == 3) {
            playAnim(wing0, 4, true);
            playAnim(wing1, 4, true);
        } else if (ended == 5) {
            wingsNode->setVisible(false);
            for (Wingman* w : wingmen) w->show();
        }
    } else if (e == energyTip) {
        energyTip->setVisible(false);
    } else if (e == sprintElement1) {
        // endSprint() plays animation 2 once, while cycleSprint() loops the same one; the loop
        // test tells the closing run from the steady one. The closing then passes on to
        // sprintElement0.
        if (sprintElement1->getAnimationIndex() == 2 && !sprintElement1->isLoop()) {
            sprintElement1->setVisible(false);
            if (sprintElement0 && playAnim(sprintElement0, 1, false)) sprintElement0->setVisible(true);
        }
    } else if (e == sprintElement0) {
        if (sprintElement0->getAnimationIndex() == 1) sprintElement0->setVisible(false);
    } else if (e->parent() == effectNode) {
        // A pick-up tip has run its course.
        zx::RefList<AnimationElement> kept;
        for (AnimationElement* other : animElements)
            if (other != e) kept.push_back(other);
        // After the swap, kept holds the old list, e included, until the function returns.
        animElements.swap(kept);
        e->removeFromParent();
    }
}

// --- hits, blinking, death and respawn ----------------------------------------------------------------

void XPlane::hurt(int damage) {
    // hp may drop below zero here; cycleStandby() sets it back to 0 and decides between death and
    // rebirth.
    hp -= damage;
    UserData* user = UserData::sharedUserData();
    user->bPlaneSoundHold = true;
    user->bShotSoundHold = true;
    standby();
}

// Takes the plane off the field after a hit: it is placed a quarter of the view height below the
// bottom edge with fire on hold. cycleStandby() takes over once bAutoMove is cleared.
void XPlane::standby() {
    bStandby = true;
    bAutoMove = true;
    bMoving = true;
    const float w = static_cast<float>(Common::viewWidth()), h = static_cast<float>(Common::viewHeight());
    posX = targetX = w / 2;
    posY = bottomDistance() - h / 4;
    targetY = -(h / 4);
    placeParts();
    setPauseShootByPlane(true);
    // curWeapon remembers the plane's own row. Berserk and the mini burst hand their rows to
    // setCurWeapon() without storing them here, so that they can go back to it.
    setCurWeapon(curWeapon = startWeapon());
}

// Counts frames of waiting off screen. With hp left the plane is born again on count 70; without,
// it dies on count 25.
void XPlane::cycleStandby() {
    if (!bStandby || bAutoMove) return;
    if (++standbyCount == 1) setPauseShootByPlane(true);
    if (hp <= 0) {
        hp = 0;
        if (standbyCount == 25) die();
    } else if (standbyCount == 70) {
        UserData* user = UserData::sharedUserData();
        user->bPlaneSoundHold = false;
        user->bShotSoundHold = false;
        born();
    }
}

// Brings the plane in from below the edge to its resting height. With a view 800 high and no
// margin it moves from -200 to 100, with fire on hold and three seconds of blinking.
void XPlane::born() {
    bStandby = false;
    bAutoMove = true;
    const int w = Common::viewWidth(), h = Common::viewHeight(), d = Common::screenTopOrBottomDistance();
    initPos(kite::Vec2(static_cast<float>(w / 2), static_cast<float>(d - h / 4)));
    targetX = static_cast<float>(w / 2);
    targetY = static_cast<float>(d + h / 8);
    bMoving = true;
    setPauseShootByPlane(true);
    startAlpha(zx::secondsToFrames(3.0f));
    if (shieldTrans < 0) shieldTrans = 0;
    // bInitAdd picks the shield at birth: 1 shows the stored charges and then drops to 0, 2
    // empties them, and any other value adds one charge.
    if (bInitAdd == 1) {
        if (shieldTrans > 0) {
            shieldOn();
            --shieldTrans;  // the stored charge is shown, not added
        }
        bInitAdd = 0;
    } else if (bInitAdd == 2) {
        shieldTrans = 0;
    } else {
        shieldOn();
    }
    standbyCount = 0;
}

void XPlane::die() {
    if (UserData::sharedUserData()->planeSoundID != 0) {
        stopRobotLoop();
        UserData::sharedUserData()->bPlaneSoundHold = false;
        UserData::sharedUserData()->bShotSoundHold = false;
        bPauseEffect = true;
    }
    // bDead also keeps setPlayEffect_Robot() from starting the mech's loop again.
    bDead = true;
    setPauseShootByPlane(true);
    standbyCount = 0;
}

// A new call replaces the frames still left; it does not add to them.
void XPlane::startAlpha(int frames) {
    bAlpha = true;
    alphaCount = frames;
}

void XPlane::setPlayerVisible(bool body, bool wingmenToo) {
    bodyNode->setVisible(body);
    if (wingmenToo)
        for (Wingman* w : wingmen) w->setAlpha(body);
}

// Blinks by showing the body on odd counts. startAlpha(3) gives hidden, shown, hidden, and the
// fourth call shows it for good. During berserk the wingmen are left alone, since energy() has
// faded them out.
void XPlane::cycleAlpha() {
    if (!bAlpha) return;
    --alphaCount;
    if (alphaCount < 0) {
        setPlayerVisible(true, !bEnergy);
        bAlpha = false;
        return;
    }
    setPlayerVisible(alphaCount % 2 != 0, !bEnergy);
}

// A last remaining hp goes before the weapon. Otherwise rows 2 to 5 give loot type row minus 2, so
// row 4 gives 2, and other rows give an empty list.
std::vector<int> XPlane::getLootType() const {
    if (hp == 1) return {5, 4, 6};
    switch (curWeapon) {
        case 2:
            return {0};
        case 3:
            return {1};
        case 4:
            return {2};
        case 5:
            return {3};
        default:
            return {};
    }
}

// A negative type means no destroy blast; getDestroyBlastType() returns -1 without plane data,
// which agrees with this test.
bool XPlane::isDestoryBlast() const {
    return curPlaneData && curPlaneData->getdestroyBlastType() >= 0;
}

int8_t XPlane::getDestroyBlastType() const {
    return static_cast<int8_t>(curPlaneData ? curPlaneData->getdestroyBlastType() : -1);
}

// --- shield -----------------------------------------------------------------------------------------

bool XPlane::shieldOn() {
    ++shieldTrans;
    if (shieldTrans > 0 && shieldElement && playAnim(shieldElement, 0, true)) shieldElement->setVisible(true);
    // The second shield picture joins the first from the tenth charge on.
    if (shieldTrans > 9 && shieldTenElement && playAnim(shieldTenElement, 1, true)) shieldTenElement->setVisible(true);
    return true;
}

// Spends one charge and covers the loss with two seconds of blinking. Going from 10 to 9 hides the
// second picture; the main one stays until no charge is left, and the count is kept from going
// below 0.
void XPlane::shieldOff() {
    --shieldTrans;
    startAlpha(zx::secondsToFrames(2.0f));
    if (shieldTenElement) shieldTenElement->setVisible(shieldTrans > 9);
    if (shieldTrans <= 0) {
        shieldTrans = 0;
        if (shieldElement) shieldElement->setVisible(false);
    }
}

// --- berserk and the mini burst -----------------------------------------------------------------------

void XPlane::energy(bool voice) {
    if (bEnergy) return;
    bEnergy = true;
    turnDir = 0;
    bEnergyVoice = voice;
    setPauseShootByPlane(true);
    if (!wingmen.empty()) {
        // The loop walks a copy, so a change to wingmen during fade() can't upset it.
        const zx::RefList<Wingman> all = wingmen;
        for (Wingman* w : all) {
            w->setPauseShootSelf(true);
            w->fade();
        }
    } else {
        // With no wingmen to fade out first, the wings open at once.
        energyShow();
    }
    if (!bStartSprint && energyTip && playAnim(energyTip, 2, false)) energyTip->setVisible(true);
}

void XPlane::energyShow() {
    // Lets the opening run once per berserk, however often it is called; deEnergy() clears the
    // flag.
    if (bEnergyShown) return;
    UserData* user = UserData::sharedUserData();
    // Both holds stay on through berserk. deEnergy() starts the timer that lifts them.
    user->bShotSoundHold = true;
    user->bPlaneSoundHold = true;
    if (bEnergyVoice) {
        if (planeID != kMechPlaneID) {
            if (!bStartSprint) MusicTool::sharedMusicTool()->setPlayEffectMusic("media/wemustact.ogg", false);
        } else {
            stopRobotLoop();
        }
    }
    bEnergyShown = true;
    wingsNode->setVisible(true);
    // When the first wing's opening plays, animationDidFinish() does the steps of the branch below
    // at its end.
    const bool played = playAnim(wing0, 2, false);
    playAnim(wing1, 2, false);
    if (!played) {
        // Without the wings' opening there is nothing to wait for: the berserk weapon starts now.
        setPauseShootByPlane(false);
        bShowEnergySound = true;
        setCurWeapon(kBerserkRow);
    }
}

// Ends berserk. If the wings can fold, animationDidFinish() hides them and shows the wingmen
// afterwards; in standby or without that animation both happen here at once.
void XPlane::deEnergy() {
    bEnergy = false;
    bEnergyShown = false;
    const bool folding = !bStandby && playAnim(wing0, 5, false);
    if (folding) {
        playAnim(wing1, 5, false);
    } else {
        wingsNode->setVisible(false);
        for (Wingman* w : wingmen) w->show();
    }
    // Berserk may end while the wings are still opening, before their end would lift the fire hold
    // that energy() set; without this the plane would stay silent and unhittable.
    if (!bStandby && !bAutoMove) setPauseShootByPlane(false);
    setCurWeapon(curWeapon);
    // The sounds come back half a second later. At least 1 is needed because cycleSoundHoldTimer()
    // takes 0 as not running.
    soundHoldClearIn = std::max(1, zx::secondsToFrames(0.5f));
}

void XPlane::cycleSoundHoldTimer() {
    // Fires once, on the call that brings the count to 0: from 2, the first call leaves 1, the
    // second clears the holds and later ones return at the first test.
    if (soundHoldClearIn <= 0 || --soundHoldClearIn > 0) return;
    UserData* user = UserData::sharedUserData();
    user->bShotSoundHold = false;
    user->bPlaneSoundHold = false;
}

// miniTime is a step as well as a frame count: 2 starts the effect, 3 switches the weapon, higher
// values time the burst, 1 asks for the old weapon back and 0 is idle. A call during a burst
// starts it over.
void XPlane::startMiniEnergy() {
    if (bEnergy) return;
    bStartMini = true;
    miniTime = 2;
}

void XPlane::stopMiniEnergy() {
    bStartMini = false;
    miniTime = 1;
    if (miniElement) {
        miniElement->setVisible(false);
        miniElement->stopAnimation();
    }
}

// Steps the burst once per frame. stopMiniEnergy() only leaves miniTime at 1; the weapon is
// restored here on the next call.
void XPlane::cycleMiniEnergy() {
    if (!bEnergy && bStartMini) {
        if (miniTime == 2 && miniElement && playAnim(miniElement, 0, true)) miniElement->setVisible(true);
        if (miniTime == 3) setCurWeapon(kMiniRow);
        // The burst's time stands still while fire is on hold, so a pause doesn't eat into its 2.2
        // s.
        if (!bPauseShoot) ++miniTime;
        if (miniTime >= zx::secondsToFrames(2.2f)) stopMiniEnergy();
    } else if (!bEnergy && !bStartMini && miniTime == 1) {
        miniTime = 0;
        setCurWeapon(curWeapon);
    } else if (bEnergy && miniTime == 1) {
        // Berserk has its own row in use, so the request is dropped without touching the weapon.
        miniTime = 0;
    }
}

// --- the sprint and the fly-out -----------------------------------------------------------------------

void XPlane::startSprint() {
    // Sends the plane up the view while sprintElement0 fades in. sprintShowIn runs for the same
    // 1.5 s, after which cycleSprint() adds the looped sprintElement1.
    bMoving = true;
    if (sprintElement0 && playAnim(sprintElement0, 5, true)) {
        sprintElement0->setVisible(true);
        sprintElement0->setOpacity(0);
        // Ends any earlier fade, which would otherwise work against the new one.
        sprintElement0->stopAllActions();
        sprintElement0->runAction(kite::FadeIn::create(1.5f));
    }
    sprintShowIn = std::max(1, zx::secondsToFrames(1.5f));
    targetX = static_cast<float>(Common::viewWidth()) / 2;
    targetY = static_cast<float>(Common::viewHeight()) / 4 * 3 - Common::screenViewHWRatio() * 50;
}

void XPlane::endSprint() {
    // Cancels a pending countdown; otherwise cycleSprint() could start the loop after the sprint
    // had ended.
    sprintShowIn = 0;
    if (sprintElement1 && playAnim(sprintElement1, 2, false))
        sprintElement1->setVisible(true);
    else if (sprintElement0)
        sprintElement0->setVisible(false);
    bMoving = true;
    targetX = static_cast<float>(Common::viewWidth()) / 2;
    // The same resting height that born() aims for.
    targetY = bottomDistance() + static_cast<float>(Common::viewHeight()) / 8;
}

void XPlane::cycleSprint() {
    if (sprintShowIn <= 0 || --sprintShowIn > 0) return;
    // Makes sure of full opacity even if the fade is not quite through when the frame count runs
    // out.
    if (sprintElement0) sprintElement0->setOpacity(255);
    if (sprintElement1 && playAnim(sprintElement1, 2, true)) sprintElement1->setVisible(true);
}

// Starts the fly-out, which cyclePass() carries through. passDist is measured to one and a half
// view heights: from 100 in a view 800 high it is 1100.
void XPlane::pass() {
    stopMoving();
    bAutoMove = true;
    bPass = true;
    passPhase = 0;
    passCount = 0;
    // At least one frame, because cyclePass() divides by this.
    passFrames = std::max(1, zx::secondsToFrames(1.6f));
    passDist = static_cast<float>(Common::viewHeight()) * 3 / 2 - posY;
    passStartY = posY;
    setPauseShootByPlane(true);
}

void XPlane::cyclePass() {
    if (!bPass) return;
    ++passCount;
    if (passPhase == 0) {
        const float t = static_cast<float>(passCount) / static_cast<float>(passFrames);
        // The fourth power makes a slow start and a fast exit: at half time the plane has covered
        // 1/16 of the way, 68.75 of 1100.
        posY = passStartY + passDist * t * t * t * t;
        placeParts();
        if (passCount >= passFrames) {
            passPhase = 1;
            passCount = 0;
            passFrames = zx::secondsToFrames(0.5f);
        }
    } else if (passCount >= passFrames) {
        // The plane has been gone for half a second. bPass is cleared before the listener is told,
        // so a pass reports its end once.
        bPass = false;
        if (listener) listener->actionPerformed(XActionEvent::create(this));
    }
}

// --- the mech's loop ----------------------------------------------------------------------------------

void XPlane::stopRobotLoop() {
    UserData* user = UserData::sharedUserData();
    // An ID of 0 means no loop is running; resetting it below makes a second call harmless.
    if (user->planeSoundID == 0) return;
    MusicTool::sharedMusicTool()->setStopEffectMusic(user->planeSoundID);
    user->planeSoundID = 0;
}

// Keeps the mech's loop in step with the sound hold. bPauseEffect is true while the loop is not
// playing, so it is started or resumed once and not on each call.
void XPlane::setPlayEffect_Robot() {
    UserData* user = UserData::sharedUserData();
    if (user->curPlaneID == kMechPlaneID) {
        if (!user->bPlaneSoundHold && bPauseEffect && !bDead) {
            MusicTool* music = MusicTool::sharedMusicTool();
            if (user->planeSoundID != 0)
                music->setResumeEffectMusic(user->planeSoundID);
            else
                user->planeSoundID = music->setPlayEffectMusic("media/jijiazhanshen.ogg", true);
            bPauseEffect = false;
            return;
        }
        // The mech goes on to the stop below only if a hold has come while the loop plays; with
        // any other plane a loop still running is stopped.
        if (!(user->bPlaneSoundHold && !bPauseEffect)) return;
    }
    if (user->planeSoundID != 0) {
        stopRobotLoop();
        bPauseEffect = true;
    }
}

// --- presentation -------------------------------------------------------------------------------------

void XPlane::showUpgrade(char kind) {
    // The kinds don't match the animation numbers, hence the table: 0 plays 1, 3 plays 0, 5 plays
    // 4, 6 plays 3 and 7 plays 5.
    int anim = -1;
    switch (kind) {
        case 0:
            anim = 1;
            break;
        case 3:
            anim = 0;
            break;
        case 5:
            anim = 4;
            break;
        case 6:
            anim = 3;
            break;
        case 7:
            anim = 5;
            break;
        default:
            zx::logOnce("upgradekind:" + std::to_string(kind),
                        "[XPlane] no pick-up tip for loot kind " + std::to_string(kind) + "; none shown");
            return;
    }
    AnimationElement* tip = zx::createBattleAnim("effect/", "upgrade_tip", {"upgrade_tip1"}, ownerName());
    if (!tip) return;
    // A tip leaves through animationDidFinish(), so one without the animation must not be
    // attached: nothing there would take it away.
    if (!zx::hasBattleAnim(tip, anim, ownerName())) return;
    tip->setDelegate(this);
    tip->setPosition(posX, posY + 60);
    effectNode->addChild(tip);
    // Being in this list lets the plane's fades reach the tip too.
    animElements.push_back(tip);
    tip->startAnimation(anim, false);
}

void XPlane::setFadeInPlane(float seconds) {
    for (AnimationElement* e : animElements) {
        // Starts from clear, so that elements already showing fade in as well.
        e->setOpacity(0);
        e->runAction(kite::FadeIn::create(seconds));
    }
}

void XPlane::setFadeOutPlane(float seconds) {
    for (AnimationElement* e : animElements) e->runAction(kite::FadeOut::create(seconds));
}
