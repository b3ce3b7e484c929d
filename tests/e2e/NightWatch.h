// A player who sits out an office night as a person would: watching the doorways for the enemies, the
// warning on the screen, the power readout and the clock, and answering with the devices alone: the view
// turned with the mouse onto a door button's drawn label, E to shut or open it, E on a battery's label
// as soon as one lies within reach, and a walk with W to a battery across the room when the power runs
// low. It reads the scene only as the screen shows it (what is drawn, and where) and writes nothing.
#pragma once

#include "Person.h"

#include "engine/core/GameObject.h"
#include "engine/render/Renderer.h"
#include "game/defences/DoorController.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

class NightWatch : public Person {
protected:
    enum Side { Left = 0, Right = 1 };

    struct Outcome {
        int deaths = 0;
        int doorPresses = 0;
        int batteriesTaken = 0;
    };

    // Watches and answers, frame by frame, until `done` holds or `seconds` of play have passed.
    template <typename Done>
    Outcome Watch(double seconds, Done done) {
        Outcome outcome;
        seat = Eye();
        const int deathsBefore = Deaths();
        const double end = world->Time().realtimeSinceStartup + seconds;
        while (!done() && world->Time().realtimeSinceStartup < end) {
            if (!Seated()) {
                Play(Step);
                continue;
            }
            // Shutting comes first: a press holds the view on its door for a moment.
            bool acted = false;
            for (const bool shut : {true, false})
                for (Side side : {Left, Right}) {
                    const std::optional<bool> closed = DoorClosed(side);
                    if (acted || !closed || *closed == shut || WantShut(side) != shut) continue;
                    if (Press(DoorLabelAt(side))) ++outcome.doorPresses;
                    acted = true;
                }
            // A battery on the desk is taken at once: left lying it stands in front of the door buttons.
            if (!acted) {
                if (const std::optional<engine::Vec3> pickup = NearestLabel("TAKE POWER")) {
                    if (Press(pickup)) ++outcome.batteriesTaken;
                } else if (PowerShown().value_or(100) < fetchPower && DoorwaysClear()) {
                    if (FetchBattery()) ++outcome.batteriesTaken;
                }
            }
            Play(Step);
        }
        outcome.deaths = Deaths() - deathsBefore;
        return outcome;
    }

    // ---- What the screen shows ----

    // The power readout's number, as drawn ("Power: 73%").
    std::optional<int> PowerShown() {
        const std::optional<std::string> text = ReadText("Power: ");
        if (!text) return std::nullopt;
        return std::atoi(text->c_str() + 7);
    }
    // A warning on the screen that the ambusher is on its way.
    bool AmbushWarned() { return static_cast<bool>(FindOnScreen("SOMETHING IS COMING")); }

    // The centres of the world labels that read `label`, nearest the eye first.
    std::vector<engine::Vec3> WorldLabels(const std::string& label) {
        std::vector<engine::Vec3> found;
        const desktop::render::Frame frame = Look();
        for (const auto& item : frame.worldUi)
            if (item.text == label)
                found.push_back((item.corners[0] + item.corners[1] + item.corners[2] + item.corners[3]) *
                                0.25f);
        const engine::Vec3 eye = Eye();
        std::sort(found.begin(), found.end(), [&](engine::Vec3 a, engine::Vec3 b) {
            return engine::math::Magnitude(a - eye) < engine::math::Magnitude(b - eye);
        });
        return found;
    }
    std::optional<engine::Vec3> NearestLabel(const std::string& label) {
        const std::vector<engine::Vec3> found = WorldLabels(label);
        if (found.empty() || engine::math::Magnitude(found.front() - Eye()) > reach) return std::nullopt;
        return found.front();
    }
    // The door button's label on that side of the room, whichever way it reads.
    std::optional<engine::Vec3> DoorLabelAt(Side side) {
        for (const char* label : {"CLOSE DOOR", "OPEN DOOR"})
            for (const engine::Vec3& at : WorldLabels(label))
                if ((at.x < 0) == (side == Left)) return at;
        return std::nullopt;
    }

    // ---- What the player sees of the room ----

