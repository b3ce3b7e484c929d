// A material asset: a main colour plus named float and colour parameters. The asset is shared by every
// renderer that names it and keeps its values across scene loads; a renderer's own copy (Renderer::
// GetMaterial) is separate.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/scene/Asset.h"

#include <map>
#include <memory>
#include <string>

namespace engine {

// A JSON object read as a name-to-value map, e.g. "floats": {"_Intensity": 0.5}.
template <class V>
struct FieldCodec<std::map<std::string, V, std::less<>>> {
    using Map = std::map<std::string, V, std::less<>>;
    static std::string TypeName() { return std::string("map of ") + FieldCodec<V>::TypeName(); }
    static void Read(Map& out, const Json& value, ReadContext& context) {
        if (!value.is_object()) {
            context.Fail("expected an object of names and values");
            return;
        }
        Map read;
        for (auto it = value.begin(); it != value.end(); ++it) {
            FieldCodec<V>::Read(read[it.key()], it.value(), context);
            if (context.Failed()) return;
        }
        out = std::move(read);
    }
    static Json Write(const Map& map, const WriteContext& context) {
        Json object = Json::object();
        for (const auto& [key, v] : map)
            object[key] = FieldCodec<V>::Write(v, context);
        return object;
    }
    static void Copy(Map& d, const Map& s, const CopyContext&) { d = s; }
};

class Material final : public Asset {
public:
    Color color;
    Color emission{0, 0, 0, 1}; // light the surface gives off by itself (glowing eyes, lit buttons)
    std::map<std::string, float, std::less<>> floats;
    std::map<std::string, Color, std::less<>> colors;

    // Parameters; reading one that was never set gives 0 (or white).
    void SetFloat(const std::string& name, float value) { floats[name] = value; }
    float GetFloat(const std::string& name) const;
    void SetColor(Color value) { color = value; }
    Color GetColor() const { return color; }
    void SetColor(const std::string& name, Color value) { colors[name] = value; }
    Color GetColor(const std::string& name) const;
    bool HasProperty(const std::string& name) const { return floats.contains(name) || colors.contains(name); }

    // A copy of the values, named "<name> (Instance)".
    std::unique_ptr<Material> Clone() const;

    ~Material() override;
    static void Describe(Fields<Material>& f);
};

} // namespace engine
