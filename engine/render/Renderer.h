// Makes an object visible: a mesh renderer with its materials. Headless, the enabled flag is the
// visibility and the materials are state that game code and tests read.
//
// Renderer is the mesh renderer ("MeshRenderer" in scene files); SkinnedMeshRenderer is a kind of it, so
// GetComponent<Renderer> finds both and IsSkinned tells them apart.
// `materials` are the shared assets. GetMaterial/GetMaterials give this renderer's own copies, made
// from the shared assets on first use and kept for the renderer's life; writing them never touches
// the shared assets.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/render/Material.h"

#include <memory>
#include <vector>

namespace engine {

class Renderer : public Component {
public:
    // The built-in shapes the renderer draws; None draws nothing (a renderer kept for its state).
    enum class Mesh { None, Cube, Sphere, Capsule, Cylinder, Plane, Quad };

    Mesh mesh = Mesh::None;
    std::vector<Ref<Material>> materials;

    // Enabled on an active object.
    bool IsVisible() const { return IsActiveAndEnabled(); }

    // This renderer's own copy of the first material; nullptr when it has none.
    Material* GetMaterial();
    std::vector<Material*> GetMaterials();
    Material* GetSharedMaterial() const { return materials.empty() ? nullptr : materials.front().Get(); }
    std::vector<Material*> GetSharedMaterials() const;
    // What is drawn: the own copy when there is one, else the shared asset; makes no copy.
    const Material* GetDrawnMaterial() const;
    virtual bool IsSkinned() const { return false; }
    // Own copies exist (GetMaterial was called).
    bool HasOwnMaterials() const { return !ownMaterials.empty(); }

    ~Renderer() override;
    static void Describe(Fields<Renderer>& f);

private:
    void MakeOwnCopies();

    std::vector<std::unique_ptr<Material>> ownMaterials;
};

using MeshRenderer = Renderer;

class SkinnedMeshRenderer final : public Renderer {
public:
    bool IsSkinned() const override { return true; }
    ~SkinnedMeshRenderer() override;
    static void Describe(Fields<SkinnedMeshRenderer>& f);
};

} // namespace engine
