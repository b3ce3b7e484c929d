// Leaving the Shop as a person does in the default window: the mouse goes to where the drawn "BACK"
// label is and clicks. What to click is found in the frame the renderer draws, not by object path.
#include "Person.h"

namespace e2e {
namespace {

class ShopExit : public Person {};

TEST_F(ShopExit, TheDrawnBackButtonClickedByTheMouseLeavesTheShopForTheMainMenu) {
    OpenWindow({1280, 720});
    Load("Startup");
    Play(0.5);
    ASSERT_EQ(ActiveScene(), "NewMainMenu");
    ClickOn("Shop");
    ASSERT_EQ(ActiveScene(), "Shop");
    ClickOn("BACK");
    EXPECT_EQ(ActiveScene(), "NewMainMenu");
}

} // namespace
} // namespace e2e
