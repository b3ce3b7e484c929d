#include "ProgressionFixture.h"

#include "game/progression/PermanentUnlocks.h"

using game::PermanentUnlocks;

namespace {

class PermanentUnlocksTest : public progression_test::ProgressionTest {
protected:
    // A vault door off at the start, with a child that stays off on its own account, and a decoy.
    static constexpr const char* Vault = R"(
        {"name": "Vault", "tag": "VaultDoor", "active": false,
         "children": [{"name": "VaultLight", "tag": "VaultDoor", "active": false}]},
        {"name": "Decoy", "tag": "Untagged", "active": false})";
};

TEST_F(PermanentUnlocksTest, UnlockRecordsOnceAndSwitchesTaggedObjectsOnEveryTime) {
    LoadScene("Office", StoresEntry() + "," + Vault);
    PermanentUnlocks& unlocks = *PermanentUnlocks::Instance;
    unlocks.Unlock("VaultDoor");
    EXPECT_TRUE(unlocks.IsUnlocked("VaultDoor"));
    EXPECT_TRUE(Find("Vault").IsActiveInHierarchy());
    // The light has its own off switch, so turning on only its parent would leave it dark; the
    // store has to find inactive tagged objects at any depth.
    EXPECT_TRUE(Find("VaultLight").IsActiveInHierarchy());
    EXPECT_FALSE(Find("Decoy").IsActiveSelf());
    EXPECT_EQ(ReadFile(PermanentUnlocks::FileName), R"({"unlockedTags":["VaultDoor"]})");

    // With the file gone and the door off again, a repeated Unlock shows its two halves apart: no
    // write, but the objects do come on.
    DeleteFile(PermanentUnlocks::FileName);
    Find("Vault").SetActive(false);
    unlocks.Unlock("VaultDoor");
    EXPECT_FALSE(ReadFile(PermanentUnlocks::FileName)) << "a held tag is written again";
    EXPECT_TRUE(Find("Vault").IsActiveSelf());
}

TEST_F(PermanentUnlocksTest, UnlockedTagsSwitchOnAgainAfterEverySceneLoad) {
    LoadScene("Shop", StoresEntry());
    PermanentUnlocks::Instance->Unlock("VaultDoor");
    // This scene has no stores of its own; the one kept from Shop does the switching.
    LoadScene("Office", Vault);
    EXPECT_TRUE(Find("Vault").IsActiveSelf());
    EXPECT_TRUE(Find("VaultLight").IsActiveSelf());
}

TEST_F(PermanentUnlocksTest, ClearAllWritesAnEmptyRecordAndLeavesObjectsOn) {
    LoadScene("Office", StoresEntry() + "," + Vault);
    PermanentUnlocks::Instance->Unlock("VaultDoor");
    PermanentUnlocks::Instance->ClearAll();
    EXPECT_FALSE(PermanentUnlocks::Instance->IsUnlocked("VaultDoor"));
    EXPECT_EQ(ReadFile(PermanentUnlocks::FileName), R"({"unlockedTags":[]})");
    // Clearing affects later loads only; objects that are already on are not switched back.
    EXPECT_TRUE(Find("Vault").IsActiveSelf());
}

// Switching an object on may clear the list being applied; the remaining tags still apply.
TEST_F(PermanentUnlocksTest, ApplyingSurvivesAnObjectThatClearsTheUnlocks) {
    LoadScene("Shop", StoresEntry());
    PermanentUnlocks::Instance->Unlock("UG");
    PermanentUnlocks::Instance->Unlock("VaultDoor");
    LoadScene("Office", std::string(R"({"name": "Clearer", "tag": "UG", "active": false,
                                        "components": [{"component": "ClearUpgradesButton"}]},)") +
                            Vault);
    EXPECT_FALSE(PermanentUnlocks::Instance->IsUnlocked("VaultDoor"));
    EXPECT_TRUE(Find("Vault").IsActiveSelf());
    EXPECT_FALSE(Find("Clearer").IsActiveSelf());
}

} // namespace
