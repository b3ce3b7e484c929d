// Designer fields and public operations, declared once per class by name. The scene loader, template
// copies, UI bindings, editor commands, JSON records and by-name field access all read this one table.
//
// A class describes itself with a static member:
//     static void Describe(engine::Fields<PowerManager>& f) {
//         f.Field("power", &PowerManager::power).Operation("AddPower", &PowerManager::AddPower);
//     }
// and a component type is registered once, by the name scene files use:
//     const bool registered = engine::RegisterComponent<PowerManager>("PowerManager");
#pragma once

#include "engine/core/Json.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <variant>
#include <vector>

namespace engine {

class Component;
class GameObject;
class Transform;
class Asset;
using json::Json;

// ---- Contexts handed to the codecs ----

enum class RefKind { GameObject, Transform, Component, Asset };

struct RefRequest {
    std::string path; // object path, "template:Name", or an asset name
    RefKind kind = RefKind::GameObject;
    std::type_index type = typeid(void); // the Ref's target type
    std::string componentName; // for event targets: a component type by name ("" = the object itself)
    std::function<bool(Object*)> accepts; // whether a found object has the Ref's type
};

// Takes the resolved target; returns false with a message when it cannot use it.
using RefAssign = std::function<bool(Object* target, std::string& error)>;

// Reading a value from a scene file or a JSON record.
class ReadContext {
public:
    virtual ~ReadContext() = default;
    // References are resolved once every object of the tree exists. Records refuse them.
    virtual void DeferRef(RefRequest request, RefAssign assign);
    void Fail(std::string message);
    bool Failed() const { return !errors.empty(); }

    std::string where;               // names the file, object and field in messages
    std::vector<std::string> errors; // first one is the one reported
    bool strictFields = false;       // scene files: unknown fields are errors; records: ignored
};

// Writing a value to JSON. References are written as paths when the context can name them.
class WriteContext {
public:
    virtual ~WriteContext() = default;
    virtual std::string PathOf(const Object* target) const;
};

// Copying a value into a template copy: references into the copied tree move to their copies.
class CopyContext {
public:
    virtual ~CopyContext() = default;
    virtual Object* Remap(Object* source) const { return source; }
};

// ---- Codecs: how each field type is read, written and copied ----

template <class V>
struct FieldCodec; // specialised below; a plain record with a Describe member is handled generically

// Names of an enumeration's values, for scene files and JSON (a value may also be written as its number).
template <class E>
struct EnumNames {
    static std::vector<std::string_view>& Table() {
        static std::vector<std::string_view> names;
        return names;
    }
};
template <class E>
bool RegisterEnum(std::vector<std::string_view> names) {
    EnumNames<E>::Table() = std::move(names);
    return true;
}

// ---- The table ----

struct FieldInfo {
    std::string name;
    std::string typeName;
    std::type_index valueType = typeid(void);
    std::function<void*(void* owner)> address;
    std::function<void(void* owner, const Json& value, ReadContext& context)> read;
    std::function<Json(const void* owner, const WriteContext& context)> write;
    std::function<void(void* destination, const void* source, const CopyContext& context)> copy;
    // Set for owners that must hear of a write that bypasses their setters (a Transform's pose).
    void (*written)(void* owner) = nullptr;
};

using Argument = std::variant<std::monostate, bool, int, float, std::string, Object*>;

enum class ArgKind { None, Bool, Int, Float, String, Object, Enum };

struct OperationInfo {
    std::string name;
    ArgKind argKind = ArgKind::None;
    std::type_index argType = typeid(void);
    bool editorCommand = false;
    std::function<void(void* owner, const Argument& argument)> invoke;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;
    std::function<std::unique_ptr<Component>()> createComponent;
    std::function<std::unique_ptr<Asset>()> createAsset;
    std::vector<const TypeInfo* (*)()> requiredComponents;
    std::string assetMenuPath; // an editor asset-creation menu entry, e.g. "Horror/Upgrade"

