// A light's state: on (the enabled flag), intensity, range and colour. Headless, nothing is lit; game
// code and tests read the values.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

namespace engine {

class Light final : public Component {
public:
    float intensity = 1;
    float range = 10; // m
    Color color;

    // Enabled on an active object.
    bool IsOn() const { return IsActiveAndEnabled(); }

    ~Light() override;
    static void Describe(Fields<Light>& f);
};

} // namespace engine
