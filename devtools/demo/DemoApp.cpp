/*
 * Starts the desktop shell, builds the scene, hands it to the director, runs the loop and then
 * prints a report. Options go into the shell; frame counts, drawing figures and screenshot paths
 * come back from it, while the scene supplies the list of what it showed. The result is 1 if the
 * scene cannot be built, else whatever shell.run() returned.
 */
#include "devtools/demo/DemoApp.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "devtools/demo/DemoScene.h"
#include "engine/base/Log.h"
#include "engine/base/ReleasePool.h"
#include "engine/platform/DesktopShell.h"
#include "engine/render/GlRenderer.h"
#include "engine/scene/Director.h"

namespace zx::demo {

int runDemo(const kite::ShellOptions& options) {
    kite::Director& director = kite::Director::shared();
    director.setDesignSize({640, 960});
    kite::DesktopShell shell(options);
    shell.start();
    bool headless = shell.isHeadless();
    if (headless) {
        // Headless runs show their work as screenshots: the middle and the end unless asked otherwise.
        kite::ShellOptions& plan = shell.options();
        // plan refers to the shell's own options, so these edits steer the run. Only a negative
        // count is replaced; 0 stays.
        if (plan.frames < 0) plan.frames = kite::ShellOptions::kDefaultHeadlessFrames;
        // With 300 frames the shots fall at 150 and 300. For a single frame 1 / 2 gives 0, which
        // max() raises to 1.
        if (plan.shotAt.empty() && plan.shotEvery == 0) plan.shotAt = {std::max(1L, plan.frames / 2), plan.frames};
    }

    DemoScene* scene = DemoScene::create();
    if (!scene) {
        std::fprintf(stderr, "zarnex: the demo scene could not be built\n");
        return 1;
    }
    director.startWithScene(scene);
    auto started = std::chrono::steady_clock::now();
    int rc = shell.run();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    std::printf(
        "zarnex demo: ran %ld frames %s (frame interval 1/%.0f s, design %gx%g) in %.2f s of wall time, %.0f "
        "frames per second\n",
        shell.framesRun(), headless ? "headless" : "in a window", 1.0 / director.getFrameInterval(),
        director.getDesignSize().width, director.getDesignSize().height, seconds,
        seconds > 0 ? shell.framesRun() / seconds : 0.0);
    // The scene is read after the run, so it has to outlive shell.run().
    for (const auto& line : scene->contents()) std::printf("  - %s\n", line.c_str());
    if (kite::GlRenderer* gl = shell.glRenderer()) {
        kite::FrameStats st = gl->stats();
        std::printf("last frame: %d draw calls, %d quads, %d lines\n", st.drawCalls, st.quads, st.lines);
    }
    if (!shell.hasGl()) {
        std::printf("no OpenGL ES 2 could be had: nothing was drawn and no screenshot was written\n");
    }
    for (const auto& path : shell.screenshots()) {
        std::printf("screenshot: %s\n", std::filesystem::absolute(path).string().c_str());
    }
    return rc;
}

}  // namespace zx::demo
