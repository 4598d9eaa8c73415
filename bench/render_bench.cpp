// Frame submission cost of the GL renderer against SDL's own 2D renderer (SDL_Renderer on its
// GLES2 back end), headless, for the same scene: N rotated, tinted sprites of one texture, sampled
// linearly by both.
//
// Each frame is timed from the first submission until the GPU has finished it (a one-pixel read
// back), so that both renderers are charged for their full work. The submission is also timed in
// the submitting thread's own CPU time, which other programs on a busy machine do not stretch.
// Every size runs several repetitions; the table at the end prints the median of each and their
// ratio.
//
// The software rasteriser does a draw's vertex and triangle work inside the draw call, on the
// submitting thread, so the submit figures hold its work too. To split it out, the bench runs the
// same submissions a second time in a child process whose GL driver draws nothing (Mesa's
// GALLIUM_NOOP=1: the GL calls, their checks and the buffer uploads still happen, the drawing does
// not) and prints, for both renderers, the whole submit, the part that is left with drawing made a
// no-op (the renderer's own work and GL's front end) and the difference (the rasteriser's share).
// A run of the same 2,000 sprites split into 200 draw calls gives the rasteriser's cost per call,
// next to its cost per quad.
//
// Then the scripted pilot flies a stage with drawing (--battle-stage N, default 0; --no-battle
// skips it) and the table names the heaviest frame of the battle: the one with the most quads, with
// its draw calls, and the most draw calls any battle frame took. --battle-batches lists that frame's
// batches (texture, blend, quads), to see what breaks them.
#include <GLES2/gl2.h>
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <climits>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "FreshGame.h"
#include "app/AppDelegate.h"
#include "common/Common.h"
#include "devtools/BattlePilot.h"
#include "engine/base/Log.h"
#include "engine/base/ReleasePool.h"
#include "engine/io/AssetFiles.h"
#include "engine/io/Settings.h"
#include "engine/scene/Director.h"
#include "engine/scene/HeadlessDriver.h"
#include "engine/platform/GlWindow.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteBatch.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Node.h"
#include "zarnex/UserData.h"
#include "zarnex/ZarnexGame.h"
#include "zarnex/battle/BattleWarnings.h"
#include "zarnex/gamestate/battle/GS_Game.h"
#include "zx_paths.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 640, kHeight = 960;
constexpr int kSpriteSize = 24;
constexpr int kRepetitions = 7;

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

// One repetition's means per frame.
struct Result {
    double submitMs = 0;  // until the renderer has handed everything to GL
    double frameMs = 0;   // until GL has finished drawing it
    int drawCalls = -1;
    double submitCpuMs = 0;  // the submitting thread's CPU time for the same
};

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}
std::map<int, std::vector<Result>> g_kite, g_sdl;
// The same 2,000 sprites in a given number of draw calls, by that number.
std::map<int, std::vector<Result>> g_kiteCalls;
constexpr int kCallsSprites = 2000;

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The median of each figure over the repetitions.
Result medianOf(const std::vector<Result>& reps) {
    std::vector<double> submit, frame, cpu;
    for (const Result& r : reps) submit.push_back(r.submitMs), frame.push_back(r.frameMs), cpu.push_back(r.submitCpuMs);
    return {median(submit), median(frame), reps.empty() ? -1 : reps.back().drawCalls, median(cpu)};
}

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
    k.window->makeCurrent();
    int n = static_cast<int>(state.range(0));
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
    double submitMs = 0, totalMs = 0, cpuMs = 0;
    long frames = 0;
    uint8_t px[4];
    for (auto _ : state) {
        auto t0 = Clock::now();
        double c0 = threadCpuMs();
        // Something moves every frame, as in a game.
        for (kite::Sprite* s : sprites) s->setRotation(s->getRotation() + 1);
        k.renderer->beginFrame({0, 0, 0, 255});
        root->visit(*k.renderer, kite::AffineTransform::identity());
        k.renderer->endFrame();
        submitMs += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        cpuMs += threadCpuMs() - c0;
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        totalMs += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        ++frames;
    }
    state.counters["draw_calls"] = k.renderer->stats().drawCalls;
    state.counters["quads"] = k.renderer->stats().quads;
    g_kite[n].push_back({frames ? submitMs / frames : 0, frames ? totalMs / frames : 0, k.renderer->stats().drawCalls,
                         frames ? cpuMs / frames : 0});
    kite::ReleasePool::pop();
}

