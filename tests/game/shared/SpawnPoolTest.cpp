#include "game/shared/SpawnPool.h"

#include "engine/runtime/Runtime.h"
#include "engine/scene/AssetDatabase.h"
#include "support/Probe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::GameObject;
using engine::Quat;
using engine::Vec3;
using testing_support::Journal;
using testing_support::Probe;

// A template of a root and a child, each with a probe, and a spawn point under a moved parent.
class SpawnPoolTest : public ::testing::Test {
protected:
    SpawnPoolTest() {
        tmpl.AddComponent<Probe>().label = "root";
        child.AddComponent<Probe>().label = "child";
        child.GetTransform().SetParent(&tmpl.GetTransform(), false);
        child.GetTransform().SetLocalPosition({0, 0.4f, 0});
        tmpl.GetTransform().SetLocalScale({2, 2, 2});
        parent.GetTransform().SetPosition({3.3f, -1.7f, 0.1f});
        parent.GetTransform().SetEulerAngles({10, 37, -5});
        Journal().clear();
    }

    // What a spawn looks like to the game: name, parent, world pose, scale, flags and calls.
    struct Spawned {
        std::string name;
        engine::Transform* parent;
        Vec3 position;
        Quat rotation;
        Vec3 scale;
        bool active;
        std::vector<std::string> calls; // at the spawn, then over the next frame
        bool operator==(const Spawned&) const = default;
    };
    // The copy is gone again afterwards, so that the next look sees only its own calls.
    template <class Spawn>
    Spawned Look(Spawn spawn) {
        Journal().clear();
        GameObject& made = spawn();
        std::vector<std::string> calls = Journal();
        calls.push_back("|");
        Journal().clear();
        world.Step(1.0f / 64);
        calls.insert(calls.end(), Journal().begin(), Journal().end());
        const engine::Transform& t = made.GetTransform();
        Spawned seen{made.GetName(),
                     t.GetParent(),
                     t.GetPosition(),
                     t.GetRotation(),
                     t.GetLocalScale(),
                     made.IsActiveInHierarchy(),
                     calls};
        world.DestroyImmediate(made);
        return seen;
    }

    engine::Runtime world;
    GameObject& tmpl = world.Assets().CreateTemplate("Thing");
    GameObject& child = world.Assets().CreateTemplate("ThingChild"); // moved under the template
    GameObject& owner = world.CreateObject("Owner");
    GameObject& parent = world.CreateObject("Point");
    game::SpawnPool pool;
};

TEST_F(SpawnPoolTest, APooledCopyIsPlacedNamedAndWokenAsANewCopyWouldBe) {
    const Vec3 at{1.25f, 0.5f, -7.1f};
    const Quat turned = engine::math::Euler(0, 123, 0);
    pool.Fill(owner, tmpl, 2);
    EXPECT_TRUE(Journal().empty()) << "pooled copies get no calls while they wait";

    for (engine::Transform* under : {&parent.GetTransform(), static_cast<engine::Transform*>(nullptr)}) {
        const Spawned fresh =
            Look([&]() -> GameObject& { return world.Instantiate(tmpl, at, turned, under); });
        const Spawned pooled =
            Look([&]() -> GameObject& { return pool.Take(world, tmpl, at, turned, under); });
        EXPECT_EQ(pooled.name, fresh.name);
        EXPECT_EQ(pooled.parent, fresh.parent);
        EXPECT_EQ(pooled.position, fresh.position);
        EXPECT_EQ(pooled.rotation, fresh.rotation);
        EXPECT_EQ(pooled.scale, fresh.scale);
        EXPECT_EQ(pooled.active, fresh.active);
        EXPECT_EQ(pooled.calls, fresh.calls);
        EXPECT_EQ(pooled.calls, (std::vector<std::string>{"root.Awake", "child.Awake", "root.OnEnable",
                                                          "child.OnEnable", "|", "root.Start", "child.Start",
                                                          "root.Update", "child.Update"}));
    }
}

TEST_F(SpawnPoolTest, ASwitchedOffTemplateGivesSwitchedOffCopies) {
    tmpl.SetActive(false);
    pool.Fill(owner, tmpl, 1);
    const Spawned pooled =
        Look([&]() -> GameObject& { return pool.Take(world, tmpl, {}, Quat(1, 0, 0, 0)); });
    EXPECT_FALSE(pooled.active);
    EXPECT_EQ(pooled.calls, std::vector<std::string>{"|"});
}

TEST_F(SpawnPoolTest, ACopyIsNumberedPastTheSiblingsAtItsParent) {
    pool.Fill(owner, tmpl, 2);
    world.Instantiate(tmpl, &parent.GetTransform());
    EXPECT_EQ(pool.Take(world, tmpl, {}, Quat(1, 0, 0, 0), &parent.GetTransform()).GetName(), "Thing 2");
    EXPECT_EQ(pool.Take(world, tmpl, {}, Quat(1, 0, 0, 0)).GetName(), "Thing");
}

TEST_F(SpawnPoolTest, AnEmptyPoolAnotherTemplateOrDestroyedCopiesMakeNewCopies) {
    GameObject& other = world.Assets().CreateTemplate("Other");
    pool.Fill(owner, tmpl, 1);
    const std::size_t objects = world.ObjectCount();
    EXPECT_EQ(pool.Take(world, other, {}, Quat(1, 0, 0, 0)).GetName(), "Other");
    EXPECT_EQ(world.ObjectCount(), objects + 1) << "another template is not taken from the pool";
    pool.Take(world, tmpl, {}, Quat(1, 0, 0, 0));
    EXPECT_EQ(world.ObjectCount(), objects + 1) << "the pooled copy";
    pool.Take(world, tmpl, {}, Quat(1, 0, 0, 0));
    EXPECT_EQ(world.ObjectCount(), objects + 3) << "a new copy once the pool is empty";

    pool.Fill(owner, tmpl, 1);
    world.Destroy(owner); // the holder and its copies with it
    world.Step(1.0f / 64);
    GameObject& made = pool.Take(world, tmpl, {}, Quat(1, 0, 0, 0));
    EXPECT_TRUE(made.IsAlive());
    EXPECT_TRUE(made.IsActiveInHierarchy());
}

TEST_F(SpawnPoolTest, ClearLeavesNoCopyBehind) {
    pool.Fill(owner, tmpl, 3);
    pool.Take(world, tmpl, {}, Quat(1, 0, 0, 0));
    pool.Clear(world);
    world.Step(1.0f / 64);
    EXPECT_EQ(owner.GetTransform().ChildCount(), 0);
    EXPECT_EQ(world.FindObjectsOfType<Probe>(true).size(), 2u) << "only the taken copy's two probes";
}

} // namespace
