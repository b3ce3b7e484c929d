/*
 * Checks that lighting and putting out a lighter swap three controls, set an animator flag and
 * report to the current TemperatureManager. Each call writes the complete new state without
 * looking at the old one, and the results can be read straight after it. The room is looked up
 * through a shared Instance at the time of the call, so rooms may come and go during the lighter's
 * life.
 */
#include "ToolsFixture.h"

#include "game/defences/LighterManager.h"

namespace defences_test {
namespace {

using game::LighterManager;
using game::TemperatureManager;

class LighterManagerTest : public ToolsTest {
protected:
    // The two lighter controls begin the wrong way round, with "Put Out" shown and "Light" hidden,
    // so the start has to correct both for the first test to pass.
    LighterManager& Lighter() {
        LighterManager& lighter = world.CreateObject("Lighter").AddComponent<LighterManager>();
        lighter.LighterAnimator = &lighter.GetGameObject().AddComponent<engine::Animator>();
        lighter.GunEnableButton = &Object("Gun Button", false);
        lighter.LighterOnButton = &Object("Light", false);
        lighter.LighterOffButton = &Object("Put Out");
        return lighter;
    }
    TemperatureManager& Temperature(const std::string& name = "Room") {
        return world.CreateObject(name).AddComponent<TemperatureManager>();
    }
    static bool Shown(const engine::Ref<engine::GameObject>& object) { return object->IsActiveSelf(); }
};

TEST_F(LighterManagerTest, StartsOutWithOnlyTheLightControlShown) {
    TemperatureManager& room = Temperature();
    // Set beforehand so that the lighter's start has something to reset; otherwise the last check
    // would pass without it.
    room.SetLighterState(true);
    LighterManager& lighter = Lighter();
    Frames(1);
    EXPECT_TRUE(Shown(lighter.LighterOnButton));
    EXPECT_FALSE(Shown(lighter.LighterOffButton));
    EXPECT_FALSE(Shown(lighter.GunEnableButton)) << "left as the scene has it";
    EXPECT_FALSE(lighter.LighterAnimator->GetBool("LighterOn"));
    EXPECT_FALSE(room.IsLighterOn());
}

TEST_F(LighterManagerTest, LightingAndPuttingOutSwapTheControlsAndTellTheRoom) {
    TemperatureManager& room = Temperature();
    LighterManager& lighter = Lighter();
    // Shown first, so that hiding it by lighting can be seen.
    lighter.GunEnableButton->SetActive(true);
    Frames(1);
    // The second round repeats the call on a lighter that is already lit and must end in the same
    // state, which a toggle would not.
    for (int twice = 0; twice < 2; ++twice) { // neither call looks at the current state
        lighter.TurnOnLighter();
        EXPECT_FALSE(Shown(lighter.GunEnableButton));
        EXPECT_FALSE(Shown(lighter.LighterOnButton));
        EXPECT_TRUE(Shown(lighter.LighterOffButton));
        EXPECT_TRUE(lighter.LighterAnimator->GetBool("LighterOn"));
        EXPECT_TRUE(room.IsLighterOn());
    }
    lighter.TurnOffLighter();
    // Putting out shows the gun control, whether or not it was shown before the lighter was lit.
    EXPECT_TRUE(Shown(lighter.GunEnableButton));
    EXPECT_TRUE(Shown(lighter.LighterOnButton));
    EXPECT_FALSE(Shown(lighter.LighterOffButton));
    EXPECT_FALSE(lighter.LighterAnimator->GetBool("LighterOn"));
    EXPECT_FALSE(room.IsLighterOn());
}

TEST_F(LighterManagerTest, WithoutARoomOnlyControlsAndAnimationChange) {
    TemperatureManager& gone = Temperature();
    // Creating a room and destroying it leaves Instance referring to a dead object, a harder case
    // than one that was never set. It must read as no room.
    world.Destroy(gone.GetGameObject());
    LighterManager& lighter = Lighter();
    Frames(1);
    lighter.TurnOnLighter();
    EXPECT_TRUE(Shown(lighter.LighterOffButton));
    EXPECT_TRUE(lighter.LighterAnimator->GetBool("LighterOn"));
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
}

TEST_F(LighterManagerTest, OnlyTheRoomCreatedLastHearsTheLighter) {
    TemperatureManager& first = Temperature("First");
    LighterManager& lighter = Lighter();
    Frames(1);
    lighter.TurnOnLighter();
    // The new room takes over Instance as soon as it is created, before any frame runs. The
    // lighter started with the first room, so the call below shows that it does not hold on to the
    // room it found then.
    TemperatureManager& second = Temperature("Second");
    EXPECT_EQ(TemperatureManager::Instance.Get(), &second);
    lighter.TurnOffLighter();
    EXPECT_TRUE(first.IsLighterOn()) << "keeps what it last heard";
    EXPECT_FALSE(second.IsLighterOn());
}

} // namespace
} // namespace defences_test
