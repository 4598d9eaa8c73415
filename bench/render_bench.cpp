// Frame submission cost of the GL renderer against SDL's own 2D renderer (SDL_Renderer on its
// GLES2 back end), headless, for the same scene: N rotated, tinted sprites of one texture.
//
// Each frame is timed from the first submission until the GPU has finished it (a one-pixel read
// back), so that both renderers are charged for their full work. The table at the end prints both
// and their ratio.
#include <GLES2/gl2.h>
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

#include "engine/base/ReleasePool.h"
#include "engine/platform/GlWindow.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteBatch.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 640, kHeight = 960;
// spriteImage() depends on this value: its disc is centred on 12, half the size, and its colour
// ramps reach 23 * 10 = 230, within a byte.
constexpr int kSpriteSize = 24;

struct SpriteState {
    float x, y, angle;
    uint8_t r, g, b, a;
};

// The seed is fixed, so both renderers get the same sprites for a given n, and a smaller scene is
// the beginning of a larger one.
std::vector<SpriteState> makeScene(int n) {
    std::vector<SpriteState> out(n);
    unsigned seed = 12345;
    auto rnd = [&seed] {
        seed = seed * 1103515245u + 12345u;
        // Shifts bind tighter than &, so this takes bits 8 to 23. The lowest bits of such a
        // generator repeat after short periods and are dropped. The result runs from 0 to 1
        // inclusive.
        return (seed >> 8 & 0xFFFF) / 65535.0f;
    };
    for (auto& s : out) {
        // Braces evaluate their items from left to right, so the order of the random draws, and
        // with it the scene, does not depend on the compiler.
        s = {rnd() * kWidth,
             rnd() * kHeight,
             rnd() * 360,
             static_cast<uint8_t>(128 + rnd() * 127),
             static_cast<uint8_t>(128 + rnd() * 127),
             255,
             255};
    }
    return out;
}

kite::Image spriteImage() {
    kite::Image img;
    img.width = img.height = kSpriteSize;
    img.pixels.assign(kSpriteSize * kSpriteSize * 4, 0);
    for (int y = 0; y < kSpriteSize; ++y) {
        for (int x = 0; x < kSpriteSize; ++x) {
            uint8_t* p = &img.pixels[(y * kSpriteSize + x) * 4];
            // A radius just under 11 leaves a clear border: on the middle row x = 2 is inside (100
            // < 120) and x = 1 is not (121). Colour is written outside the disc too, so the alpha
            // is straight, not premultiplied.
            bool inside = (x - 12) * (x - 12) + (y - 12) * (y - 12) < 120;
            p[0] = 255, p[1] = static_cast<uint8_t>(x * 10), p[2] = static_cast<uint8_t>(y * 10);
            p[3] = inside ? 255 : 0;
        }
    }
    return img;
}

struct Result {
    double submitMs = 0;  // until the renderer has handed everything to GL
    double frameMs = 0;   // until GL has finished drawing it
    int drawCalls = -1;
};
// Keyed by sprite count, which is how main() pairs the two renderers. The benchmark library may
// call a function several times while it settles on an iteration count; each call overwrites the
// entry, so the last one is reported.
std::map<int, Result> g_kite, g_sdl;

// --- our renderer -------------------------------------------------------------------------------

struct KiteSetup {
    std::unique_ptr<kite::GlWindow> window;
    std::unique_ptr<kite::GlRenderer> renderer;
    bool ok = false;
};

KiteSetup& kiteSetup() {
    // Runs on the first call and keeps its outcome, so after a failure the later benchmarks skip
    // instead of trying to open a window again.
    static KiteSetup setup = [] {
        KiteSetup s;
        kite::WindowOptions o;
        o.width = kWidth;
        o.height = kHeight;
        o.headless = true;
        o.vsync = false;
        std::string error;
        s.window = kite::GlWindow::open(o, &error);
        if (!s.window) {
            std::fprintf(stderr, "render_bench: no GL ES 2 context: %s\n", error.c_str());
            return s;
        }
        s.renderer = kite::GlRenderer::create(kWidth, kHeight, {kWidth, kHeight});
        s.ok = s.renderer != nullptr;
        return s;
    }();
    return setup;
}

