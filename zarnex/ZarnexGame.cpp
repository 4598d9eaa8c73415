/*
 * Runs the screens by keeping each state's layer as a child of one root scene and ticking one
 * state per frame. The scheduler calls update(), which runs cycle(), while touches, keys and
 * controls go to the current state and are dropped during a two-step change. The slot
 * m_pNextGameState is shared: with bChanging set it holds the incoming state, otherwise the screen
 * saved under a temporary one. Since the state pointers own nothing, removing a layer can destroy
 * its state, so pointers move before layers go and calls into a state are wrapped in a hold.
 */
#include "zarnex/ZarnexGame.h"

#include "common/PicturePrefetch.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "zarnex/MenuFocus.h"
#include "zarnex/XTouchEvent.h"
#include "zarnex/ZarnexLayer.h"
#include "zarnex/gamestate/battle/GS_Game.h"
#include "zarnex/gamestate/frontdoor/GS_Logo.h"

// The overlay joins the root scene once its class is part of the game.
#if __has_include("zarnex/Utilities.h")
#include "zarnex/Utilities.h"
#define ZX_HAVE_OVERLAY 1
#endif

namespace {

ZarnexGame* g_instance = nullptr;

// Keeps a state's layer (and so the state) alive while the state runs code that may remove it.
class StateHold {
public:
    // Remembers the layer, not the state, because m_pCurGameState may point elsewhere, and the
    // state may have lost its place in the scene, by the time the hold ends. A null state or layer
    // holds nothing.
    explicit StateHold(BrixGameState* state) : layer_(state ? state->getLayer() : nullptr) {
        if (layer_) layer_->retain();
    }
    ~StateHold() {
        if (layer_) layer_->release();
    }
    // A copy would release the layer a second time without having retained it.
    StateHold(const StateHold&) = delete;
    StateHold& operator=(const StateHold&) = delete;

private:
    kite::Layer* layer_;
};

}  // namespace

ZarnexGame* ZarnexGame::getInstance() {
    if (!g_instance) {
        // The pointer is stored before init() runs, so a getInstance() call made during init()
        // gets this object instead of building a second one.
        g_instance = new ZarnexGame();
        g_instance->init();
    }
    return g_instance;
}

ZarnexGame::~ZarnexGame() {
    kite::releaseAndClear(rootScene);
}

kite::Scene* ZarnexGame::getScene() {
    // The scene arrives autoreleased, so it must be retained here to outlast the current frame.
    if (!rootScene) kite::assignRetained(rootScene, ZarnexLayer::scene());
    return rootScene;
}

bool ZarnexGame::init() {
    kite::Scene* scene = getScene();
#ifdef ZX_HAVE_OVERLAY
    overlay = Utilities::sharedUtilities();
    if (scene && overlay) scene->addChild(overlay, kRootDepthOverlay);
#else
    (void)scene;
#endif
    // The callback captures a bare this, so it has to be unscheduled before the object is
    // released, as resetForTests() does.
    kite::Director::shared().scheduler().scheduleUpdate(this, 0, [this](float dt) { update(dt); });
    return true;
}

void ZarnexGame::update(float) {
    cycle();
}

void ZarnexGame::addStateLayer(BrixGameState* state, int depth) {
    kite::Layer* layer = state ? state->getLayer() : nullptr;
    if (!layer) return;
    if (layer->parent()) {
        KITE_ASSERT(false, "a game state's layer is already in a scene: create a new state for every switch");
        return;
    }
    rootScene->addChild(layer, depth);
}

void ZarnexGame::removeStateLayer(BrixGameState* state) {
    kite::Layer* layer = state ? state->getLayer() : nullptr;
    // The parent check makes this harmless for a layer that was never added or has already left.
    // Unless something else retains the layer, the state must not be used afterwards.
    if (layer && layer->parent() == rootScene) rootScene->removeChild(layer, true);
}

void ZarnexGame::setGameState(BrixGameState* state) {
    setGameState(state, 0);
}

