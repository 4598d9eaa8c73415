// Runs the demo: a window when there is a display, else a headless run that writes screenshots.
#pragma once

namespace kite {
struct ShellOptions;
}

namespace zx::demo {

// The shell's options as the command line gave them (--headless, --frames N, --shot-at,
// --shot-every, --shots-dir, --size WxH). Returns the process exit code.
int runDemo(const kite::ShellOptions& options);

}  // namespace zx::demo