    const FieldInfo* FindField(std::string_view fieldName) const;
    // The operation by name taking this kind of argument; ArgKind::None matches any when only one exists.
    const OperationInfo* FindOperation(std::string_view operationName, ArgKind argKind) const;
    const OperationInfo* FindOperation(std::string_view operationName) const;
    // The field whose storage is at `address` inside `owner`, for error lines about missing references.
    const FieldInfo* FieldAt(void* owner, const void* address) const;
};

class TypeRegistry {
public:
    static TypeRegistry& Get();
    const TypeInfo* FindByName(std::string_view name) const;
    const TypeInfo* FindByType(std::type_index type) const;
    void Add(TypeInfo& info);
    const std::vector<TypeInfo*>& All() const { return types; }

private:
    std::vector<TypeInfo*> types;
};

template <class T>
class Fields;

// The table of T, built once on first use from T::Describe (empty when T has none).
template <class T>
TypeInfo& TypeOf();

// ---- Argument helpers for operations ----

namespace detail {

template <class A>
constexpr ArgKind KindOf() {
    using D = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<D, bool>)
        return ArgKind::Bool;
    else if constexpr (std::is_same_v<D, int>)
        return ArgKind::Int;
    else if constexpr (std::is_same_v<D, float>)
        return ArgKind::Float;
    else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>)
        return ArgKind::String;
    else if constexpr (std::is_enum_v<D>)
        return ArgKind::Enum;
    else if constexpr (std::is_pointer_v<D>)
        return ArgKind::Object;
    else
        return ArgKind::Object;
}

template <class A>
std::remove_cvref_t<A> Convert(const Argument& argument) {
    using D = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<D, bool>) {
        if (auto* v = std::get_if<bool>(&argument)) return *v;
        if (auto* i = std::get_if<int>(&argument)) return *i != 0;
        return false;
    } else if constexpr (std::is_same_v<D, int> || std::is_enum_v<D>) {
        if (auto* i = std::get_if<int>(&argument)) return static_cast<D>(*i);
        if (auto* f = std::get_if<float>(&argument)) return static_cast<D>(static_cast<int>(*f));
        if (auto* b = std::get_if<bool>(&argument)) return static_cast<D>(*b ? 1 : 0);
        if constexpr (std::is_enum_v<D>) {
            if (auto* s = std::get_if<std::string>(&argument)) {
                const auto& names = EnumNames<D>::Table();
                for (std::size_t i = 0; i < names.size(); ++i)
                    if (names[i] == *s) return static_cast<D>(i);
            }
        }
        return D{};
    } else if constexpr (std::is_same_v<D, float>) {
        if (auto* f = std::get_if<float>(&argument)) return *f;
        if (auto* i = std::get_if<int>(&argument)) return static_cast<float>(*i);
        return 0.0f;
    } else if constexpr (std::is_same_v<D, std::string>) {
        if (auto* s = std::get_if<std::string>(&argument)) return *s;
        return {};
    } else if constexpr (std::is_pointer_v<D>) {
        if (auto* o = std::get_if<Object*>(&argument)) return dynamic_cast<D>(*o);
        return nullptr;
    } else {
        static_assert(sizeof(D) == 0, "unsupported operation argument type");
    }
}

} // namespace detail

template <class T>
class Fields {
public:
    explicit Fields(TypeInfo& info) : info(info) {}

    template <class V>
    Fields& Field(const char* name, V T::*member) {
        FieldInfo field;
        field.name = name;
        field.typeName = FieldCodec<V>::TypeName();
        field.valueType = typeid(V);
        if constexpr (requires(T & owner) { owner.FieldWritten(); })
            field.written = [](void* owner) { static_cast<T*>(owner)->FieldWritten(); };
        field.address = [member](void* owner) -> void* { return &(static_cast<T*>(owner)->*member); };
        field.read = [member](void* owner, const Json& value, ReadContext& context) {
            FieldCodec<V>::Read(static_cast<T*>(owner)->*member, value, context);
            if constexpr (requires(T & o) { o.FieldWritten(); }) static_cast<T*>(owner)->FieldWritten();
        };
        field.write = [member](const void* owner, const WriteContext& context) {
            return FieldCodec<V>::Write(static_cast<const T*>(owner)->*member, context);
        };
        field.copy = [member](void* destination, const void* source, const CopyContext& context) {
            FieldCodec<V>::Copy(static_cast<T*>(destination)->*member, static_cast<const T*>(source)->*member,
                                context);
            if constexpr (requires(T & o) { o.FieldWritten(); }) static_cast<T*>(destination)->FieldWritten();
        };
        info.fields.push_back(std::move(field));
        return *this;
    }

