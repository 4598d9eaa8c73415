// The base's screens by keyboard and pad: which buttons the focus walks and which one a confirm key
// presses, in the order a player meets them (the assistant tapped away, the tutorial's one button,
// then the screen's own).
#include <vector>

#include "common/XButton.h"
#include "zarnex/UserData.h"
#include "zarnex/gamestate/base/GS_Achievement.h"
#include "zarnex/gamestate/base/GS_Main.h"
#include "zarnex/gamestate/base/GS_Stage.h"
#include "zarnex/gamestate/base/GS_Strengthen.h"
#include "zarnex/gamestate/tutorial/GuideBeauty.h"

namespace {

void addLive(std::vector<XButton*>& out, XButton* button) {
    if (button && button->isVisible() && button->isEnabled()) out.push_back(button);
}

}  // namespace

bool GS_Main::collectFocusButtons(std::vector<XButton*>& out) {
    if (isDoorShowing() || !isHangarOpen()) return true;                                 // nothing to press yet
    if (GuideBeauty* girl = getAssistant(); girl && girl->getbShowGirl()) return false;  // a tap goes on
    if (isGuideOn()) {
        addLive(out, getHintUpgradeButton());
        return true;
    }
    if (GS_Stage* list = getStagePopup()) {
        // The stage the campaign is at first, then the others that show in the list's window.
        const kite::Rect window = list->getListWindow();
        const int current = UserData::sharedUserData()->stageUnlockID;
        std::vector<XButton*> rows;
        for (int stage = 0; stage < list->getRowCount(); ++stage) {
            XButton* row = list->getStageButton(stage);
            if (!row || !window.contains(screenPlace(row))) continue;
            if (stage == current)
                addLive(out, row);
            else
                addLive(rows, row);
        }
        out.insert(out.end(), rows.begin(), rows.end());
        addLive(out, list->getCloseButton());
        return true;
    }
    for (XButton* b : {sortieButton, upgradeButton, mechButton, achiButton, backButton}) addLive(out, b);
    return true;
}

bool GS_Strengthen::collectFocusButtons(std::vector<XButton*>& out) {
    if (GuideBeauty* girl = getAssistant(); girl && girl->getbShowGirl()) return false;
    if (isGuideOn()) {
        addLive(out, getGuideBuyButton());
        if (out.empty()) addLive(out, getGuideBackButton());
        return true;
    }
    if (!areButtonsReady()) return true;
    // Back first, so that a stray confirm spends nothing.
    addLive(out, getBackButton());
    for (int item = 0; item < kItemCount; ++item) addLive(out, getUpgradeButton(item));
    return true;
}

bool GS_Achievement::collectFocusButtons(std::vector<XButton*>& out) {
    // The rewards waiting in the list's window, then back.
    for (int row = 0; getRowAchievement(row) >= 0; ++row) {
        XButton* button = getRewardButton(getRowAchievement(row));
        if (button && listRect.contains(GS_Main::screenPlace(button))) addLive(out, button);
    }
    addLive(out, backButton);
    return true;
}
