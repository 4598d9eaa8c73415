// The few engine and platform calls Common makes, kept in one place so the metrics stay testable.
#pragma once

#include "engine/base/Geometry.h"

class PlatformFunction;

namespace common_engine {

// XTool's shared platform bridge; null only before the toolkit exists.
PlatformFunction* sharedPlatform();
// The director's window size in points and the GL view's frame size in pixels; zeros without them.
kite::Size directorWindowSize();
kite::Size directorFrameSize();
// Shows the whole design space, scaled uniformly, with borders where it does not fit.
void setDesignResolution(int width, int height);
void setFrameInterval(double seconds);
// Engine pixel-format numbers: 0 RGBA 8888, 6 RGBA 4444.
int engineTextureFormat();
void setEngineTextureFormat(int format);

}  // namespace common_engine
