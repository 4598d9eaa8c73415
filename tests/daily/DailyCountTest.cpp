// The day counting of the daily reward as a table of (stored day, stored step, step states, today)
// cases: the first starts, consecutive days, a missed day, the cycle's last step, the clock set
// back, the same day twice, and the turn of the year both ways.
#include <gtest/gtest.h>

#include "zarnex/gamestate/frontdoor/DailyCount.h"

namespace {

using States = std::array<uint8_t, DailyCycle::kSteps>;

// One row of the table: a stored cycle and the clock going in, then whether the panel is due and
// the cycle that must come out. The rows below are filled by position, so a field added or moved
// here shifts their values. In the states 1 is a collected step, 2 the one due, and 0 neither.
struct DayCase {
    const char* what;
    int curDays, gift;
    States states;
    int today;
    int lastDayOfYearBefore;
    bool due;
    int curDaysAfter, giftAfter;
    States statesAfter;
};

// googletest finds this through the argument's namespace and names a failing row by its sentence;
// without it the row would be printed as raw bytes.
std::ostream& operator<<(std::ostream& out, const DayCase& c) {
    return out << c.what;
}

class DailyCountTable : public ::testing::TestWithParam<DayCase> {};

TEST_P(DailyCountTable, CountsTheDay) {
    const DayCase& c = GetParam();
    DailyCycle stored;
    stored.curDays = c.curDays;
    stored.bGetGift = c.gift;
    stored.bGetDaily = c.states;
    const DailyCount got = countDailyDay(stored, c.today, c.lastDayOfYearBefore);
    EXPECT_EQ(got.due, c.due);
    EXPECT_EQ(got.cycle.curDays, c.curDaysAfter);
    EXPECT_EQ(got.cycle.bGetGift, c.giftAfter);
    EXPECT_EQ(got.cycle.bGetDaily, c.statesAfter);
    if (!c.due) EXPECT_EQ(got.cycle, stored) << "no panel, nothing changed";
}

constexpr States kNone{};
// The cycle after a restart: the collected marks of the broken streak are gone, so {1, 1, 1, 0,
// ...} becomes {2, 0, 0, 0, ...}.
constexpr States kFirstDue{2, 0, 0, 0, 0, 0, 0, 0};

// A streak goes on when today is the stored day plus one, or when today is 0 and the stored day
// equals last year's last day. So 364 then 0 continues with a last day of 364 but restarts with
// 365. The defaults hold day 0, which makes a first start on day 1 look like a next day and land
// on step 1, with step 0 left at 0.
INSTANTIATE_TEST_SUITE_P(
    Days, DailyCountTable,
    ::testing::Values(
        DayCase{"a first start on day 0 with the defaults: no panel", 0, 0, kNone, 0, 364, false, 0, 0, kNone},
        DayCase{"a first start on day 1: step 1 (two shields) is due", 0, 0, kNone, 1, 364, true, 1, 1,
                {0, 2, 0, 0, 0, 0, 0, 0}},
        DayCase{"a first start on a later day: step 0", 0, 0, kNone, 100, 364, true, 100, 0, kFirstDue},
        DayCase{"day 101 after day 100 collected: step 1", 100, 0, {1, 0, 0, 0, 0, 0, 0, 0}, 101, 364, true, 101, 1,
                {1, 2, 0, 0, 0, 0, 0, 0}},
        DayCase{"day 102 after day 101 collected: step 2", 101, 1, {1, 1, 0, 0, 0, 0, 0, 0}, 102, 364, true, 102, 2,
                {1, 1, 2, 0, 0, 0, 0, 0}},
        DayCase{"day 104 after day 102: a missed day starts again at step 0", 102, 2, {1, 1, 1, 0, 0, 0, 0, 0}, 104,
                364, true, 104, 0, kFirstDue},
        DayCase{"the day after step 7 stays at step 7", 200, 7, {1, 1, 1, 1, 1, 1, 1, 1}, 201, 364, true, 201, 7,
                {1, 1, 1, 1, 1, 1, 1, 2}},
        DayCase{"step 6 leads to step 7", 199, 6, {1, 1, 1, 1, 1, 1, 1, 0}, 200, 364, true, 200, 7,
                {1, 1, 1, 1, 1, 1, 1, 2}},
        DayCase{"the same day again after collecting: no panel", 100, 0, {1, 0, 0, 0, 0, 0, 0, 0}, 100, 364, false, 100,
                0, {1, 0, 0, 0, 0, 0, 0, 0}},
        DayCase{"a stored day above today (the clock set back): a later day, step 0", 200, 3,
                {1, 1, 1, 1, 0, 0, 0, 0}, 150, 364, true, 150, 0, kFirstDue},
        DayCase{"new year's day after the last day of a common year: the streak goes on", 364, 2,
                {1, 1, 1, 0, 0, 0, 0, 0}, 0, 364, true, 0, 3, {1, 1, 1, 2, 0, 0, 0, 0}},
        DayCase{"new year's day after the last day of a leap year: the streak goes on", 365, 4,
                {1, 1, 1, 1, 1, 0, 0, 0}, 0, 365, true, 0, 5, {1, 1, 1, 1, 1, 2, 0, 0}},
        DayCase{"new year's day after 30 December of a leap year: a missed day, step 0", 364, 2,
                {1, 1, 1, 0, 0, 0, 0, 0}, 0, 365, true, 0, 0, kFirstDue},
        DayCase{"new year's day after 30 December of a common year: step 0", 363, 2, {1, 1, 1, 0, 0, 0, 0, 0}, 0, 364,
                true, 0, 0, kFirstDue},
        DayCase{"2 January after 31 December: step 0", 364, 2, {1, 1, 1, 0, 0, 0, 0, 0}, 1, 364, true, 1, 0,
                kFirstDue},
        DayCase{"a damaged stored step beyond the cycle counts as its last", 50, 12, {1, 1, 1, 1, 1, 1, 1, 1}, 51, 364,
                true, 51, 7, {1, 1, 1, 1, 1, 1, 1, 2}}));

// Days count from 0, so a common year ends on 364 and a leap year on 365. The argument is the new
// year, the answer belongs to the one before.
TEST(DailyCount, TheLastDayOfTheYearBeforeFollowsTheLeapYears) {
    EXPECT_EQ(lastDayOfYearBefore(2025), 365);  // 2024 was a leap year
    EXPECT_EQ(lastDayOfYearBefore(2027), 364);
    EXPECT_EQ(lastDayOfYearBefore(2001), 365);  // 2000: divisible by 400
    EXPECT_EQ(lastDayOfYearBefore(1901), 364);  // 1900: by 100, not by 400
}

TEST(DailyCount, AFixedDayReplacesTheClocksUntilCleared) {
    setDailyToday(101);
    EXPECT_EQ(dailyToday(), 101);
    // 400 is beyond 365, the highest day number, so the clock's own day returns; as that differs
    // from run to run, only its range can be checked.
    setDailyToday(400);
    EXPECT_GE(dailyToday(), 0) << "a day outside the year goes back to the clock";
    EXPECT_LE(dailyToday(), 365);
    setDailyToday(-1);
    EXPECT_LE(dailyToday(), 365);
}

}  // namespace
