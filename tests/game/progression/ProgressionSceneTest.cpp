/*
 * Plays the shipped scene as a user would, by clicking buttons and reading labels, to check that
 * the progression parts work together. The first half buys and collects, the program is then
 * restarted on the same data folder, and the second half checks what was kept before clearing it.
 * The steps build on each other: the balance and the unlocked state at each point depend on the
 * clicks before.
 */
#include "ProgressionFixture.h"

#include "engine/input/Input.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/player/HorrorPlayerController.h"
#include "game/progression/MoneyManager.h"
#include "game/progression/PermanentUnlocks.h"
#include "game/progression/PlayerUpgrades.h"
#include "game/progression/TogglesManager.h"

using namespace game;

namespace {

// The shipped progression scene, played through its buttons, across a restart of the program.
class ProgressionSceneTest : public progression_test::ProgressionTest {
protected:
    void Open() {
        const engine::LoadStatus status = World().Scenes().LoadNow("ProgressionTest");
        ASSERT_TRUE(status) << status.message;
        // One frame lets the components do their first update, such as the balance label.
        World().Step(1 / 64.f);
    }
    void Click(const std::string& path) {
        // The click is only queued here; the step after it is what delivers it, so one click takes
        // one frame.
        World().GetSystem<engine::Input>().QueueClick(path);
        World().Step(1 / 64.f);
    }
    // These helpers look their objects up on each call, so they remain usable after Restart has
    // replaced the world.
    std::string Balance() { return Find("Balance").GetComponent<engine::Text>()->text; }
    bool Shown(std::string_view name) { return Find(name).IsActiveInHierarchy(); }
    float SpeedBonus() { return Find("Player").GetComponent<HorrorPlayerController>()->upgradeSpeedBonus; }
};

TEST_F(ProgressionSceneTest, BuyingThroughTheShopAndKeepingItAcrossARestart) {
    Open();
    EXPECT_EQ(Balance(), "$10") << "the tip on the desk credits as the scene starts";
    EXPECT_FALSE(Find("BuySpeed2").GetComponent<engine::Button>()->interactable);

    // Tried with only $10 to see the refusal; the same button is used again once more money has
    // been found.
    Click("Canvas/BuyVault");
    EXPECT_TRUE(Shown("TooPoor"));
    Click("Canvas/FindCash");
    Click("Canvas/BuySpeed1");
    Click("Canvas/BuyVault");
    Click("Canvas/BuyCoffee");
    Click("Canvas/CollectDeskCash");
    EXPECT_EQ(Balance(), "$105");
    EXPECT_EQ(SpeedBonus(), 0.5f);
    EXPECT_TRUE(Shown("Vault"));
    EXPECT_TRUE(Shown("VaultLight"));
    EXPECT_TRUE(Shown("CoffeeBought"));
    EXPECT_FALSE(Shown("DeskCash"));
    EXPECT_TRUE(TogglesManager::Instance()->GetToggle("vault_open"));

    Restart();
    Open();
    // The saved 105 plus the tip of 10, which is credited again because the scene starts anew.
    EXPECT_EQ(Balance(), "$115");
    EXPECT_EQ(SpeedBonus(), 0.5f);
    EXPECT_TRUE(Shown("Vault")) << "unlocks apply to each new scene";
    EXPECT_TRUE(Shown("Open"));
    EXPECT_FALSE(Shown("Closed"));
    EXPECT_FALSE(Shown("DeskCash")) << "collected in the last run, at a later time than this run's clock";
    // It was disabled before speed_1 was bought and is enabled now because that purchase was read
    // back from disk.
    EXPECT_TRUE(Find("BuySpeed2").GetComponent<engine::Button>()->interactable);

    Click("Canvas/ClearAll");
    EXPECT_EQ(SpeedBonus(), 0);
    EXPECT_FALSE(PermanentUnlocks::Instance->IsUnlocked("VaultDoor"));
    EXPECT_FALSE(PlayerUpgrades::Instance->HasUpgrade("speed_1"));
    EXPECT_EQ(MoneyManager::Instance->CurrentMoney(), 115);
    EXPECT_FALSE(Shown("ClearProgress"));
    // The log capture belongs to the fixture and not to a world, so this covers both runs.
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning) + log.CountLevel(engine::LogLevel::Error), 0);
}

} // namespace
