// The battle sandbox: the player's plane over a stage's map with chosen enemies, formations or enemy
// fire patterns coming at it one wave after another, for looking at the battle entities as a player
// would. Opened instead of the title screen with the --sandbox flag. Hits follow the battle's own
// rules (zarnex/battle/BattleRules.h); unlike the battle, the plane cannot be hurt (what reaches it
// is spent on it), loot is only collected and nothing is scored or saved.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"
#include "zarnex/BrixGameState.h"
#include "zarnex/PlaneAttackPointDelegate.h"
#include "zarnex/battle/BattleRules.h"
#include "zarnex/battle/EnemyFireReceiver.h"
#include "zarnex/battle/HitGrid.h"

class BgMap;
class Blast;
class Boss;
class EnemyBullet;
class EnemyData;
class EnemyGroupLoot;
class EnemyPlane;
class Expl;
class LootItem;
class PlaneAttackPoint;
class WeaponBullet;
class XPlane;

// What the sandbox shows, read from the --sandbox argument: choices separated by commas, e.g.
// "enemy:107,weapon:2:5,stage:3". Waves repeat in order for as long as the sandbox runs.
//   enemy:<enemyID>        one enemy of that kind, flown on each track of the table in turn
//   formation:<groupId>    the formation, entering from the top as the stages send it
//   pattern:<bulletID>     a hovering enemy firing that bullet pattern; pattern:all runs them all
//   boss:<id>              the boss, through all its forms to its death
//   weapon:<planeID>:<row> the player's plane and the weapon row it starts on (1..5 levels,
//                          6 berserk, 10 the mini burst)
//   shot:<n>               the plane fires weapon record n of the weapon table instead of its own
//                          row; shot:all runs every record in turn, a few seconds each
//   stage:<n>              the map of story stage n (default 0); map:off a plain backdrop instead
//   hp:<rate>              enemies' and bosses' hit points times rate (default 1), to see more of
//                          a boss's forms or less of a wave
// Without waves given, a mix: formations, special enemies, every enemy fire pattern, a boss.
struct SandboxSetup {
    enum WaveKind { kEnemy, kFormation, kPattern, kBoss };
    struct Wave {
        WaveKind kind;
        int id;
    };
    std::vector<Wave> waves;
    int planeID = 0;
    int planeRow = 3;
    int stage = 0;
    bool bMap = true;
    float hpRate = 1.0f;
    // kOwnWeapons, kEveryShot or a weapon table position.
    static constexpr int kOwnWeapons = -2, kEveryShot = -1;
    int shot = kOwnWeapons;
    // One line per choice that could not be used, naming it and why; the rest still applies.
    std::vector<std::string> errors;

    static SandboxSetup parse(const std::string& text);
};

