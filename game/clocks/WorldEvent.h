// Something that happens on the night clock: objects switched, sounds, animation triggers, a typed
// text and a light flicker, fired once per scene.
#pragma once

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/render/Light.h"

#include <string>
#include <vector>

namespace game {

struct WorldEvent {
    std::string eventName = "New Event";
    // When (scheduled events only)
    int hour = 12;
    int minute = 0;
    bool isAM = true;
    // Objects
    std::vector<engine::Ref<engine::GameObject>> objectsToSpawn;
    std::vector<engine::Ref<engine::GameObject>> objectsToDespawn;
    // Audio
    std::vector<engine::Ref<engine::AudioSource>> soundsToPlay;
    // Animation: triggers matched to animators by index
    std::vector<engine::Ref<engine::Animator>> animators;
    std::vector<std::string> animationTriggers;
    // Typewriter text
    std::string textToDisplay;
    float typewriterSpeed = 0; // s per character; 0 or less uses the clock's default
    // Light flicker
    std::vector<engine::Ref<engine::Light>> lightsToFlicker;
    float flickerDuration = 2; // s
    float flickerIntensityMin = 0;
    float flickerIntensityMax = 1;

    // State, never saved: the event has fired in this scene.
    bool triggered = false;

    static void Describe(engine::Fields<WorldEvent>& f) {
        f.Field("eventName", &WorldEvent::eventName)
            .Field("hour", &WorldEvent::hour)
            .Field("minute", &WorldEvent::minute)
            .Field("isAM", &WorldEvent::isAM)
            .Field("objectsToSpawn", &WorldEvent::objectsToSpawn)
            .Field("objectsToDespawn", &WorldEvent::objectsToDespawn)
            .Field("soundsToPlay", &WorldEvent::soundsToPlay)
            .Field("animators", &WorldEvent::animators)
            .Field("animationTriggers", &WorldEvent::animationTriggers)
            .Field("textToDisplay", &WorldEvent::textToDisplay)
            .Field("typewriterSpeed", &WorldEvent::typewriterSpeed)
            .Field("lightsToFlicker", &WorldEvent::lightsToFlicker)
            .Field("flickerDuration", &WorldEvent::flickerDuration)
            .Field("flickerIntensityMin", &WorldEvent::flickerIntensityMin)
            .Field("flickerIntensityMax", &WorldEvent::flickerIntensityMax);
    }
};

} // namespace game
