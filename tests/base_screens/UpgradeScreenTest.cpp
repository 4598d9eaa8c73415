// The upgrade screen over prepared saved games: every line bought from nothing to its top level at
// its prices, a buy the crystals do not reach, and a bought level that reaches the disk together with
// its payment at once, before the screen is left.
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "common/XLabel.h"
#include "tests/base_screens/BaseScreenFixture.h"
#include "zarnex/UserData.h"
#include "zarnex/gamestate/base/GS_Strengthen.h"
#include "zarnex/gamestate/tutorial/GuideBeauty.h"

namespace {

class UpgradeScreen : public BaseScreenFixture {
protected:
    GS_Strengthen* openOver(const PreparedSave& save) {
        prepare(save);
        screen = open(GS_Strengthen::create());
        if (screen) tick();
        return screen;
    }
    // Selects a line by tapping its row, as a player does.
    void select(int item) {
        if (screen->getSelectedItem() == item) return;
        tapOn(screen->getRowButton(item));
        ticks(10);
        ASSERT_EQ(screen->getSelectedItem(), item);
    }
    // Taps the selected line's upgrade button once the last buy's animation is over.
    void buy() {
        ASSERT_TRUE(until([&] { return screen->areButtonsReady(); }, 300));
        tapOn(screen->getUpgradeButton(screen->getSelectedItem()));
        ticks(2);
    }
    // Taps her words away once she takes taps; she has gone when it returns.
    void dismissAssistant() {
        GuideBeauty* girl = screen->getAssistant();
        ASSERT_NE(girl, nullptr);
        for (int k = 0; k < 20 && girl->getbShowGirl(); ++k) {
            ticks(15);
            if (girl->getbShowGirl()) tapAt({320, 480});
        }
        ASSERT_TRUE(until([&] { return !girl->getbShowGirl(); }, 120));
    }
    GS_Strengthen* screen = nullptr;
};

// Each line from level 0 to its top with exactly the crystals its levels cost: every price is paid
// in order, the disk follows each buy, and at the top the row reads MAX, its price is gone, its
// button is disabled and a further tap takes nothing.
TEST_F(UpgradeScreen, EachLineIsBoughtToItsTopLevelAtItsPrices) {
    struct Line {
        int item;
        const char* key;
        std::vector<int> prices;
    };
    const Line lines[] = {
        {0, "strengthen_crystal", {200, 400, 760, 1370, 2330, 3720}},
        {1, "strengthen_maxPower", {1000, 2200, 4850}},
        {2, "strengthen_wingman", {1000, 2500, 6250}},
        {3, "strengthen_energyTime", {1000, 1600, 2560, 4100, 6560, 10500}},
        {4, "strengthen_attack", {1600, 2560, 4100, 6560, 10500, 16800}},
    };
    for (const Line& line : lines) {
        SCOPED_TRACE(line.key);
        ASSERT_EQ(UserData::itemMaxLevels[line.item], int(line.prices.size()));
        EXPECT_STREQ(GS_Strengthen::kLevelKeys[line.item], line.key);
        const int total = std::accumulate(line.prices.begin(), line.prices.end(), 0);
        ASSERT_NE(openOver(PreparedSave::lessonsDone().set("gameGold", total)), nullptr);
        select(line.item);
        int left = total;
        for (std::size_t level = 0; level < line.prices.size(); ++level) {
            EXPECT_EQ(GS_Strengthen::nextPrice(line.item, int(level)), line.prices[level]) << "level " << level;
            EXPECT_TRUE(screen->strengthenAble(line.item));
            buy();
            left -= line.prices[level];
            EXPECT_EQ(screen->getItemLevel(line.item), int(level) + 1);
            EXPECT_EQ(UserData::sharedUserData()->gameGold, left);
            EXPECT_EQ(screen->getShownGold(), left);
            kite::Settings disk = onDisk();
            EXPECT_EQ(disk.getInt(line.key, -1), int(level) + 1);
            EXPECT_EQ(disk.getInt("gameGold", -1), left);
        }
        EXPECT_EQ(left, 0);
        EXPECT_EQ(GS_Strengthen::nextPrice(line.item, int(line.prices.size())), -1);
        EXPECT_FALSE(screen->strengthenAble(line.item));
        ASSERT_NE(screen->getLevelText(line.item), nullptr);
        EXPECT_EQ(screen->getLevelText(line.item)->getString(), "MAX");
        EXPECT_EQ(screen->getUpgradeButton(line.item)->getStatus(), kButtonStatusDisabled);
        // The top level's message is up: it goes with a tap, and the disabled button takes nothing.
        ASSERT_NE(screen->getAssistant(), nullptr);
        EXPECT_TRUE(screen->getAssistant()->getbShowGirl());
        UserData::sharedUserData()->gameGold = 100000;
        dismissAssistant();
        buy();
        EXPECT_EQ(screen->getItemLevel(line.item), int(line.prices.size()));
        EXPECT_EQ(UserData::sharedUserData()->gameGold, 100000);
    }
}

// Too few crystals by one buys nothing and writes nothing; exactly enough buys the level.
TEST_F(UpgradeScreen, ABuyTheCrystalsDoNotReachChangesNothing) {
    struct Case {
        int item, level, gold;
        bool bought;
        int left;
    };
    const Case cases[] = {
        {0, 2, 999, true, 239},  {0, 2, 759, false, 759}, {0, 2, 760, true, 0},
        {0, 0, 199, false, 199}, {1, 0, 999, false, 999}, {4, 5, 16799, false, 16799},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "item " << c.item << " level " << c.level << " gold " << c.gold);
        const char* key = GS_Strengthen::kLevelKeys[c.item];
        ASSERT_NE(openOver(PreparedSave::lessonsDone().set("gameGold", c.gold).set(key, c.level)), nullptr);
        select(c.item);
        EXPECT_EQ(screen->strengthenAble(c.item), c.bought);
        buy();
        const int level = c.level + (c.bought ? 1 : 0);
        EXPECT_EQ(screen->getItemLevel(c.item), level);
        EXPECT_EQ(UserData::sharedUserData()->gameGold, c.left);
        EXPECT_EQ(screen->getShownGold(), c.left);
        kite::Settings disk = onDisk();
        EXPECT_EQ(disk.getInt(key, -1), level);
        EXPECT_EQ(disk.getInt("gameGold", -1), c.left);
    }
}

