// A light's state: on (the enabled flag), type, intensity, range, colour, spot cone and bounce. Headless,
// nothing is lit; game code and tests read the values.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

namespace engine {

class Light final : public Component {
public:
    // A directional light shines along the object's forward axis from infinitely far; a spot light
    // from its position along forward, within its cone.
    enum class Type { Point, Spot, Directional };

    Type type = Type::Point;
    float intensity = 1;
    float range = 10; // m
    Color color;
    float spotAngle = 30; // degrees, the full cone
    // The share of this light that comes back off the room as ambient light, and lights the fog, while
    // the light is on: a room lit by its lamps goes dark with them.
    float bounce = 0;

    // Enabled on an active object.
    bool IsOn() const { return IsActiveAndEnabled(); }

    ~Light() override;
    static void Describe(Fields<Light>& f);
};

} // namespace engine
