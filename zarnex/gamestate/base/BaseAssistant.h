// The assistant's voice on the base screens: one text over a dimmer, gone on a tap. The screens
// talk to her only through this class, so that her full talking overlay can take its place here.
#pragma once

#include <string>

#include "engine/scene/Node.h"

class BrixGameState;
class XTouchEvent;
namespace kite {
class ColorLayer;
}
class XLabel;

// Hidden until say(). While showing() the owner gives her every touch; a tap that lands once her
// text is up closes her, and the owner's doAfterGirl() runs when she has gone (hasLeft()).
class BaseAssistant : public kite::Node {
public:
    // Frames before a tap counts: a tap in the frame she appears only opens her.
    static constexpr int kOpenFrames = 12;

    static BaseAssistant* create();
    bool init() override;

    void say(const std::string& text, BrixGameState* owner);
    bool showing() const { return bShowing; }
    // True from her going away until the next say().
    bool hasLeft() const { return bLeft; }
    const std::string& text() const { return shown; }
    // Takes the touch while she shows; true when taken.
    bool handleEvent(XTouchEvent* event);
    void update(float dt) override;

protected:
    BaseAssistant() = default;

private:
    kite::ColorLayer* dim = nullptr;  // child
    kite::Node* box = nullptr;        // child
    XLabel* label = nullptr;          // child of box
    BrixGameState* owner = nullptr;   // not owned
    std::string shown;
    bool bShowing = false;
    bool bLeft = false;
    int openFrames = 0;
};
