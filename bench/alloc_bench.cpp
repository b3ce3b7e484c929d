// Heap allocations per frame of the busy scene in steady state, counted by this program's own global
// operator new. Frames that write a file (the night clock saves every in-game minute) are counted apart.
#include "BusyScene.h"

#include "engine/platform/DataFolder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <new>

namespace {

std::size_t allocations = 0; // the benchmarks run on one thread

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
    int writes = 0;
    engine::DataFolder::SetBeforeRenameHookForTests([&](const std::filesystem::path&) {
        ++writes;
        return true;
    });
    double quietFrames = 0, quietAllocations = 0, allocatingFrames = 0, saveFrames = 0, saveAllocations = 0;
    double most = 0, reloadFrames = 0;
    for (auto _ : state) {
        const int writesBefore = writes;
        const std::size_t before = allocations;
        if (!scene.Frame()) {
            ++reloadFrames; // a scene load
            continue;
        }
        const double count = static_cast<double>(allocations - before);
        if (writes != writesBefore) {
            ++saveFrames;
            saveAllocations += count;
            continue;
        }
        ++quietFrames;
        quietAllocations += count;
        if (count > 0) ++allocatingFrames;
        if (count > most) most = count;
    }
    engine::DataFolder::SetBeforeRenameHookForTests({});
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
