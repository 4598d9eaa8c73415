// The buttons of one screen: routes the screen's touches to them and delivers their clicks to the
// screen's listener on the frame after release.
#pragma once

#include "engine/base/RefObject.h"

namespace kite {
class ObjectArray;
}
class XActionListener;
class XButton;
class XTouchEvent;

// An enabled group has a per-frame update on the director's scheduler (priority 0); disabling the
// group or destroying it removes that update. The listener is not owned.
//
// Click delivery is safe against the listener tearing the screen down: the group and its buttons
// stay alive for the whole delivery loop, and the loop stops as soon as the group is disabled, its
// update removed or its listener cleared. A button taken out of the group during the loop is
// skipped.
class XButtonGroup : public kite::RefObject {
public:
    static XButtonGroup* create(XActionListener* listener);
    static XButtonGroup* create();
    ~XButtonGroup() override;

    void addButton(XButton* button);
    void addButtons(kite::ObjectArray* buttons);
    // Only when present.
    void removeButton(XButton* button);
    void removeAllButton();
    // Takes every button out of its parent node, then empties the group.
    void cleanupAllButton();
    kite::ObjectArray* getButtons() const { return buttons; }

    void setListener(XActionListener* l) { listener = l; }
    XActionListener* getListener() const { return listener; }

    // Disabling removes the per-frame update; enabling puts it back.
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled; }
    // Whether the per-frame update is registered.
    bool isScheduled() const;

    // Offers the event to the buttons in insertion order; true when one consumed it. False when
    // the group is disabled or empty.
    bool handleEvent(XTouchEvent* event);
    // Kept for owners that call it every frame; the work happens in update().
    void cycle() {}
    // The per-frame update: delivers pending clicks and runs every other button's cycle().
    void update(float dt);

private:
    XButtonGroup() = default;
    bool init(XActionListener* l);
    bool stillDelivering() const;

    kite::ObjectArray* buttons = nullptr;  // retained
    XActionListener* listener = nullptr;   // not owned
    bool enabled = true;
};