void BM_KiteSprites(benchmark::State& state) {
    KiteSetup& k = kiteSetup();
    if (!k.ok) {
        state.SkipWithError("no GL context");
        return;
    }
    // The benchmarks alternate, and SDL's renderer has a GL context of its own that may be current
    // from the previous run. Without this call the GL work below could land in that one.
    k.window->makeCurrent();
    int n = static_cast<int>(state.range(0));
    // Collects the autoreleased objects made below. The matching pop() comes after the last use of
    // the sprites and keeps one run's nodes from piling up under the next.
    kite::ReleasePool::push();
    kite::Texture* texture = kite::Texture::createWithImage(spriteImage());
    kite::Node* root = kite::Node::create();
    kite::SpriteBatch* batch = kite::SpriteBatch::createWithTexture(texture, n);
    root->addChild(batch);
    std::vector<kite::Sprite*> sprites;
    for (const SpriteState& s : makeScene(n)) {
        kite::Sprite* sprite = kite::Sprite::createWithTexture(texture);
        sprite->setPosition(s.x, s.y);
        sprite->setRotation(s.angle);
        sprite->setColor({s.r, s.g, s.b});
        batch->addChild(sprite);
        sprites.push_back(sprite);
    }
    double submitMs = 0, totalMs = 0;
    long frames = 0;
    uint8_t px[4];
    for (auto _ : state) {
        auto t0 = Clock::now();
        // Something moves every frame, as in a game.
        for (kite::Sprite* s : sprites) s->setRotation(s->getRotation() + 1);
        k.renderer->beginFrame({0, 0, 0, 255});
        root->visit(*k.renderer, kite::AffineTransform::identity());
        k.renderer->endFrame();
        // Read before glReadPixels, so this sum leaves out the wait for the GPU. The second sum
        // starts from the same t0 and includes it.
        submitMs += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        totalMs += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        ++frames;
    }
    state.counters["draw_calls"] = k.renderer->stats().drawCalls;
    state.counters["quads"] = k.renderer->stats().quads;
    g_kite[n] = {frames ? submitMs / frames : 0, frames ? totalMs / frames : 0, k.renderer->stats().drawCalls};
    kite::ReleasePool::pop();
}

// --- SDL_Renderer (GLES2 back end) ---------------------------------------------------------------

struct SdlSetup {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    bool ok = false;
};

SdlSetup& sdlSetup() {
    static SdlSetup setup = [] {
        SdlSetup s;
        kiteSetup();  // the video subsystem comes up with the first window
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
        // Naming a render driver makes SDL 2 turn batching off by default, so it is asked for
        // explicitly. Both hints have to be set before SDL_CreateRenderer(), which reads them.
        SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
        s.window = SDL_CreateWindow("sdl", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!s.window) return s;
        s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_ACCELERATED);
        if (!s.renderer) {
            std::fprintf(stderr, "render_bench: SDL_Renderer (opengles2): %s\n", SDL_GetError());
            return s;
        }
        SDL_RendererInfo info;
        SDL_GetRendererInfo(s.renderer, &info);
        // The driver hint is a request that SDL may not meet, so the back end really in use is
        // printed with the results.
        std::fprintf(stderr, "render_bench: SDL_Renderer back end \"%s\"\n", info.name);
        kite::Image img = spriteImage();
        kite::premultiplyAlpha(img);
        s.texture =
            SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, kSpriteSize, kSpriteSize);
        // The pitch is the bytes in one row, 24 * 4 = 96. On a little-endian machine ABGR8888
        // means R, G, B, A in memory, the order spriteImage() writes.
        SDL_UpdateTexture(s.texture, nullptr, img.pixels.data(), kSpriteSize * 4);
        // Premultiplied, like ours.
        SDL_SetTextureBlendMode(
            s.texture, SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                                  SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                                  SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD));
        s.ok = true;
        return s;
    }();
    return setup;
}

