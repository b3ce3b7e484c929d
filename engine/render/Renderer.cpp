#include "engine/render/Renderer.h"

namespace engine {

void Renderer::Describe(Fields<Renderer>& f) {
    f.Field("mesh", &Renderer::mesh).Field("materials", &Renderer::materials);
}
void SkinnedMeshRenderer::Describe(Fields<SkinnedMeshRenderer>& f) {
    f.Base<Renderer>();
}

// Defined here so that any use of the class links this file, and with it the registration below.
Renderer::~Renderer() = default;
const bool meshNamesRegistered =
    RegisterEnum<Renderer::Mesh>({"None", "Cube", "Sphere", "Capsule", "Cylinder", "Plane", "Quad"});
const bool meshRendererRegistered = RegisterComponent<Renderer>("MeshRenderer");
SkinnedMeshRenderer::~SkinnedMeshRenderer() = default;
const bool skinnedMeshRendererRegistered = RegisterComponent<SkinnedMeshRenderer>("SkinnedMeshRenderer");

void Renderer::MakeOwnCopies() {
    if (!ownMaterials.empty()) return;
    for (const Ref<Material>& shared : materials) {
        // An empty slot gets a blank material, so the copy list lines up with the shared one.
        std::unique_ptr<Material> copy = shared ? shared->Clone() : std::make_unique<Material>();
        if (!shared) copy->SetName("Default (Instance)");
        ownMaterials.push_back(std::move(copy));
    }
}

Material* Renderer::GetMaterial() {
    MakeOwnCopies();
    return ownMaterials.empty() ? nullptr : ownMaterials.front().get();
}

std::vector<Material*> Renderer::GetMaterials() {
    MakeOwnCopies();
    std::vector<Material*> list;
    for (const auto& m : ownMaterials)
        list.push_back(m.get());
    return list;
}

const Material* Renderer::GetDrawnMaterial() const {
    return ownMaterials.empty() ? GetSharedMaterial() : ownMaterials.front().get();
}

std::vector<Material*> Renderer::GetSharedMaterials() const {
    std::vector<Material*> list;
    for (const Ref<Material>& m : materials)
        list.push_back(m.Get());
    return list;
}

} // namespace engine
