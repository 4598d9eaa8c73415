// A button that takes its touches straight from the engine's touch router instead of from a
// screen's group, so it keeps working next to other touch handlers (two fingers at once).
#pragma once

#include <climits>

#include "common/XButton.h"
#include "engine/input/TouchDelegates.h"

// While on the running scene it is a single-touch delegate at priority INT_MIN + 1 (ahead of all
// ordinary handlers) that swallows the touches it claims, and it has a per-frame update that runs
// cycle(). It follows the one touch that pressed it until that touch ends or is cancelled.
//
// It has no group, so it delivers its own click: with a listener set, on the first frame update
// after a release inside, the button goes back to normal and the listener gets the event.
class XMultiTouchButton : public XButton, public kite::SingleTouchDelegate {
public:
    static constexpr int kTouchPriority = INT_MIN + 1;

    static XMultiTouchButton* create(const char* normal, const char* pressed, const char* disabled);
    static XMultiTouchButton* create(const char* name);
    static XMultiTouchButton* create(XSprite* sprite);
    static XMultiTouchButton* create(kite::ObjectArray* sprites);
    static XMultiTouchButton* create(float x, float y, float w, float h);
    static XMultiTouchButton* createTileButton(const char* tile, const char* disabled);
    static XMultiTouchButton* createTileButton(const char* tile);
    ~XMultiTouchButton() override;

    void setActionListener(XActionListener* listener) { actionListener = listener; }
    XActionListener* getActionListener() const { return actionListener; }

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    bool touchBegan(kite::Touch* touch) override;
    void touchMoved(kite::Touch* touch) override;
    void touchEnded(kite::Touch* touch) override;
    void touchCancelled(kite::Touch* touch) override;

    kite::Touch* getTrackedTouch() const { return tracked; }

private:
    XMultiTouchButton() = default;
    template <class Init>
    static XMultiTouchButton* build(Init init);
    void pass(kite::Touch* touch, int action);
    void stopTracking();

    kite::Touch* tracked = nullptr;             // retained
    XActionListener* actionListener = nullptr;  // not owned
    bool registered = false;
};