    template <class R>
    Fields& Operation(const char* name, R (T::*fn)()) {
        OperationInfo op;
        op.name = name;
        op.invoke = [fn](void* owner, const Argument&) { (static_cast<T*>(owner)->*fn)(); };
        info.operations.push_back(std::move(op));
        return *this;
    }

    template <class R, class A>
    Fields& Operation(const char* name, R (T::*fn)(A)) {
        OperationInfo op;
        op.name = name;
        op.argKind = detail::KindOf<A>();
        op.argType = typeid(std::remove_cvref_t<A>);
        op.invoke = [fn](void* owner, const Argument& argument) {
            (static_cast<T*>(owner)->*fn)(detail::Convert<A>(argument));
        };
        info.operations.push_back(std::move(op));
        return *this;
    }

    // A named context-menu command that a program can run (DestroyImmediate is the rule inside one).
    Fields& EditorCommand(const char* name, void (T::*fn)()) {
        Operation(name, fn);
        info.operations.back().editorCommand = true;
        return *this;
    }

    // Adding T to an object first adds a U when the object has none.
    template <class U>
    Fields& Requires() {
        info.requiredComponents.push_back([]() -> const TypeInfo* { return &TypeOf<U>(); });
        return *this;
    }

    // Takes every field and operation of a base class first.
    template <class B>
    Fields& Base() {
        static_assert(std::is_base_of_v<B, T>);
        const TypeInfo& base = TypeOf<B>();
        for (const FieldInfo& f : base.fields) {
            FieldInfo copy = f;
            auto address = f.address;
            copy.address = [address](void* owner) {
                return address(static_cast<B*>(static_cast<T*>(owner)));
            };
            auto read = f.read;
            copy.read = [read](void* owner, const Json& v, ReadContext& c) {
                read(static_cast<B*>(static_cast<T*>(owner)), v, c);
            };
            auto write = f.write;
            copy.write = [write](const void* owner, const WriteContext& c) {
                return write(static_cast<const B*>(static_cast<const T*>(owner)), c);
            };
            auto fcopy = f.copy;
            copy.copy = [fcopy](void* d, const void* s, const CopyContext& c) {
                fcopy(static_cast<B*>(static_cast<T*>(d)), static_cast<const B*>(static_cast<const T*>(s)),
                      c);
            };
            info.fields.push_back(std::move(copy));
        }
        for (const OperationInfo& op : base.operations) {
            OperationInfo copy = op;
            auto invoke = op.invoke;
            copy.invoke = [invoke](void* owner, const Argument& a) {
                invoke(static_cast<B*>(static_cast<T*>(owner)), a);
            };
            info.operations.push_back(std::move(copy));
        }
        for (auto r : base.requiredComponents)
            info.requiredComponents.push_back(r);
        return *this;
    }

    Fields& AssetMenu(const char* path) {
        info.assetMenuPath = path;
        return *this;
    }

private:
    TypeInfo& info;
};

template <class T>
TypeInfo& TypeOf() {
    static TypeInfo& info = []() -> TypeInfo& {
        static TypeInfo built;
        built.name = typeid(T).name();
        built.type = typeid(T);
        Fields<T> fields(built);
        if constexpr (requires { T::Describe(fields); }) T::Describe(fields);
        return built;
    }();
    return info;
}

// Registers a component type under the name that scene files use.
template <class T>
bool RegisterComponent(const char* name) {
    TypeInfo& info = TypeOf<T>();
    info.name = name;
    info.createComponent = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    TypeRegistry::Get().Add(info);
    return true;
}

