// A report to an XActionListener: which object it is about.
#pragma once

#include "engine/base/RefObject.h"

class XActionEvent : public kite::RefObject {
public:
    // Autoreleased; the source is retained for the event's life (null is allowed).
    static XActionEvent* create(kite::RefObject* source);
    ~XActionEvent() override;

    kite::RefObject* getSource() const { return source; }

private:
    XActionEvent() = default;

    kite::RefObject* source = nullptr;  // retained
};