// The same sprites, each drawing itself (no sprite batch), on two textures of the same picture
// that take turns every n / calls sprites: consecutive quads of one texture still merge, so the
// frame goes out in `calls` draw calls.
void BM_KiteSpritesInCalls(benchmark::State& state) {
    KiteSetup& k = kiteSetup();
    if (!k.ok) {
        state.SkipWithError("no GL context");
        return;
    }
    k.window->makeCurrent();
    const int n = kCallsSprites, calls = static_cast<int>(state.range(0));
    kite::ReleasePool::push();
    kite::Texture* textures[2] = {kite::Texture::createWithImage(spriteImage()),
                                  kite::Texture::createWithImage(spriteImage())};
    kite::Node* root = kite::Node::create();
    std::vector<kite::Sprite*> sprites;
    const std::vector<SpriteState> scene = makeScene(n);
    for (int i = 0; i < n; ++i) {
        const SpriteState& s = scene[i];
        kite::Sprite* sprite = kite::Sprite::createWithTexture(textures[i * calls / n % 2]);
        sprite->setPosition(s.x, s.y);
        sprite->setRotation(s.angle);
        sprite->setColor({s.r, s.g, s.b});
        root->addChild(sprite);
        sprites.push_back(sprite);
    }
    double cpuMs = 0;
    long frames = 0;
    uint8_t px[4];
    for (auto _ : state) {
        double c0 = threadCpuMs();
        for (kite::Sprite* s : sprites) s->setRotation(s->getRotation() + 1);
        k.renderer->beginFrame({0, 0, 0, 255});
        root->visit(*k.renderer, kite::AffineTransform::identity());
        k.renderer->endFrame();
        cpuMs += threadCpuMs() - c0;
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        ++frames;
    }
    state.counters["draw_calls"] = k.renderer->stats().drawCalls;
    g_kiteCalls[calls].push_back({0, 0, k.renderer->stats().drawCalls, frames ? cpuMs / frames : 0});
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
        std::fprintf(stderr, "render_bench: SDL_Renderer back end \"%s\"\n", info.name);
        kite::Image img = spriteImage();
        kite::premultiplyAlpha(img);
        s.texture =
            SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, kSpriteSize, kSpriteSize);
        SDL_UpdateTexture(s.texture, nullptr, img.pixels.data(), kSpriteSize * 4);
        // Our textures sample linearly; SDL's default is nearest, which would spare it the filtering.
        SDL_SetTextureScaleMode(s.texture, SDL_ScaleModeLinear);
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
    double submitMs = 0, totalMs = 0, cpuMs = 0;
    long frames = 0;
    uint32_t px;
    SDL_Rect one{0, 0, 1, 1};
    for (auto _ : state) {
        auto t0 = Clock::now();
        double c0 = threadCpuMs();
        SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
        SDL_RenderClear(s.renderer);
        for (SpriteState& sp : scene) {
            sp.angle += 1;
            SDL_SetTextureColorMod(s.texture, sp.r, sp.g, sp.b);
            SDL_FRect dst{sp.x - kSpriteSize / 2.0f, kHeight - sp.y - kSpriteSize / 2.0f, kSpriteSize, kSpriteSize};
            SDL_RenderCopyExF(s.renderer, s.texture, nullptr, &dst, -sp.angle, nullptr, SDL_FLIP_NONE);
        }
        SDL_RenderFlush(s.renderer);
        submitMs += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        cpuMs += threadCpuMs() - c0;
        SDL_RenderReadPixels(s.renderer, &one, SDL_PIXELFORMAT_ABGR8888, &px, 4);
        totalMs += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        ++frames;
    }
    g_sdl[n].push_back({frames ? submitMs / frames : 0, frames ? totalMs / frames : 0, -1, frames ? cpuMs / frames : 0});
}

