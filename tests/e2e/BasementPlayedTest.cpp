// The basement night played by a person from its ringing phone to 8 AM, with the devices only: "Skip call"
// clicked where it is drawn; then a run round the middle of the cellar ahead of the chaser, the view kept
// on the weeper (watched it stands still, stared at from close by it is sent away), the flash (F) in the
// stalker's face until it is driven off, and E on the CAM button that answers the place where the
// cameraman stands, pressed in passing below the panel. It reads the cellar as the screen shows it (what
// is drawn, and where) and writes nothing.
#include "NightWatch.h"

#include <array>
#include <cstdio>
#include <sstream>

namespace e2e {
namespace {

using engine::Vec3;

struct Spot {
    float x, z;
};
Spot operator-(Spot a, Spot b) {
    return {a.x - b.x, a.z - b.z};
}
Spot operator+(Spot a, Spot b) {
    return {a.x + b.x, a.z + b.z};
}
Spot operator*(Spot a, float k) {
    return {a.x * k, a.z * k};
}
float Length(Spot a) {
    return std::sqrt(a.x * a.x + a.z * a.z);
}
Spot Unit(Spot a) {
    const float l = Length(a);
    return l > 1e-4f ? a * (1 / l) : Spot{0, 0};
}
Spot SpotOf(Vec3 v) {
    return {v.x, v.z};
}

class BasementPlayed : public NightWatch {
protected:
    struct Night {
        int deaths = 0;
        int flashes = 0;
        int answers = 0;
        int answered = 0; // times the cameraman was seen going to its corner after a press
        int sentAway = 0; // times the weeper was seen gone from under a stare
        bool morning = false;
        std::string lastTrace;
    };

    // What a person learns of the cellar by playing it: where the cameraman shows up, which CAM button
    // answers each place, the corner it waits in once answered, and the two pits.
    static constexpr std::array<Spot, 3> cameramanPlaces{{{-12, 6}, {12, 6}, {0, 17}}};
    static constexpr Spot cameramanCorner{-18, 18};
    static constexpr std::array<Spot, 2> pits{{{-10, 10}, {10, 10}}};
    // The run: a loop round the middle of the cellar whose top passes just below the CAM panel.
    static constexpr Spot loopCentre{0, -7};
    static constexpr float loopRadius = 8;

    // The cellar as the stairs bring the player down: the phone rings, and the person clicks `reply`.
    void StartNight(std::uint32_t seed, const std::string& reply) {
        engine::Random::Seed(seed);
        OpenWindow({1280, 720});
        Load("Basement");
        Play(0.5);
        ClickOn(reply);
    }

    // The clock as the HUD draws it, in minutes after midnight ("12:30 AM" is 30); nothing when not drawn.
    std::optional<int> ClockShown() {
        const desktop::render::Frame frame = Look();
        for (const auto& item : frame.screenUi) {
            int hour = 0, minute = 0;
            char half[3] = {};
            if (std::sscanf(item.text.c_str(), "%d:%d %2s", &hour, &minute, half) == 3 &&
                (std::string(half) == "AM" || std::string(half) == "PM"))
                return (hour % 12 + (std::string(half) == "PM" ? 12 : 0)) * 60 + minute;
        }
        return std::nullopt;
    }

    Night PlayNight(double seconds) {
        Night night;
        const int deathsBefore = Deaths();
        const double end = world->Time().realtimeSinceStartup + seconds;
        int frame = 0;
        while (world->Time().realtimeSinceStartup < end) {
            if (frame++ % 30 == 0) {
                const std::optional<int> clock = ClockShown();
                if (clock && *clock >= 8 * 60 && *clock < 12 * 60) {
                    night.morning = true;
                    break;
                }
            }
            Decide(night);
            Play(Step);
            if (Deaths() > deathsBefore) {
                night.lastTrace = Trace();
                break;
            }
        }
        HoldKeys(false, false, false, false);
        Play(Step);
        night.deaths = Deaths() - deathsBefore;
        return night;
    }

private:
    // One frame of the person's reading and answering.
    void Decide(Night& night) {
        const double now = world->Time().realtimeSinceStartup;
        const Spot me = SpotOf(Eye());
        const std::optional<Vec3> stalker = SeenAt("Stalker"), weeper = SeenAt("Weeper"),
                                  chaser = SeenAt("Chaser"), cameraman = SeenAt("Cameraman");
        if (NoteCameraman(cameraman)) ++night.answered;
        if (weeper && lastWeeper && Length(SpotOf(*weeper) - SpotOf(*lastWeeper)) > 3) ++night.sentAway;
        lastWeeper = weeper;
        const bool flashLit = now < lastFlash + 1.1;
        const bool flashReady = now > lastFlash + 4.1;

        // ---- Where to look, and what to press ----
        std::optional<Vec3> aim;
        int press = 0; // 1: E, 2: F
        if (const std::optional<Vec3> button = AnswerButton(); button && !pressedThisVisit) {
            aim = *button;
            press = 1;
        } else if (weeper && Distance(*weeper) < 7.5f && !flashLit) {
            aim = *weeper + Vec3{0, 1.2f, 0}; // a stare that sends it away
        } else if (stalker && flashReady && Distance(*stalker) < 7 && !Behind(weeper, *stalker)) {
            aim = *stalker + Vec3{0, 1.0f, 0};
            press = 2;
        } else if (weeper && Distance(*weeper) < 25) {
            // Watched it stands still; during a lit flash the view is kept off its body.
            aim = *weeper + Vec3{0, 1.2f, 0};
            if (flashLit) aim = *aim + Vec3{0, 2.5f, 0};
        }
        Spot move = Steer(me, stalker, weeper, chaser, cameraman);
        if (!aim) aim = Eye() + Vec3{move.x, 0, move.z};
        const float error = AimStep(*aim);
        if (press == 1 && error < 1.0f) {
            QueueTap(engine::Key::E);
            pressedThisVisit = true;
            ++night.answers;
        } else if (press == 2 && error < 1.5f) {
            QueueTap(engine::Key::F);
            lastFlash = now;
            ++night.flashes;
        }
        MoveAlong(move);
    }

