// The soak: whole nights of a night scene ("Office" or "Basement") played headless with seeded random
// input, through whatever the input brings about — deaths and their reloads, trips to other scenes
// (the soak takes the player back after a while), quitting (the game is launched again on the same data
// folder), a wipe of the data. It watches for error lines, for objects piling up across scene loads,
// for a death that comes again at once after every reload, and at the end for a save file that does
// not read back.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace reliability {

struct SoakOptions {
    std::string scene = "Office";
    int nights = 1;
    std::uint32_t seed = 1;           // night n plays with seed + n
    std::filesystem::path dataFolder; // kept across the nights and relaunches
    float step = 1.0f / 60;           // s per frame
    int nightMinutes = 360;           // in-game minutes of one night (12 AM to 6 AM)
    double nightLimitSeconds = 1080;  // real seconds after which a night is cut short
    double awaySeconds = 10;          // real seconds in another scene before the player goes back
    int relaunchEvery = 4;            // nights between launches of the game (besides quitting)
    bool trace = false;               // print every log line and scene load as it comes
};

struct SoakReport {
    int nights = 0;
    int nightsCompleted = 0; // nights whose clock ran all their minutes; the rest hit the limit
    long frames = 0;
    double seconds = 0; // real seconds played
    int deaths = 0;
    int sceneLoads = 0;   // every load, the soak's own included
    int reloads = 0;      // loads of the scene that was already active (deaths, restarts)
    int sceneChanges = 0; // loads of another scene that the game itself asked for
    int launches = 0;
    long keys = 0, mouseButtons = 0, padButtons = 0, touches = 0, uiClicks = 0, deviceChanges = 0;
    std::vector<std::string> errors;          // "[t] scene: text", every error line
    std::map<std::string, int> warnings;      // by text
    std::vector<std::string> objectGrowth;    // menu object counts that grew within one launch
    std::vector<std::string> deathLoops;      // deaths that came at once after each of several reloads
    std::vector<std::string> unreadableFiles; // "<file>: why"
    std::vector<std::string> files;           // in the data folder at the end
    std::vector<std::string> nightLog;        // a line per night

    bool Clean() const {
        return errors.empty() && objectGrowth.empty() && deathLoops.empty() && unreadableFiles.empty();
    }
};

SoakReport RunSoak(const SoakOptions& options);

// One line for the CI log: "[soak] Office: 10 nights (10 whole), 21600 frames, ...".
std::string Summary(const SoakOptions& options, const SoakReport& report);

} // namespace reliability
