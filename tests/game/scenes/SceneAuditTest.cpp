// The scene audit: starting from the project's start scene and following the game's own ways between
// scenes (bound buttons and other listeners, loaders, walk-in triggers, teleporters, kill volumes), every
// scene reached loads and plays without a warning; every placed component has what its Part needs of
// the scene data; every button does something; and every component class of game/ stands in a scene
// the game reaches.
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Asset.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/scene/Project.h"
#include "engine/scene/SceneManager.h"
#include "game/defences/SceneNeeds.h"
#include "game/enemies/SceneNeeds.h"
#include "game/menus/SceneNeeds.h"
#include "game/player/SceneNeeds.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;

// Components that no scene holds, each with its reason. Keep it short.
const std::map<std::string, std::string> NotPlaced = {
    {"OfficeGenerator", "an editor tool: it builds offices in the Generator scene and never runs in play"},
};
// Components the game makes at run time: placed wherever their maker is.
const std::map<std::string, std::string> MadeBy = {
    {"SceneTeleportRunner", "SceneTeleporter"},
};

// Scenes a listener's operation loads: (component, operation) -> scenes; "" takes the bound argument.
const std::map<std::pair<std::string, std::string>, std::vector<std::string>> LoadingOperations = {
    {{"LevelTrans", "OnPlayButtonClicked"}, {"Office"}},
    {{"LevelTrans", "StartButton"}, {"Office"}},
    {{"LevelTrans", "Office"}, {"Story"}},
    {{"LevelTrans", "Shop"}, {"Shop"}},
    {{"LevelTrans", "mainmenu"}, {"NewMainMenu"}},
    {{"LevelTrans", "Extras"}, {"Extras"}},
    {{"ContinueButton", "ContinueGame"}, {"Office"}},
    {{"ContinueGameLoader", "ContinueGame"}, {"Office", "Basement"}},
    {{"SaveCheckUI", "RestartScene"}, {"MainMenu"}},
    {{"SettingsMenu", "LoadMainMenu"}, {"NewMainMenu"}},
    {{"WorldTimer", "ContinueGame"}, {"Office"}},
    {{"FLS", "LoadScene"}, {""}},
};
// Scenes a component loads by itself (at start, on a walk-in, after a death); "" reads "sceneToLoad".
const std::map<std::string, std::vector<std::string>> LoadingComponents = {
    {"AutoSceneloader", {"NewMainMenu"}},
    {"MainMenuLoader", {"LivingRoom"}},
    {"LoadLiving", {"Office"}},
    {"SceneTrial", {"Trial"}},
    {"LoadLivingRoom", {"Story"}},
    {"WallExit", {"Basement"}},
    {"Kill", {"Office"}},
    {"KillNonTrigger", {"Office"}},
    {"SceneTeleporter", {""}},
};

std::vector<scenes::SceneNeeds> AllNeeds() {
    std::vector<scenes::SceneNeeds> all;
    for (const auto* table : {&scenes::PlayerSceneNeeds, &scenes::DefencesSceneNeeds,
                              &scenes::EnemiesSceneNeeds, &scenes::MenusSceneNeeds})
        all.insert(all.end(), table->begin(), table->end());
    return all;
}

std::string PathOf(const engine::GameObject& object) {
    std::string path = object.GetName();
    for (const engine::Transform* p = object.GetTransform().GetParent(); p; p = p->GetParent())
        path = p->GetGameObject().GetName() + "/" + path;
    return path;
}

class AuditWriteContext final : public engine::WriteContext {
public:
    explicit AuditWriteContext(engine::World& world) : world(world) {}
    std::string PathOf(const engine::Object* target) const override {
        if (!target) return {};
        if (auto* asset = dynamic_cast<const engine::Asset*>(target)) return asset->GetName();
        const auto* object = dynamic_cast<const engine::GameObject*>(target);
        if (!object)
            if (auto* component = dynamic_cast<const engine::Component*>(target))
                object = &component->GetGameObject();
        if (!object) return "?";
        if (object->IsPrototype()) return "template:" + world.Assets().TemplateNameOf(*object);
        return ::PathOf(*object);
    }

private:
    engine::World& world;
};

struct Placed {
    std::string type;
    std::string object;     // its object's path
    bool reachable = false; // active, or switched on by a listener of the scene
    std::map<std::string, Json> fields;
};

