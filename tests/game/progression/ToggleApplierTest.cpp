/*
 * Checks a component that switches scene objects on or off by flags in the toggle store. A bound
 * object ends up active when its flag equals enableWhenTrue, and a flag the store does not hold
 * counts as false. The flag is set in a Boot scene, then the scene with the applier is loaded and
 * stepped once. Without a store, nothing is switched and one warning is logged.
 */
#include "ProgressionFixture.h"

#include "game/progression/TogglesManager.h"

using game::TogglesManager;

namespace {

struct Case {
    const char* name;
    std::optional<bool> flag; // none: the store does not hold it
    bool enableWhenTrue;
    // The expected state: an unknown flag with enableWhenTrue off gives false == false, so the
    // object is shown.
    bool shown;
};

class ToggleApplierTest : public progression_test::ProgressionTest {};
class ToggleApplierFlagTest : public ToggleApplierTest, public ::testing::WithParamInterface<Case> {};

TEST_P(ToggleApplierFlagTest, SwitchesEachBoundObjectByItsFlagBeforeTheFirstFrame) {
    const Case& c = GetParam();
    LoadScene("Boot", StoresEntry());
    if (c.flag) TogglesManager::Instance()->SetToggle("d", *c.flag);
    // The target starts in the opposite state, so an applier that did nothing would fail in every
    // row.
    const bool startActive = !c.shown;
    // The first binding names no object; it must be passed over without stopping the one after it.
    LoadScene("Office",
              std::string(R"({"name": "Target", "active": )") + (startActive ? "true" : "false") +
                  R"(}, {"name": "Applier", "components": [{"component": "ToggleApplier", "bindings": [
                                   {"toggleId": "other"},
                                   {"toggleId": "d", "obj": "Target", "enableWhenTrue": )" +
                  (c.enableWhenTrue ? "true" : "false") + "}]}]}");
    World().Step(1 / 64.f);
    EXPECT_EQ(Find("Target").IsActiveSelf(), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Cases, ToggleApplierFlagTest,
                         ::testing::Values(Case{"TrueShows", true, true, true},
                                           Case{"UnknownHides", {}, true, false},
                                           Case{"UnknownShowsWhenOff", {}, false, true},
                                           Case{"TrueHidesWhenOff", true, false, false},
                                           Case{"FalseShowsWhenOff", false, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ToggleApplierTest, WithoutAStoreNoObjectChanges) {
    LoadScene("Office",
              R"({"name": "Target"}, {"name": "Applier", "components": [{"component": "ToggleApplier",
        "bindings": [{"toggleId": "d", "obj": "Target"}]}]})");
    World().Step(1 / 64.f);
    EXPECT_TRUE(Find("Target").IsActiveSelf());
    EXPECT_EQ(log.Count("[ToggleApplier] No TogglesManager; no object switched"), 1);
}

} // namespace
