// A message queue that carries events from other threads (the Java side) onto the game thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "engine/base/RefObject.h"

struct _message {
    int32_t what = 0;
    int32_t arg1 = 0;
    int32_t arg2 = 0;
    int32_t arg3 = 0;
};

// postMessage() may be called from any thread and only appends under the mutex. The game thread
// delivers at most one message per frame, oldest first, to the call-back (what, arg1, arg2, arg3).
// Scheduling and unscheduling happen on the game thread only (create() and cleanUp()).
//
// The owner (a screen) sets the call-back and calls cleanUp() when it goes away; messages posted
// after that are dropped. The back-key route (setBackKeyHandler) lets the Java thread reach the
// current owner's handler without a pointer that could dangle.
class BrixHandler : public kite::RefObject {
public:
    using Callback = std::function<void(int what, int arg1, int arg2, int arg3)>;

    // Autoreleased; its per-frame dispatch is registered with the engine's scheduler.
    static BrixHandler* create();
    ~BrixHandler() override;

    // Any thread. False when the message was dropped (the handler was cleaned up).
    bool postMessage(const _message& message);
    bool postEmptyMessage(int what);

    // Game thread. `target` is not retained: the owner must cleanUp() before it goes away.
    template <class T>
    void setCallback(T* target, void (T::*member)(int, int, int, int)) {
        setCallback(target ? Callback([target, member](int w, int a, int b, int c) { (target->*member)(w, a, b, c); })
                           : Callback());
    }
    void setCallback(Callback callback);

    // Drops every queued message.
    void clear();
    // Stops the dispatch, removes the call-back and the back-key route to this handler; later
    // posts are dropped.
    void cleanUp();

    // The per-frame step (the scheduler calls it; tests may too): delivers the oldest message, if any.
    // Returns true when one was delivered.
    bool dispatch();
    size_t pendingCount() const;

    // The handler that receives the Java side's back key; null for none. Game thread.
    static void setBackKeyHandler(BrixHandler* handler);
    static BrixHandler* backKeyHandler();
    // Any thread: posts to the back-key handler, or drops the message (false) when there is none.
    static bool postToBackKeyHandler(const _message& message);

private:
    BrixHandler();
    void scheduleDispatch();
    void unscheduleDispatch();

    mutable std::mutex mutex_;
    std::deque<_message> queue_;
    std::atomic<bool> pending_{false};  // lets the per-frame check skip the mutex when idle
    bool cleanedUp_ = false;            // guarded by mutex_
    Callback callback_;                 // game thread only
    bool scheduled_ = false;
    std::thread::id gameThread_;
};