struct Listener {
    std::string owner; // "object path: component.field"
    std::string target, component, operation;
    Json argument;
};

// One scene as the game builds it, before its first frame.
struct SceneSurvey {
    std::vector<Placed> placed;
    std::vector<Listener> listeners;
    std::set<std::string> templates; // named in fields: made at run time
};

void CollectListeners(const Json& value, const std::string& owner, std::vector<Listener>& out) {
    if (value.is_object()) {
        if (value.contains("operation") && value.contains("target")) {
            out.push_back({owner, value["target"].get<std::string>(), value.value("component", ""),
                           value["operation"].get<std::string>(), value.value("argument", Json())});
            return;
        }
        for (const auto& [key, item] : value.items())
            CollectListeners(item, owner, out);
    } else if (value.is_array()) {
        for (const auto& item : value)
            CollectListeners(item, owner, out);
    }
}

void CollectTemplates(const Json& value, std::set<std::string>& out) {
    if (value.is_string()) {
        const std::string text = value.get<std::string>();
        if (text.starts_with("template:")) out.insert(text.substr(9));
    } else if (value.is_structured()) {
        for (const auto& item : value)
            CollectTemplates(item, out);
    }
}

SceneSurvey Survey(engine::World& world) {
    SceneSurvey survey;
    AuditWriteContext context(world);
    std::vector<const engine::GameObject*> stack;
    for (const engine::GameObject* root : world.RootObjects())
        stack.push_back(root);
    std::vector<const engine::GameObject*> objects;
    while (!stack.empty()) {
        const engine::GameObject* object = stack.back();
        stack.pop_back();
        objects.push_back(object);
        for (const engine::Transform* child : object->GetTransform().Children())
            stack.push_back(&child->GetGameObject());
    }
    for (const engine::GameObject* object : objects)
        for (const auto& component : object->Components()) {
            Placed placed{component->GetType().name, PathOf(*object), false, {}};
            for (const engine::FieldInfo& field : component->GetType().fields) {
                if (!field.write) continue;
                Json value = field.write(component.get(), context);
                CollectListeners(value, placed.object + ": " + placed.type + "." + field.name,
                                 survey.listeners);
                CollectTemplates(value, survey.templates);
                placed.fields[field.name] = std::move(value);
            }
            survey.placed.push_back(std::move(placed));
        }
    // An object switched off counts when a listener switches it (and every switched-off ancestor) on.
    std::set<std::string> switchedOn;
    for (const Listener& l : survey.listeners)
        if (l.component.empty() && l.operation == "SetActive" && l.argument == Json(true))
            switchedOn.insert(l.target);
    std::map<std::string, const engine::GameObject*> byPath;
    for (const engine::GameObject* object : objects)
        byPath[PathOf(*object)] = object;
    for (Placed& placed : survey.placed) {
        placed.reachable = true;
        for (const engine::GameObject* o = byPath[placed.object]; o;
             o = o->GetTransform().GetParent() ? &o->GetTransform().GetParent()->GetGameObject() : nullptr)
            if (!o->IsActiveSelf() && !switchedOn.contains(PathOf(*o))) placed.reachable = false;
    }
    return survey;
}

bool IsSet(const Json& value) {
    if (value.is_null()) return false;
    if (value.is_string()) return !value.get<std::string>().empty();
    if (value.is_array()) {
        if (value.empty()) return false;
        for (const Json& item : value)
            if (!IsSet(item)) return false;
    }
    return true;
}

bool HasString(const Json& value, const std::string& wanted) {
    if (value.is_string()) return value.get<std::string>() == wanted;
    if (value.is_structured())
        for (const Json& item : value)
            if (HasString(item, wanted)) return true;
    return false;
}

// Component names of a template file and the templates it names, for the run-time copies of a scene.
void TemplateComponents(const std::filesystem::path& root, const std::string& name,
                        std::set<std::string>& seen, std::set<std::string>& components) {
    if (!seen.insert(name).second) return;
    std::ifstream in(root / "templates" / (name + ".json"));
    if (!in) return;
    const Json tree = Json::parse(in, nullptr, false);
    std::vector<const Json*> stack{&tree};
    while (!stack.empty()) {
        const Json& node = *stack.back();
        stack.pop_back();
        if (node.is_object()) {
            if (node.contains("component") && node["component"].is_string())
                components.insert(node["component"].get<std::string>());
            if (node.contains("template") && node["template"].is_string())
                TemplateComponents(root, node["template"].get<std::string>(), seen, components);
        }
        if (node.is_string() && node.get<std::string>().starts_with("template:"))
            TemplateComponents(root, node.get<std::string>().substr(9), seen, components);
        if (node.is_structured())
            for (const Json& item : node)
                stack.push_back(&item);
    }
}

