// Heap allocations per frame of the busy scene in steady state, counted by this program's own global
// operator new, on the frame's thread. Frames that hand a save to the writer (the night clock saves every
// in-game minute) are counted apart; the writer's own thread counts for itself and is not read.
#include "BusyScene.h"

#include "engine/platform/SaveWriter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

thread_local std::size_t allocations = 0; // each thread its own: the frame's is the one read

} // namespace

// Kept out of line: inlined together, GCC takes malloc in new and free in delete for a mismatch.
[[gnu::noinline]] void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

void FrameAllocations(benchmark::State& state) {
    bench::BusyScene scene;
    if (!scene.Load(state)) return;
    for (int i = 0; i < 600; ++i)
        scene.Frame(); // past first uses: pools and caches grown
    const auto saves = [&] { return scene.world.Saves().GetCounts().handed; };
    double quietFrames = 0, quietAllocations = 0, allocatingFrames = 0, saveFrames = 0, saveAllocations = 0;
    double most = 0, reloadFrames = 0;
    for (auto _ : state) {
        const std::uint64_t savesBefore = saves();
        const std::size_t before = allocations;
        if (!scene.Frame()) {
            ++reloadFrames; // a scene load
            continue;
        }
        const double count = static_cast<double>(allocations - before);
        if (saves() != savesBefore) {
            ++saveFrames;
            saveAllocations += count;
            continue;
        }
        ++quietFrames;
        quietAllocations += count;
        if (count > 0) ++allocatingFrames;
        if (count > most) most = count;
    }
    state.counters["allocs/frame"] = quietFrames > 0 ? quietAllocations / quietFrames : 0;
    state.counters["allocating_frames"] = allocatingFrames;
    state.counters["max_allocs"] = most;
    state.counters["frames"] = quietFrames;
    state.counters["save_frames"] = saveFrames;
    state.counters["reload_frames"] = reloadFrames;
    state.counters["allocs/save_frame"] = saveFrames > 0 ? saveAllocations / saveFrames : 0;
}
BENCHMARK(FrameAllocations)->Iterations(6000);

} // namespace
