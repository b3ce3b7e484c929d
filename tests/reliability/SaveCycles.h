// The save cycles that the crash-safety test kills: every file the game writes, what the n-th write of
// each holds, the game writers that make those writes, and the read-back of a file as a record.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace reliability {

// Every file the game writes into its data folder, in the order one cycle writes them.
const std::vector<std::string>& SavedFileNames();

// Write counts by file name; a file missing from the map has had no write.
using Versions = std::map<std::string, long, std::less<>>;

// The record the file holds after its n-th write, in canonical text (the record written back on one
// line). For n = 0 it is the empty record that a store writes when it starts without a file; the file
// may also be missing then.
std::string ExpectedRecord(std::string_view fileName, long n);

struct ReadBack {
    bool missing = false;
    bool ok = false;
    std::string record; // canonical text when ok
    std::string error;  // when neither missing nor ok
};

// Reads the file through the game's own reader for its record (the preference store for its file).
ReadBack ReadSavedFile(const std::filesystem::path& folder, std::string_view fileName);

// Runs write cycles through the game's own writers in `folder`, continuing from `start` (the write
// counts of the files as they are on disk). After each write it returns from, it sends
// "<file> <n>\n" to `reportFd`; "ready\n" before the first. Runs until killed, or for `cycles`
// cycles when that is positive. Returns the process exit status.
int RunSaveCycles(const std::filesystem::path& folder, Versions start, int reportFd, long cycles);

} // namespace reliability
