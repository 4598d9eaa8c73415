// The one-operation interface through which buttons, pop-ups and other widgets report to their owner.
#pragma once

class XActionEvent;

// Implemented by every screen. Listeners are plain pointers: whoever registers one makes sure it
// outlives the registration (or clears it first).
class XActionListener {
public:
    virtual ~XActionListener() = default;
    // `event->getSource()` names what happened (the clicked button, the finished pop-up). The
    // listener may remove or destroy the source and its own screen from inside the call.
    virtual void actionPerformed(XActionEvent* event) = 0;
};
