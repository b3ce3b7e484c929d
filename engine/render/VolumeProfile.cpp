/*
 * Turns a profile's list of overrides into JSON and back, and makes deep copies of it. A table
 * with one entry per override kind links the "kind" text in a file to the functions that create
 * the object and reach its fields, so reading and writing share one lookup. Copying does not use
 * the table: it goes through each override's virtual Clone.
 */
#include "engine/render/VolumeProfile.h"

#include <string_view>

namespace engine {
namespace {

// The function pointers stand in for the concrete type, which is known only as text when a file is
// read.
struct Kind {
    std::string_view name;
    const TypeInfo& (*type)();
    std::unique_ptr<VolumeComponent> (*make)();
    // The cast to the concrete type must come before the one to void*, because the field table
    // works from the address of the concrete object and not from that of its base.
    void* (*self)(VolumeComponent*); // the override as its own kind, for the field table
};

template <class T>
Kind KindOf() {
    return {T::KindName, []() -> const TypeInfo& { return TypeOf<T>(); },
            [] { return std::unique_ptr<VolumeComponent>(std::make_unique<T>()); },
            [](VolumeComponent* c) -> void* { return static_cast<T*>(c); }};
}

// Built on the first call, so the table is filled whenever it is asked for. A new override class
// must be added here: otherwise Read refuses its kind and Write stores the kind without its
// fields.
const std::vector<Kind>& Kinds() {
    static const std::vector<Kind> kinds{KindOf<SplitToning>(), KindOf<ColorAdjustments>()};
    return kinds;
}

const Kind* FindKind(std::string_view name) {
    for (const Kind& k : Kinds())
        if (k.name == name) return &k;
    return nullptr;
}

} // namespace

void VolumeComponent::Describe(Fields<VolumeComponent>& f) {
    f.Field("active", &VolumeComponent::active);
}

void SplitToning::Describe(Fields<SplitToning>& f) {
    f.Base<VolumeComponent>()
        .Field("shadows", &SplitToning::shadows)
        .Field("highlights", &SplitToning::highlights)
        .Field("balance", &SplitToning::balance);
}

void ColorAdjustments::Describe(Fields<ColorAdjustments>& f) {
    f.Base<VolumeComponent>()
        .Field("postExposure", &ColorAdjustments::postExposure)
        .Field("contrast", &ColorAdjustments::contrast)
        .Field("colorFilter", &ColorAdjustments::colorFilter)
        .Field("hueShift", &ColorAdjustments::hueShift)
        .Field("saturation", &ColorAdjustments::saturation);
}

// The parameters are copied by hand, here and in ColorAdjustments. One left out would silently
// fall back to its default in every copied profile.
std::unique_ptr<VolumeComponent> SplitToning::Clone() const {
    auto copy = std::make_unique<SplitToning>();
    copy->active = active;
    copy->shadows = shadows;
    copy->highlights = highlights;
    copy->balance = balance;
    return copy;
}

std::unique_ptr<VolumeComponent> ColorAdjustments::Clone() const {
    auto copy = std::make_unique<ColorAdjustments>();
    copy->active = active;
    copy->postExposure = postExposure;
    copy->contrast = contrast;
    copy->colorFilter = colorFilter;
    copy->hueShift = hueShift;
    copy->saturation = saturation;
    return copy;
}

void FieldCodec<VolumeComponents>::Read(VolumeComponents& out, const Json& value, ReadContext& context) {
    if (!value.is_array()) {
        context.Fail("expected a list of overrides");
        return;
    }
    // Entries gather in a local list that replaces out only at the end, so one bad entry leaves
    // the old list whole. An empty array is valid and clears the list. Two entries of the same
    // kind are both kept, though TryGet finds only the first.
    VolumeComponents read;
    for (const Json& entry : value) {
        if (!entry.is_object() || !entry.contains("kind") || !entry["kind"].is_string()) {
            context.Fail("each override needs a \"kind\"");
            return;
        }
        const std::string kindName = entry["kind"].get<std::string>();
        const Kind* kind = FindKind(kindName);
        if (!kind) {
            context.Fail("unknown override kind '" + kindName + "'");
            return;
        }
        std::unique_ptr<VolumeComponent> made = kind->make();
        Json fields = entry;
        // "kind" chooses the class and is not one of its fields, so it is removed before the
        // record is read.
        fields.erase("kind");
        ReadRecord(kind->type(), kind->self(made.get()), fields, context);
        if (context.Failed()) return;
        read.push_back(std::move(made));
    }
    out = std::move(read);
}

Json FieldCodec<VolumeComponents>::Write(const VolumeComponents& list, const WriteContext& context) {
    Json array = Json::array();
    for (const auto& c : list) {
        const Kind* kind = FindKind(c->Kind());
        Json entry = Json::object();
        entry["kind"] = c->Kind();
        if (kind) {
            const Json fields = WriteRecord(kind->type(), kind->self(c.get()), context);
            // The fields go beside "kind" in the same object, which is the flat form that Read
            // takes apart.
            for (auto it = fields.begin(); it != fields.end(); ++it)
                entry[it.key()] = it.value();
        }
        array.push_back(std::move(entry));
    }
    return array;
}

// The list holds unique_ptrs, so each override is cloned and d shares nothing with s.
void FieldCodec<VolumeComponents>::Copy(VolumeComponents& d, const VolumeComponents& s, const CopyContext&) {
    d.clear();
    for (const auto& c : s)
        d.push_back(c->Clone());
}

void VolumeProfile::Describe(Fields<VolumeProfile>& f) {
    f.Field("components", &VolumeProfile::components);
}

// Defined here so that any use of the class links this file, and with it the registration below.
VolumeProfile::~VolumeProfile() = default;
const bool volumeProfileRegistered = RegisterAsset<VolumeProfile>("VolumeProfile");

std::unique_ptr<VolumeProfile> VolumeProfile::Clone() const {
    // The copy does not pass through AssetDatabase::Adopt, so its GetType stays null. Cloning a
    // clone adds the suffix again: "Dusk (Instance) (Instance)".
    auto copy = std::make_unique<VolumeProfile>();
    copy->SetName(GetName() + " (Instance)");
    for (const auto& c : components)
        copy->components.push_back(c->Clone());
    return copy;
}

} // namespace engine
