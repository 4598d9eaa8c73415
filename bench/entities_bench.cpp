// One battle frame's entity updates, no drawing: 30 enemy planes, 300 player bullets and 200, 1,000
// or 5,000 live enemy bullets, stepped in the battle's order with the battle's own hit rules and
// broad phase: enemies, player bullets (each tested by the rules against the enemy bullets that can
// be shot down and the enemies, through the grid), enemy bullets against the plane. A bullet that
// is spent or leaves its area goes back to its pool and is replaced by a new shot at the end of
// the frame, as fire goes on in a battle, so every frame has the same number of live bullets. Reported in nanoseconds per
// bullet-frame (all bullets counted; the enemies and the new shots included). Everything comes from
// the built content pack: the campaign tables and the battle art; without them the run says so.
//
// BM_EntityFramePhases runs the same frame one step at a time (every update of a list, then its
// hit tests; within the bench neither depends on the other's order) and reports each step's share
// in nanoseconds per bullet-frame: the updates alone ("update": enemies, player bullets and enemy
// bullets, with their area checks), each list's own update per bullet of that list, the hit tests,
// the grid and the new shots.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <vector>

#include "common/Common.h"
#include "engine/base/Geometry.h"
#include "engine/base/Log.h"
#include "engine/base/ReleasePool.h"
#include "engine/io/AssetFiles.h"
#include "zarnex/PlaneAttackPointDelegate.h"
#include "zarnex/battle/BattleRules.h"
#include "zarnex/battle/EnemyBullet.h"
#include "zarnex/battle/EnemyFireReceiver.h"
#include "zarnex/battle/EnemyPlane.h"
#include "zarnex/battle/HitGrid.h"
#include "zarnex/battle/PlaneTables.h"
#include "zarnex/battle/WeaponBullet.h"
#include "zarnex/battle/XPlane.h"
#include "zarnex/data/ZarnexData.h"
#include "zx_paths.h"

namespace {

constexpr int kEnemies = 30, kPlayerBullets = 300;
constexpr float kViewW = 640, kViewH = 960;

// New enemy fire and the plane's own shots are left out of the measured set (a battle would add
// them to its lists); the enemies' goes straight back to its pool.
struct Sink : EnemyFireReceiver, PlaneAttackPointDelegate {
    void addEnemyBullet(EnemyBullet* b) override { EnemyBullet::recycle(b); }
    kite::Vec2 getAimTarget() override { return {320, 150}; }
    void addWeaponBullet(WeaponBullet*) override {}
};

// The rules' consequences, counted: nobody is hurt, so the same enemies and plane stay for every
// frame; a player bullet that scores is spent as in the battle.
struct Host : zx::BattleRulesHost {
    long hits = 0;
    int hurtEnemy(EnemyPlane*, int) override { return ++hits, 0; }
    int hurtBoss(int) override { return 0; }
    int hurtPlane(int) override { return ++hits, 0; }
    void addHitSparks(int, float, float) override { ++hits; }
    void addHitBlast(int, float, float) override { ++hits; }
    void addExpl(Expl*) override {}
    void shootDownEnemyBullet(EnemyBullet* b) override { b->die(); }
};

// The thread's CPU time in each step of the frame, summed over the run (as the main figure, which
// counts CPU time: a loaded machine's waits stay out). Each lap costs one clock read, about a
// microsecond a frame in all.
enum class Phase { kEnemies, kGrid, kPlayerBullets, kHits, kEnemyBullets, kNewShots, kCount };
class PhaseClock {
public:
    void start() { last = now(); }
    void lap(Phase p) {
        const double t = now();
        total[int(p)] += t - last;
        last = t;
    }
    double ns(Phase p) const { return total[int(p)]; }

private:
    static double now() {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return double(ts.tv_sec) * 1e9 + double(ts.tv_nsec);
    }
    double last = 0;
    double total[int(Phase::kCount)] = {};
};

ZarnexData* registry() {
    static ZarnexData* data = [] {
        Common::setLowCpu(false);
        Common::applyWindowSize(640, 960);
        kite::AssetFiles::shared().setRoot(ZX_DEFAULT_ASSET_DIR);
        kite::setLogQuiet(true);
        ZarnexData* d = ZarnexData::sharedZarnexData();
        return d->load() ? d : nullptr;
    }();
    return data;
}

// Shots made in turn, the k-th always the same: every kind of the bullet table but the rage laser,
// fanned downwards over the view, every fourth one homing; the player's from the top power row of
// each of the five planes, flying up from the lower half.
struct Shots {
    zx::RefList<BulletData> enemyKinds;
    zx::RefList<WeaponBulletData> playerKinds;
    int enemyShots = 0, playerShots = 0;

