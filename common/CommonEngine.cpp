#include "common/CommonEngine.h"

#include "common/XTool.h"

namespace common_engine {

PlatformFunction* sharedPlatform() { return XTool::getSharedPlatformFunction(); }
kite::Size directorWindowSize() { return {}; }
kite::Size directorFrameSize() { return {}; }
void setDesignResolution(int, int) {}
void setFrameInterval(double) {}
int engineTextureFormat() { return 0; }
void setEngineTextureFormat(int) {}

}  // namespace common_engine
