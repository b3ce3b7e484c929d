#include "support/Probe.h"

namespace testing_support {

std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

void Probe::Describe(engine::Fields<Probe>& f) {
    f.Field("label", &Probe::label)
        .Field("destroySelfInAwake", &Probe::destroySelfInAwake)
        .Field("other", &Probe::other)
        .Field("otherTransform", &Probe::otherTransform)
        .Field("otherProbe", &Probe::otherProbe)
        .Field("counter", &Probe::counter)
        .Field("speed", &Probe::speed)
        .Field("onPoke", &Probe::onPoke)
        .Operation("Poke", &Probe::Poke)
        .Operation("Add", &Probe::Add)
        .Operation("UseOther", &Probe::UseOther);
}

void Probe::Awake() {
    Journal().push_back(label + ".Awake");
    if (destroySelfInAwake) GetWorld().Destroy(GetGameObject());
}
void Probe::OnEnable() {
    Journal().push_back(label + ".OnEnable");
}
void Probe::Start() {
    Journal().push_back(label + ".Start");
}
void Probe::Update() {
    Journal().push_back(label + ".Update");
}
void Probe::OnDisable() {
    Journal().push_back(label + ".OnDisable");
}
void Probe::OnDestroy() {
    Journal().push_back(label + ".OnDestroy");
}

// Initializing this constant registers the component, before any test asks for it by name.
const bool registered = engine::RegisterComponent<Probe>("Probe");

} // namespace testing_support
