/*
 * Checks a component that sets its flag in the toggle store when its object is switched on. One
 * instance records once, however often it is switched on again, while a fresh instance from a
 * reloaded scene records anew. An attempt without a store does not use up that one time.
 */
#include "ProgressionFixture.h"

#include "game/progression/TogglesManager.h"

using game::TogglesManager;

namespace {

class SimpleToggleTest : public progression_test::ProgressionTest {
protected:
    static constexpr const char* Setter =
        R"({"name": "Setter", "active": false, "components": [{"component": "SimpleToggle", "toggleId": "d"}]})";
};

TEST_F(SimpleToggleTest, RecordsItsFlagOncePerInstance) {
    LoadScene("Office", StoresEntry() + "," + Setter);
    EXPECT_FALSE(ReadFile(TogglesManager::FileName));
    engine::GameObject& setter = Find("Setter");
    setter.SetActive(true);
    EXPECT_TRUE(TogglesManager::Instance()->GetToggle("d"));
    // With the file gone, another write would bring it back, so its absence below proves that
    // nothing was written.
    DeleteFile(TogglesManager::FileName);
    setter.SetActive(false);
    setter.SetActive(true);
    EXPECT_FALSE(ReadFile(TogglesManager::FileName)) << "the same instance wrote again";

    LoadScene("Office", Setter);
    Find("Setter").SetActive(true);
    EXPECT_TRUE(ReadFile(TogglesManager::FileName)) << "a new instance records again";
}

TEST_F(SimpleToggleTest, WithoutAStoreItRecordsNothingAndTriesAgainNextTime) {
    LoadScene("Office", Setter);
    engine::GameObject& setter = Find("Setter");
    setter.SetActive(true);
    EXPECT_EQ(log.Count("[SimpleToggle] No TogglesManager; flag \"d\" not recorded"), 1);
    setter.SetActive(false);
    World().CreateObject("Toggles").AddComponent<TogglesManager>();
    setter.SetActive(true);
    EXPECT_TRUE(TogglesManager::Instance()->GetToggle("d"));
}

} // namespace
