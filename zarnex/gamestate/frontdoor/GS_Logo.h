// The front door (this folder): start-up, the title, settings and help and the daily reward,
// everything a player meets before the base (the story's cutscenes are the story family's).
// The start-up screen: loads every data table and the saved game behind a black screen, then opens
// the title screen. If the data cannot be read, start-up stops here and the screen says why.
#pragma once

#include <string>

#include "engine/scene/Layer.h"
#include "zarnex/BrixGameState.h"

class GS_Logo : public kite::Layer, public BrixGameState {
public:
    static constexpr int kBlackTag = 1;
    static constexpr int kErrorTitleTag = 2;
    static constexpr int kErrorTextTag = 3;
    // Seconds before loading and again before the title screen opens.
    static constexpr float kStepSeconds = 0.1f;
    // Decoded pictures of the title made textures per frame while the black screen waits: the
    // waits' 12 frames take the title's 40-odd pictures, and a frame stays short.
    static constexpr int kUploadsPerFrame = 4;

    static GS_Logo* create();
    bool init() override;

    // All tables into ZarnexData, then the saved game; a first run writes every stored setting with
    // its default. On a table that cannot be read nothing else is loaded and the failure is shown.
    void loadData();
    // Immediate switch to the title screen (not after a failed load).
    void switchGameState();

    kite::Layer* getLayer() override { return this; }
    // Hands the title's pictures, decoded meanwhile on a worker, to GL a few at a time.
    void cycle() override;
    void handleEvent(XTouchEvent* event) override;
    // Never takes a key, so the back key closes the app during start-up.
    bool handleKeyClicked(kKeyCode key) override;

    bool hasLoaded() const { return bLoaded; }
    // Empty unless start-up stopped; then it names the file and what is wrong.
    const std::string& getFailure() const { return failure; }

    // A screen to open instead of the title (the developer tools set one from their flags, so that
    // no screen needs to know them); null gives the title again. Null from the factory opens none.
    using ScreenFactory = BrixGameState* (*)();
    static void setFirstScreen(ScreenFactory factory);

    // What the last start-up in this process came to, for the shell's report after the run.
    static const std::string& lastFailure();
    static bool lastLoadSucceeded();

protected:
    GS_Logo() = default;

private:
    void showFailure();

    bool bLoaded = false;
    std::string failure;
};
