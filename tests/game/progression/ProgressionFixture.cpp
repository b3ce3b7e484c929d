#include "ProgressionFixture.h"

#include "engine/platform/DataFolder.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "game/progression/MoneyManager.h"
#include "game/progression/PermanentUnlocks.h"
#include "game/progression/PlayerUpgrades.h"
#include "game/progression/TogglesManager.h"
#include "support/Probe.h"

#include <atomic>
#include <unistd.h>

namespace progression_test {

namespace {
// The process id keeps test programs running side by side apart, and the counter separates the
// tests within one program.
std::filesystem::path FreshFolder() {
    static std::atomic<int> counter = 0;
    return std::filesystem::temp_directory_path() /
           ("progression-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
}
engine::WorldOptions On(const std::filesystem::path& folder) {
    engine::WorldOptions options;
    options.dataFolder = folder;
    return options;
}
} // namespace

ProgressionTest::ProgressionTest() : folder(FreshFolder()) {
    std::filesystem::remove_all(folder);
    testing_support::Journal().clear();
    world = std::make_unique<engine::Runtime>(On(folder));
}

ProgressionTest::~ProgressionTest() {
    // The world goes first, so that nothing it does while closing can touch the folder after its
    // removal.
    world.reset();
    std::filesystem::remove_all(folder);
}

engine::World& ProgressionTest::Restart() {
    world.reset();
    world = std::make_unique<engine::Runtime>(On(folder));
    return *world;
}

engine::GameObject& ProgressionTest::AddStores() {
    engine::GameObject& stores = world->CreateObject("Stores");
    stores.AddComponent<game::MoneyManager>();
    stores.AddComponent<game::PlayerUpgrades>();
    stores.AddComponent<game::PermanentUnlocks>();
    stores.AddComponent<game::TogglesManager>();
    return stores;
}

std::string ProgressionTest::StoresEntry() {
    return R"({"name": "Stores", "components": [{"component": "MoneyManager"}, {"component": "PlayerUpgrades"},
               {"component": "PermanentUnlocks"}, {"component": "TogglesManager"}]})";
}

void ProgressionTest::LoadScene(const std::string& name, const std::string& objects) {
    world->Scenes().RegisterSceneText(name, R"({"objects": [)" + objects + "]}");
    const engine::LoadStatus status = world->Scenes().LoadNow(name);
    // A fatal assertion leaves only this helper; the calling test goes on, with the failure
    // recorded.
    ASSERT_TRUE(status) << status.message;
}

std::optional<std::string> ProgressionTest::ReadFile(std::string_view name) const {
    return world->Data().Read(name);
}

void ProgressionTest::WriteFile(std::string_view name, std::string_view text) const {
    ASSERT_TRUE(world->Data().Write(name, text));
}

void ProgressionTest::DeleteFile(std::string_view name) const {
    ASSERT_TRUE(world->Data().Delete(name));
}

engine::json::Json ProgressionTest::ReadJson(std::string_view name) const {
    const auto text = ReadFile(name);
    if (!text) {
        // Fatal assertions cannot be used in a function that returns a value, so the failure is
        // recorded and a null value returned.
        ADD_FAILURE() << name << " is missing";
        return {};
    }
    engine::json::ParseResult parsed = engine::json::Parse(*text);
    if (!parsed.value) ADD_FAILURE() << name << ": " << parsed.error;
    return parsed.value.value_or(engine::json::Json{});
}

std::string ProgressionTest::EventProbes() {
    std::string children;
    for (const char* label : {"success", "failed", "owned", "locked", "cleared"})
        children += std::string(children.empty() ? "" : ",") + R"({"name": ")" + label +
                    R"(", "components": [{"component": "Probe", "label": ")" + label + R"("}]})";
    return R"({"name": "Events", "children": [)" + children + "]}";
}

std::string ProgressionTest::RaiseProbe(const std::string& label) {
    // The path finds the probe as a child of Events, so the label must be one of those listed in
    // EventProbes.
    return R"([{"target": "Events/)" + label + R"(", "component": "Probe", "operation": "Poke"}])";
}

std::vector<std::string> ProgressionTest::Raised() {
    std::vector<std::string> raised;
    const std::string suffix = ".Poke";
    for (const std::string& entry : testing_support::Journal())
        if (entry.ends_with(suffix)) raised.push_back(entry.substr(0, entry.size() - suffix.size()));
    return raised;
}

engine::GameObject& ProgressionTest::Find(std::string_view name) const {
    // Asks for inactive objects too, and the first match wins, so names should be unique in a
    // test's scene.
    for (engine::Transform* t : world->FindObjectsOfType<engine::Transform>(true))
        if (t->GetGameObject().GetName() == name) return t->GetGameObject();
    // Throwing fails the test at once and spares callers a null check.
    throw std::runtime_error("no object named " + std::string(name));
}

} // namespace progression_test
