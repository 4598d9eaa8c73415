// The game-state manager: owns the root scene, knows the current screen and switches between screens.
#pragma once

#include <cstdint>

#include "engine/base/RefObject.h"
#include "zarnex/BrixGameState.h"

namespace kite {
class ColorLayer;
class Node;
class Scene;
}  // namespace kite

// Depths of the root scene's children.
enum kRootDepth {
    kRootDepthBase = 0,       // the input layer, a settled screen, the lower screen of a two-step change
    kRootDepthImmediate = 1,  // a screen set by an immediate switch
    kRootDepthIncoming = 2,   // the incoming screen of a mode-2 change
    kRootDepthOverlay = 3,    // the global overlay
    kRootDepthFade = 4,       // the black fade of a temporary switch
};

// Process-wide singleton, created by the first getInstance() and never destroyed. The state
// pointers own nothing: a state lives as long as its layer is a child of the root scene.
//
// Idle: the current state is ticked and gets input. Changing (a mode-1 or mode-2 request until
// gameStateChangeOver): input is dropped and only the state that runs the transition is ticked,
// the outgoing one for mode 1, the incoming one for mode 2.
class ZarnexGame : public kite::RefObject, public BrixGame {
public:
    // Seconds of each half of a temporary switch's fade through black.
    static constexpr float kTempFadeSeconds = 0.4f;
    // Tag of the black fade layer of a temporary switch.
    static constexpr int kTempFadeTag = 9001;

    static ZarnexGame* getInstance();
    // The root scene, created on first call (with its input layer) and kept for the process.
    kite::Scene* getScene();

    // Puts the overlay on the root scene and registers the per-frame tick.
    bool init();
    // The per-frame callback: ignores the elapsed time and runs cycle().
    void update(float dt);

    // Immediate switch (mode 0).
    void setGameState(BrixGameState* state) override;
    // Mode 0: the current screen is removed at once and `state` (may be null: no screen) is shown at
    // depth 1; allowed at any time. Modes 1 and 2 start a two-step change: `state` is added below
    // (mode 1, the old screen keeps running) or on top (mode 2, the new one runs) and the old screen
    // stays until gameStateChangeOver(). A two-step request while one is pending, or to a null state,
    // is refused (logged) and the current screen keeps running.
    void setGameState(BrixGameState* state, char mode);
    // Completes a two-step change: the incoming state becomes current at depth 0; the old screen is
    // removed when `removeOld`. Called by the state that runs the transition when it has finished.
    void gameStateChangeOver(bool removeOld);
    BrixGameState* getGameState() const { return m_pCurGameState; }

    // Opens `temp` over the running screen through 0.4 s to black and 0.4 s back; the running
    // screen stays alive, hidden and unticked, until resumeGameStateFromTemp(). Refused (logged)
    // for a null state, during a two-step change and while a temporary screen is already open.
    void setGameStateForTemp(BrixGameState* temp);
    // Brings the saved screen back the same way; the temporary one removes itself 0.4 s later.
    // Does nothing when no screen was saved.
    void resumeGameStateFromTemp();

    // The per-frame tick: the overlay, then the state that should run this frame.
    void cycle();
    // Routes one touch to the current state; dropped during a two-step change.
    void handleEvent(XTouchEvent* event);
    // Asks the current state; a key nobody takes (or no state) ends the director.
    void handleKeyClicked(kKeyCode key);
    // A keyboard or pad control: the current state first, then the menu focus; dropped during a
    // two-step change.
    void handleControl(int control);

    bool isChanging() const { return bChanging; }
    char getChangeMode() const { return static_cast<char>(changeMode); }
    // The incoming state of a pending two-step change, or the saved state of an open temporary
    // switch; null otherwise.
    BrixGameState* getNextGameState() const { return m_pNextGameState; }

    // Drops the singleton and its root scene (the states go with it); the next getInstance() starts
    // afresh on the current director. Tests only.
    static void resetForTests();

private:
    ZarnexGame() = default;
    ~ZarnexGame() override;
    void addStateLayer(BrixGameState* state, int depth);
    void removeStateLayer(BrixGameState* state);
    kite::ColorLayer* addFadeLayer();

    int8_t changeMode = 0;
    bool bChanging = false;
    BrixGameState* m_pCurGameState = nullptr;
    BrixGameState* m_pNextGameState = nullptr;
    kite::Scene* rootScene = nullptr;  // retained
    kite::Node* overlay = nullptr;     // not owned: the overlay is a process-wide singleton
};