// Registers an asset type under the name that asset files use.
template <class T>
bool RegisterAsset(const char* name) {
    TypeInfo& info = TypeOf<T>();
    info.name = name;
    info.createAsset = [] { return std::unique_ptr<Asset>(std::make_unique<T>()); };
    TypeRegistry::Get().Add(info);
    return true;
}

// ---- By-name access ----

// The field `name` of `owner` when it exists and has type V, else nullptr. This is how a private field
// is read or written by its name.
template <class V, class T>
V* FindField(T& owner, const TypeInfo& type, std::string_view name) {
    const FieldInfo* field = type.FindField(name);
    if (!field || field->valueType != typeid(V)) return nullptr;
    // The caller may write through the pointer: count it as written now.
    if (field->written) field->written(static_cast<void*>(&owner));
    return static_cast<V*>(field->address(static_cast<void*>(&owner)));
}

// ---- Records: plain serialisable structs with a Describe member ----

// Reads the fields of a record from a JSON object: a missing key keeps the field's value, an unknown key
// is ignored, a wrong type is an error (in context.errors).
void ReadRecord(const TypeInfo& type, void* record, const Json& value, ReadContext& context);
Json WriteRecord(const TypeInfo& type, const void* record, const WriteContext& context);
void CopyRecord(const TypeInfo& type, void* destination, const void* source, const CopyContext& context);

// ---- Codec specialisations ----

namespace detail {
void ReadNumber(float& out, const Json& value, ReadContext& context);
void ReadNumber(double& out, const Json& value, ReadContext& context);
void ReadNumber(int& out, const Json& value, ReadContext& context);
bool ReadFloats(const Json& value, float* out, int minCount, int maxCount, ReadContext& context, int& count);
int ReadEnum(const std::vector<std::string_view>& names, const Json& value, ReadContext& context);
Json WriteEnum(const std::vector<std::string_view>& names, int value);
} // namespace detail

template <>
struct FieldCodec<bool> {
    static const char* TypeName() { return "bool"; }
    static void Read(bool& out, const Json& value, ReadContext& context) {
        if (value.is_boolean())
            out = value.get<bool>();
        else
            context.Fail("expected true or false");
    }
    static Json Write(const bool& v, const WriteContext&) { return v; }
    static void Copy(bool& d, const bool& s, const CopyContext&) { d = s; }
};

template <>
struct FieldCodec<int> {
    static const char* TypeName() { return "int"; }
    static void Read(int& out, const Json& value, ReadContext& context) {
        detail::ReadNumber(out, value, context);
    }
    static Json Write(const int& v, const WriteContext&) { return v; }
    static void Copy(int& d, const int& s, const CopyContext&) { d = s; }
};

template <>
struct FieldCodec<float> {
    static const char* TypeName() { return "float"; }
    static void Read(float& out, const Json& value, ReadContext& context) {
        detail::ReadNumber(out, value, context);
    }
    static Json Write(const float& v, const WriteContext&) { return json::FromFloat(v); }
    static void Copy(float& d, const float& s, const CopyContext&) { d = s; }
};

template <>
struct FieldCodec<double> {
    static const char* TypeName() { return "double"; }
    static void Read(double& out, const Json& value, ReadContext& context) {
        detail::ReadNumber(out, value, context);
    }
    static Json Write(const double& v, const WriteContext&) { return v; }
    static void Copy(double& d, const double& s, const CopyContext&) { d = s; }
};

template <>
struct FieldCodec<std::string> {
    static const char* TypeName() { return "string"; }
    static void Read(std::string& out, const Json& value, ReadContext& context) {
        if (value.is_string())
            out = value.get<std::string>();
        else
            context.Fail("expected a string");
    }
    static Json Write(const std::string& v, const WriteContext&) { return v; }
    static void Copy(std::string& d, const std::string& s, const CopyContext&) { d = s; }
};

