#include "zarnex/platform/BrixHandler.h"

#include "engine/base/Log.h"

namespace {
// Guards the back-key route and keeps a handler alive while a post to it is under way: the
// handler's destructor takes the same mutex before it lets go of its queue.
std::mutex g_routeMutex;
BrixHandler* g_backKeyHandler = nullptr;
}  // namespace

BrixHandler::BrixHandler() : gameThread_(std::this_thread::get_id()) {}

BrixHandler* BrixHandler::create() {
    auto* handler = new BrixHandler();
    handler->scheduleDispatch();
    handler->autorelease();
    return handler;
}

BrixHandler::~BrixHandler() {
    {
        std::lock_guard<std::mutex> lock(g_routeMutex);
        if (g_backKeyHandler == this) g_backKeyHandler = nullptr;
    }
    unscheduleDispatch();
}

bool BrixHandler::postMessage(const _message& message) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (cleanedUp_) return false;
    queue_.push_back(message);
    pending_.store(true, std::memory_order_release);
    return true;
}

bool BrixHandler::postEmptyMessage(int what) {
    _message m;
    m.what = what;
    return postMessage(m);
}

void BrixHandler::setCallback(Callback callback) {
    KITE_ASSERT(std::this_thread::get_id() == gameThread_, "BrixHandler::setCallback() off the game thread");
    callback_ = std::move(callback);
}

void BrixHandler::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.clear();
    pending_.store(false, std::memory_order_release);
}

void BrixHandler::cleanUp() {
    KITE_ASSERT(std::this_thread::get_id() == gameThread_, "BrixHandler::cleanUp() off the game thread");
    {
        std::lock_guard<std::mutex> lock(g_routeMutex);
        if (g_backKeyHandler == this) g_backKeyHandler = nullptr;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        cleanedUp_ = true;
        queue_.clear();
        pending_.store(false, std::memory_order_release);
    }
    unscheduleDispatch();
    callback_ = nullptr;
}

bool BrixHandler::dispatch() {
    KITE_ASSERT(std::this_thread::get_id() == gameThread_, "BrixHandler::dispatch() off the game thread");
    if (!pending_.load(std::memory_order_acquire)) return false;
    _message message;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (queue_.empty()) {
            pending_.store(false, std::memory_order_release);
            return false;
        }
        message = queue_.front();
        queue_.pop_front();
        if (queue_.empty()) pending_.store(false, std::memory_order_release);
    }
    if (!callback_) return false;  // no owner: the message is dropped
    // A copy, so that the call-back may replace or clear itself (or clean the handler up).
    Callback callback = callback_;
    retain();  // the call-back may drop the owner's reference to this handler
    callback(message.what, message.arg1, message.arg2, message.arg3);
    release();
    return true;
}

size_t BrixHandler::pendingCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return queue_.size();
}

void BrixHandler::setBackKeyHandler(BrixHandler* handler) {
    std::lock_guard<std::mutex> lock(g_routeMutex);
    g_backKeyHandler = handler;
}

BrixHandler* BrixHandler::backKeyHandler() {
    std::lock_guard<std::mutex> lock(g_routeMutex);
    return g_backKeyHandler;
}

bool BrixHandler::postToBackKeyHandler(const _message& message) {
    std::lock_guard<std::mutex> lock(g_routeMutex);
    return g_backKeyHandler ? g_backKeyHandler->postMessage(message) : false;
}
