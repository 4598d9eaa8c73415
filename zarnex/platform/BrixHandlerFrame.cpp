// BrixHandler's per-frame hook into the engine's scheduler (game thread only).
#include "zarnex/platform/BrixHandler.h"

void BrixHandler::scheduleDispatch() { scheduled_ = true; }
void BrixHandler::unscheduleDispatch() { scheduled_ = false; }