    // The CAM button that answers where the cameraman stood, while it lies within reach in front of the
    // panel; nothing when there is nothing to answer.
    std::optional<Vec3> AnswerButton() {
        if (cameramanPlace < 0) return std::nullopt;
        const std::string label = "CAM " + std::to_string(cameramanPlace + 1);
        const std::vector<Vec3> found = WorldLabels(label);
        if (found.empty()) return std::nullopt;
        const Vec3 at = found.front();
        const Vec3 body = Object("Player").GetTransform().GetPosition();
        if (engine::math::Magnitude(at - body) > 2.8f || Eye().z > at.z - 0.3f) return std::nullopt;
        return at;
    }
    // True when the cameraman is seen going to its corner after a press: the press answered it.
    bool NoteCameraman(const std::optional<Vec3>& cameraman) {
        if (!cameraman) return false;
        const Spot at = SpotOf(*cameraman);
        if (Length(at - cameramanCorner) < 1.5f) {
            const bool answered = cameramanPlace >= 0 && pressedThisVisit;
            cameramanPlace = -1; // it waits in its corner
            pressedThisVisit = false;
            return answered;
        }
        for (int place = 0; place < 3; ++place)
            if (Length(at - cameramanPlaces[place]) < 1.0f && cameramanPlace != place) {
                cameramanPlace = place;
                pressedThisVisit = false;
            }
        return false;
    }

    // The way to go: round the loop, away from whatever comes close, clear of the walls and the pits.
    Spot Steer(Spot me, const std::optional<Vec3>& stalker, const std::optional<Vec3>& weeper,
               const std::optional<Vec3>& chaser, const std::optional<Vec3>& cameraman) {
        const Spot out = Unit(me - loopCentre);
        const float off = loopRadius - Length(me - loopCentre);
        Spot move = Spot{-out.z, out.x} + out * std::clamp(off * 0.4f, -1.5f, 1.5f);
        auto avoid = [&](const std::optional<Vec3>& enemy, float radius, float weight) {
            if (!enemy) return;
            const Spot away = me - SpotOf(*enemy);
            const float d = Length(away);
            if (d < radius) move = move + Unit(away) * (weight * (radius - d) / radius);
        };
        avoid(stalker, 6, 2.5f);
        avoid(weeper, 5, 2.5f);
        avoid(chaser, 7, 3.0f);
        if (cameraman && Length(SpotOf(*cameraman) - cameramanCorner) > 1.5f) avoid(cameraman, 7.5f, 3.0f);
        for (const Spot pit : pits)
            avoid(Vec3{pit.x, 0, pit.z}, 3.5f, 4);
        if (me.x > 16) move.x -= (me.x - 16);
        if (me.x < -16) move.x += (-16 - me.x);
        if (me.z > 16) move.z -= (me.z - 16);
        if (me.z < -16) move.z += (-16 - me.z);
        return Unit(move);
    }

    // Whether the weeper stands near the line to `target`, where a flash at the target would catch it.
    bool Behind(const std::optional<Vec3>& weeper, Vec3 target) {
        if (!weeper || Distance(*weeper) > 11) return false;
        const Spot me = SpotOf(Eye());
        const Spot a = Unit(SpotOf(target) - me), b = Unit(SpotOf(*weeper) - me);
        return a.x * b.x + a.z * b.z > 0.94f;
    }

    float Distance(Vec3 at) { return Length(SpotOf(at) - SpotOf(Eye())); }

