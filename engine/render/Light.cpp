#include "engine/render/Light.h"

namespace engine {

void Light::Describe(Fields<Light>& f) {
    f.Field("intensity", &Light::intensity).Field("range", &Light::range).Field("color", &Light::color);
}

// Defined here so that any use of the class links this file, and with it the registration below.
Light::~Light() = default;
const bool lightRegistered = RegisterComponent<Light>("Light");

} // namespace engine
