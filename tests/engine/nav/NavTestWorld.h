// A small walled room built in code for the navigation tests: a 20 x 10 m floor with its top at y = 0
// and a wall across x = 0 that leaves a gap at the +z end (z from 3 to 5).
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/runtime/Runtime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nav_test {

using engine::Vec3;

inline engine::GameObject& AddBox(engine::World& world, std::string name, Vec3 center, Vec3 size) {
    engine::GameObject& object = world.CreateObject(std::move(name));
    object.GetTransform().SetPosition(center);
    object.AddComponent<engine::NavMeshSource>().size = size;
    return object;
}

inline float PathLength(const std::vector<Vec3>& corners) {
    float length = 0;
    for (std::size_t i = 1; i < corners.size(); ++i)
        length += engine::math::Distance(corners[i - 1], corners[i]);
    return length;
}

struct NavWorld : ::testing::Test {
    engine::Runtime world;
    engine::NavMesh& nav = world.GetSystem<engine::NavMesh>();

    void BuildRoom() {
        AddBox(world, "Floor", {0, -0.1f, 0}, {20, 0.2f, 10});
        AddBox(world, "Wall", {0, 1, -1}, {0.4f, 2, 8});
    }

    engine::NavMeshAgent& AddAgent(Vec3 position, std::string name = "Agent") {
        engine::GameObject& object = world.CreateObject(std::move(name));
        object.GetTransform().SetPosition(position);
        return object.AddComponent<engine::NavMeshAgent>();
    }

    static Vec3 PositionOf(const engine::Component& c) { return c.GetTransform().GetPosition(); }
};

} // namespace nav_test