void ZarnexGame::setGameState(BrixGameState* state, char mode) {
    if (!rootScene) return;
    if (mode == 0) {
        // Going on with the same state would remove its layer first, possibly destroying it, and
        // then add it again through a dead pointer.
        if (state && state == m_pCurGameState) {
            KITE_ASSERT(false, "setGameState() to the current state: switch to a newly created state");
            return;
        }
        changeMode = 0;
        BrixGameState* old = m_pCurGameState;
        m_pCurGameState = state;
        removeStateLayer(old);
        addStateLayer(state, kRootDepthImmediate);
        return;
    }
    if (mode != 1 && mode != 2) {
        KITE_ASSERT(false, "setGameState() mode must be 0 (immediate), 1 (new screen below) or 2 (new screen on top)");
        return;
    }
    if (bChanging) {
        kite::log("[ZarnexGame] a screen change is already in progress: the mode-%d request is ignored", mode);
        return;
    }
    if (!state) {
        // Nothing would ever end the change: keep the current screen running instead.
        kite::log(
            "[ZarnexGame] the mode-%d screen change has no state to change to (its creation failed): "
            "refused, the current screen stays",
            mode);
        return;
    }
    changeMode = static_cast<int8_t>(mode);
    m_pNextGameState = state;
    addStateLayer(state, mode == 2 ? kRootDepthIncoming : kRootDepthBase);
    bChanging = true;
}

void ZarnexGame::gameStateChangeOver(bool removeOld) {
    if (!bChanging) {
        KITE_ASSERT(false,
                    "gameStateChangeOver() without a two-step change: call it once, after setGameState(s, 1 or 2)");
        return;
    }
    BrixGameState* old = m_pCurGameState;
    m_pCurGameState = m_pNextGameState;
    m_pNextGameState = nullptr;
    bChanging = false;
    // In mode 1 the caller is usually the old state itself, inside its own cycle(); the hold taken
    // there keeps it alive until that call returns. With removeOld false the old layer stays on
    // the root scene, but the manager no longer points to it.
    if (removeOld && old) removeStateLayer(old);
    if (kite::Layer* layer = m_pCurGameState ? m_pCurGameState->getLayer() : nullptr) {
        // A mode-2 screen drops from depth 2 to 0 here, so the next incoming one, again at depth
        // 2, lands above it.
        if (layer->parent() == rootScene) rootScene->reorderChild(layer, kRootDepthBase);
    }
}

kite::ColorLayer* ZarnexGame::addFadeLayer() {
    kite::ColorLayer* black = kite::ColorLayer::create(kite::Color4{0, 0, 0, 255});
    // The colour is created opaque; without this the screen could flash black before the fade
    // starts. The whole run takes 0.4 + 0.4 = 0.8 s, after which the layer removes itself.
    black->setOpacity(0);
    rootScene->addChild(black, kRootDepthFade, kTempFadeTag);
    black->runAction(kite::Sequence::create({kite::FadeIn::create(kTempFadeSeconds),
                                             kite::FadeOut::create(kTempFadeSeconds), kite::RemoveTarget::create()}));
    return black;
}

void ZarnexGame::setGameStateForTemp(BrixGameState* temp) {
    if (!rootScene) return;
    if (!temp || !temp->getLayer()) {
        kite::log(
            "[ZarnexGame] the temporary screen has no state (its creation failed): refused, the current "
            "screen stays");
        return;
    }
    if (bChanging || m_pNextGameState) {
        // The saved-state slot is taken (by the incoming state or by an earlier temporary screen).
        kite::log("[ZarnexGame] a %s is in progress: the temporary screen is refused",
                  bChanging ? "screen change" : "temporary screen");
        return;
    }
    BrixGameState* saved = m_pCurGameState;
    m_pNextGameState = saved;
    // The temporary state is current from now on, so it is ticked and gets input even during the
    // 0.4 s its layer is still hidden.
    m_pCurGameState = temp;
    addStateLayer(temp, kRootDepthBase);
    addFadeLayer();
    // The layers swap at full black.
    temp->getLayer()->runAction(
        kite::Sequence::create({kite::Hide::create(), kite::Delay::create(kTempFadeSeconds), kite::Show::create()}));
    if (saved && saved->getLayer()) {
        saved->getLayer()->runAction(kite::Sequence::create(
            {kite::Show::create(), kite::Delay::create(kTempFadeSeconds), kite::Hide::create()}));
    }
}

