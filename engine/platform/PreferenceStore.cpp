/*
 * Holds typed values in memory and moves them between there and one JSON file. Loading sorts each
 * entry into one of two maps: values that decode, and raw JSON for entries that do not; saving
 * merges both back in key order. Getters look only at decoded values, so an unreadable key behaves
 * as missing. Setting or deleting a key also drops its raw entry, which keeps the maps from
 * sharing a key. Changes raise a dirty flag that lets Save write, and Load discards whatever is in
 * memory, so it belongs before the first set.
 */
#include "engine/platform/PreferenceStore.h"

#include "engine/core/Log.h"

#include <bit>
#include <cstdint>
#include <optional>
#include <utility>

namespace engine {
namespace {

using json::Json;
using Value = std::variant<int, float, std::string>;

bool Same(int stored, int given) {
    return stored == given;
}
// Bitwise, so that -0 replaces 0 and a NaN set twice counts as unchanged.
bool Same(float stored, float given) {
    return std::bit_cast<std::uint32_t>(stored) == std::bit_cast<std::uint32_t>(given);
}
bool Same(const std::string& stored, std::string_view given) {
    return stored == given;
}

// Decodes one tagged entry, or returns nullopt with the reason in `error`. {"int":3} gives the int
// 3, while {"int":3.5} is refused by ReadInt and {"double":1.5} by the last branch.
std::optional<Value> ReadEntry(const Json& entry, std::string& error) {
    // Exactly one member is required, because begin() below takes the first as the tag; on an
    // empty object it would have nothing to point at.
    if (!entry.is_object() || entry.size() != 1) {
        error = "expected {\"int\": ...}, {\"float\": ...} or {\"string\": ...}";
        return std::nullopt;
    }
    const std::string& type = entry.begin().key();
    const Json& inner = entry.begin().value();
    if (type == "int") {
        int value = 0;
        if (json::ReadInt(inner, value, error)) return value;
    } else if (type == "float") {
        float value = 0;
        if (json::ReadFloat(inner, value, error)) return value;
    } else if (type == "string") {
        std::string value;
        if (json::ReadString(inner, value, error)) return value;
    } else {
        error = "unknown type \"" + type + "\"";
    }
    return std::nullopt;
}

Json WriteEntry(const std::string& key, const Value& value) {
    if (const int* number = std::get_if<int>(&value)) return Json{{"int", *number}};
    if (const std::string* text = std::get_if<std::string>(&value)) return Json{{"string", *text}};
    const float number = std::get<float>(value);
    // FromFloat turns a non-finite number into 0 silently, so the warning has to come from here,
    // where the key is known. The value in memory stays as it was set.
    if (!json::IsFinite(number))
        Log::Warning("Preference '" + key + "' is not a finite number; it is saved as 0");
    return Json{{"float", json::FromFloat(number)}};
}

} // namespace

PreferenceStore::PreferenceStore(DataFolder& folder, std::string fileName)
    : folder(folder), fileName(std::move(fileName)) {}

// ---- File ----

void PreferenceStore::Load() {
    // Cleared before anything can fail, so every early return below leaves an empty, unchanged
    // store.
    values.clear();
    unreadable.clear();
    dirty = false;
    if (!folder.Exists(fileName)) return;

    std::string error;
    const std::optional<std::string> text = folder.Read(fileName, &error);
    if (!text) {
        Log::Error("Preferences not loaded: " + error);
        return;
    }
    const json::ParseResult parsed = json::Parse(*text);
    if (parsed.empty) return;
    if (!parsed.value) return KeepAside(parsed.error);
    if (!parsed.value->is_object()) return KeepAside("expected a JSON object");

    for (const auto& [key, entry] : parsed.value->items()) {
        if (std::optional<Value> value = ReadEntry(entry, error)) {
            values.emplace(key, std::move(*value));
            continue;
        }
        Log::Warning("Preference '" + key + "' in '" + folder.PathOf(fileName).string() +
                     "' is unreadable (" + error + "); it is not used and is kept in the file as it is");
        // Kept as parsed JSON so that ToText can write it back; the store stays unchanged, since
        // the file already holds it.
        unreadable.emplace(key, entry);
    }
}

void PreferenceStore::KeepAside(const std::string& reason) {
    const std::string base = fileName + ".corrupt";
    std::string aside = base;
    // Looks for a free name so that earlier kept files survive: with ".corrupt" taken it tries
    // ".corrupt2", then ".corrupt3".
    for (int n = 2; folder.Exists(aside) && n < 1000; ++n)
        aside = base + std::to_string(n);
    const IoResult moved = folder.Rename(fileName, aside);
    Log::Error(
        "Preferences file '" + folder.PathOf(fileName).string() + "' is corrupt (" + reason +
        "); starting with no preferences" +
        (moved ? "; the file is kept as '" + aside + "'" : "; it could not be kept aside: " + moved.error));
}

IoResult PreferenceStore::Save() {
    if (!dirty) return {};
    IoResult result = folder.Write(fileName, ToText());
    // Cleared only after a successful write, so a failed save can be tried again.
    if (result) dirty = false;
    return result;
}

std::string PreferenceStore::ToText() const {
    // Merging through a sorted map puts both kinds of entry in one key order. The string_view keys
    // point into the two member maps, which must not change while this runs.
    std::map<std::string_view, Json> entries;
    for (const auto& [key, value] : values)
        entries.emplace(key, WriteEntry(key, value));
    for (const auto& [key, entry] : unreadable)
        entries.emplace(key, entry);
    if (entries.empty()) return "{}\n";

    std::string text = "{\n";
    for (const auto& [key, entry] : entries) {
        // The opening "{\n" is 2 characters long, so only the first entry goes without a comma
        // before it.
        if (text.size() > 2) text += ",\n";
        text += "    " + json::Dump(Json(key), false) + ": " + json::Dump(entry, false);
    }
    return text + "\n}\n";
}

// ---- Reads ----

template <typename T>
const T* PreferenceStore::Find(std::string_view key) const {
    const auto found = values.find(key);
    // get_if gives nullptr when the key holds another type, so a float read with GetInt yields the
    // default.
    return found == values.end() ? nullptr : std::get_if<T>(&found->second);
}

int PreferenceStore::GetInt(std::string_view key, int defaultValue) const {
    const int* value = Find<int>(key);
    return value ? *value : defaultValue;
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    const float* value = Find<float>(key);
    return value ? *value : defaultValue;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const std::string* value = Find<std::string>(key);
    return value ? *value : std::string(defaultValue);
}

bool PreferenceStore::HasKey(std::string_view key) const {
    return values.find(key) != values.end();
}

// ---- Writes ----

template <typename T, typename Given>
void PreferenceStore::Assign(std::string_view key, const Given& value) {
    // The raw entry goes first; otherwise the key would sit in both maps, and ToText's emplace
    // would keep just one of them.
    if (const auto stale = unreadable.find(key); stale != unreadable.end()) {
        unreadable.erase(stale);
        dirty = true;
    }
    const auto found = values.find(key);
    if (found == values.end()) {
        // The type is named explicitly because a string_view does not convert implicitly to
        // std::string.
        values.emplace(std::string(key), Value(std::in_place_type<T>, value));
    } else {
        // An equal value of the same type returns before the flag is set, so repeating a set each
        // frame causes no write. Int 3 over float 3.0 does not match and replaces the type.
        if (const T* current = std::get_if<T>(&found->second); current && Same(*current, value)) return;
        found->second.template emplace<T>(value);
    }
    dirty = true;
}

void PreferenceStore::SetInt(std::string_view key, int value) {
    Assign<int>(key, value);
}
void PreferenceStore::SetFloat(std::string_view key, float value) {
    Assign<float>(key, value);
}
void PreferenceStore::SetString(std::string_view key, std::string_view value) {
    Assign<std::string>(key, value);
}

void PreferenceStore::DeleteKey(std::string_view key) {
    if (const auto found = values.find(key); found != values.end()) {
        values.erase(found);
        dirty = true;
    }
    if (const auto stale = unreadable.find(key); stale != unreadable.end()) {
        unreadable.erase(stale);
        dirty = true;
    }
}

void PreferenceStore::DeleteAll() {
    // Clearing an already empty store is no change, so it must not trigger a write.
    if (values.empty() && unreadable.empty()) return;
    values.clear();
    unreadable.clear();
    dirty = true;
}

} // namespace engine