// The component classes that game/ registers, read from its sources so a new one cannot be missed.
std::set<std::string> GameComponentClasses(const std::filesystem::path& gameRoot) {
    std::set<std::string> names;
    const std::regex registration(R"(RegisterComponent<\s*\w+\s*>\s*\(\s*"(\w+)\")");
    for (const auto& entry : std::filesystem::recursive_directory_iterator(gameRoot)) {
        if (entry.path().extension() != ".cpp") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string source = text.str();
        for (std::sregex_iterator it(source.begin(), source.end(), registration), end; it != end; ++it)
            names.insert((*it)[1].str());
    }
    return names;
}

struct Audit {
    std::vector<std::string> order; // reached scenes, in the order the walk met them
    std::map<std::string, SceneSurvey> surveys;
    std::map<std::string, std::vector<std::string>> warnings;
    std::map<std::string, std::string> failedLoads;
    std::map<std::string, std::vector<std::string>> ways; // scene -> "target (by what)"
};

const Audit& TheAudit() {
    static const Audit audit = [] {
        Audit a;
        engine::Runtime probe;
        const std::string start = probe.GetProject().startScene;
        std::vector<std::string> queue{start};
        std::set<std::string> queued{start};
        for (std::size_t i = 0; i < queue.size(); ++i) {
            const std::string scene = queue[i];
            a.order.push_back(scene);
            engine::LogCapture log;
            engine::Runtime world;
            if (!world.Scenes().IsKnownScene(scene)) {
                a.failedLoads[scene] = "not in the scenes of project.json";
                continue;
            }
            const engine::LoadStatus loaded = world.Scenes().LoadNow(scene);
            if (!loaded) {
                a.failedLoads[scene] = loaded.message;
                continue;
            }
            SceneSurvey survey = Survey(world);
            auto reach = [&](const std::string& next, const std::string& how) {
                a.ways[scene].push_back(next + " (" + how + ")");
                if (queued.insert(next).second) queue.push_back(next);
            };
            for (const Listener& l : survey.listeners) {
                const auto found = LoadingOperations.find({l.component, l.operation});
                if (found == LoadingOperations.end()) continue;
                for (const std::string& next : found->second)
                    if (!next.empty())
                        reach(next, l.owner);
                    else if (l.argument.is_string())
                        reach(l.argument.get<std::string>(), l.owner);
            }
            for (const Placed& placed : survey.placed) {
                const auto found = LoadingComponents.find(placed.type);
                if (found == LoadingComponents.end() || !placed.reachable) continue;
                for (const std::string& next : found->second) {
                    const Json& named = next.empty() && placed.fields.contains("sceneToLoad")
                                            ? placed.fields.at("sceneToLoad")
                                            : Json(next);
                    if (named.is_string() && !named.get<std::string>().empty())
                        reach(named.get<std::string>(), placed.object + ": " + placed.type);
                }
            }
            a.surveys[scene] = std::move(survey);
            world.StepSeconds(2, 1 / 60.f);
            for (const engine::LogLine& line : log.Lines())
                if (line.level != engine::LogLevel::Info) a.warnings[scene].push_back(line.text);
        }
        return a;
    }();
    return audit;
}

TEST(SceneAudit, EveryReachedSceneLoadsAndPlaysWithoutAWarning) {
    const Audit& audit = TheAudit();
    for (const std::string scene :
         {"NewMainMenu", "Office", "Basement", "Shop", "Story", "Extras", "LivingRoom", "Trial", "MainMenu"})
        EXPECT_NE(std::find(audit.order.begin(), audit.order.end(), scene), audit.order.end())
            << scene << " is reached by no way of the game";
    for (const auto& [scene, why] : audit.failedLoads)
        ADD_FAILURE() << scene << ": " << why;
    for (const auto& [scene, lines] : audit.warnings)
        for (const std::string& line : lines)
            ADD_FAILURE() << scene << ": " << line;
}

