// What the result tests share: a way to set a stage's totals, and a battle played to its summary
// and through it.
#pragma once

#include <string>

#include "tests/support/BattleSceneFixture.h"

// The stage's totals are kept by the hits, powers and score code; these tests set them directly to
// see what the result makes of them.
class BattleResultAccess {
public:
    static void setTotals(GS_Game& game, int score, int gold, int hits) {
        game.stageScore = score;
        game.stageGold = gold;
        game.stageHits = hits;
    }
    static void setStock(GS_Game& game, int bombs, int shields) {
        game.bombCount = bombs;
        game.shieldCount = shields;
    }
    static void setFlags(GS_Game& game, bool noDamage, bool slashAlive) {
        game.bNoDamage = noDamage;
        game.bSlashAlive = slashAlive;
    }
    static void setGrade(GS_Game& game, int grade) { game.grade = int8_t(grade); }
    static void commit(GS_Game& game, bool cleared) { game.commitData(cleared); }
    static void unlockPlanes(GS_Game& game) { game.unlockPlanes(); }
};

class BattleResult : public BattleSceneFixture {
protected:
    // An empty script, through the doors; false when the scene could not be made.
    bool startEmpty();
    // Frames until the summary opens; false after `limit`.
    bool playToSummary(long limit = 2000);
    // Frames until the summary takes taps; false after `limit`.
    bool playToTapPrompt(long limit = 2000);
    // Taps the summary and plays until the doors start closing to leave; false after `limit`.
    bool tapAndFlyOut(long limit = 2000);
    // The summary's child with `tag` (nested: the count labels sit in the count node).
    kite::Node* summaryChild(int tag) const;
    kite::Node* countLabel(int tag) const;
    // Drops the log lines containing `text` after checking that one exists; true when one did.
    bool takeLogged(const std::string& text);
};
