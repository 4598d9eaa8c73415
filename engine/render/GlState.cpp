/*
 * Holds one flag that tells whether GL can be called, and empties GL's error flags into the log
 * only while that flag is set.
 */
#include "engine/render/GlState.h"

#include <GLES2/gl2.h>

#include "engine/base/Log.h"

namespace kite {

namespace {
bool g_glAvailable = false;
}

bool glAvailable() {
    return g_glAvailable;
}

void setGlAvailable(bool available) {
    g_glAvailable = available;
}

bool checkGlError(const char* where) {
    if (!g_glAvailable) return true;
    bool clean = true;
    // GL can hold several error flags at once, so read until GL_NO_ERROR.
    for (GLenum err = glGetError(); err != GL_NO_ERROR; err = glGetError()) {
        logAt(LogLevel::Error, "render", "OpenGL error 0x%04X in %s", err, where);
        clean = false;
    }
    return clean;
}

}  // namespace kite
