// One frame of player bullet updates (cycle(): damage clock, animation, motion) for 200, 300, 1,000
// and 5,000 live bullets of each motion kind, reported in nanoseconds per bullet-frame. The bullets
// use the content pack's gun shot animation from the built assets; without them they fly without
// pictures (and the numbers leave the animation cost out; the run says so).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "animation/AnimationElement.h"
#include "common/Common.h"
#include "engine/base/ReleasePool.h"
#include "engine/io/AssetFiles.h"
#include "zarnex/battle/WeaponBullet.h"
#include "zarnex/data/WeaponBulletData.h"
#include "zx_paths.h"

namespace {

enum Kind { kStraight, kAccelerating, kHoming, kCurve, kLaunch };

WeaponBulletData* record(Kind kind) {
    WeaponBulletData* d = WeaponBulletData::create();
    d->retain();
    d->setbulletID(1);
    d->setanimName("pbullet0");
    d->setimages({"pbullet0"});
    d->setspeed(12);
    d->setaccelDelay(kind == kAccelerating ? 5 : -1);
    d->setaccel(0.2f);
    d->setaccelFrames(-1);
    d->setdamageInterval(-1);
    d->setoffsets({{0, 0}});
    d->setattack(10);
    d->sethitBlastType(-1);
    return d;
}

void setUp(WeaponBullet* b, Kind kind, int i) {
    switch (kind) {
        case kHoming:
            b->setDir(60 + i % 60);
            b->setFollow(0.02f);
            b->setFollowEnd(1, 320, 900);
            break;
        case kCurve:
            b->setBezier(0, 0, 100, 200, -100, 400, 0, 600, 0.01f);
            break;
        case kLaunch:
            b->setStandby(300, 80, 40);
            break;
        default:
            b->setDir(45 + i % 90);
            break;
    }
}

void BM_PlayerBulletFrame(benchmark::State& state) {
    static bool once = [] {
        Common::applyWindowSize(640, 960);
        kite::AssetFiles::shared().setRoot(ZX_DEFAULT_ASSET_DIR);
        return true;
    }();
    (void)once;
    const Kind kind = static_cast<Kind>(state.range(0));
    const int count = static_cast<int>(state.range(1));
    kite::ReleasePool::push();
    WeaponBulletData* data = record(kind);
    std::vector<WeaponBullet*> bullets;
    for (int i = 0; i < count; ++i) {
        WeaponBullet* b =
            WeaponBullet::create(data, 10, static_cast<float>(i % 640), static_cast<float>(i % 960), i, i % 2 == 1);
        b->retain();
        setUp(b, kind, i);
        bullets.push_back(b);
    }
    if (!bullets.empty() && !bullets[0]->getBodyElement()) {
        state.SetLabel("no pictures: build the content pack (assets/bullet/pbullet0.am) for full numbers");
    }
    for (auto _ : state) {
        for (WeaponBullet* b : bullets) b->cycle();
        benchmark::ClobberMemory();
    }
    // Inverted rate of count / 1e9 per iteration: nanoseconds per bullet-frame (the table prints the
    // unit of an inverted rate, "s"; the number is in nanoseconds).
    state.counters["ns/bullet-frame"] =
        benchmark::Counter(count / 1e9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    for (WeaponBullet* b : bullets) b->release();
    data->release();
    kite::ReleasePool::pop();
}

void kinds(benchmark::internal::Benchmark* b) {
    for (int kind : {kStraight, kAccelerating, kHoming, kCurve, kLaunch}) {
        for (int n : {200, 300, 1000, 5000}) b->Args({kind, n});
    }
    b->ArgNames({"kind", "bullets"});
}

BENCHMARK(BM_PlayerBulletFrame)->Apply(kinds);

}  // namespace

BENCHMARK_MAIN();
