// Runs the demo: a window when there is a display, else a headless run that writes screenshots.
#pragma once

namespace zx::demo {

// Options as the desktop shell reads them (--headless, --frames N, --shot-at, --shot-every,
// --shots-dir, --size WxH). Returns the process exit code.
int runDemo(int argc, const char* const* argv);

}  // namespace zx::demo