template <>
struct FieldCodec<Vec2> {
    static const char* TypeName() { return "Vector2"; }
    static void Read(Vec2& out, const Json& value, ReadContext& context) {
        float v[2];
        int n = 0;
        if (detail::ReadFloats(value, v, 2, 2, context, n)) out = {v[0], v[1]};
    }
    static Json Write(const Vec2& v, const WriteContext&) {
        return Json::array({json::FromFloat(v.x), json::FromFloat(v.y)});
    }
    static void Copy(Vec2& d, const Vec2& s, const CopyContext&) { d = s; }
};

template <>
struct FieldCodec<Vec3> {
    static const char* TypeName() { return "Vector3"; }
    static void Read(Vec3& out, const Json& value, ReadContext& context) {
        float v[3];
        int n = 0;
        if (detail::ReadFloats(value, v, 3, 3, context, n)) out = {v[0], v[1], v[2]};
    }
    static Json Write(const Vec3& v, const WriteContext&) {
        return Json::array({json::FromFloat(v.x), json::FromFloat(v.y), json::FromFloat(v.z)});
    }
    static void Copy(Vec3& d, const Vec3& s, const CopyContext&) { d = s; }
};

template <>
struct FieldCodec<Vec4> {
    static const char* TypeName() { return "Vector4"; }
    static void Read(Vec4& out, const Json& value, ReadContext& context) {
        float v[4];
        int n = 0;
        if (detail::ReadFloats(value, v, 4, 4, context, n)) out = {v[0], v[1], v[2], v[3]};
    }
    static Json Write(const Vec4& v, const WriteContext&) {
        return Json::array(
            {json::FromFloat(v.x), json::FromFloat(v.y), json::FromFloat(v.z), json::FromFloat(v.w)});
    }
    static void Copy(Vec4& d, const Vec4& s, const CopyContext&) { d = s; }
};

// A rotation is written as Euler angles in degrees [x, y, z].
template <>
struct FieldCodec<Quat> {
    static const char* TypeName() { return "Quaternion"; }
    static void Read(Quat& out, const Json& value, ReadContext& context) {
        float v[3];
        int n = 0;
        if (detail::ReadFloats(value, v, 3, 3, context, n)) out = math::Euler(v[0], v[1], v[2]);
    }
    static Json Write(const Quat& q, const WriteContext& context) {
        return FieldCodec<Vec3>::Write(math::EulerAngles(q), context);
    }
    static void Copy(Quat& d, const Quat& s, const CopyContext&) { d = s; }
};

// A colour is [r, g, b] or [r, g, b, a], each 0..1.
template <>
struct FieldCodec<Color> {
    static const char* TypeName() { return "Color"; }
    static void Read(Color& out, const Json& value, ReadContext& context) {
        float v[4] = {1, 1, 1, 1};
        int n = 0;
        if (detail::ReadFloats(value, v, 3, 4, context, n)) out = {v[0], v[1], v[2], n == 4 ? v[3] : 1.0f};
    }
    static Json Write(const Color& c, const WriteContext&) {
        return Json::array(
            {json::FromFloat(c.r), json::FromFloat(c.g), json::FromFloat(c.b), json::FromFloat(c.a)});
    }
    static void Copy(Color& d, const Color& s, const CopyContext&) { d = s; }
};

template <class E>
requires std::is_enum_v<E>
struct FieldCodec<E> {
    static const char* TypeName() { return "enum"; }
    static void Read(E& out, const Json& value, ReadContext& context) {
        int v = detail::ReadEnum(EnumNames<E>::Table(), value, context);
        if (!context.Failed()) out = static_cast<E>(v);
    }
    static Json Write(const E& v, const WriteContext&) {
        return detail::WriteEnum(EnumNames<E>::Table(), static_cast<int>(v));
    }
    static void Copy(E& d, const E& s, const CopyContext&) { d = s; }
};

