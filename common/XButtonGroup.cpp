/*
 * Offers touches to a list of buttons and, once per frame, reports their clicks to one listener.
 * handleEvent() only brings a button to the clicked state; the scheduled update() finds it there,
 * makes it normal and calls the listener. Buttons with no click to report get their cycle() from
 * the same loop. Both loops walk a copy of the list, so it may change while they run.
 */
#include "common/XButtonGroup.h"

#include "common/XActionEvent.h"
#include "common/XActionListener.h"
#include "common/XButton.h"
#include "engine/base/ObjectArray.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scheduler.h"

namespace {
kite::Scheduler& scheduler() {
    return kite::Director::shared().scheduler();
}
}  // namespace

XButtonGroup* XButtonGroup::create(XActionListener* listener) {
    auto* group = new XButtonGroup();
    if (!group->init(listener)) {
        group->release();
        return nullptr;
    }
    group->autorelease();
    return group;
}

XButtonGroup* XButtonGroup::create() {
    return create(nullptr);
}

bool XButtonGroup::init(XActionListener* l) {
    buttons = kite::ObjectArray::create();
    buttons->retain();
    listener = l;
    enabled = false;
    setEnabled(true);
    return true;
}

XButtonGroup::~XButtonGroup() {
    // The scheduled callback holds a plain `this`, so it must be gone before the group is.
    scheduler().unscheduleUpdate(this);
    kite::releaseAndClear(buttons);
}

void XButtonGroup::addButton(XButton* button) {
    if (button) buttons->add(button);
}

void XButtonGroup::addButtons(kite::ObjectArray* list) {
    if (!list) return;
    for (kite::RefObject* object : *list) {
        if (auto* button = dynamic_cast<XButton*>(object)) buttons->add(button);
    }
}

void XButtonGroup::removeButton(XButton* button) {
    if (button && buttons->contains(button)) buttons->remove(button);
}

void XButtonGroup::removeAllButton() {
    buttons->removeAll();
}

void XButtonGroup::cleanupAllButton() {
    // A copy keeps the loop valid if removing a button from its parent leads back to
    // removeButton().
    kite::ObjectArray* copy = kite::ObjectArray::createCopy(*buttons);
    for (kite::RefObject* object : *copy) static_cast<XButton*>(object)->removeFromParent(true);
    buttons->removeAll();
}

void XButtonGroup::setEnabled(bool on) {
    enabled = on;
    if (on) {
        // The check keeps repeated enabling from scheduling a second update.
        if (!scheduler().hasUpdate(this)) scheduler().scheduleUpdate(this, 0, [this](float dt) { update(dt); });
    } else {
        scheduler().unscheduleUpdate(this);
    }
}

bool XButtonGroup::isScheduled() const {
    return scheduler().hasUpdate(this);
}

bool XButtonGroup::handleEvent(XTouchEvent* event) {
    if (!enabled || buttons->empty()) return false;
    kite::ObjectArray* list = kite::ObjectArray::createCopy(*buttons);
    for (kite::RefObject* object : *list) {
        auto* button = static_cast<XButton*>(object);
        if (!button->isEnabled()) continue;
        // The first button to consume the event ends the search, so where two overlap the one
        // added earlier wins.
        if (button->handleEvent(event)) return true;
    }
    return false;
}

bool XButtonGroup::stillDelivering() const {
    return enabled && listener && scheduler().hasUpdate(this);
}

void XButtonGroup::update(float) {
    if (buttons->empty()) return;
    // A listener that switches screens may release this group and its buttons: hold both for the
    // whole loop, and stop once the owner has disabled or unscheduled the group.
    retain();
    kite::ObjectArray* list = kite::ObjectArray::createCopy(*buttons);
    list->retain();
    for (kite::RefObject* object : *list) {
        auto* button = static_cast<XButton*>(object);
        // A listener called earlier in this loop may have taken this button out of the group; it
        // then gets neither a report nor a cycle.
        if (!buttons->contains(button)) continue;
        if (button->getStatus() == kButtonStatusClicked && listener) {
            // Set before the call, so a status the listener chooses, such as disabled, is not
            // overwritten afterwards.
            button->setStatus(kButtonStatusNormal);
            listener->actionPerformed(XActionEvent::create(button));
            // Leaves the loop without returning, so that the two releases below still balance the
            // retains.
            if (!stillDelivering()) break;
        } else {
            button->cycle();
        }
    }
    list->release();
    release();
}