// Interleaved by size so that both renderers meet the same machine load. 0 sprites is the cost of
// an empty frame (clear and read back).
BENCHMARK(BM_KiteSprites)->Arg(0)->Repetitions(kRepetitions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SdlRendererSprites)->Arg(0)->Repetitions(kRepetitions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KiteSprites)->Arg(500)->Repetitions(kRepetitions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SdlRendererSprites)->Arg(500)->Repetitions(kRepetitions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KiteSprites)->Arg(2000)->Repetitions(kRepetitions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SdlRendererSprites)->Arg(2000)->Repetitions(kRepetitions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KiteSprites)->Arg(10000)->Repetitions(kRepetitions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SdlRendererSprites)->Arg(10000)->Repetitions(kRepetitions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KiteSpritesInCalls)->Arg(1)->Repetitions(kRepetitions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KiteSpritesInCalls)->Arg(200)->Repetitions(kRepetitions)->Unit(benchmark::kMillisecond);

// --- the split: the same submissions with GL's drawing made a no-op ---------------------------------

// What the child run hands back, one line per figure: "<what> <sprites or calls> <submit> <cpu>".
void printForParent() {
    for (const auto& [n, reps] : g_kite) {
        Result r = medianOf(reps);
        std::printf("split kite %d %.6f %.6f\n", n, r.submitMs, r.submitCpuMs);
    }
    for (const auto& [n, reps] : g_sdl) {
        Result r = medianOf(reps);
        std::printf("split sdl %d %.6f %.6f\n", n, r.submitMs, r.submitCpuMs);
    }
    for (const auto& [calls, reps] : g_kiteCalls) std::printf("split calls %d 0 %.6f\n", calls, medianOf(reps).submitCpuMs);
    // Whether the driver really drew nothing: a cleared frame must not read back its colour.
    KiteSetup& k = kiteSetup();
    if (k.ok) {
        k.window->makeCurrent();
        k.renderer->beginFrame({10, 200, 30, 255});
        k.renderer->endFrame();
        uint8_t px[4] = {0, 0, 0, 0};
        glReadPixels(kWidth / 2, kHeight / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        std::printf("split drew %d\n", px[0] == 10 && px[1] == 200 && px[2] == 30 ? 1 : 0);
    }
}

struct Split {
    bool ran = false;
    bool drewNothing = false;
    std::map<int, Result> kite, sdl, calls;  // submitMs and submitCpuMs of each
};

// Runs this program again over the sprite benchmarks with GALLIUM_NOOP=1 and reads its figures.
Split runNoopChild() {
    Split split;
    char self[PATH_MAX] = {};
    ssize_t len = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (len <= 0) return split;
    std::string command = std::string("GALLIUM_NOOP=1 '") + self + "' --split-child --no-battle" +
                          " --benchmark_filter=Sprites --benchmark_min_time=0.2 2>/dev/null";
    FILE* child = ::popen(command.c_str(), "r");
    if (!child) return split;
    char line[256];
    while (std::fgets(line, sizeof line, child)) {
        char what[16] = {};
        int n = 0, drew = 1;
        double submit = 0, cpu = 0;
        if (std::sscanf(line, "split drew %d", &drew) == 1) {
            split.drewNothing = drew == 0;
        } else if (std::sscanf(line, "split %15s %d %lf %lf", what, &n, &submit, &cpu) == 4) {
            Result r{submit, 0, -1, cpu};
            std::string w = what;
            (w == "kite" ? split.kite : w == "sdl" ? split.sdl : split.calls)[n] = r;
        }
    }
    split.ran = ::pclose(child) == 0;
    return split;
}

void printSplit(const Split& split) {
    if (!split.ran || !split.drewNothing) {
        std::printf("\nno split: the run with GALLIUM_NOOP=1 %s\n",
                    split.ran ? "still drew (the driver ignores it)" : "failed");
        return;
    }
    auto ratio = [](double a, double b) { return a > 0 && b > 0 ? a / b : 0.0; };
    std::printf("\nthe split, thread CPU ms per submitted frame, medians: \"whole\" as above; \"own\" in a run with "
                "GL's drawing a no-op\n(GALLIUM_NOOP=1): the renderer's work plus GL's front end (calls, checks, "
                "uploads); \"raster\" = whole - own, the software\nrasteriser's vertex and triangle work done inside "
                "the draw calls\n");
    std::printf("%8s | %10s %10s %10s | %10s %10s %10s | %14s %14s %14s\n", "sprites", "kite whole", "kite own",
                "kite raster", "SDL whole", "SDL own", "SDL raster", "SDL/kite whole", "SDL whole/kown",
                "SDL own/kown");
    for (const auto& [n, own] : split.kite) {
        if (n == 0 || !g_kite.count(n) || !g_sdl.count(n) || !split.sdl.count(n)) continue;
        const double kw = medianOf(g_kite[n]).submitCpuMs, sw = medianOf(g_sdl[n]).submitCpuMs;
        const double ko = own.submitCpuMs, so = split.sdl.at(n).submitCpuMs;
        std::printf("%8d | %10.3f %10.3f %10.3f | %10.3f %10.3f %10.3f | %14.2f %14.2f %14.2f\n", n, kw, ko, kw - ko,
                    sw, so, sw - so, ratio(sw, kw), ratio(sw, ko), ratio(so, ko));
    }
    // The rasteriser's cost per quad (one call, 2,000 more quads up to 10,000) and per call (the same
    // 2,000 quads in 200 calls instead of 1), and SDL's per sprite.
    auto raster = [&](std::map<int, std::vector<Result>>& whole, const std::map<int, Result>& own, int key) {
        return whole.count(key) && own.count(key) ? medianOf(whole[key]).submitCpuMs - own.at(key).submitCpuMs : 0.0;
    };
    if (g_kite.count(2000) && g_kite.count(10000)) {
        const double perQuad = (raster(g_kite, split.kite, 10000) - raster(g_kite, split.kite, 2000)) / 8000 * 1e6;
        std::printf("rasteriser, kite: %.0f ns per quad (2,000 to 10,000 quads in one call)", perQuad);
    }
    if (g_kiteCalls.count(1) && g_kiteCalls.count(200)) {
        const double perCall = (raster(g_kiteCalls, split.calls, 200) - raster(g_kiteCalls, split.calls, 1)) / 199 * 1e3;
        std::printf("; %.1f us per extra call (2,000 quads in 200 calls against 1)", perCall);
    }
    if (g_sdl.count(10000)) {
        std::printf("; SDL: %.0f ns per sprite at 10,000", raster(g_sdl, split.sdl, 10000) / 10000 * 1e6);
    }
    std::printf("\n");
}

// --- the heaviest frame of a battle ----------------------------------------------------------------

// One run of quads of the same texture page, blend and clip, as the renderer batches them.
struct Batch {
    const kite::Texture* page = nullptr;
    kite::BlendFunc blend;
    bool clipped = false;
    kite::Rect clip;
    int quads = 0;
};

// Passes everything on to the GL renderer and notes the frame's batches.
class BatchRecorder : public kite::Renderer {
public:
    explicit BatchRecorder(kite::Renderer& to) : to_(to) {}
    void beginFrame(kite::Color4 clear) override {
        batches_.clear();
        clips_.clear();
        to_.beginFrame(clear);
    }
    void endFrame() override { to_.endFrame(); }
    void drawQuads(const kite::Texture* texture, const kite::Quad* quads, int count, kite::BlendFunc blend,
                   const kite::Node* source) override {
        if (count > 0) note(texture ? texture->page() : nullptr, blend, count);
        to_.drawQuads(texture, quads, count, blend, source);
    }
    void drawLine(kite::Vec2 from, kite::Vec2 to, kite::Color4 color, float width, const kite::Node* source) override {
        note(nullptr, kite::BlendFunc::premultiplied(), 1);
        to_.drawLine(from, to, color, width, source);
    }
    void pushScissor(const kite::Rect& r) override {
        clips_.push_back(r);
        to_.pushScissor(r);
    }
    void popScissor() override {
        if (!clips_.empty()) clips_.pop_back();
        to_.popScissor();
    }
    kite::FrameStats stats() const override { return to_.stats(); }
    const std::vector<Batch>& batches() const { return batches_; }

private:
    void note(const kite::Texture* page, kite::BlendFunc blend, int quads) {
        Batch b{page, blend, !clips_.empty(), clips_.empty() ? kite::Rect() : clips_.back(), quads};
        if (!batches_.empty()) {
            Batch& last = batches_.back();
            if (last.page == b.page && last.blend == b.blend && last.clipped == b.clipped &&
                (!b.clipped || last.clip == b.clip)) {
                last.quads += quads;
                return;
            }
        }
        batches_.push_back(b);
    }
    kite::Renderer& to_;
    std::vector<Batch> batches_;
    std::vector<kite::Rect> clips_;
};

struct BattleFigures {
    bool ran = false;
    long battleFrames = 0;
    kite::FrameStats heaviest;  // the battle frame with the most quads
    long heaviestFrame = -1;    // its number among the battle frames
    int mostDrawCalls = 0;      // over every battle frame
    long mostCallsFrame = -1;   // the first frame that took them
    int mostCallsQuads = 0;
    std::vector<std::string> batches;  // the heaviest frame's, when asked for
    std::vector<std::string> mostCallsBatches;  // and those of the frame with the most calls
    long handOverFrames = 0;  // frames of the hand-over to the next screen
    int handOverCalls = 0, handOverQuads = 0;  // the most calls of one of them, and its quads
};

std::string describe(const Batch& b) {
    std::string name = b.page ? kite::TextureCache::shared().keyOf(b.page) : "(flat colour)";
    if (name.empty()) name = b.page ? "(a texture of its own: text or a render target)" : name;
    char line[256];
    std::snprintf(line, sizeof line, "%5d quads  blend %04x/%04x%s  %s", b.quads, b.blend.src, b.blend.dst,
                  b.clipped ? "  clipped" : "", name.c_str());
    return line;
}

// Title to summary with the pilot, drawn by our renderer into the benchmark's offscreen window at the
// design size. Only frames of the battle scene count; while the battle hands over to the next screen
// (the hub built under the opening doors) the frames are the hand-over's, counted apart.
// A window smaller than the design (--battle-window) draws the same calls for less rasterising.
BattleFigures flyStage(int stage, long seed, bool listBatches, int windowWidth, int windowHeight) {
    BattleFigures f;
    KiteSetup own;
    if (windowWidth != kWidth || windowHeight != kHeight) {
        kiteSetup();  // the video subsystem comes up with the first window
        kite::WindowOptions o;
        o.width = windowWidth;
        o.height = windowHeight;
        o.headless = true;
        o.vsync = false;
        std::string error;
        own.window = kite::GlWindow::open(o, &error);
        if (own.window) {
            own.window->makeCurrent();
            own.renderer = kite::GlRenderer::create(windowWidth, windowHeight, {kWidth, kHeight});
        }
        own.ok = own.renderer != nullptr;
    }
    KiteSetup& k = own.window ? own : kiteSetup();
    if (!k.ok) return f;
    k.window->makeCurrent();
    kite::AssetFiles::shared().setRoot(std::getenv("ZX_ASSET_DIR") ? std::getenv("ZX_ASSET_DIR")
                                                                   : ZX_DEFAULT_ASSET_DIR);
    const auto folder = std::filesystem::temp_directory_path() / ("zx-render-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    kite::setLogQuiet(true);
    kite::Settings::shared().reload(folder.string());
    kite::ReleasePool::push();
    freshGame(seed);
    kite::Director& director = kite::Director::shared();
    {
        AppDelegate app;
        if (app.applicationDidFinishLaunching()) {
            k.renderer->setDesignSize(director.getDesignSize());
            BatchRecorder recorder(*k.renderer);
            director.setRenderer(listBatches ? static_cast<kite::Renderer*>(&recorder) : k.renderer.get());
            BattlePilot pilot;
            pilot.setStartStage(stage);
            kite::HeadlessDriver driver;
            for (long i = 0; i < 60L * 60 * 15 && !pilot.isDone(); ++i) {
                driver.step();
                k.window->present();
                ZarnexGame* game = ZarnexGame::getInstance();
                const bool inBattle = dynamic_cast<GS_Game*>(game->getGameState()) != nullptr;
                if (inBattle && game->isChanging()) {
                    const kite::FrameStats st = k.renderer->stats();
                    if (st.drawCalls > f.handOverCalls) f.handOverCalls = st.drawCalls, f.handOverQuads = st.quads;
                    ++f.handOverFrames;
                } else if (inBattle) {
                    kite::FrameStats st = k.renderer->stats();
                    if (st.quads > f.heaviest.quads) {
                        f.heaviest = st, f.heaviestFrame = f.battleFrames;
                        if (listBatches) {
                            f.batches.clear();
                            for (const Batch& b : recorder.batches()) f.batches.push_back(describe(b));
                        }
                    }
                    if (st.drawCalls > f.mostDrawCalls) {
                        f.mostDrawCalls = st.drawCalls, f.mostCallsFrame = f.battleFrames, f.mostCallsQuads = st.quads;
                        if (listBatches) {
                            f.mostCallsBatches.clear();
                            for (const Batch& b : recorder.batches()) f.mostCallsBatches.push_back(describe(b));
                        }
                    }
                    ++f.battleFrames;
                }
                pilot.afterFrame();
            }
            f.ran = pilot.isDone();
            director.setRenderer(nullptr);
        }
    }
    ZarnexGame::resetForTests();
    kite::Director::resetShared();
    kite::ReleasePool::pop();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Our own options first; the rest are the benchmark library's.
    std::vector<int> battleStages = {0};
    bool battle = true, listBatches = false, splitChild = false, split = true;
    int battleWidth = kWidth, battleHeight = kHeight;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--battle-stage") == 0 && i + 1 < argc) {
            // One stage, a list "0,6,12" or "all".
            battleStages.clear();
            std::string list = argv[++i];
            if (list == "all") {
                for (int st = 0; st < 15; ++st) battleStages.push_back(st);
            } else {
                for (size_t at = 0; at < list.size();) {
                    size_t comma = list.find(',', at);
                    if (comma == std::string::npos) comma = list.size();
                    battleStages.push_back(std::atoi(list.substr(at, comma - at).c_str()));
                    at = comma + 1;
                }
            }
        } else if (std::strcmp(argv[i], "--no-battle") == 0) {
            battle = false;
        } else if (std::strcmp(argv[i], "--battle-batches") == 0) {
            listBatches = true;
        } else if (std::strcmp(argv[i], "--battle-window") == 0 && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%dx%d", &battleWidth, &battleHeight) != 2 || battleWidth <= 0 ||
                battleHeight <= 0) {
                std::fprintf(stderr, "render_bench: --battle-window wants WIDTHxHEIGHT, e.g. 160x240\n");
                return 2;
            }
        } else if (std::strcmp(argv[i], "--split-child") == 0) {
            splitChild = true;  // internal: the run with GL's drawing a no-op
        } else if (std::strcmp(argv[i], "--no-split") == 0) {
            split = false;
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (splitChild) {
        // The parent reads only the figures: the library's own report goes to stderr.
        benchmark::ConsoleReporter quiet(benchmark::ConsoleReporter::OO_None);
        quiet.SetOutputStream(&std::cerr);
        quiet.SetErrorStream(&std::cerr);
        benchmark::RunSpecifiedBenchmarks(&quiet);
        printForParent();
        std::fflush(stdout);
        std::_Exit(0);
    }
    benchmark::RunSpecifiedBenchmarks();
    // Only when the sprite runs were asked for (they fill the maps).
    Split noop;
    if (split && !g_kite.empty()) noop = runNoopChild();
    std::vector<BattleFigures> fights;
    if (battle) {
        for (int stage : battleStages) fights.push_back(flyStage(stage, 7, listBatches, battleWidth, battleHeight));
    }
    auto ratio = [](double a, double b) { return a > 0 && b > 0 ? a / b : 0.0; };
    std::printf("\nms per frame, median of %d repetitions (submit = until handed to GL; frame = until GL "
                "finished drawing it)\n",
                kRepetitions);
    std::printf("%8s %10s | %11s %11s %11s | %11s %11s %11s | %13s %13s %13s\n", "sprites", "draw calls",
                "kite submit", "kite cpu", "kite frame", "SDL submit", "SDL cpu", "SDL frame", "submit SDL/kt",
                "cpu SDL/kt", "frame SDL/kt");
    for (const auto& [n, reps] : g_kite) {
        Result k = medianOf(reps);
        Result sdl = g_sdl.count(n) ? medianOf(g_sdl[n]) : Result{};
        std::printf("%8d %10d | %11.3f %11.3f %11.3f | %11.3f %11.3f %11.3f | %13.2f %13.2f %13.2f\n", n, k.drawCalls,
                    k.submitMs, k.submitCpuMs, k.frameMs, sdl.submitMs, sdl.submitCpuMs, sdl.frameMs,
                    ratio(sdl.submitMs, k.submitMs), ratio(sdl.submitCpuMs, k.submitCpuMs), ratio(sdl.frameMs, k.frameMs));
    }
    if (split && !g_kite.empty()) printSplit(noop);
    for (size_t i = 0; i < fights.size(); ++i) {
        const BattleFigures& fight = fights[i];
        const int battleStage = battleStages[i];
        if (fight.battleFrames == 0) {
            std::printf("\nstage %d: no battle frame was drawn\n", battleStage);
            continue;
        }
        const kite::FrameStats& h = fight.heaviest;
        std::printf("\nstage %d with drawing, %ld battle frames%s: the heaviest (frame %ld) drew %d quads and %d lines "
                    "in %d draw calls (%.1f per call); the most draw calls in one battle frame: %d (frame %ld, %d "
                    "quads)\n",
                    battleStage, fight.battleFrames, fight.ran ? "" : " (the pilot did not finish)", fight.heaviestFrame,
                    h.quads, h.lines, h.drawCalls, h.drawCalls ? double(h.quads + h.lines) / h.drawCalls : 0.0,
                    fight.mostDrawCalls, fight.mostCallsFrame, fight.mostCallsQuads);
        if (fight.handOverFrames > 0) {
            std::printf(" the hand-over to the next screen: %ld frames, the most draw calls %d (%d quads)\n",
                        fight.handOverFrames, fight.handOverCalls, fight.handOverQuads);
        }
        if (!fight.batches.empty()) std::printf(" the heaviest frame's batches:\n");
        for (const std::string& b : fight.batches) std::printf("  %s\n", b.c_str());
        if (!fight.mostCallsBatches.empty()) std::printf(" the batches of the frame with the most calls:\n");
        for (const std::string& b : fight.mostCallsBatches) std::printf("  %s\n", b.c_str());
    }
    benchmark::Shutdown();
    // The static window and renderer go down with the process; GL objects need no explicit teardown.
    std::fflush(stdout);
    std::_Exit(0);
}
