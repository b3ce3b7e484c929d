// Checks of what the engine takes for granted between its own parts. A failed check is a fault in the
// code, never in outside data (that is a logged error and the game goes on): it prints the condition and
// where it stands, then ends the process, so the test or program that reached it fails. Always on, also
// in optimised builds, so keep each condition cheap.
#pragma once

#define ENGINE_ASSERT(condition)                                                                             \
    ((condition) ? static_cast<void>(0) : ::engine::AssertionFailed(#condition, __FILE__, __LINE__))

namespace engine {

[[noreturn]] void AssertionFailed(const char* condition, const char* file, int line);

} // namespace engine
