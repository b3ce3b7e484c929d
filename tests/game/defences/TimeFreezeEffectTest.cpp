/*
 * Runs the time-stop power through its whole sequence and through the ways it can be cut short. A
 * run waits 0.1 s, eases the world's time scale to zero, holds it there for 5 s with a looping
 * sound, flickers three times and eases back to one. The tests read the world's time scale, the
 * listener pause and the power's audio sources, and mostly step at 1/60 s because the ease
 * advances once per frame. At that rate from normal speed, the freeze begins about 3.9 s after
 * activation and the flickers about 8.9 s after it.
 */
#include "ToolsFixture.h"

#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "game/defences/TimeFreezeEffect.h"

#include <vector>

namespace defences_test {
namespace {

using game::TimeFreezeEffect;

class TimeFreezeEffectTest : public ToolsTest {
protected:
    static constexpr float Sixtieth = 1.0f / 60.0f;

    // The power with an effect object, its own source and all three clips, and a radio that does not
    // ignore the global pause.
    TimeFreezeEffect& Power() {
        // The power's source and the radio are separate so that tests can tell sounds that must
        // play through the global pause from those that must fall silent. One frame is run at the
        // end so that the components have started before activation.
        engine::GameObject& object = world.CreateObject("TimeStop");
        TimeFreezeEffect& power = object.AddComponent<TimeFreezeEffect>();
        power.invertEffect = &Object("Invert", false);
        engine::AudioSource& source = object.AddComponent<engine::AudioSource>();
        source.playOnAwake = false;
        power.audioSource = &source;
        power.activationSound = &Clip("Activate", 0.5f);
        power.frozenLoopSound = &Clip("FrozenLoop", 1);
        power.resumeSound = &Clip("Resume", 0.5f);
        engine::AudioSource& radio = world.CreateObject("Radio").AddComponent<engine::AudioSource>();
        radio.clip = &Clip("Music", 100);
        radio.loop = true;
        radio.Play();
        Frames(1);
        return power;
    }

    float Scale() const { return world.GetTimeScale(); }
    bool Paused() { return audio.IsListenerPaused(); }
    // Finds the source by its clip, since the power adds it to its own object only for the frozen
    // phase; null means that no loop exists.
    engine::AudioSource* LoopSource(const TimeFreezeEffect& power) const {
        for (engine::AudioSource* source : power.GetGameObject().GetComponents<engine::AudioSource>())
            if (source->clip.Get() == power.frozenLoopSound.Get()) return source;
        return nullptr;
    }

