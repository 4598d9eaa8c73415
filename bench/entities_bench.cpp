// One battle frame's entity updates, no drawing: 30 enemy planes, 300 player bullets and 200, 1,000
// or 5,000 live enemy bullets, stepped in the battle's order (enemies, player bullets with their
// hit test against every enemy, enemy bullets with their test against the plane). Reported in
// nanoseconds per bullet-frame (all bullets counted). Everything comes from the built content pack:
// the campaign tables and the battle art; without them the run says so.
#include <benchmark/benchmark.h>

#include <vector>

#include "common/Common.h"
#include "engine/base/Geometry.h"
#include "engine/base/Log.h"
#include "engine/base/ReleasePool.h"
#include "engine/io/AssetFiles.h"
#include "zarnex/battle/EnemyBullet.h"
#include "zarnex/battle/EnemyFireReceiver.h"
#include "zarnex/battle/EnemyPlane.h"
#include "zarnex/battle/PlaneTables.h"
#include "zarnex/battle/WeaponBullet.h"
#include "zarnex/data/ZarnexData.h"
#include "zx_paths.h"

namespace {

constexpr int kEnemies = 30, kPlayerBullets = 300;

// New enemy fire is left out of the measured set; a battle would add it to its list.
struct Sink : EnemyFireReceiver {
    void addEnemyBullet(EnemyBullet*) override {}
    kite::Vec2 getAimTarget() override { return {320, 150}; }
};

kite::Rect at(const kite::Rect& r, float x, float y) {
    return {r.origin.x + x, r.origin.y + y, r.size.width, r.size.height};
}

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

void BM_EntityFrame(benchmark::State& state) {
    const int enemyBulletCount = static_cast<int>(state.range(0));
    ZarnexData* data = registry();
    if (!data) {
        state.SkipWithError("the campaign tables could not be read: build the content pack (assets/data)");
        return;
    }
    kite::ReleasePool::push();
    Sink sink;

    // Enemy bullets: every kind of the bullet table in turn but the rage laser, fanned downwards,
    // every fourth one homing.
    std::vector<EnemyBullet*> enemyBullets;
    const auto& bulletTable = data->getBulletDatas();
    for (int i = 0, k = 0; static_cast<int>(enemyBullets.size()) < enemyBulletCount && k < 4 * enemyBulletCount; ++k) {
        BulletData* record = bulletTable.at(k % bulletTable.count());
        if (!record || record->getshootType() == 20) continue;
        EnemyBullet* b = EnemyBullet::create(record, 1, float(i * 37 % 640), float(300 + i * 53 % 660), 0, 0);
        if (!b) break;
        b->retain();
        b->setDir(-150 + i % 120);
        if (i % 4 == 0) b->setFollow(0.01f, 100, 100, 50, 50);
        enemyBullets.push_back(b);
        ++i;
    }

    // Player bullets: the top power row of each of the five planes, flying up.
    std::vector<WeaponBullet*> playerBullets;
    PlaneTables tables = PlaneTables::fromRegistry(*data);
    zx::RefList<WeaponBulletData> weapons;
    for (int plane = 0; plane < 5; ++plane) {
        if (PlaneData* row = tables.planeRow(plane, 5)) {
            for (WeaponBulletData* w : tables.weaponsFor(row->getweaponIDs(), "bench"))
                if (w->getshootType() != 12) weapons.push_back(w);  // beams follow a shooter
        }
    }
    for (int i = 0; !weapons.empty() && i < kPlayerBullets; ++i) {
        WeaponBullet* b = WeaponBullet::create(weapons.at(i % weapons.count()), 10, float(i * 29 % 640),
                                               float(i * 41 % 700), 0, false);
        if (!b) break;
        b->retain();
        b->setDir(60 + i % 60);
        playerBullets.push_back(b);
    }

    // Enemies: the fighters of the enemy table, hovering and firing at the plane.
    std::vector<EnemyPlane*> enemies;
    zx::RefList<TrackData> hover;
    hover.push_back(data->getTrackDatas().at(11));
    for (int i = 0, k = 0; static_cast<int>(enemies.size()) < kEnemies && k < 10 * kEnemies; ++k) {
        EnemyData* record = data->getEnemyDatas().at(k % 10);
        if (!record) continue;
        kite::Vec2 start{float(40 + (i * 83) % 560), float(700 + (i * 31) % 200)};
        EnemyPlane* p = EnemyPlane::createOnTrack(record, bulletTable, hover, {0.006f}, {-1.0f}, &start);
        if (!p) continue;
        p->retain();
        p->setId(i);
        p->setFireReceiver(&sink);
        enemies.push_back(p);
        ++i;
    }

    if (static_cast<int>(enemyBullets.size()) < enemyBulletCount ||
        static_cast<int>(playerBullets.size()) < kPlayerBullets || static_cast<int>(enemies.size()) < kEnemies) {
        state.SkipWithError("the battle art is missing: build the content pack (assets/bullet, assets/enemy)");
    } else {
        const kite::Rect plane{306, 136, 28, 28};
        long hits = 0;
        std::vector<kite::Rect> bodies(enemies.size());
        for (auto _ : state) {
            // The enemies' bodies are worked out once a frame, after they have moved.
            for (std::size_t i = 0; i < enemies.size(); ++i) {
                enemies[i]->cycle();
                bodies[i] = at(enemies[i]->getBodyRect(), enemies[i]->getPosX(), enemies[i]->getPosY());
            }
            for (WeaponBullet* b : playerBullets) {
                b->cycle();
                const kite::Rect r = at(b->getAttackRect(), b->getPosX(), b->getPosY());
                for (const kite::Rect& body : bodies)
                    if (body.intersects(r)) ++hits;
            }
            for (EnemyBullet* b : enemyBullets) {
                b->cycle();
                if (at(b->getAttackRect(), b->getPosX(), b->getPosY()).intersects(plane)) ++hits;
            }
            benchmark::DoNotOptimize(hits);
            benchmark::ClobberMemory();
        }
    }
    // Inverted rate of bullets / 1e9 per iteration: nanoseconds per bullet-frame (the table prints
    // the unit of an inverted rate, "s"; the number is in nanoseconds). The enemies are included.
    const double bullets = double(enemyBulletCount + kPlayerBullets);
    state.counters["ns/bullet-frame"] =
        benchmark::Counter(bullets / 1e9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    for (EnemyBullet* b : enemyBullets) b->release();
    for (WeaponBullet* b : playerBullets) b->release();
    for (EnemyPlane* p : enemies) p->release();
    kite::ReleasePool::pop();
}

BENCHMARK(BM_EntityFrame)->Arg(200)->Arg(1000)->Arg(5000)->ArgName("enemyBullets");

}  // namespace

BENCHMARK_MAIN();
