#include "engine/core/Reflection.h"

#include <cmath>
#include <limits>

namespace engine {

// The base context has no object tree to search, so a non-null reference in a plain record ends as
// an error. A context that can resolve paths overrides this.
void ReadContext::DeferRef(RefRequest, RefAssign) {
    Fail("references cannot be read here");
}

void ReadContext::Fail(std::string message) {
    errors.push_back(where.empty() ? message : where + ": " + message);
}

std::string WriteContext::PathOf(const Object*) const {
    return {};
}

const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
    // The first match wins, so with duplicate names the earlier declaration hides the later one.
    for (const FieldInfo& f : fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

// Tries an exact kind, then an enum overload for an int or string, then a lone overload of any
// kind. With Float and Enum overloads, an Int argument picks Enum, while a Bool finds two
// candidates and gets nullptr.
const OperationInfo* TypeInfo::FindOperation(std::string_view operationName, ArgKind argKind) const {
    const OperationInfo* any = nullptr;
    int matches = 0;
    for (const OperationInfo& op : operations) {
        if (op.name != operationName) continue;
        if (op.argKind == argKind) return &op;
        any = &op;
        ++matches;
    }
    // An int or a name may call an enum operation; otherwise a lone overload takes what it is given.
    if (argKind == ArgKind::Int || argKind == ArgKind::String) {
        for (const OperationInfo& op : operations)
            if (op.name == operationName && op.argKind == ArgKind::Enum) return &op;
    }
    return matches == 1 ? any : nullptr;
}

const OperationInfo* TypeInfo::FindOperation(std::string_view operationName) const {
    for (const OperationInfo& op : operations)
        if (op.name == operationName) return &op;
    return nullptr;
}

// Matches only the exact start of a field. A Ref inside a list lives in the list's own storage, so
// it is not found here.
const FieldInfo* TypeInfo::FieldAt(void* owner, const void* address) const {
    for (const FieldInfo& f : fields)
        if (f.address(owner) == address) return &f;
    return nullptr;
}

TypeRegistry& TypeRegistry::Get() {
    static TypeRegistry registry;
    return registry;
}

const TypeInfo* TypeRegistry::FindByName(std::string_view name) const {
    for (const TypeInfo* t : types)
        if (t->name == name) return t;
    return nullptr;
}

// Finds registered types only: TypeOf can build a table without adding it here.
const TypeInfo* TypeRegistry::FindByType(std::type_index type) const {
    for (const TypeInfo* t : types)
        if (t->type == type) return t;
    return nullptr;
}

void TypeRegistry::Add(TypeInfo& info) {
    // Compared by address, as each type has one static table, so registering a type twice keeps
    // one entry. The registry stores the pointer and does not own the table.
    for (const TypeInfo* t : types)
        if (t == &info) return;
    types.push_back(&info);
}

void ReadRecord(const TypeInfo& type, void* record, const Json& value, ReadContext& context) {
    if (!value.is_object()) {
        context.Fail("expected an object");
        return;
    }
    const std::string outer = context.where;
    for (auto it = value.begin(); it != value.end(); ++it) {
        const FieldInfo* field = type.FindField(it.key());
        if (!field) {
            if (context.strictFields) {
                context.where = outer;
                context.Fail("unknown field '" + it.key() + "'");
                return;
            }
            continue;
        }
        context.where =
            outer.empty() ? "field '" + field->name + "'" : outer + ", field '" + field->name + "'";
        field->read(record, it.value(), context);
        context.where = outer;
        if (context.Failed()) return;
    }
}

Json WriteRecord(const TypeInfo& type, const void* record, const WriteContext& context) {
    Json object = Json::object();
    for (const FieldInfo& f : type.fields)
        object[f.name] = f.write(record, context);
    return object;
}

void CopyRecord(const TypeInfo& type, void* destination, const void* source, const CopyContext& context) {
    for (const FieldInfo& f : type.fields)
        f.copy(destination, source, context);
}

namespace detail {

void ReadNumber(float& out, const Json& value, ReadContext& context) {
    std::string error;
    if (!json::ReadFloat(value, out, error)) context.Fail(error);
}

void ReadNumber(double& out, const Json& value, ReadContext& context) {
    if (value.is_number())
        out = value.get<double>();
    else
        context.Fail("expected a number");
}

void ReadNumber(int& out, const Json& value, ReadContext& context) {
    std::string error;
    if (!json::ReadInt(value, out, error)) context.Fail(error);
}

// The size is checked before any write, so out needs room for maxCount floats. A bad element
// leaves out partly filled, so callers pass a temporary array. count tells a three-number colour
// from one with alpha.
bool ReadFloats(const Json& value, float* out, int minCount, int maxCount, ReadContext& context, int& count) {
    if (!value.is_array() || static_cast<int>(value.size()) < minCount ||
        static_cast<int>(value.size()) > maxCount) {
        context.Fail(minCount == maxCount ? "expected a list of " + std::to_string(minCount) + " numbers"
                                          : "expected a list of " + std::to_string(minCount) + " to " +
                                                std::to_string(maxCount) + " numbers");
        return false;
    }
    count = 0;
    for (const Json& element : value) {
        std::string error;
        if (!json::ReadFloat(element, out[count], error)) {
            context.Fail(error);
            return false;
        }
        ++count;
    }
    return true;
}

// The 0 returned for an unknown name is also a valid value, so callers must check the context
// before using it. A number needs no name: with three names, 7 reads as 7.
int ReadEnum(const std::vector<std::string_view>& names, const Json& value, ReadContext& context) {
    if (value.is_string()) {
        const std::string name = value.get<std::string>();
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == name) return static_cast<int>(i);
        context.Fail("unknown value '" + name + "'");
        return 0;
    }
    int number = 0;
    std::string error;
    if (!json::ReadInt(value, number, error)) context.Fail("expected a name or a number");
    return number;
}

Json WriteEnum(const std::vector<std::string_view>& names, int value) {
    // Values without a name are written as numbers, which ReadEnum accepts; an enum with no
    // registered names is written that way throughout.
    if (value >= 0 && static_cast<std::size_t>(value) < names.size()) return std::string(names[value]);
    return value;
}

} // namespace detail
} // namespace engine
