// One frame of enemy updates: 200, 1,000 and 5,000 live enemy bullets (straight, accelerating,
// homing) with 30 firing enemy planes, reported in nanoseconds per bullet-frame. The bullets and
// planes use the content pack's "ebullet0" and "enemy0" animations from the built assets; without
// them nothing can be made and the run says so.
#include <benchmark/benchmark.h>

#include <vector>

#include "common/Common.h"
#include "engine/base/ReleasePool.h"
#include "engine/io/AssetFiles.h"
#include "zarnex/battle/EnemyBullet.h"
#include "zarnex/battle/EnemyFireReceiver.h"
#include "zarnex/battle/EnemyPlane.h"
#include "zarnex/data/BulletData.h"
#include "zarnex/data/EnemyData.h"
#include "zarnex/data/TrackData.h"
#include "zx_paths.h"

namespace {

enum Kind { kStraight, kAccelerating, kHoming };

// Keeps new bullets out of the measured set (a battle would add them to its list) and hands them
// straight back to their pool, as the battle does with the spent ones.
struct Sink : EnemyFireReceiver {
    void addEnemyBullet(EnemyBullet* bullet) override { EnemyBullet::recycle(bullet); }
    kite::Vec2 getAimTarget() override { return {320, 100}; }
};

BulletData* record(Kind kind) {
    BulletData* d = BulletData::create();
    d->retain();
    d->setanimName("ebullet0");
    d->setimages({"ebullet0"});
    d->setshootType(2);
    d->setparams({5, 240, 300});
    d->setspeed(3);
    d->setaccelDelay(kind == kAccelerating ? 10 : -1);
    d->setaccel(0.05f);
    d->setaccelFrames(-1);
    d->setscale(1);
    d->sethp(-1);
    d->setbRotate(true);
    d->setoffsets({{0, 0}});
    d->sethitBlastType(-1);
    return d;
}

void BM_EnemyFrame(benchmark::State& state) {
    static bool once = [] {
        Common::setLowCpu(false);
        Common::applyWindowSize(640, 960);
        kite::AssetFiles::shared().setRoot(ZX_DEFAULT_ASSET_DIR);
        return true;
    }();
    (void)once;
    const Kind kind = static_cast<Kind>(state.range(0));
    const int count = static_cast<int>(state.range(1));
    kite::ReleasePool::push();
    Sink sink;
    BulletData* data = record(kind);
    zx::RefList<BulletData> table;
    table.push_back(data);

    std::vector<EnemyBullet*> bullets;
    for (int i = 0; i < count; ++i) {
        EnemyBullet* b = EnemyBullet::create(data, 1, static_cast<float>(i % 640), static_cast<float>(i % 960), 0, i);
        if (!b) break;
        b->retain();
        b->setDir(-150 + i % 120);
        if (kind == kHoming) b->setFollow(0.01f, 100, 100, 50, 50);
        bullets.push_back(b);
    }
    EnemyData* enemy = EnemyData::create();
    enemy->retain();
    enemy->setanimName("enemy0");
    enemy->setimages({"enemy0"});
    enemy->sethp(100);
    enemy->setscale(1);
    enemy->setbPauseCountNormal(true);
    enemy->setbPauseCountAttack(true);
    enemy->setshootPause(0.5f);
    enemy->setshootLoop(-1);
    enemy->setattackPoints("0,-20;0,0,3,0.1");
    enemy->buildAttackPoints();
    enemy->setspecialType(-1);
    TrackData* track = TrackData::create();
    track->retain();
    track->setpoints({{0, 1000}, {200, 700}, {400, 400}, {640, 100}});
    std::vector<EnemyPlane*> planes;
    for (int i = 0; i < 30; ++i) {
        zx::RefList<TrackData> steps;
        steps.push_back(track);
        EnemyPlane* p = EnemyPlane::createOnTrack(enemy, table, steps, {0.001f}, {-1.0f});
        if (!p) break;
        p->retain();
        p->setFireReceiver(&sink);
        planes.push_back(p);
    }
    if (static_cast<int>(bullets.size()) < count || planes.size() < 30) {
        state.SkipWithError("no pictures: build the content pack (assets/bullet/ebullet0.am, assets/enemy/enemy0.am)");
    } else {
        for (auto _ : state) {
            for (EnemyPlane* p : planes) p->cycle();
            for (EnemyBullet* b : bullets) b->cycle();
            // The end of a frame, as the director's: the new fire's last references go.
            kite::ReleasePool::drainCurrent();
            benchmark::ClobberMemory();
        }
    }
    // Inverted rate of count / 1e9 per iteration: nanoseconds per bullet-frame (the table prints the
    // unit of an inverted rate, "s"; the number is in nanoseconds). The 30 planes are included.
    state.counters["ns/bullet-frame"] =
        benchmark::Counter(count / 1e9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    for (EnemyBullet* b : bullets) b->release();
    for (EnemyPlane* p : planes) p->release();
    EnemyBullet::purgePool();
    track->release();
    enemy->release();
    data->release();
    kite::ReleasePool::pop();
}

void kinds(benchmark::internal::Benchmark* b) {
    for (int kind : {kStraight, kAccelerating, kHoming}) {
        for (int n : {200, 1000, 5000}) b->Args({kind, n});
    }
    b->ArgNames({"kind", "bullets"});
}

BENCHMARK(BM_EnemyFrame)->Apply(kinds);

}  // namespace

BENCHMARK_MAIN();