// A bought level and its payment reach the disk at once and together, from the screen's own buy and
// from the tutorial's; a full save made before the screen is left (the desktop's loss of focus)
// keeps them together; a process that ends then finds both, never one without the other.
TEST_F(UpgradeScreen, ABoughtLevelAndItsPaymentAreStoredTogetherBeforeTheScreenIsLeft) {
    struct Case {
        const char* name;
        PreparedSave save;
        int item;
        bool tutorial;
        int goldAfter;
    };
    const Case cases[] = {
        {"the screen's own buy", PreparedSave::lessonsDone().set("gameGold", 999), 0, false, 799},
        {"the tutorial's buy", PreparedSave::lessonsDone().flag("bGuideStrengthen", false).set("gameGold", 1500), 2,
         true, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(openOver(c.save), nullptr);
        const char* key = GS_Strengthen::kLevelKeys[c.item];
        EXPECT_EQ(onDisk().getInt(key, 0), 0);
        if (c.tutorial) {
            ASSERT_TRUE(screen->isGuideOn());
            // Her words first, then the tutorial's copy of the button.
            dismissAssistant();
            tapOn(screen->getGuideBuyButton());
            ticks(2);
        } else {
            buy();
        }
        ASSERT_EQ(screen->getItemLevel(c.item), 1);
        {
            kite::Settings disk = onDisk();
            EXPECT_EQ(disk.getInt(key, -1), 1);
            EXPECT_EQ(disk.getInt("gameGold", -1), c.goldAfter);
            if (c.tutorial) EXPECT_TRUE(disk.getBool("bGuideStrengthen"));
        }
        UserData::sharedUserData()->saveGame();
        {
            kite::Settings disk = onDisk();
            EXPECT_EQ(disk.getInt(key, -1), 1);
            EXPECT_EQ(disk.getInt("gameGold", -1), c.goldAfter);
        }
        // The next process reads the pair back.
        UserData::resetForTests();
        kite::Settings::shared().reload(storeFolder);
        UserData::sharedUserData()->loadGame();
        EXPECT_EQ(*UserData::sharedUserData()->upgradeLevel(c.item), 1);
        EXPECT_EQ(UserData::sharedUserData()->gameGold, c.goldAfter);
    }
}

}  // namespace