class GS_Sandbox : public kite::Layer,
                   public BrixGameState,
                   public PlaneAttackPointDelegate,
                   public EnemyFireReceiver,
                   private zx::BattleRulesHost {
public:
    // Depths on the game layer, as in the battle.
    static constexpr int kEnemyZ = -98, kWeaponBulletZ = -97, kPlaneZ = -96, kLootZ = -96, kEnemyBulletZ = -95;
    static constexpr int kEffectZ = -93;
    static constexpr int kPlaneTag = 200, kBossTag = 900;
    // The backdrop colour with map:off.
    static constexpr kite::Color4 kBackdrop{12, 16, 30, 255};
    // Frames between one wave's end and the next.
    static constexpr int kWaveGap = 45;
    // A wave still on screen after this long is cleared away for the next.
    static constexpr int kWaveFrames = 900, kPatternFrames = 360, kBossFrames = 3600;
    // Frames of the boss's death sequence, blasts bursting over it, before it is gone.
    static constexpr int kBossDeathFrames = 120;
    // Frames each weapon record fires for with shot:all.
    static constexpr int kShotFrames = 240;

    static GS_Sandbox* create(const std::string& setup);
    ~GS_Sandbox() override;
    bool init(const std::string& setup);

    // Whether start-up opens the sandbox instead of the title screen (the app's --sandbox flag),
    // and with what.
    static void setRequestedAtStartup(bool requested, const std::string& setup = {});
    static bool isRequestedAtStartup();
    static const std::string& requestedSetup();

    kite::Layer* getLayer() override { return this; }
    void cycle() override;
    void handleEvent(XTouchEvent* event) override;
    bool handleKeyClicked(kKeyCode key) override;

    void addWeaponBullet(WeaponBullet* bullet) override;
    void addEnemyBullet(EnemyBullet* bullet) override;
    kite::Vec2 getAimTarget() override;

    // State the tests read.
    const SandboxSetup& getSetup() const { return setup; }
    XPlane* getPlane() const { return plane; }
    Boss* getBoss() const { return boss; }
    // Form changes of every boss so far.
    int getBossFormChanges() const { return bossFormChanges; }
    int getBossesDestroyed() const { return bossesDestroyed; }
    // The weapon record fired instead of the plane's row; null without shot:.
    PlaneAttackPoint* getShotPoint() const { return shotPoint; }
    const std::vector<EnemyPlane*>& getEnemies() const { return enemies; }
    std::size_t getWeaponBulletCount() const { return weaponBullets.size(); }
    std::size_t getEnemyBulletCount() const { return enemyBullets.size(); }
    std::size_t getBlastCount() const { return blasts.size(); }
    std::size_t getLootCount() const { return lootItems.size(); }
    int getWavesStarted() const { return wavesStarted; }
    int getEnemiesDestroyed() const { return enemiesDestroyed; }
    int getLootCollected() const { return lootCollected; }
    BgMap* getMap() const { return map; }

protected:
    GS_Sandbox() = default;

private:
    void dropUnknownWaves();
    bool initPlane();
    // The battle's order: parallax, map, plane, enemies, player bullets, enemy bullets, blasts, loot,
    // spawning, explosions, group loot.
    void cycleLayer();
    void cyclePlane();
    void cycleShot();
    void cycleEnemies();
    void cycleWeaponBullets();
    void cycleEnemyBullets();
    void cycleBlasts();
    void cycleLoot();
    void cycleBoss();
    void cycleWaves();
    void cycleExpls();
    void cycleGroupLoots();

    void startWave(const SandboxSetup::Wave& wave);
    void spawnEnemy(EnemyData* data, int track, const kite::Vec2* start, int standby, int group);
    EnemyData* patternEnemy(int bulletIndex);
    void enemyDestroyed(EnemyPlane* enemy);
    zx::BattleTargets battleTargets() const;
    // The hit rules' consequences here: a kill blasts and drops its loot, the boss changes form.
    int hurtEnemy(EnemyPlane* enemy, int damage) override;
    int hurtBoss(int damage) override;
    int hurtPlane(int damage) override;
    void addHitSparks(int group, float x, float y) override;
    void addHitBlast(int group, float x, float y) override;
    void addExpl(Expl* expl) override;
    void shootDownEnemyBullet(EnemyBullet* bullet) override;
    void removeBoss();
    void dropLoot(int lootType, float x, float y, int count);
    void addBlastGroup(int group, char kind, float x, float y);
    void clearWave();

    SandboxSetup setup;
    kite::Node* mapLayer = nullptr;   // child
    kite::Node* gameLayer = nullptr;  // child
    BgMap* map = nullptr;             // child of mapLayer

    XPlane* plane = nullptr;  // retained, child of gameLayer
    int touchId = -1;
    PlaneAttackPoint* shotPoint = nullptr;  // retained
    int shotFrames = 0, nextShot = 0;
    Boss* boss = nullptr;      // retained, child of gameLayer while it lives
    int bossDeathFrames = -1;  // counting once the last form is emptied
    int bossFormChanges = 0, bossesDestroyed = 0;

    // Live entities, each retained and a child of gameLayer (group loots are not drawn).
    std::vector<EnemyPlane*> enemies;
    std::vector<WeaponBullet*> weaponBullets;
    std::vector<EnemyBullet*> enemyBullets;
    std::vector<Blast*> blasts;
    std::vector<LootItem*> lootItems;
    std::vector<Expl*> expls;
    std::vector<EnemyGroupLoot*> groupLoots;
    zx::HitGrid hitGrid;  // the player fire's broad phase, for the player-bullet step only
    std::vector<EnemyData*> patternEnemies;  // retained, by bullet index; null until made

    std::size_t nextWave = 0;
    int wavesStarted = 0;
    int waveFrames = 0, waveLimit = 0, gapFrames = 0;
    int nextTrack = 0, nextPattern = 0;
    int nextEnemyId = 0, nextGroupId = 0;
    int enemiesDestroyed = 0, lootCollected = 0;
};
