/*
 * Start launches one endless routine that waits, counts and logs, so the first line comes after a
 * full interval.
 */
#include "game/shared/HeartbeatLogger.h"

#include "engine/core/Log.h"

namespace game {

void HeartbeatLogger::Describe(engine::Fields<HeartbeatLogger>& f) {
    f.Field("interval", &HeartbeatLogger::interval).Field("message", &HeartbeatLogger::message);
}

void HeartbeatLogger::Start() { StartRoutine(Beat()); }

engine::Routine HeartbeatLogger::Beat() {
    while (true) {
        co_await engine::Wait(interval);
        ++beats;
        // The count is raised before logging, so the default message first reads "tick (1)".
        engine::Log::Info(message + " (" + std::to_string(beats) + ")");
    }
}

const bool registered = engine::RegisterComponent<HeartbeatLogger>("HeartbeatLogger");

} // namespace game
