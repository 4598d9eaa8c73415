// The battle scene's keyboard and gamepad: steering like a finger's drag, the HUD's powers and the
// pause by key, and the buttons a key may press in the doors, the pause view and the summary.
#include <algorithm>

#include "common/XButton.h"
#include "common/XButtonGroup.h"
#include "engine/base/ObjectArray.h"
#include "engine/input/ControlRouter.h"
#include "engine/scene/Node.h"
#include "zarnex/GameControls.h"
#include "zarnex/UserData.h"
#include "zarnex/battle/XPlane.h"
#include "zarnex/gamestate/battle/GS_Game.h"
#include "zarnex/gamestate/tutorial/Guide.h"

bool GS_Game::handleControl(int control) {
    if (sceneState == kStateGuide) {
        guideByControl(control);
        return true;
    }
    if (sceneState == kStatePause && control == kite::Controls::kPause) {
        resumeByControls();
        return true;
    }
    if (sceneState != kStatePlay && sceneState != kStateFlyOut) {
        // The doors, the pause view and the summary are menus once their buttons are up; until then
        // a key does nothing (no tap lands on a view that is still coming in).
        std::vector<XButton*> buttons;
        collectFocusButtons(buttons);
        return buttons.empty();
    }
    switch (control) {
        case kite::Controls::kPause:
            setShowPauseView();
            break;
        case kControlBomb:
            if (bombButton && bombButton->isVisible() && bombButton->isEnabled()) hudActionPerformed(bombButton);
            break;
        case kControlShield:
            if (shieldButton && shieldButton->isVisible() && shieldButton->isEnabled())
                hudActionPerformed(shieldButton);
            break;
        default:
            break;
    }
    return true;
}

namespace {

// The pause view's buttons in the order the view builds them: resume, hub, the music pair, and the
// question's yes and no. Those shown and live now; while the question is up (resume dead) the safe
// answer comes first.
std::vector<XButton*> livePauseButtons(XButtonGroup* group) {
    std::vector<XButton*> out;
    kite::ObjectArray* all = group ? group->getButtons() : nullptr;
    if (!all) return out;
    for (std::size_t i = 0; i < all->count(); ++i) {
        auto* b = dynamic_cast<XButton*>(all->at(i));
        if (b && b->isVisible() && b->isEnabled()) out.push_back(b);
    }
    auto* resume = all->count() > 0 ? dynamic_cast<XButton*>(all->at(0)) : nullptr;
    if (resume && !resume->isEnabled()) std::reverse(out.begin(), out.end());
    return out;
}

}  // namespace

// The pause key and the back key: resume from the menu; with the question up, its safe answer.
void GS_Game::resumeByControls() {
    if (sceneState != kStatePause || !bPauseBtnOn) return;
    const std::vector<XButton*> live = livePauseButtons(pauseButtons);
    if (!live.empty()) hudActionPerformed(live.front());
}

bool GS_Game::collectFocusButtons(std::vector<XButton*>& out) {
    switch (sceneState) {
        case kStateDoor:
            if (startButton && startButton->isVisible() && startButton->isEnabled()) out.push_back(startButton);
            break;
        case kStatePause:
            if (bPauseBtnOn) out = livePauseButtons(pauseButtons);
            break;
        case kStateGuide:
            // The bomb and shield lessons' button (the steering lesson is answered by steering).
            if (bGuideBtnOn && getGuide() && getGuide()->getGuideType() != kGuideSteer && getGuideButton())
                out.push_back(getGuideButton());
            break;
        case kStateSummery:
            // The summary is one invisible button over the whole view.
            if (bSummeryBtnOn && summeryTap) out.push_back(summeryTap);
            break;
        default:
            break;
    }
    return true;
}

// A lesson of the first stage by key: the steering one ends with a steering key, the bomb and
// shield ones with their power's key or the confirm key (their step's button, as a tap would).
void GS_Game::guideByControl(int control) {
    Guide* guide = getGuide();
    if (!bGuideBtnOn || !guide) return;
    const int type = guide->getGuideType();
    if (type == kGuideSteer) {
        const bool steers = control == kite::Controls::kUp || control == kite::Controls::kDown ||
                            control == kite::Controls::kLeft || control == kite::Controls::kRight;
        if (steers && !UserData::sharedUserData()->bGuideTouch) leaveGuide();
        return;
    }
    const int power = type == kGuideBomb ? kControlBomb : type == kGuideShield ? kControlShield : -1;
    if ((control == power || control == kite::Controls::kConfirm) && getGuideButton())
        guideActionPerformed(getGuideButton());
}

void GS_Game::guideBySteering() {
    Guide* guide = getGuide();
    const kite::Vec2 stick = kite::ControlRouter::shared().stick();
    if (!bGuideBtnOn || !guide || guide->getGuideType() != kGuideSteer || (stick.x == 0 && stick.y == 0)) return;
    if (!UserData::sharedUserData()->bGuideTouch) leaveGuide();
}

void GS_Game::steerByControls() {
    XPlane* plane = getPlane();
    const kite::Vec2 steer = kite::ControlRouter::shared().steer();
    // The same conditions as a finger's drag (setSelfHandleEvent), and a finger on the plane wins.
    const bool allowed = plane && sceneState == kStatePlay && UserData::sharedUserData()->bGuideTouch && !bPlaneShake &&
                         !isSteeringHeld() && touchId == -1;
    if (!allowed || (steer.x == 0 && steer.y == 0)) {
        if (bControlSteering && plane && touchId == -1) plane->stopMoving();
        bControlSteering = false;
        return;
    }
    if (!bControlSteering) {
        // The finger goes down where the plane is; its first move only sets where it holds it.
        controlFinger = {plane->getPosX(), plane->getPosY()};
        bControlSteering = true;
    }
    controlFinger = controlFinger + steer * kControlSteerStep;
    plane->moveToPos(controlFinger);
}