    // The door panel, as it stands in its doorway.
    std::optional<bool> DoorClosed(Side side) {
        const engine::GameObject* door = world->Find(side == Left ? "LeftDoor" : "RightDoor");
        if (!door) return std::nullopt;
        return door->GetComponent<game::DoorController>()->IsClosed();
    }
    // A door is wanted shut while an enemy shows in its doorway, or the warned ambusher closes on it.
    bool WantShut(Side side) {
        const engine::Vec3 doorway{side == Left ? -2.0f : 2.0f, 0, 3.5f};
        if (const std::optional<engine::Vec3> stalker = SeenAt("Stalker"))
            if (Flat(*stalker - doorway) < 2.0f) return true;
        // The ambusher is met with the panel as it steps into the doorway from the hall: shut earlier, it
        // only goes round to the other one.
        if (AmbushWarned())
            if (const std::optional<engine::Vec3> lurker = SeenAt("Lurker"))
                if (std::fabs(lurker->x - doorway.x) < 1.2f && lurker->z > 3 &&
                    lurker->z - 3 < ambushShutDistance)
                    return true;
        return false;
    }
    // Where an enemy stands while it is drawn (a repelled one is hidden until it comes back).
    std::optional<engine::Vec3> SeenAt(const std::string& name) {
        const engine::GameObject* enemy = world->Find(name);
        if (!enemy || !enemy->IsActiveInHierarchy()) return std::nullopt;
        for (const engine::Renderer* renderer : enemy->GetComponentsInChildren<engine::Renderer>())
            if (renderer->IsEnabled()) return enemy->GetTransform().GetPosition();
        return std::nullopt;
    }
    // The player has the view: no death sequence (it takes the HUD away), still in the office.
    bool Seated() {
        const engine::GameObject* hud = world->Find("Player/HUD");
        return hud && world->Find("Player/CameraRoot/Camera") && ActiveScene() == "Office";
    }
    engine::Vec3 Eye() {
        const engine::GameObject* camera = world->Find("Player/CameraRoot/Camera");
        return camera ? camera->GetTransform().GetPosition() : engine::Vec3{0, 0, 0};
    }

    bool DoorwaysClear() { return !AmbushWarned() && !WantShut(Left) && !WantShut(Right); }

    // ---- Hands ----

    // Walks to the nearest battery the room shows, takes it and walks back to the desk.
    bool FetchBattery() {
        const std::vector<engine::Vec3> batteries = WorldLabels("TAKE BATTERY");
        if (batteries.empty()) return false;
        const engine::Vec3 battery = batteries.front();
        if (!WalkTo(battery, reach * 0.6f)) return false;
        const bool taken = Press(battery);
        Play(0.2);
        WalkTo(seat, 0.3f);
        return taken;
    }
    // Holds W with the view on `target` (at eye height) until within `within` metres on the floor.
    bool WalkTo(engine::Vec3 target, float within, double maxSeconds = 12) {
        const double end = world->Time().realtimeSinceStartup + maxSeconds;
        bool arrived = false;
        Devices().QueueKey(engine::Key::W, true);
        while (world->Time().realtimeSinceStartup < end && ActiveScene() == "Office") {
            const engine::Vec3 eye = Eye();
            if (Flat(target - eye) < within) {
                arrived = true;
                break;
            }
            TurnTo({target.x, eye.y, target.z}, 2, 4);
            Play(Step);
        }
        Devices().QueueKey(engine::Key::W, false);
        Play(Step);
        return arrived;
    }

    // Turns the view onto the label and presses E. False when there is nothing to aim at or the view
    // would not come round.
    bool Press(const std::optional<engine::Vec3>& at) {
        if (!at || !TurnTo(*at, 0.8f, 30)) return false;
        TapKey(engine::Key::E);
        return true;
    }

    int fetchPower = 40;            // %, below which a battery across the room is worth the walk
    float reach = 3;                // m, from the eye to a label one can press
    float ambushShutDistance = 1.5; // m from the doorway

private:
    engine::Vec3 seat{0, 0, 0};
    static float Flat(engine::Vec3 d) { return std::sqrt(d.x * d.x + d.z * d.z); }
};

} // namespace e2e
