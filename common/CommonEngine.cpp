/*
 * Forwards the few calls of the metrics code to the director, the default texture format and
 * XTool, converting between plain numbers and engine types on the way.
 */
#include "common/CommonEngine.h"

#include "common/XTool.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"

namespace common_engine {

PlatformFunction* sharedPlatform() {
    return XTool::getSharedPlatformFunction();
}

kite::Size directorWindowSize() {
    const kite::Director& d = kite::Director::shared();
    return kite::Size(float(d.windowWidth()), float(d.windowHeight()));
}

// The desktop window has no separate GL frame: its pixel size is the frame size.
kite::Size directorFrameSize() {
    return directorWindowSize();
}

void setDesignResolution(int width, int height) {
    kite::Director::shared().setDesignSize(kite::Size(float(width), float(height)));
}

void setFrameInterval(double seconds) {
    kite::Director::shared().setFrameInterval(float(seconds));
}

int engineTextureFormat() {
    return int(kite::Texture::defaultFormat());
}

// Any number other than that of RGBA4444 selects RGBA8888, so an unknown format falls back to full
// colour instead of failing.
void setEngineTextureFormat(int format) {
    kite::Texture::setDefaultFormat(format == int(kite::PixelFormat::RGBA4444) ? kite::PixelFormat::RGBA4444
                                                                               : kite::PixelFormat::RGBA8888);
}

}  // namespace common_engine
