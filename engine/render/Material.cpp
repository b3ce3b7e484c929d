#include "engine/render/Material.h"

namespace engine {

void Material::Describe(Fields<Material>& f) {
    f.Field("color", &Material::color)
        .Field("emission", &Material::emission)
        .Field("floats", &Material::floats)
        .Field("colors", &Material::colors);
}

// Defined here so that any use of the class links this file, and with it the registration below.
Material::~Material() = default;
const bool materialRegistered = RegisterAsset<Material>("Material");

float Material::GetFloat(const std::string& name) const {
    auto it = floats.find(name);
    return it != floats.end() ? it->second : 0.0f;
}

Color Material::GetColor(const std::string& name) const {
    auto it = colors.find(name);
    return it != colors.end() ? it->second : Color{};
}

std::unique_ptr<Material> Material::Clone() const {
    auto copy = std::make_unique<Material>();
    copy->SetName(GetName() + " (Instance)");
    copy->color = color;
    copy->emission = emission;
    copy->floats = floats;
    copy->colors = colors;
    return copy;
}

} // namespace engine
