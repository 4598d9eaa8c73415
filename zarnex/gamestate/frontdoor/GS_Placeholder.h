// Stand-in for the title screen until it exists: the game's name and "tap to start" on black.
#pragma once

#include "engine/scene/Layer.h"
#include "zarnex/BrixGameState.h"

// A tap opens the base hub. The back key is not taken, so it closes the app as it will on
// the title screen.
class GS_Placeholder : public kite::Layer, public BrixGameState {
public:
    static constexpr int kNameTag = 1;
    static constexpr int kTapTag = 2;

    static GS_Placeholder* create();
    bool init() override;

    kite::Layer* getLayer() override { return this; }
    // Counts frames; the "tap to start" line pulses with them.
    void cycle() override;
    void handleEvent(XTouchEvent* event) override;
    bool handleKeyClicked(kKeyCode key) override;

    long getCycles() const { return cycles; }
    // The story stage a tap starts: "pickStageID" as the last result committed it, limited to the
    // unlocked stages that the tables hold.
    static int nextStoryStage();

protected:
    GS_Placeholder() = default;

private:
    long cycles = 0;
    bool bLeaving = false;
};
