#include "engine/runtime/Runtime.h"
#include "support/Probe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testing_support::Probe;

namespace {

std::vector<std::string> Labels(const std::vector<Probe*>& probes) {
    std::vector<std::string> labels;
    for (const Probe* p : probes)
        labels.push_back(p->label);
    return labels;
}

TEST(GameObjectQueries, ComponentsInChildrenIntoAReusedBufferGivesTheReturnedListInItsOrder) {
    engine::Runtime world;
    // Root (r1 r2) / A (a) / A1 (a1), then B, switched off (b), then C (c); a destroyed probe on Root.
    engine::GameObject& root = world.CreateObject("Root");
    engine::GameObject& a = world.CreateObject("A", &root.GetTransform());
    engine::GameObject& a1 = world.CreateObject("A1", &a.GetTransform());
    engine::GameObject& b = world.CreateObject("B", &root.GetTransform());
    engine::GameObject& c = world.CreateObject("C", &root.GetTransform());
    auto add = [](engine::GameObject& object, const char* label) {
        object.AddComponent<Probe>().label = label;
    };
    add(root, "r1");
    add(c, "c");
    add(a1, "a1");
    add(root, "gone");
    add(b, "b");
    add(a, "a");
    add(root, "r2");
    world.Destroy(*root.GetComponents<Probe>()[1]);
    b.SetActive(false);

    const struct {
        const engine::GameObject* from;
        bool includeInactive;
        std::vector<std::string> expected;
    } cases[] = {
        {&root, false, {"r1", "r2", "a", "a1", "c"}},
        {&root, true, {"r1", "r2", "a", "a1", "b", "c"}},
        {&a, false, {"a", "a1"}},
        {&b, false, {}},
        {&b, true, {"b"}},
    };
    std::vector<Probe*> reused(3, nullptr); // stale entries from an earlier use
    for (const auto& q : cases) {
        SCOPED_TRACE(q.from->GetName() + (q.includeInactive ? " with inactive" : ""));
        const std::vector<Probe*> returned = q.from->GetComponentsInChildren<Probe>(q.includeInactive);
        EXPECT_EQ(Labels(returned), q.expected);
        q.from->GetComponentsInChildrenInto(reused, q.includeInactive);
        EXPECT_EQ(reused, returned);
    }
}

} // namespace