    EnemyBullet* enemy() {
        const int i = enemyShots++;
        EnemyBullet* b = EnemyBullet::create(enemyKinds.at(i % enemyKinds.count()), 1, float(i * 37 % 640),
                                             float(300 + i * 53 % 660), 0, 0);
        if (!b) return nullptr;
        b->retain();
        b->setDir(-150 + i % 120);
        if (i % 4 == 0) b->setFollow(0.01f, 100, 100, 50, 50);
        return b;
    }
    WeaponBullet* player() {
        const int i = playerShots++;
        WeaponBullet* b = WeaponBullet::create(playerKinds.at(i % playerKinds.count()), 10, float(i * 29 % 640),
                                               float(i * 41 % 700), 0, false);
        if (!b) return nullptr;
        b->retain();
        b->setDir(60 + i % 60);
        return b;
    }
};

void entityFrame(benchmark::State& state, bool phased) {
    const int enemyBulletCount = static_cast<int>(state.range(0));
    PhaseClock clock;
    ZarnexData* data = registry();
    if (!data) {
        state.SkipWithError("the campaign tables could not be read: build the content pack (assets/data)");
        return;
    }
    kite::ReleasePool::push();
    Sink sink;
    Host host;
    Shots shots;
    for (BulletData* record : data->getBulletDatas())
        if (record && record->getshootType() != 20) shots.enemyKinds.push_back(record);
    PlaneTables tables = PlaneTables::fromRegistry(*data);
    for (int plane = 0; plane < 5; ++plane) {
        if (PlaneData* row = tables.planeRow(plane, 5)) {
            for (WeaponBulletData* w : tables.weaponsFor(row->getweaponIDs(), "bench"))
                if (w->getshootType() != 12) shots.playerKinds.push_back(w);  // beams follow a shooter
        }
    }

    std::vector<EnemyBullet*> enemyBullets;
    std::vector<WeaponBullet*> playerBullets;
    if (!shots.enemyKinds.empty() && !shots.playerKinds.empty()) {
        for (int i = 0; i < enemyBulletCount; ++i)
            if (EnemyBullet* b = shots.enemy()) enemyBullets.push_back(b);
        for (int i = 0; i < kPlayerBullets; ++i)
            if (WeaponBullet* b = shots.player()) playerBullets.push_back(b);
    }

    // Enemies: the fighters of the enemy table, hovering and firing at the plane.
    std::vector<EnemyPlane*> enemies;
    zx::RefList<TrackData> hover;
    hover.push_back(data->getTrackDatas().at(11));
    for (int i = 0, k = 0; static_cast<int>(enemies.size()) < kEnemies && k < 10 * kEnemies; ++k) {
        EnemyData* record = data->getEnemyDatas().at(k % 10);
        if (!record) continue;
        kite::Vec2 start{float(40 + (i * 83) % 560), float(700 + (i * 31) % 200)};
        EnemyPlane* p = EnemyPlane::createOnTrack(record, data->getBulletDatas(), hover, {0.006f}, {-1.0f}, &start);
        if (!p) continue;
        p->retain();
        p->setId(i);
        p->setFireReceiver(&sink);
        enemies.push_back(p);
        ++i;
    }
    XPlane* plane = XPlane::create(&sink, 0, 0, false, tables);
    if (plane) {
        plane->retain();
        plane->initPos({320, 150});
    }

    if (static_cast<int>(enemyBullets.size()) < enemyBulletCount ||
        static_cast<int>(playerBullets.size()) < kPlayerBullets || static_cast<int>(enemies.size()) < kEnemies ||
        !plane) {
        state.SkipWithError("the battle art is missing: build the content pack (assets/bullet, assets/enemy)");
    } else {
        zx::HitGrid grid;
        zx::BattleTargets targets;
        targets.plane = plane;
        targets.grid = &grid;
        for (auto _ : state) {
            clock.start();
            for (EnemyPlane* e : enemies) e->cycle();
            clock.lap(Phase::kEnemies);
            targets.enemies = enemies;
            targets.enemyBullets = enemyBullets;
            grid.build(zx::battleGridArea(kViewW, kViewH), enemies, enemyBullets);
            clock.lap(Phase::kGrid);
            if (!phased) {
                for (WeaponBullet* b : playerBullets) {
                    b->cycle();
                    if (!b->isInView(-80, -10, kViewW + 160, kViewH + 10)) b->die();
                    zx::hitByWeaponBullet(host, targets, b);
                }
                grid.clear();
                for (EnemyBullet* b : enemyBullets) {
                    zx::hitPlaneByEnemyBullet(host, targets, b);
                    b->cycle();
                    if (!b->isDead() && !b->isInView(-80, 0, kViewW + 160, kViewH)) b->die();
                }
            } else {
                for (WeaponBullet* b : playerBullets) {
                    b->cycle();
                    if (!b->isInView(-80, -10, kViewW + 160, kViewH + 10)) b->die();
                }
                clock.lap(Phase::kPlayerBullets);
                for (WeaponBullet* b : playerBullets) zx::hitByWeaponBullet(host, targets, b);
                grid.clear();
                for (EnemyBullet* b : enemyBullets) zx::hitPlaneByEnemyBullet(host, targets, b);
                clock.lap(Phase::kHits);
                for (EnemyBullet* b : enemyBullets) {
                    b->cycle();
                    if (!b->isDead() && !b->isInView(-80, 0, kViewW + 160, kViewH)) b->die();
                }
                clock.lap(Phase::kEnemyBullets);
            }
            // Fire goes on: the spent bullets go back to their pools, as the battle's do, and their
            // places are taken by new shots.
            for (WeaponBullet*& b : playerBullets) {
                if (!b->isDead()) continue;
                WeaponBullet::recycle(b);
                b->release();
                b = shots.player();
            }
            for (EnemyBullet*& b : enemyBullets) {
                if (!b->isDead()) continue;
                EnemyBullet::recycle(b);
                b->release();
                b = shots.enemy();
            }
            if (std::count(playerBullets.begin(), playerBullets.end(), nullptr) ||
                std::count(enemyBullets.begin(), enemyBullets.end(), nullptr)) {
                state.SkipWithError("a new shot could not be made");
                break;
            }
            kite::ReleasePool::drainCurrent();
            clock.lap(Phase::kNewShots);
            benchmark::DoNotOptimize(host.hits);
            benchmark::ClobberMemory();
        }
        state.counters["new shots/frame"] =
            benchmark::Counter(double(shots.enemyShots + shots.playerShots - enemyBulletCount - kPlayerBullets),
                               benchmark::Counter::kAvgIterations);
    }
    // Inverted rate of bullets / 1e9 per iteration: nanoseconds per bullet-frame (the table prints
    // the unit of an inverted rate, "s"; the number is in nanoseconds). The enemies are included.
    const double bullets = double(enemyBulletCount + kPlayerBullets);
    state.counters["ns/bullet-frame"] =
        benchmark::Counter(bullets / 1e9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    if (phased && state.iterations() > 0) {
        const double frames = double(state.iterations());
        auto per = [&](double ns, double count) { return ns / frames / count; };
        const double enemiesNs = clock.ns(Phase::kEnemies), playerNs = clock.ns(Phase::kPlayerBullets),
                     enemyBulletNs = clock.ns(Phase::kEnemyBullets);
        state.counters["update"] = per(enemiesNs + playerNs + enemyBulletNs, bullets);
        state.counters["player bullet update"] = per(playerNs, kPlayerBullets);
        state.counters["enemy bullet update"] = per(enemyBulletNs, enemyBulletCount);
        state.counters["enemies"] = per(enemiesNs, bullets);
        state.counters["hits"] = per(clock.ns(Phase::kHits), bullets);
        state.counters["grid"] = per(clock.ns(Phase::kGrid), bullets);
        state.counters["new shots"] = per(clock.ns(Phase::kNewShots), bullets);
    }
    for (EnemyBullet* b : enemyBullets)
        if (b) b->release();
    for (WeaponBullet* b : playerBullets)
        if (b) b->release();
    EnemyBullet::purgePool();
    WeaponBullet::purgePool();
    for (EnemyPlane* p : enemies) p->release();
    if (plane) plane->release();
    kite::ReleasePool::pop();
}

void BM_EntityFrame(benchmark::State& state) {
    entityFrame(state, false);
}

void BM_EntityFramePhases(benchmark::State& state) {
    entityFrame(state, true);
}

BENCHMARK(BM_EntityFrame)->Arg(200)->Arg(1000)->Arg(5000)->ArgName("enemyBullets");
BENCHMARK(BM_EntityFramePhases)->Arg(200)->Arg(1000)->Arg(5000)->ArgName("enemyBullets");

}  // namespace

BENCHMARK_MAIN();