TEST(SceneAudit, EveryPlacedComponentHasTheReferencesAndListenersItsPartNeeds) {
    const std::vector<scenes::SceneNeeds> needs = AllNeeds();
    for (const auto& [scene, survey] : TheAudit().surveys) {
        std::set<std::string> held;
        for (const Placed& placed : survey.placed)
            held.insert(placed.type);
        for (const scenes::SceneNeeds& need : needs) {
            if (!need.whenSceneHolds.empty() && !held.contains(need.whenSceneHolds)) continue;
            for (const Placed& placed : survey.placed) {
                if (placed.type != need.component) continue;
                for (const std::string& field : need.references) {
                    ASSERT_TRUE(placed.fields.contains(field)) << need.component << " has no field " << field;
                    EXPECT_TRUE(IsSet(placed.fields.at(field)))
                        << scene << ": " << placed.object << ": " << placed.type << "." << field
                        << " is not set";
                }
                for (const std::string& event : need.events) {
                    ASSERT_TRUE(placed.fields.contains(event)) << need.component << " has no event " << event;
                    EXPECT_FALSE(placed.fields.at(event).empty())
                        << scene << ": " << placed.object << ": " << placed.type << "." << event
                        << " has no listener";
                }
            }
        }
    }
}

// A button does something when a listener is bound to its click, or when a component holds it or stands
// beside it (and listens to it in code).
TEST(SceneAudit, EveryButtonIsBoundOrHeldByAComponent) {
    const std::set<std::string> plain = {"Transform", "RectTransform", "Image", "Text", "Button", "Canvas"};
    for (const auto& [scene, survey] : TheAudit().surveys)
        for (const Placed& button : survey.placed) {
            if (button.type != "Button" || IsSet(button.fields.at("onClick"))) continue;
            bool held = false;
            for (const Placed& other : survey.placed) {
                if (&other == &button) continue;
                if (other.object == button.object && !plain.contains(other.type)) held = true;
                for (const auto& [name, value] : other.fields)
                    if (HasString(value, button.object)) held = true;
            }
            EXPECT_TRUE(held) << scene << ": the button " << button.object << " does nothing";
        }
}

TEST(SceneAudit, EveryListenerReachesAnOperationOfItsTarget) {
    for (const auto& [scene, survey] : TheAudit().surveys)
        for (const Listener& l : survey.listeners) {
            EXPECT_FALSE(l.target.empty())
                << scene << ": " << l.owner << " calls " << l.operation << " on nothing";
            if (l.component.empty()) continue;
            const engine::TypeInfo* type = engine::TypeRegistry::Get().FindByName(l.component);
            ASSERT_NE(type, nullptr) << l.component;
            EXPECT_NE(type->FindOperation(l.operation), nullptr)
                << scene << ": " << l.owner << ": " << l.component << " has no operation " << l.operation;
        }
}

TEST(SceneAudit, EveryComponentOfTheGameStandsInAReachedScene) {
    engine::Runtime world;
    const std::filesystem::path scenesRoot = world.ScenesRoot();
    std::set<std::string> placed;
    std::set<std::string> seenTemplates;
    for (const auto& [scene, survey] : TheAudit().surveys) {
        for (const Placed& p : survey.placed)
            placed.insert(p.type);
        for (const std::string& name : survey.templates)
            TemplateComponents(scenesRoot, name, seenTemplates, placed);
    }
    for (const auto& [made, maker] : MadeBy)
        if (placed.contains(maker)) placed.insert(made);
    const std::set<std::string> classes = GameComponentClasses(scenesRoot.parent_path() / "game");
    ASSERT_GT(classes.size(), 50u) << "the game's sources were not found beside " << scenesRoot;
    for (const std::string& name : classes) {
        if (NotPlaced.contains(name)) {
            EXPECT_FALSE(placed.contains(name)) << name << " is placed now: take it off the list";
            continue;
        }
        EXPECT_TRUE(placed.contains(name)) << name << " stands in no scene that the game reaches";
    }
    for (const auto& [name, reason] : NotPlaced)
        EXPECT_TRUE(classes.contains(name)) << name << " is listed but no longer exists";
}

} // namespace
