// The preference store: typed int, float and string values by key, held in memory so that game code
// can read them every frame, and kept in one file of the data folder.
//
// The file is a JSON object, keys sorted, one key per line, each value tagged with its type:
//     {
//         "Save_Hour": {"int":3},
//         "Save_Power": {"float":87.5},
//         "MoneyData": {"string":"{\"ids\":[]}"}
//     }
// Floats are written so that they read back bit-exact. An entry this build cannot read is skipped with
// a warning and written back as it was, unless game code sets or deletes that key.
#pragma once

#include "engine/core/Json.h"
#include "engine/platform/DataFolder.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class PreferenceStore {
public:
    PreferenceStore(DataFolder& folder, std::string fileName = "preferences.json");

    // File
    // Replaces the contents with the file's. A missing or empty file gives an empty store. A corrupt
    // file logs one error line naming it, the store starts empty, and the file is kept aside as
    // "<name>.corrupt" (or "<name>.corrupt2", ... when that is taken) so that nothing is lost.
    void Load();
    // Writes the whole store atomically; writes nothing when unchanged since the last save or load.
    // Nothing is saved on destruction: the program flushes when it ends normally.
    [[nodiscard]] IoResult Save();
    bool IsDirty() const { return dirty; }
    const std::string& FileName() const { return fileName; }

    // Reads: the default for a missing key or a key that holds another type.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
    bool HasKey(std::string_view key) const; // of any type

    // Writes: setting a key of another type replaces its type. Setting the value it already holds
    // changes nothing.
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value); // NaN and infinities are saved as 0, with a warning
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

private:
    using Value = std::variant<int, float, std::string>;

    template <typename T>
    const T* Find(std::string_view key) const;
    template <typename T, typename Given>
    void Assign(std::string_view key, const Given& value);
    void KeepAside(const std::string& reason);
    std::string ToText() const;

    DataFolder& folder;
    std::string fileName;
    std::map<std::string, Value, std::less<>> values;
    std::map<std::string, json::Json, std::less<>> unreadable; // from the file, written back as is
    bool dirty = false;
};

} // namespace engine
