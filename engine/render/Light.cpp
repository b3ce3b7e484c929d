#include "engine/render/Light.h"

namespace engine {

void Light::Describe(Fields<Light>& f) {
    f.Field("type", &Light::type)
        .Field("intensity", &Light::intensity)
        .Field("range", &Light::range)
        .Field("color", &Light::color)
        .Field("spotAngle", &Light::spotAngle)
        .Field("bounce", &Light::bounce);
}

// Defined here so that any use of the class links this file, and with it the registration below.
Light::~Light() = default;
const bool lightTypesRegistered = RegisterEnum<Light::Type>({"Point", "Spot", "Directional"});
const bool lightRegistered = RegisterComponent<Light>("Light");

} // namespace engine
