/*
 * Plays a made battle frame by frame up to a wanted state and finds the summary's nodes by tag;
 * these helpers use `game` unchecked, so a scene must exist first, as after startEmpty.
 */
#include "tests/battle_result/ResultTestSupport.h"

#include <algorithm>

#include "engine/scene/Node.h"
#include "zarnex/data/EnemyAction.h"
#include "zarnex/data/RefList.h"

bool BattleResult::startEmpty() {
    zx::RefList<EnemyAction> none;
    if (!make(&none)) return false;
    open();
    // Also false when the scene was made but open() did not bring it to play.
    return game->getSceneState() == GS_Game::kStatePlay;
}

bool BattleResult::playToSummary(long limit) {
    return playUntil([this] { return game->getSceneState() == GS_Game::kStateSummery; }, limit);
}

bool BattleResult::playToTapPrompt(long limit) {
    return playUntil([this] { return game->isSummeryBtnOn(); }, limit);
}

bool BattleResult::tapAndFlyOut(long limit) {
    // Sent once and never repeated, so call this after playToTapPrompt: an earlier tap does
    // nothing.
    tap({100, 100});
    return playUntil([this] { return game->isLeaving(); }, limit);
}

kite::Node* BattleResult::summaryChild(int tag) const {
    kite::Node* view = game->getSummeryView();
    return view ? view->getChildByTag(tag) : nullptr;
}

kite::Node* BattleResult::countLabel(int tag) const {
    kite::Node* counts = summaryChild(GS_Game::kCountLabelsTag);
    return counts ? counts->getChildByTag(tag) : nullptr;
}

bool BattleResult::takeLogged(const std::string& text) {
    // Looked up before the erase, which removes every matching line, not just the first.
    const bool found = logged(text);
    log.erase(std::remove_if(log.begin(), log.end(),
                             [&](const std::string& line) { return line.find(text) != std::string::npos; }),
              log.end());
    return found;
}