void ZarnexGame::resumeGameStateFromTemp() {
    if (!rootScene) return;
    // During a two-step change the slot holds the incoming state, not a saved one, so a filled
    // slot alone is not enough.
    if (bChanging || !m_pNextGameState) {
        kite::log("[ZarnexGame] no screen was saved by a temporary switch: nothing to resume");
        return;
    }
    BrixGameState* temp = m_pCurGameState;
    m_pCurGameState = m_pNextGameState;
    m_pNextGameState = nullptr;
    addFadeLayer();
    if (kite::Layer* restored = m_pCurGameState->getLayer()) {
        restored->runAction(kite::Sequence::create(
            {kite::Hide::create(), kite::Delay::create(kTempFadeSeconds), kite::Show::create()}));
    }
    // The leaving layer stays in the scene until full black, which keeps its state alive, though
    // no longer ticked, for those 0.4 s.
    if (kite::Layer* leaving = temp ? temp->getLayer() : nullptr) {
        leaving->runAction(kite::Sequence::create(
            {kite::Show::create(), kite::Delay::create(kTempFadeSeconds), kite::RemoveTarget::create()}));
    }
}

void ZarnexGame::cycle() {
#ifdef ZX_HAVE_OVERLAY
    if (overlay) Utilities::sharedUtilities()->cycle();
#endif
    BrixGameState* running = m_pCurGameState;
    // changeMode keeps its last value after a change ends, so it counts only while bChanging is
    // set.
    if (bChanging) running = changeMode == 2 ? m_pNextGameState : m_pCurGameState;
    if (!running) return;
    // The state may switch screens in its cycle() and lose its layer; the hold keeps it valid for
    // the rest of that call and for the type checks below.
    StateHold hold(running);
    running->cycle();
    // Not behind the start-up screen, whose own pictures (the title's) are on their way meanwhile.
    if (!bChanging && !dynamic_cast<GS_Game*>(running) && !dynamic_cast<GS_Logo*>(running))
        GS_Game::prepareDoorPictures();
}

void ZarnexGame::handleEvent(XTouchEvent* event) {
    if (bChanging || !m_pCurGameState) return;
    StateHold hold(m_pCurGameState);
    m_pCurGameState->handleEvent(event);
}

void ZarnexGame::handleKeyClicked(kKeyCode key) {
    // Without this, a back key in mid-change could reach the outgoing screen or end the game.
    if (bChanging) return;
    if (m_pCurGameState) {
        StateHold hold(m_pCurGameState);
        if (m_pCurGameState->handleKeyClicked(key)) return;
    }
    kite::log("[ZarnexGame] the back key was not taken: the game ends");
    kite::Director::shared().end();
}

void ZarnexGame::handleControl(int control) {
    if (bChanging || !m_pCurGameState) return;
    StateHold hold(m_pCurGameState);
    if (m_pCurGameState->handleControl(control)) return;
    // The current state is read again, so if the handler switched screens and still returned
    // false, the control goes to the new screen.
    MenuFocus::shared().handle(m_pCurGameState, control);
}

void ZarnexGame::resetForTests() {
    PicturePrefetch::shared().release();
    ZarnexGame* game = g_instance;
    if (!game) return;
    g_instance = nullptr;
    kite::Director::shared().scheduler().unscheduleUpdate(game);
    if (game->overlay) {
        // The overlay outlives every root scene.
        game->overlay->retain();
        game->overlay->removeFromParent(false);
    }
    if (game->rootScene) game->rootScene->removeAllChildren(true);
    // Emptying the scene may have destroyed the states, so both pointers are cleared before the
    // manager goes.
    game->m_pCurGameState = game->m_pNextGameState = nullptr;
    game->release();
}
