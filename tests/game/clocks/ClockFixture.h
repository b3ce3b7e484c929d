// Small shared scene pieces for the clock tests: a world stepped in quarter seconds, labels, enemies and
// a night clock configured before its creation call.
#pragma once

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/SaveWriter.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Text.h"
#include "game/clocks/WorldTimer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace clock_tests {

using game::WorldTimer;

// A night with the given start and end (hours on the AM side unless said otherwise).
inline game::DayCycle Night(std::string name, int startHour, int startMinute, int endHour, int endMinute,
                            bool endIsAM = true) {
    game::DayCycle night;
    night.dayName = std::move(name);
    night.dayStartHour = startHour;
    night.dayStartMinute = startMinute;
    night.dayStartIsAM = true;
    night.dayEndHour = endHour;
    night.dayEndMinute = endMinute;
    night.dayEndIsAM = endIsAM;
    return night;
}

inline game::WorldEvent At(int hour, int minute, bool am = true) {
    game::WorldEvent event;
    event.hour = hour;
    event.minute = minute;
    event.isAM = am;
    return event;
}

class ClockTest : public ::testing::Test {
protected:
    static constexpr float Frame = 0.25f; // s; four frames to an in-game minute at the default speed

    ClockTest() {
        WorldTimer::ResetSceneCarryOver();
        engine::Random::ClearScript();
    }
    ~ClockTest() override {
        engine::Random::ClearScript();
        WorldTimer::ResetSceneCarryOver();
    }

    engine::Text& Label(const std::string& name) {
        return world.CreateObject(name).AddComponent<engine::Text>();
    }
    engine::GameObject& Enemy(const std::string& name, engine::Vec3 position) {
        engine::GameObject& enemy = world.CreateObject(name);
        enemy.SetTag("Enemy");
        enemy.GetTransform().SetPosition(position);
        return enemy;
    }
    engine::GameObject& Object(const std::string& name, bool active) {
        engine::GameObject& object = world.CreateObject(name);
        object.SetActive(active);
        return object;
    }

    // A clock whose fields `configure` sets before its creation call.
    WorldTimer& Clock(const std::function<void(WorldTimer&)>& configure = {},
                      const std::string& name = "Clock") {
        engine::GameObject& object = world.CreateObject(name);
        object.SetActive(false);
        WorldTimer& clock = object.AddComponent<WorldTimer>();
        clock.clockText = &Label(name + " Clock Text");
        clock.narrativeText = &Label(name + " Narrative");
        clock.dayTextUI = &Label(name + " Day");
        if (configure) configure(clock);
        object.SetActive(true);
        return clock;
    }

    // The first frame: the clock's start runs.
    void Begin() { world.Step(Frame); }
    void Minutes(int count) { world.StepFrames(count * 4, Frame); }

    engine::DataFolder& Data() { return world.Data(); }
    engine::PreferenceStore& Prefs() { return world.Prefs(); }
    // What is on disk: the saves handed to the writer so far are written first.
    bool HasSaveFile() {
        world.Saves().Flush();
        return Data().Exists(WorldTimer::SaveFileName);
    }
    std::string SaveText() {
        world.Saves().Flush();
        return Data().Read(WorldTimer::SaveFileName).value_or("");
    }
    void WriteSave(const std::string& text) { ASSERT_TRUE(Data().Write(WorldTimer::SaveFileName, text)); }
    void WriteSave(const WorldTimer::SaveData& record) { WriteSave(engine::RecordToJson(record, true)); }
    WorldTimer::SaveData ReadSave() {
        WorldTimer::SaveData record;
        EXPECT_TRUE(engine::RecordFromJson(SaveText(), record)) << SaveText();
        return record;
    }

    engine::Runtime world;
    engine::LogCapture log;
};

} // namespace clock_tests
