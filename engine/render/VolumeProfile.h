// A post-processing profile asset: a list of overrides (split toning, colour adjustments), each with an
// active flag and parameters that each carry an override switch and a value. Volumes share the asset
// and make their own copy on first use (Volume::GetProfile).
//
// Asset file: {"type": "VolumeProfile", "components": [
//     {"kind": "SplitToning", "active": true, "balance": {"overrideState": true, "value": 42}},
//     {"kind": "ColorAdjustments", "saturation": {"overrideState": true, "value": -100}}]}
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/scene/Asset.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

// One parameter of an override: its value applies only while its override switch is on.
template <class V>
struct VolumeParameter {
    bool overrideState = false;
    V value{};

    // Sets the value and switches the override on.
    void Override(V v) {
        overrideState = true;
        value = v;
    }

    static void Describe(Fields<VolumeParameter>& f) {
        f.Field("overrideState", &VolumeParameter::overrideState).Field("value", &VolumeParameter::value);
    }
};

// The base of every override. An Object, so that a Ref to one reads as empty once the profile copy
// that owns it is gone.
class VolumeComponent : public Object {
public:
    bool active = true;

    virtual const char* Kind() const = 0;
    virtual std::unique_ptr<VolumeComponent> Clone() const = 0;

    static void Describe(Fields<VolumeComponent>& f);
};

class SplitToning final : public VolumeComponent {
public:
    static constexpr const char* KindName = "SplitToning";

    VolumeParameter<Color> shadows{false, {0.5f, 0.5f, 0.5f, 1}};
    VolumeParameter<Color> highlights{false, {0.5f, 0.5f, 0.5f, 1}};
    VolumeParameter<float> balance{false, 0}; // -100..100

    const char* Kind() const override { return KindName; }
    std::unique_ptr<VolumeComponent> Clone() const override;
    static void Describe(Fields<SplitToning>& f);
};

class ColorAdjustments final : public VolumeComponent {
public:
    static constexpr const char* KindName = "ColorAdjustments";

    VolumeParameter<float> postExposure{false, 0}; // EV
    VolumeParameter<float> contrast{false, 0};     // -100..100
    VolumeParameter<Color> colorFilter{false, {1, 1, 1, 1}};
    VolumeParameter<float> hueShift{false, 0};   // degrees, -180..180
    VolumeParameter<float> saturation{false, 0}; // -100..100

    const char* Kind() const override { return KindName; }
    std::unique_ptr<VolumeComponent> Clone() const override;
    static void Describe(Fields<ColorAdjustments>& f);
};

using VolumeComponents = std::vector<std::unique_ptr<VolumeComponent>>;

// The override list in asset files: each entry names its kind; an unknown kind is an error.
template <>
struct FieldCodec<VolumeComponents> {
    static const char* TypeName() { return "list of volume overrides"; }
    static void Read(VolumeComponents& out, const Json& value, ReadContext& context);
    static Json Write(const VolumeComponents& list, const WriteContext& context);
    static void Copy(VolumeComponents& d, const VolumeComponents& s, const CopyContext& context);
};

class VolumeProfile final : public Asset {
public:
    VolumeComponents components;

    // The first override of that kind, or nullptr.
    template <class T>
    T* TryGet() const;
    template <class T>
    bool Has() const {
        return TryGet<T>() != nullptr;
    }
    // Adds an override of that kind (or returns the one there).
    template <class T>
    T& Add();

    // A deep copy of every override and parameter, named "<name> (Instance)".
    std::unique_ptr<VolumeProfile> Clone() const;

    ~VolumeProfile() override;
    static void Describe(Fields<VolumeProfile>& f);
};

template <class T>
T* VolumeProfile::TryGet() const {
    for (const auto& c : components)
        if (T* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
T& VolumeProfile::Add() {
    if (T* existing = TryGet<T>()) return *existing;
    auto made = std::make_unique<T>();
    T& ref = *made;
    components.push_back(std::move(made));
    return ref;
}

} // namespace engine
