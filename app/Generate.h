// The office generator program: runs the "Generate" command of the OfficeGenerator in a scene, bakes
// the scene's navigation again, saves the scene file and, when asked, a picture of the layout.
#pragma once

#include <optional>
#include <string>

namespace app {

struct GenerateOptions {
    std::string scene = "Generator"; // a scene of the game holding an OfficeGenerator
    std::optional<int> seed;         // given: that seed, with the random seed off
    bool randomSeed = false;         // a fresh seed from the global generator
    std::optional<int> width;        // rooms
    std::optional<int> height;       // rooms
    std::optional<float> roomSize;   // m
    std::optional<float> roomHeight; // m
    std::optional<int> entityCount;
    std::optional<float> tableDensity;
    std::optional<float> chairDensity;
    std::optional<float> bookshelfDensity;
    std::optional<float> lightDensity;
    std::optional<float> doorwayChance;
    std::string out; // the scene file to write
    std::string map; // empty: no picture; else a PNG file to write
};

// The process exit status: 0 after a run, 1 when the run or a write fails, 2 when it cannot start
// (unknown scene, no generator in it).
int Generate(const GenerateOptions& options);

} // namespace app
