// A person at the game's window: the real scenes played at a window size with the devices only. What to
// click is found as a person finds it, by the label drawn on the screen and the rectangle drawn under it
// at this window size; the view is turned with mouse motion. Nothing here presses an object or writes
// game state: the scene is only read, as the screen shows it.
#pragma once

#include "GameRun.h"

#include "desktop/render/FrameBuilder.h"
#include "desktop/render/FrameLabels.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "game/player/HorrorPlayerController.h"

#include <cmath>
#include <optional>
#include <sstream>
#include <string>

namespace e2e {

struct WindowSize {
    int width, height;
};
inline std::string SizeName(const WindowSize& size) {
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}
inline void PrintTo(const WindowSize& size, std::ostream* out) {
    *out << SizeName(size);
}

class Person : public GameRun {
protected:
    using ScreenRect = desktop::render::ScreenRect;

    // The window opens at `size` before the first frame, as the window player tells the game its size.
    void OpenWindow(WindowSize size) {
        window = size;
        Devices().QueueScreenSize(size.width, size.height);
    }

    // ---- Seeing ----

    desktop::render::Frame Look() { return desktop::render::BuildFrame(*world, window.width, window.height); }

    // Where the screen shows `label`: the button's plate under it, else the label's own rectangle.
    std::optional<ScreenRect> FindOnScreen(const std::string& label) {
        return desktop::render::FindLabel(Look(), label);
    }
    // Every text the screen and the world show, for a failure message.
    std::string DrawnTexts() {
        const desktop::render::Frame frame = Look();
        std::ostringstream out;
        for (const auto* list : {&frame.screenUi, &frame.worldUi})
            for (const auto& item : *list)
                if (!item.text.empty()) out << " \"" << item.text << "\"";
        return out.str();
    }
    // The first drawn text (screen or world) that starts with `prefix`, as a person reads a readout.
    std::optional<std::string> ReadText(const std::string& prefix) {
        const desktop::render::Frame frame = Look();
        for (const auto* list : {&frame.screenUi, &frame.worldUi})
            for (const auto& item : *list)
                if (item.text.rfind(prefix, 0) == 0) return item.text;
        return std::nullopt;
    }

    // ---- Hands ----

    // Moves the mouse onto what the screen labels `label`, presses and lets go of the left button there.
    // Fails when the label is not drawn or its rectangle's centre lies outside the window.
    void ClickOn(const std::string& label, double thenPlay = 0.5) {
        const std::optional<ScreenRect> rect = FindOnScreen(label);
        ASSERT_TRUE(rect) << "\"" << label << "\" is not drawn at " << SizeName(window)
                          << "; the screen shows" << DrawnTexts();
        const engine::Vec2 at = rect->Centre();
        ASSERT_TRUE(at.x >= 0 && at.y >= 0 && at.x < window.width && at.y < window.height)
            << "\"" << label << "\" is drawn around (" << at.x << ", " << at.y << "), outside the "
            << SizeName(window) << " window";
        ClickAt(at);
        Play(thenPlay);
    }

    // Turns the view with mouse motion until the camera looks at `target` (within `tolerance` degrees).
    // The mouse's gain is taken as the look sensitivity the settings show. False when the view would not
    // come round (the look locked during a pan or a death, the player gone).
    bool TurnTo(engine::Vec3 target, float tolerance = 0.4f, int maxFrames = 40) {
        for (int frame = 0; frame < maxFrames; ++frame) {
            const engine::GameObject* camera = world->Find("Player/CameraRoot/Camera");
            if (!camera) return false;
            const Angles now = AnglesOf(camera->GetTransform().Forward());
            const Angles want = AnglesOf(target - camera->GetTransform().GetPosition());
            const float yaw = Wrap(want.yaw - now.yaw), pitch = want.pitch - now.pitch;
            if (std::fabs(yaw) < tolerance && std::fabs(pitch) < tolerance) return true;
            const float gain = Gain(); // degrees per pixel of motion
            // Large turns in a few frames, as a hand sweeps; the last degrees slowly.
            const float share = (std::fabs(yaw) + std::fabs(pitch) > 20) ? 0.7f : 1.0f;
            const engine::Vec2 motion{share * yaw / gain, -share * pitch / gain};
            Devices().QueueMouseMove(motion);
            Play(Step);
        }
        return false;
    }

    WindowSize window{1280, 720};

    struct Angles {
        float yaw;   // degrees, clockwise from +z seen from above
        float pitch; // degrees, down is positive
    };
    static Angles AnglesOf(engine::Vec3 d) {
        const float flat = std::sqrt(d.x * d.x + d.z * d.z);
        return {std::atan2(d.x, d.z) * 57.29578f, std::atan2(-d.y, flat) * 57.29578f};
    }
    static float Wrap(float degrees) {
        while (degrees > 180)
            degrees -= 360;
        while (degrees < -180)
            degrees += 360;
        return degrees;
    }
    float Gain() {
        const engine::GameObject* player = world->Find("Player");
        const auto* controller = player ? player->GetComponent<game::HorrorPlayerController>() : nullptr;
        return controller && controller->mouseSensitivity > 0 ? controller->mouseSensitivity : 0.1f;
    }
};

} // namespace e2e
