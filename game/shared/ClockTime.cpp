/*
 * Pure functions on clock values: comparison goes through minutes since midnight, and stepping
 * works on the dial fields directly.
 */
#include "game/shared/ClockTime.h"

#include <cstdlib>

namespace game::clock {

namespace {

// Two digits at least, sign first: -5 reads "-05", as the composite format "00" writes it.
std::string TwoDigits(int value) {
    // Widened before negating, because the lowest int has no positive counterpart in int.
    const std::int64_t wide = value;
    const std::int64_t magnitude = wide < 0 ? -wide : wide;
    std::string digits = std::to_string(magnitude);
    if (digits.size() < 2) digits.insert(0, 1, '0');
    return wide < 0 ? "-" + digits : digits;
}

} // namespace

std::int64_t ToMinutes(int hour, int minute, bool isAM) {
    // Hour 12 counts as 0, so 12:30 PM is 30 + 60 * (0 + 12) = 750.
    const std::int64_t h = hour == 12 ? 0 : hour;
    return static_cast<std::int64_t>(minute) + 60 * (h + (isAM ? 0 : 12));
}

bool IsTimeReached(const Time& current, int hour, int minute, bool isAM) {
    return ToMinutes(current.hour, current.minute, current.isAM) >= ToMinutes(hour, minute, isAM);
}

Time AdvanceMinute(Time time) {
    // minute + 1 >= 60 exactly when minute >= 59; testing it this way cannot overflow.
    if (time.minute < 59) {
        ++time.minute;
        return time;
    }
    time.minute = 0;
    // The flag flips on entering 12, not on leaving it: 11:59 AM becomes 12:00 PM, and 12:59 PM
    // becomes 1:00 PM.
    if (time.hour == 11) {
        time.hour = 12;
        time.isAM = !time.isAM;
    } else if (time.hour >= 12) {
        time.hour = 1;
    } else {
        ++time.hour;
    }
    return time;
}

std::string NightClockText(int hour, int minute) {
    return std::to_string(hour) + ":" + TwoDigits(minute);
}

std::string OlderClockText(int hour, int minute, bool isAM) {
    return NightClockText(hour, minute) + (isAM ? " AM" : " PM");
}

} // namespace game::clock
