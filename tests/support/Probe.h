// A component that records its lifecycle calls into a shared journal, so tests can pin their order.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/World.h"

#include <string>
#include <vector>

namespace testing_support {

std::vector<std::string>& Journal();

class Probe : public engine::Behaviour {
public:
    std::string label = "probe";
    bool destroySelfInAwake = false;
    engine::Ref<engine::GameObject> other;
    engine::Ref<engine::Transform> otherTransform;
    engine::Ref<Probe> otherProbe;
    int counter = 0;
    float speed = 1.5f;
    engine::Event onPoke;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    void Poke() { Journal().push_back(label + ".Poke"); }
    void Add(int amount) { counter += amount; }
    void UseOther() { Journal().push_back(other->GetName()); }

    static void Describe(engine::Fields<Probe>& f);
};

} // namespace testing_support
