// The daily reward's day counting: whether a new day of the login cycle has begun, as a pure
// function of the stored cycle and today's day of the year, and where today's day comes from.
#pragma once

#include <array>
#include <cstdint>

// The cycle as the saved game holds it: "curDays", "bGetGift", "bGetDaily0".."bGetDaily7".
struct DailyCycle {
    static constexpr int kSteps = 8;
    static constexpr uint8_t kNotYet = 0, kCollected = 1, kDue = 2, kCollectedToo = 3;
    int curDays = 0;
    int bGetGift = 0;
    std::array<uint8_t, kSteps> bGetDaily{};

    bool operator==(const DailyCycle&) const = default;
};

struct DailyCount {
    DailyCycle cycle;  // what the title keeps in memory (stored only when the reward is collected)
    bool due = false;  // the panel is shown
};

// Counts `today` (day of the year, 0..365) against the stored cycle. The same day changes nothing;
// the day after the last counted one moves to the next step (at most the last); any other day
// starts the cycle again at step 0. A day below the stored one is a later day, since the stored
// day carries no year: it is the day after when the stored day was the last day of the year before
// (`lastDayOfYearBefore`, 364 or 365), else the cycle starts again.
DailyCount countDailyDay(const DailyCycle& stored, int today, int lastDayOfYearBefore);

// 365 when the year before `year` was a leap year (its last day is day 365), else 364.
int lastDayOfYearBefore(int year);

// Today's local day of the year from the C library, or the day fixed by setDailyToday().
int dailyToday();
// The local calendar year (for lastDayOfYearBefore); not affected by setDailyToday().
int dailyYear();
// Fixes today's day (0..365) for tests and the pilot; -1 goes back to the clock.
void setDailyToday(int day);
