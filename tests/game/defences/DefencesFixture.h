// Small shared scene pieces for the defence tests: a world stepped in 1/64 s frames, a power supply with
// its label, lights and sound, doors between two positions, clips, and what the audio service played.
#pragma once

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/ui/Text.h"
#include "game/defences/DoorController.h"
#include "game/defences/PowerManager.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace defences_test {

using engine::Vec3;
using game::DoorController;
using game::PowerManager;

class DefencesTest : public ::testing::Test {
protected:
    static constexpr float Frame = 1.0f / 64.0f; // s; 5/64 of power per closed door per frame

    DefencesTest() { engine::Random::ClearScript(); }
    ~DefencesTest() override { engine::Random::ClearScript(); }

    void Frames(int count) { world.StepFrames(count, Frame); }

    engine::AudioClip& Clip(const std::string& name, float length = 0.5f) {
        engine::AudioClip& clip = world.Assets().Create<engine::AudioClip>(name);
        clip.length = length;
        return clip;
    }

    // A supply at the defaults with a label, a lights object and a "NoPower" sound.
    PowerManager& Supply(const std::string& name = "Power") {
        engine::GameObject& object = world.CreateObject(name);
        PowerManager& supply = object.AddComponent<PowerManager>();
        supply.powerText = &world.CreateObject(name + " Label").AddComponent<engine::Text>();
        supply.Lights = &world.CreateObject(name + " Lights");
        engine::AudioSource& sound = world.CreateObject(name + " Siren").AddComponent<engine::AudioSource>();
        sound.playOnAwake = false;
        sound.clip = &Clip("NoPower", 2);
        supply.NoPowerSound = &sound;
        return supply;
    }

    // A door with "Close" and "Open" sounds, its panel placed away from both ends.
    DoorController& Door(const std::string& name, Vec3 open = {0, 3, 0}, Vec3 closed = {0, 0, 0}) {
        engine::GameObject& panel = world.CreateObject(name);
        panel.GetTransform().SetPosition({9, 9, 9});
        DoorController& door = panel.AddComponent<DoorController>();
        door.openPosition = open;
        door.closedPosition = closed;
        door.closeSFX = closeClip;
        door.openSFX = openClip;
        return door;
    }

    static Vec3 PositionOf(const engine::Component& component) {
        return component.GetTransform().GetPosition();
    }

    engine::Gamepad& ConnectGamepad() {
        engine::Input& input = world.GetSystem<engine::Input>();
        input.SetGamepadPresent(true);
        return *input.GetGamepad();
    }

    // Sounds started so far on the object `source` with the clip `clip`.
    int Played(std::string_view source, std::string_view clip) const {
        int count = 0;
        for (const engine::PlayRecord& play : audio.Plays())
            count += play.source == source && play.clip == clip;
        return count;
    }
    std::size_t PlayCount() const { return audio.Plays().size(); }

    engine::Runtime world;
    engine::LogCapture log;
    engine::Audio& audio = world.GetSystem<engine::Audio>();
    engine::AudioClip& closeClip = Clip("Close");
    engine::AudioClip& openClip = Clip("Open");
};

} // namespace defences_test