void BM_SdlRendererSprites(benchmark::State& state) {
    SdlSetup& s = sdlSetup();
    if (!s.ok) {
        state.SkipWithError("no SDL_Renderer on GLES2");
        return;
    }
    int n = static_cast<int>(state.range(0));
    std::vector<SpriteState> scene = makeScene(n);
    double submitMs = 0, totalMs = 0;
    long frames = 0;
    uint32_t px;
    SDL_Rect one{0, 0, 1, 1};
    for (auto _ : state) {
        auto t0 = Clock::now();
        SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
        SDL_RenderClear(s.renderer);
        for (SpriteState& sp : scene) {
            sp.angle += 1;
            SDL_SetTextureColorMod(s.texture, sp.r, sp.g, sp.b);
            // The scene gives a sprite's centre with y upwards; SDL wants the top left corner with
            // y downwards. A centre of (100, 100) becomes x = 100 - 12 = 88 and y = 960 - 100 - 12
            // = 848.
            SDL_FRect dst{sp.x - kSpriteSize / 2.0f, kHeight - sp.y - kSpriteSize / 2.0f, kSpriteSize, kSpriteSize};
            // Turning the y axis over reverses the sense of rotation, hence the minus sign. The
            // null centre rotates about the middle of dst.
            SDL_RenderCopyExF(s.renderer, s.texture, nullptr, &dst, -sp.angle, nullptr, SDL_FLIP_NONE);
        }
        // With batching on, the copies above are merely queued. Without the flush the submit time
        // would miss the work of handing them to GL.
        SDL_RenderFlush(s.renderer);
        submitMs += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        SDL_RenderReadPixels(s.renderer, &one, SDL_PIXELFORMAT_ABGR8888, &px, 4);
        totalMs += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        ++frames;
    }
    g_sdl[n] = {frames ? submitMs / frames : 0, frames ? totalMs / frames : 0, -1};
}

// Interleaved by size so that both renderers meet the same machine load. 0 sprites is the cost of
// an empty frame (clear and read back).
BENCHMARK(BM_KiteSprites)->Arg(0)->Unit(benchmark::kMillisecond);
// Benchmarks run in the order they are registered here. A size needs a line for both renderers, or
// its SDL columns print as zero or its row is absent.
BENCHMARK(BM_SdlRendererSprites)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KiteSprites)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SdlRendererSprites)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KiteSprites)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SdlRendererSprites)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KiteSprites)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SdlRendererSprites)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The final 0 leaves a driver already chosen in the environment in force. This has to precede
    // the first window, which starts SDL's video.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    // Called with SDL's time first, so 6 ms against 2 ms prints 3.00 and values above 1 mean SDL
    // took longer. A time of zero, as after a skipped run, gives 0 instead of a division by zero.
    auto ratio = [](double a, double b) { return a > 0 && b > 0 ? a / b : 0.0; };
    std::printf("\nms per frame (submit = until handed to GL; frame = until GL finished drawing it)\n");
    std::printf("%8s %10s | %11s %11s | %11s %11s | %13s %13s\n", "sprites", "draw calls", "kite submit", "kite frame",
                "SDL submit", "SDL frame", "submit SDL/kt", "frame SDL/kt");
    for (const auto& [n, k] : g_kite) {
        // A size filtered out or skipped on the SDL side falls back to an empty Result. Testing
        // with count() first keeps operator[] from inserting an entry.
        Result sdl = g_sdl.count(n) ? g_sdl[n] : Result{};
        std::printf("%8d %10d | %11.3f %11.3f | %11.3f %11.3f | %13.2f %13.2f\n", n, k.drawCalls, k.submitMs, k.frameMs,
                    sdl.submitMs, sdl.frameMs, ratio(sdl.submitMs, k.submitMs), ratio(sdl.frameMs, k.frameMs));
    }
    benchmark::Shutdown();
    // The static window and renderer go down with the process; GL objects need no explicit teardown.
    std::fflush(stdout);
    // Ends the process without running static destructors or exit handlers. It need not write out
    // buffered output either, which is why stdout is flushed just before.
    std::_Exit(0);
}
