// Clock time on a 12-hour dial with an AM flag, as both night clocks keep it: minutes of the day, the
// minute step and the two clock texts. Values loaded from saves are unchecked, so every rule here is
// defined for any int.
#pragma once

#include <cstdint>
#include <string>

namespace game::clock {

// An hour, a minute and the AM flag, as a clock steps them.
struct Time {
    int hour = 12;
    int minute = 0;
    bool isAM = true;
    bool operator==(const Time&) const = default;
};

// m + 60 * (h' + (am ? 0 : 12)) with h' = 0 for hour 12, else h unchanged: 12:00 AM is 0, 11:59 PM is
// 1439. Wide enough that no hour or minute value overflows.
std::int64_t ToMinutes(int hour, int minute, bool isAM);

// The current time is at or past the target; nothing wraps past midnight.
bool IsTimeReached(const Time& current, int hour, int minute, bool isAM);

// One minute on: minute 59 (or more) carries into the next hour; 11 becomes 12 and flips the flag,
// anything past 12 becomes 1.
Time AdvanceMinute(Time time);

// "{0}:{1:00}": the night clock's text, without AM or PM ("9:05").
std::string NightClockText(int hour, int minute);
// "{0}:{1:00} {2}": the older clock's text ("12:30 AM").
std::string OlderClockText(int hour, int minute, bool isAM);

} // namespace game::clock
