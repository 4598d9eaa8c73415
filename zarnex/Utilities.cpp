/*
 * Turns an earned achievement into a saved flag, a jingle and a pop-up. showAchiPop() creates the
 * pop-up, appends it to popList and attaches it to this node; cycle() then steps the head of the
 * list. When a pop-up reports through actionPerformed() it leaves both, which makes the next one
 * the head. List and scene hold the pop-up separately, so both must be updated together.
 */
#include "zarnex/Utilities.h"

#include "common/XActionEvent.h"
#include "common/XTool.h"
#include "engine/actions/Actions.h"
#include "engine/base/ObjectArray.h"
#include "zarnex/AchievementPop.h"
#include "zarnex/MusicTool.h"
#include "zarnex/UserData.h"

namespace {
Utilities* g_shared = nullptr;
}  // namespace

Utilities* Utilities::sharedUtilities() {
    if (!g_shared) {
        g_shared = new Utilities();
        g_shared->init();
    }
    return g_shared;
}

Utilities::~Utilities() {
    kite::releaseAndClear(popList);
}

bool Utilities::init() {
    if (!kite::Node::init()) return false;
    MusicTool::sharedMusicTool()->setPreloadEffect(kJingle);
    // The guard keeps a repeated init() from replacing a list that may already hold pop-ups.
    if (!popList) {
        popList = kite::ObjectArray::create();
        popList->retain();
    }
    return true;
}

bool Utilities::validId(char id) {
    int n = id;
    return n >= 0 && n < kAchievementCount;
}

AchievementPop* Utilities::queuePop(char id, float x, float y) {
    AchievementPop* pop = AchievementPop::create(id);
    if (!pop) {
        XTool::logError("[Utilities] the pop-up of achievement %d could not be made", static_cast<int>(id));
        return nullptr;
    }
    pop->setPosition(kite::Vec2(x, y));
    pop->setListener(this);
    popList->add(pop);
    return pop;
}

void Utilities::showAchiPop(char id, float x, float y) {
    if (!validId(id)) return;
    UserData* user = UserData::sharedUserData();
    auto bit = static_cast<std::size_t>(id);
    if (user->bAchievement.test(bit)) return;
    // Set before the pop-up is made, so the achievement counts as earned and the jingle plays even
    // if queuePop() returns null.
    user->bAchievement.set(bit);
    if (AchievementPop* pop = queuePop(id, x, y)) addChild(pop);
    MusicTool::sharedMusicTool()->setPlayEffectMusic(kJingle, false);
}

void Utilities::showAchiPop(char id) {
    showAchiPop(id, 0, 0);
}

void Utilities::setAddHade(char id, float x, float y) {
    if (!validId(id)) return;
    if (UserData::sharedUserData()->bAchievement.test(static_cast<std::size_t>(id))) return;
    // The earned bit stays clear, so a later showAchiPop() for the same id still announces it.
    AchievementPop* pop = queuePop(id, x, y);
    if (!pop) return;
    addChild(pop, 0, kHiddenPopTag);
    pop->setVisible(false);
}

void Utilities::moveAllAchiPop(float x, float y) {
    for (kite::RefObject* object : *popList)
        static_cast<AchievementPop*>(object)->runAction(kite::MoveTo::create(kMoveSeconds, kite::Vec2(x, y)));
}

void Utilities::cycle() {
    if (auto* oldest = static_cast<AchievementPop*>(popList->first())) {
        // The pop-up may finish inside its cycle() and reach actionPerformed(), which drops it
        // from the list and the scene; the extra reference keeps it alive until the call returns.
        oldest->retain();
        oldest->cycle();
        oldest->release();
    }
}

void Utilities::actionPerformed(XActionEvent* event) {
    auto* pop = event ? dynamic_cast<AchievementPop*>(event->getSource()) : nullptr;
    if (!pop || !popList->contains(pop)) return;
    pop->retain();
    popList->remove(pop);
    pop->removeFromParent(true);
    pop->release();
}

void Utilities::resetForTests() {
    if (!g_shared) return;
    kite::ObjectArray* pops = g_shared->popList;
    while (!pops->empty()) {
        auto* pop = static_cast<AchievementPop*>(pops->first());
        pop->retain();
        pops->removeAt(0);
        pop->removeFromParent(true);
        pop->release();
    }
    g_shared->stopAllActions();
}
