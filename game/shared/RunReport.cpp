#include "game/shared/RunReport.h"

#include "engine/scene/SceneManager.h"
#include "game/clocks/WorldTimer.h"
#include "game/defences/PowerManager.h"
#include "game/defences/TemperatureManager.h"
#include "game/progression/MoneyManager.h"
#include "game/shared/DeathLines.h"

#include <cstdio>

namespace game {
namespace {

std::string ClockOf(int hour, int minute, bool am) {
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d %s", hour, minute, am ? "AM" : "PM");
    return text;
}

std::string ClockOf(const WorldTimer& timer) {
    return ClockOf(timer.CurrentHour(), timer.CurrentMinute(), timer.CurrentIsAM());
}

std::string NightName(int night) {
    return "night " + std::to_string(night + 1);
}

// Power and temperature, for the hour lines and the summary.
std::string Readings() {
    std::string readings;
    char number[64];
    if (PowerManager* power = PowerManager::Instance.Get()) {
        std::snprintf(number, sizeof number, "power %.1f%s, ", power->power,
                      power->IsPowerOut() ? " (out)" : "");
        readings += number;
    }
    if (TemperatureManager* temperature = TemperatureManager::Instance.Get()) {
        std::snprintf(number, sizeof number, "temperature %.1f C, ", temperature->currentTemperature);
        readings += number;
    }
    return readings;
}

} // namespace

std::optional<RunReport::Reading> RunReport::Read(engine::World& world) {
    if (const WorldTimer* timer = WorldTimer::Instance.Get()) {
        if (timer != clock) {
            clock = timer;
            return std::nullopt;
        }
        return Reading{timer->CurrentDay(), static_cast<int>(timer->dayCycles.size()), timer->CurrentHour(),
                       timer->CurrentMinute(), timer->CurrentIsAM()};
    }
    // The older clock has no Instance: look for it once per scene (again when a reload replaced it).
    const std::string& scene = world.Scenes().GetActiveSceneName();
    if (!older && (!searched || scene != searchedScene)) {
        searched = true;
        searchedScene = scene;
        if (const std::vector<GrellTimer*> found = world.FindObjectsOfType<GrellTimer>(); !found.empty())
            older = found.front();
    }
    if (const GrellTimer* timer = older.Get()) {
        if (timer != clock) {
            clock = timer;
            return std::nullopt;
        }
        return Reading{-1, 0, timer->CurrentHour(), timer->CurrentMinute(), timer->CurrentIsAM()};
    }
    return std::nullopt;
}

std::vector<std::string> RunReport::Observe(engine::World& world) {
    std::vector<std::string> lines;
    const std::optional<Reading> now = Read(world);
    if (!now) return lines;
    const std::string clock = ClockOf(now->hour, now->minute, now->am);
    std::string readings = Readings();
    if (readings.size() >= 2) readings.resize(readings.size() - 2); // the last ", "
    const std::string state = readings.empty() ? "" : ": " + readings;
    const std::string night = now->night < 0 ? "" : NightName(now->night);
    if (!last || last->night != now->night) {
        std::string line;
        if (last && now->night > last->night && last->night >= 0)
            line = NightName(last->night) + " is over; ";
        if (now->night >= now->nights && now->night >= 0)
            line += "that was the last night" + state; // the clock stands at the end of it
        else
            line += (night.empty() ? "the night" : night) + " begins at " + clock + state;
        lines.push_back(line);
    } else if (last->hour != now->hour || last->am != now->am) {
        lines.push_back((night.empty() ? "" : night + ", ") + clock + state);
    }
    last = now;
    return lines;
}

void RunReport::OnLogLine(std::string_view text) {
    if (IsDeathLine(text)) ++deaths;
}

std::string RunReport::State() const {
    std::string state;
    if (WorldTimer* timer = WorldTimer::Instance.Get())
        state += "night " + std::to_string(timer->CurrentDay() + 1) + ", clock " + ClockOf(*timer) + ", ";
    else
        state += "no night clock, ";
    state += Readings();
    if (MoneyManager* money = MoneyManager::Instance.Get())
        state += "money " + std::to_string(money->CurrentMoney()) + ", ";
    state += deaths == 0 ? "alive" : "dead " + std::to_string(deaths) + (deaths == 1 ? " time" : " times");
    return state;
}

} // namespace game
