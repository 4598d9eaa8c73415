// Stand-in for the title screen until it exists: the game's name and "tap to start" on black.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"
#include "zarnex/BrixGameState.h"

// A tap opens the base hub (one on "boss challenge", shown once a challenge boss is open, the
// boss screen). The back key asks first ("quit?"); the back key again is not taken, so it closes
// the app; a tap (or the confirm key) while asking stays.
class GS_Placeholder : public kite::Layer, public BrixGameState {
public:
    static constexpr int kNameTag = 1;
    static constexpr int kTapTag = 2;
    static constexpr int kQuitQuestionTag = 3;
    static constexpr int kBossTag = 4;

    static GS_Placeholder* create();
    bool init() override;

    kite::Layer* getLayer() override { return this; }
    // Counts frames; the "tap to start" line pulses with them.
    void cycle() override;
    void handleEvent(XTouchEvent* event) override;
    bool handleKeyClicked(kKeyCode key) override;

    long getCycles() const { return cycles; }
    // The back key was pressed once: the question to quit is shown.
    bool isAskingToQuit() const { return askingToQuit; }
    // The story stage a tap starts: "pickStageID" as the last result committed it, limited to the
    // unlocked stages that the tables hold.
    static int nextStoryStage();
    // The saved game has a challenge boss open: the second tap target shows.
    static bool bossChallengeOpen();
    // Where "boss challenge" is, and whether a tap at `at` lands on it.
    static kite::Vec2 bossTargetCentre();
    bool onBossTarget(kite::Vec2 at) const;

protected:
    GS_Placeholder() = default;

private:
    void askToQuit(bool ask);

    long cycles = 0;
    bool bLeaving = false;
    bool askingToQuit = false;
};
