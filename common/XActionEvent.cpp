/*
 * Pairs the retain create() takes on the source with a release in the destructor.
 */
#include "common/XActionEvent.h"

XActionEvent* XActionEvent::create(kite::RefObject* source) {
    auto* event = new XActionEvent();
    kite::assignRetained(event->source, source);
    event->autorelease();
    return event;
}

XActionEvent::~XActionEvent() {
    kite::releaseAndClear(source);
}