template <class V>
struct FieldCodec<std::vector<V>> {
    static std::string TypeName() { return std::string("list of ") + FieldCodec<V>::TypeName(); }
    static void Read(std::vector<V>& out, const Json& value, ReadContext& context) {
        if (!value.is_array()) {
            context.Fail("expected a list");
            return;
        }
        // Sized first: deferred references point into the elements, which must not move.
        out.clear();
        out.resize(value.size());
        for (std::size_t i = 0; i < value.size(); ++i) {
            FieldCodec<V>::Read(out[i], value[i], context);
            if (context.Failed()) return;
        }
    }
    static Json Write(const std::vector<V>& list, const WriteContext& context) {
        Json array = Json::array();
        for (const V& v : list)
            array.push_back(FieldCodec<V>::Write(v, context));
        return array;
    }
    static void Copy(std::vector<V>& d, const std::vector<V>& s, const CopyContext& context) {
        d.resize(s.size());
        for (std::size_t i = 0; i < s.size(); ++i)
            FieldCodec<V>::Copy(d[i], s[i], context);
    }
};

template <class T>
struct FieldCodec<Ref<T>> {
    static std::string TypeName() { return "reference"; }
    static RefKind Kind() {
        if constexpr (std::is_same_v<T, GameObject>)
            return RefKind::GameObject;
        else if constexpr (std::is_same_v<T, Transform>)
            return RefKind::Transform;
        else if constexpr (std::is_base_of_v<Component, T>)
            return RefKind::Component;
        else
            return RefKind::Asset;
    }
    static void Read(Ref<T>& out, const Json& value, ReadContext& context) {
        if (value.is_null()) {
            out = nullptr;
            return;
        }
        if (!value.is_string()) {
            context.Fail("expected a reference (a path or a name)");
            return;
        }
        RefRequest request{value.get<std::string>(), Kind(), typeid(T), {}, [](Object* o) {
                               return dynamic_cast<T*>(o) != nullptr;
                           }};
        Ref<T>* target = &out;
        context.DeferRef(std::move(request), [target](Object* resolved, std::string&) {
            *target = dynamic_cast<T*>(resolved);
            return true;
        });
    }
    static Json Write(const Ref<T>& ref, const WriteContext& context) {
        if (!ref) return nullptr;
        return context.PathOf(ref.Get());
    }
    static void Copy(Ref<T>& d, const Ref<T>& s, const CopyContext& context) {
        d = s ? dynamic_cast<T*>(context.Remap(s.Get())) : nullptr;
    }
};

template <class R>
requires(std::is_class_v<R>&& requires(Fields<R>& f) { R::Describe(f); }) struct FieldCodec<R> {
    static std::string TypeName() { return "record"; }
    static void Read(R& out, const Json& value, ReadContext& context) {
        ReadRecord(TypeOf<R>(), &out, value, context);
    }
    static Json Write(const R& record, const WriteContext& context) {
        return WriteRecord(TypeOf<R>(), &record, context);
    }
    static void Copy(R& d, const R& s, const CopyContext& context) {
        CopyRecord(TypeOf<R>(), &d, &s, context);
    }
};

// ---- JSON records in files ----

// Writes a record as JSON text, keys in declaration order.
template <class R>
std::string RecordToJson(const R& record, bool multiLine) {
    return json::Dump(WriteRecord(TypeOf<R>(), &record, WriteContext{}), multiLine);
}

enum class RecordStatus { Ok, Empty, Error };

struct RecordResult {
    RecordStatus status = RecordStatus::Ok;
    std::string error;
    explicit operator bool() const { return status == RecordStatus::Ok; }
};

// Reads a record from JSON text into `record` (which holds the defaults). Empty or whitespace-only text
// gives no record; broken text, a non-object or a wrong field type is an error. On anything but Ok
// `record` is left as it was.
template <class R>
[[nodiscard]] RecordResult RecordFromJson(std::string_view text, R& record) {
    json::ParseResult parsed = json::Parse(text);
    if (parsed.empty) return {RecordStatus::Empty, {}};
    if (!parsed.value) return {RecordStatus::Error, parsed.error};
    if (!parsed.value->is_object()) return {RecordStatus::Error, "expected a JSON object"};
    R result = record;
    ReadContext context;
    ReadRecord(TypeOf<R>(), &result, *parsed.value, context);
    if (context.Failed()) return {RecordStatus::Error, context.errors.front()};
    record = std::move(result);
    return {};
}

} // namespace engine