    // Turns the view this frame toward `target` by at most a hand's sweep; the error before the turn.
    float AimStep(Vec3 target) {
        const engine::GameObject* camera = world->Find("Player/CameraRoot/Camera");
        if (!camera) return 180;
        const Angles now = AnglesOf(camera->GetTransform().Forward());
        const Angles want = AnglesOf(target - camera->GetTransform().GetPosition());
        const float yaw = Wrap(want.yaw - now.yaw), pitch = want.pitch - now.pitch;
        const float error = std::max(std::fabs(yaw), std::fabs(pitch));
        const float share = std::min(1.0f, maxSweep / std::max(error, 1e-3f));
        Devices().QueueMouseMove({share * yaw / Gain(), -share * pitch / Gain()});
        return error;
    }

    // Holds the keys of the eight ways nearest to `move`, seen from where the body faces.
    void MoveAlong(Spot move) {
        const engine::Transform& body = Object("Player").GetTransform();
        const Spot forward = Unit(SpotOf(body.Forward())), right = Unit(SpotOf(body.Right()));
        const float along = move.x * forward.x + move.z * forward.z;
        const float side = move.x * right.x + move.z * right.z;
        const float angle = std::atan2(side, along) * 57.29578f;
        const int way = static_cast<int>(std::lround(angle / 45)) & 7; // 0 ahead, 2 right, 4 back
        HoldKeys(way == 7 || way == 0 || way == 1, way >= 3 && way <= 5, way >= 5 && way <= 7,
                 way >= 1 && way <= 3);
    }
    void HoldKeys(bool w, bool s, bool a, bool d) {
        const bool want[4] = {w, s, a, d};
        const engine::Key keys[4] = {engine::Key::W, engine::Key::S, engine::Key::A, engine::Key::D};
        for (int i = 0; i < 4; ++i)
            if (held[i] != want[i]) {
                Devices().QueueKey(keys[i], want[i]);
                held[i] = want[i];
            }
    }
    // Down now, up on the next frame.
    void QueueTap(engine::Key key) {
        Devices().QueueKey(key, true);
        Play(Step);
        Devices().QueueKey(key, false);
    }

    std::string Trace() {
        std::ostringstream out;
        const Vec3 me = Eye();
        out << "player at (" << me.x << ", " << me.z << ")";
        for (const char* name : {"Stalker", "Weeper", "Chaser", "Cameraman", "Siren"})
            if (const std::optional<Vec3> at = SeenAt(name))
                out << "; " << name << " at (" << at->x << ", " << at->z << ")";
        return out.str();
    }

    float maxSweep = 12; // degrees a hand turns the view in one frame
    double lastFlash = -10;
    std::optional<Vec3> lastWeeper;
    int cameramanPlace = -1;
    bool pressedThisVisit = false;
    bool held[4] = {};
};

struct Start {
    std::uint32_t seed;
    const char* reply; // the phone's button the person clicks
    int clock;         // minutes after midnight the clock then shows
};
void PrintTo(const Start& start, std::ostream* out) {
    *out << "seed " << start.seed << ", " << start.reply;
}

class PlayedBasement : public BasementPlayed, public ::testing::WithParamInterface<Start> {};

TEST_P(PlayedBasement, IsWonFromThePhoneCallToEightInTheMorning) {
    StartNight(GetParam().seed, GetParam().reply);
    ASSERT_EQ(ActiveScene(), "Basement");
    const std::optional<int> clock = ClockShown();
    ASSERT_TRUE(clock);
    EXPECT_GE(*clock, GetParam().clock);
    EXPECT_LE(*clock, GetParam().clock + 1);
    const Night night = PlayNight(540);
    EXPECT_TRUE(night.morning) << "the screen shows" << DrawnTexts();
    EXPECT_EQ(night.deaths, 0) << night.lastTrace;
    // Each of them was met and answered on the way.
    EXPECT_GT(log.CountContaining("[FlashEnemy] Stalker held at"), 0) << night.flashes << " flashes";
    EXPECT_GT(night.sentAway, 0);
    EXPECT_GT(night.answered, 0) << night.answers << " presses";
    EXPECT_EQ(night.answered, night.answers) << "a CAM press that did not answer the cameraman";
    EXPECT_EQ(log.Count("[MutePhone] Phone muted — all audio restored."), 1);
    EXPECT_EQ(ActiveScene(), "Basement");
}

// Skipping the call moves the clock on to 12:30 AM; answering it lets the night run from midnight.
INSTANTIATE_TEST_SUITE_P(Seeds, PlayedBasement,
                         ::testing::Values(Start{1, "Skip call", 30}, Start{2, "Answer", 0},
                                           Start{3, "Skip call", 30}));

} // namespace
} // namespace e2e
