// A run of the game on a data folder that outlives it, so that a test can restart the program, with
// helpers for the progression stores, scene text and the data files.
#pragma once

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/runtime/Runtime.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace progression_test {

class ProgressionTest : public ::testing::Test {
protected:
    ProgressionTest();
    ~ProgressionTest() override;

    engine::World& World() { return *world; }
    // Ends this run and starts the next one on the same data folder.
    engine::World& Restart();

    // The four stores on one root object, as the start-up scene holds them.
    engine::GameObject& AddStores();
    static std::string StoresEntry();
    // Loads a scene made of the given object entries (a JSON list without its brackets).
    void LoadScene(const std::string& name, const std::string& objects);

    // Data files
    std::optional<std::string> ReadFile(std::string_view name) const;
    void WriteFile(std::string_view name, std::string_view text) const;
    void DeleteFile(std::string_view name) const;
    engine::json::Json ReadJson(std::string_view name) const;

    // Designer events: an "Events" object whose probes record each raise by label.
    static std::string EventProbes();
    // A listener list that calls the probe of that label.
    static std::string RaiseProbe(const std::string& label);
    // The labels raised so far, in order.
    static std::vector<std::string> Raised();

    // An object by name, switched on or off.
    engine::GameObject& Find(std::string_view name) const;

    engine::LogCapture log;
    std::filesystem::path folder;
    std::unique_ptr<engine::Runtime> world;
};

} // namespace progression_test
