/*
 * Decides whether a calendar day opens a new step of the login cycle. The caller hands in the
 * stored cycle and gets a changed copy back, so nothing here loads or saves it.
 */
#include "zarnex/gamestate/frontdoor/DailyCount.h"

#include <algorithm>
#include <ctime>

namespace {

int g_fixedToday = -1;

std::tm localNow() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

bool isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

}  // namespace

DailyCount countDailyDay(const DailyCycle& stored, int today, int lastDayOfYearBefore) {
    DailyCount out{stored, false};
    DailyCycle& c = out.cycle;
    if (today == stored.curDays) return out;
    const bool nextDay = today == stored.curDays + 1 || (today == 0 && stored.curDays == lastDayOfYearBefore);
    if (nextDay) {
        // Clamped before and after the step up, so the index below stays in the array: 3 gives 4,
        // 7 stays 7, and 20 is cut to 7.
        c.bGetGift = std::min(std::clamp(stored.bGetGift, 0, DailyCycle::kSteps - 1) + 1, DailyCycle::kSteps - 1);
        c.bGetDaily[std::size_t(c.bGetGift)] = DailyCycle::kDue;
    } else {
        // A day was missed (or the clock went back): the cycle starts again.
        c.bGetGift = 0;
        c.bGetDaily.fill(DailyCycle::kNotYet);
        c.bGetDaily[0] = DailyCycle::kDue;
    }
    c.curDays = today;
    out.due = true;
    return out;
}

int lastDayOfYearBefore(int year) {
    return isLeapYear(year - 1) ? 365 : 364;
}

int dailyToday() {
    if (g_fixedToday >= 0) return g_fixedToday;
    return localNow().tm_yday;
}

int dailyYear() {
    return localNow().tm_year + 1900;
}

void setDailyToday(int day) {
    // A day out of range, such as 400, also goes back to the clock.
    g_fixedToday = day >= 0 && day <= 365 ? day : -1;
}