    // Frames of 1/60 s until the time scale is `target` (at most `limit`); how many were stepped.
    int FramesUntilScale(float target, int limit = 2000) {
        int frames = 0;
        while (Scale() != target && frames < limit) {
            world.Step(Sixtieth);
            ++frames;
        }
        return frames;
    }
};

TEST_F(TimeFreezeEffectTest, EasesDownHoldsFlickersThreeTimesAndEasesBackAtSixtyFramesASecond) {
    TimeFreezeEffect& power = Power();
    engine::AudioSource& radio = *world.Find("Radio")->GetComponent<engine::AudioSource>();
    ASSERT_TRUE(radio.IsAudible());
    power.ActivateTimeStop();
    EXPECT_TRUE(power.IsRunning());
    EXPECT_TRUE(power.invertEffect->IsActiveSelf());
    EXPECT_TRUE(Paused());
    EXPECT_TRUE(power.audioSource->ignoreListenerPause);
    EXPECT_EQ(Played("TimeStop", "Activate"), 1);
    EXPECT_FALSE(radio.IsAudible());

    // 0.1 s of real time, then one ease step per frame while the scale is above 0.01.
    world.StepFrames(5, Sixtieth);
    EXPECT_EQ(Scale(), 1);
    int easeDown = 0;
    for (world.Step(Sixtieth); Scale() > 0; world.Step(Sixtieth))
        ++easeDown;
    // Each step keeps 1 - 1.2 / 60 = 0.98 of the scale. 0.98 to the power 227 is still above 0.01
    // and to the power 228 just below it, so the next frame sets 0 and ends the count.
    EXPECT_EQ(easeDown, 228);
    const engine::AudioSource* loop = LoopSource(power);
    ASSERT_NE(loop, nullptr);
    EXPECT_TRUE(loop->loop);
    EXPECT_TRUE(loop->ignoreListenerPause);
    EXPECT_TRUE(loop->IsAudible());

    // Frozen for 5 s, then three flickers of 0.15 s of running time each.
    EXPECT_EQ(FramesUntilScale(1), 300);
    // The count starts at one because the wait above stopped on the first flicker's rise to 1.
    // Later flickers are seen as a change from 0 to 1 between two frames.
    int flickers = 1;
    float previous = 1;
    for (int frame = 0; frame < 60; ++frame) {
        world.Step(Sixtieth);
        flickers += previous == 0 && Scale() == 1;
        previous = Scale();
        // The global pause ends with the last flicker, which marks the start of the restore phase.
        if (!Paused()) break;
    }
    EXPECT_EQ(flickers, 3);
    EXPECT_EQ(LoopSource(power), nullptr) << "destroyed with the last flicker";
    EXPECT_FALSE(power.invertEffect->IsActiveSelf());
    EXPECT_EQ(Played("TimeStop", "Resume"), 1);
    EXPECT_TRUE(radio.IsAudible());

    // The restore ease takes its first step in the frame of the resume sound.
    EXPECT_GT(Scale(), 0);
    EXPECT_LT(Scale(), 0.02f);
    // Starts at one for the step already taken in the resume frame.
    int easeUp = 1;
    for (world.Step(Sixtieth); Scale() < 1; world.Step(Sixtieth))
        ++easeUp;
    EXPECT_EQ(easeUp, 344);
    EXPECT_FALSE(power.IsRunning());
}

TEST_F(TimeFreezeEffectTest, ASecondActivationDuringARunIsIgnored) {
    TimeFreezeEffect& power = Power();
    power.ActivateTimeStop();
    // Two seconds in, the ease down is still going, so a restart would show as a changed scale or
    // a second sound.
    world.StepSeconds(2, Sixtieth);
    const float scale = Scale();
    power.ActivateTimeStop();
    EXPECT_EQ(Played("TimeStop", "Activate"), 1);
    EXPECT_EQ(Scale(), scale);
    // With the first 2 s this makes 18 s, more than the sequence of under 16 s needs.
    world.StepSeconds(16, Sixtieth);
    ASSERT_FALSE(power.IsRunning());
    ASSERT_EQ(Scale(), 1);
    power.ActivateTimeStop();
    EXPECT_TRUE(power.IsRunning());
    EXPECT_EQ(Played("TimeStop", "Activate"), 2);
}

TEST_F(TimeFreezeEffectTest, SwitchedOffMidRunTimeRunsAndSoundComesBack) {
    struct Case {
        const char* name;
        void (*switchOff)(engine::World&, TimeFreezeEffect&);
        bool canRunAgain;
    };
    const Case cases[] = {
        {"object switched off",
         [](engine::World&, TimeFreezeEffect& p) { p.GetGameObject().SetActive(false); }, false},
        {"component destroyed", [](engine::World& w, TimeFreezeEffect& p) { w.Destroy(p); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimeFreezeEffect& power = Power();
        power.ActivateTimeStop();
        world.StepSeconds(6, Sixtieth); // frozen, with the loop playing
        ASSERT_EQ(Scale(), 0);
        ASSERT_NE(LoopSource(power), nullptr);
        // Fetched first, because one of the cases destroys the component it is read from.
        engine::GameObject& object = power.GetGameObject();
        c.switchOff(world, power);
        world.Step(Sixtieth);
        EXPECT_EQ(Scale(), 1);
        EXPECT_FALSE(Paused());
        // Longer than the rest of the hold and the flickers, so a sequence still running unseen
        // would have changed the scale.
        world.StepSeconds(10, Sixtieth);
        EXPECT_EQ(Scale(), 1) << "the sequence ended";
        // A loop source left on a switched-off object is silent; switching the object on again
        // would let it be heard.
        object.SetActive(true);
        Frames(1);
        for (const engine::AudioSource* source : object.GetComponents<engine::AudioSource>())
            EXPECT_FALSE(source->IsAudible()) << "no loop left sounding";
        world.Destroy(object);
        // Power() makes a new radio in each round, so the old one must go first.
        world.Destroy(*world.Find("Radio"));
        Frames(1);
    }
}

// A run cut off by switching the object off is not forgotten when the object comes back: the next
// activation plays no sound and leaves time alone.
TEST_F(TimeFreezeEffectTest, ASwitchedOffObjectDoesNotStartThePowerAgain) {
    TimeFreezeEffect& power = Power();
    power.ActivateTimeStop();
    world.StepSeconds(1, Sixtieth);
    power.GetGameObject().SetActive(false);
    power.GetGameObject().SetActive(true);
    Frames(1);
    power.ActivateTimeStop();
    EXPECT_EQ(Scale(), 1);
    EXPECT_EQ(Played("TimeStop", "Activate"), 1);
}

TEST_F(TimeFreezeEffectTest, DisablingTheComponentHandsTimeBackAtOnce) {
    TimeFreezeEffect& power = Power();
    power.ActivateTimeStop();
    world.StepSeconds(6, Sixtieth);
    // No frame is stepped after this, so the scale and the pause must be restored within the call
    // itself.
    power.SetEnabled(false);
    EXPECT_EQ(Scale(), 1);
    EXPECT_FALSE(Paused());
}

TEST_F(TimeFreezeEffectTest, ASceneLoadDuringARunStartsTheNextSceneAtNormalTime) {
    world.Scenes().RegisterSceneText("Next", R"({"objects": [{"name": "Desk"}]})");
    TimeFreezeEffect& power = Power();
    power.ActivateTimeStop();
    world.StepSeconds(6, Sixtieth);
    // Loading removes the power in the middle of its freeze, while the time scale belongs to the
    // world and would otherwise carry over into the next scene.
    ASSERT_TRUE(world.Scenes().LoadNow("Next"));
    EXPECT_EQ(Scale(), 1);
    EXPECT_FALSE(Paused());
    world.StepSeconds(1, Sixtieth);
    EXPECT_EQ(Scale(), 1);
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
}

TEST_F(TimeFreezeEffectTest, AlreadyStoppedTimeGoesStraightToTheFrozenPhase) {
    TimeFreezeEffect& power = Power();
    world.SetTimeScale(0);
    power.ActivateTimeStop();
    // A scale of 0 is already below the 0.01 limit, so no ease step is taken and the loop starts
    // in the frame that ends the wait.
    world.StepFrames(6, Sixtieth); // the 0.1 s wait ends
    EXPECT_NE(LoopSource(power), nullptr);
    EXPECT_EQ(Scale(), 0);
}

TEST_F(TimeFreezeEffectTest, FromDoubleSpeedTheRestoreEaseEndsAtOne) {
    TimeFreezeEffect& power = Power();
    world.SetTimeScale(2);
    power.ActivateTimeStop();
    world.StepFrames(6, Sixtieth);
    // Exactly one ease step has been taken after the wait: 2 × 0.98 = 1.96.
    EXPECT_NEAR(Scale(), 2 * (1 - 1.2f / 60), 1e-4);
    world.StepSeconds(20, Sixtieth);
    EXPECT_FALSE(power.IsRunning());
    // The restore goes to normal speed, not to the scale that was set before activation.
    EXPECT_EQ(Scale(), 1);
}

TEST_F(TimeFreezeEffectTest, AVeryLongFrameFreezesInOneStep) {
    TimeFreezeEffect& power = Power();
    power.ActivateTimeStop();
    world.Step(0.05f);
    EXPECT_EQ(Scale(), 1);
    // The ease fraction 0.9 × 1.2 = 1.08 counts as a full step, so the scale lands on 0 and does
    // not go below it.
    world.Step(0.9f); // the 0.1 s wait ends here, and 0.9 × 1.2 ≥ 1
    EXPECT_EQ(Scale(), 0);
    EXPECT_EQ(LoopSource(power), nullptr) << "the frozen phase starts at the next check";
    world.Step(Sixtieth);
    EXPECT_NE(LoopSource(power), nullptr);
}

TEST_F(TimeFreezeEffectTest, TheSettingsPanelClosingMidFreezeLetsTimeRunUntilTheFlickers) {
    TimeFreezeEffect& power = Power();
    power.ActivateTimeStop();
    world.StepSeconds(5, Sixtieth); // frozen
    ASSERT_EQ(Scale(), 0);
    // Stands in for another part of the game setting the scale. The hold does not force it back to
    // 0, and the sequence still runs to its end.
    world.SetTimeScale(1);
    world.StepSeconds(1, Sixtieth);
    EXPECT_EQ(Scale(), 1);
    world.StepSeconds(15, Sixtieth);
    EXPECT_FALSE(power.IsRunning());
    EXPECT_EQ(Scale(), 1);
}

TEST_F(TimeFreezeEffectTest, DisableButtonForSecondsWaitsInScaledTime) {
    TimeFreezeEffect& power = Power();
    engine::Button& button = Object("Power Button").AddComponent<engine::Button>();
    power.DisableButtonForSeconds(&button, 1);
    EXPECT_FALSE(button.interactable);
    world.SetTimeScale(0);
    // Three seconds pass while scaled time stands still, so none of them count towards the
    // one-second wait.
    world.StepSeconds(3);
    EXPECT_FALSE(button.interactable);
    world.SetTimeScale(1);
    world.StepSeconds(1);
    EXPECT_TRUE(button.interactable);

    // A null button is answered with a single warning.
    power.DisableButtonForSeconds(nullptr, 1);
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 1);
}

} // namespace
} // namespace defences_test
