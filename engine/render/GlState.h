// Whether a GL context is current on this thread. Textures made without one keep their sizes but
// own no GL object, so scene code runs unchanged under the null renderer.
#pragma once

namespace kite {

bool glAvailable();
// Set by the shell once a GL context is current, cleared before the context goes away.
void setGlAvailable(bool available);

// Logs any pending GL errors as "OpenGL error 0x%04X in <where>"; returns true when there were none.
bool checkGlError(const char* where);

}  // namespace kite
