// BrixHandler's per-frame hook into the engine's scheduler (game thread only).
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"
#include "zarnex/platform/BrixHandler.h"

void BrixHandler::scheduleDispatch() {
    if (scheduled_) return;
    kite::Director::shared().scheduler().scheduleUpdate(this, 0, [this](float) { dispatch(); });
    scheduled_ = true;
}

void BrixHandler::unscheduleDispatch() {
    if (!scheduled_) return;
    kite::Director::shared().scheduler().unscheduleUpdate(this);
    scheduled_ = false;
}
