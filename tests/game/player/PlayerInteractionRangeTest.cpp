/*
 * Places buttons around a player carrying the range component, steps a frame and reads each
 * button's interactable flag. The component writes that flag from the distance alone, so a value
 * set by other code lasts only until the next frame.
 */
#include "game/player/PlayerInteractionRange.h"

#include "AidsFixture.h"

#include <cmath>

using engine::Vec3;
using game::PlayerInteractionRange;
using player_test::AidsWorld;

namespace {

class PlayerInteractionRangeTest : public AidsWorld {
protected:
    PlayerInteractionRange& range = world.CreateObject("Player").AddComponent<PlayerInteractionRange>();
};

TEST_F(PlayerInteractionRangeTest, AButtonIsUsableUpToAndIncludingTheDistance) {
    struct Case {
        const char* name;
        Vec3 position;
        bool usable;
    };
    // The limit of 3 is inclusive. std::nextafter gives the next float above 3, the smallest step
    // that must already be out of range.
    const Case cases[] = {
        {"at the player", {0, 0, 0}, true},
        {"well inside", {0, 2.9f, 0}, true},
        {"exactly at the limit", {3, 0, 0}, true},
        {"a hair farther", {std::nextafter(3.0f, 4.0f), 0, 0}, false},
        {"far", {0, 0, -10}, false},
    };
    range.buttons.push_back(nullptr); // unset entries are skipped
    for (const Case& c : cases)
        range.buttons.push_back(&AddButton(c.name, c.position));
    for (engine::Ref<engine::Button>& button : range.buttons)
        if (button) button->interactable = !button->interactable;
    Step();
    // The null entry sits at index 0, so case i belongs to buttons[i + 1].
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(range.buttons[i + 1]->interactable, cases[i].usable) << cases[i].name;
}

TEST_F(PlayerInteractionRangeTest, TheFlagIsRewrittenEveryFrameWhoeverSetItAndFollowsTheCarrier) {
    engine::Button& button = AddButton("Door", {0, 0, 2});
    range.buttons.push_back(&button);
    Step();
    button.interactable = false; // a cool-down, say
    Step();
    EXPECT_TRUE(button.interactable);
    // The button stays at z 2 and the player is now at 5.5, so they are 3.5 apart and over the
    // limit of 3.
    range.GetTransform().SetPosition({0, 0, 5.5f});
    Step();
    EXPECT_FALSE(button.interactable);
}

} // namespace
