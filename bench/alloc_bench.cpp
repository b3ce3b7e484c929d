// Heap allocations per frame of the busy scene in steady state, counted by this program's own global
// operator new, on the frame's thread. Frames that hand a save to the writer (the night clock saves every
// in-game minute) are counted apart; the writer's own thread counts for itself and is not read.
//
// ALLOC_BENCH_STACKS=1 prints, after the run, the call stack of every site that allocated in a measured
// frame, with how often and in which kind of frame (symbols through addr2line).
#include "BusyScene.h"

#include "engine/platform/SaveWriter.h"

#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <string>
#include <vector>

namespace {

thread_local std::size_t allocations = 0; // each thread its own: the frame's is the one read

// The stacks of one frame's allocations, kept in fixed storage so that recording allocates nothing.
constexpr int StackDepth = 28;
struct Stack {
    std::array<void*, StackDepth> frames{};
    int depth = 0;
};
constexpr std::size_t MaxStacksPerFrame = 2048;
std::array<Stack, MaxStacksPerFrame> frameStacks;
std::size_t frameStackCount = 0;
thread_local bool recording = false; // only the frame's thread, only while a measured frame runs

void RecordStack() {
    if (!recording || frameStackCount == MaxStacksPerFrame) return;
    recording = false; // backtrace may allocate on its first use
    Stack& stack = frameStacks[frameStackCount++];
    stack.depth = backtrace(stack.frames.data(), StackDepth);
    recording = true;
}

} // namespace

// Kept out of line: inlined together, GCC takes malloc in new and free in delete for a mismatch.
[[gnu::noinline]] void* operator new(std::size_t size) {
    ++allocations;
    RecordStack();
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

// Every allocating site of the measured frames, by its whole stack.
class StackReport {
public:
    static bool Wanted() {
        const char* flag = std::getenv("ALLOC_BENCH_STACKS");
        return flag && *flag && std::string(flag) != "0";
    }

    void BeginFrame() {
        frameStackCount = 0;
        void* warm[1];
        backtrace(warm, 1); // its first use loads the unwinder
        recording = true;
    }

    // Files the frame's stacks under its kind ("steady", "save", "after reload").
    void EndFrame(const char* kind) {
        recording = false;
        for (std::size_t i = 0; i < frameStackCount; ++i) {
            const Stack& stack = frameStacks[i];
            // Frames 0 and 1 are RecordStack and operator new.
            std::vector<void*> key(stack.frames.begin() + std::min(2, stack.depth),
                                   stack.frames.begin() + stack.depth);
            Site& site = sites[key];
            ++site.count;
            site.kinds[kind] += 1;
        }
    }

    // The scene loads themselves are left out: they allocate by nature.
    void Print() const {
        std::vector<std::pair<const std::vector<void*>*, const Site*>> order;
        for (const auto& [key, site] : sites)
            if (site.kinds.size() > 1 || !site.kinds.contains("reload")) order.emplace_back(&key, &site);
        std::sort(order.begin(), order.end(),
                  [](const auto& a, const auto& b) { return a.second->count > b.second->count; });
        std::vector<void*> addresses;
        for (const auto& entry : order)
            addresses.insert(addresses.end(), entry.first->begin(), entry.first->end());
        const std::map<void*, std::string> symbols = Symbols(addresses);
        for (const auto& [key, site] : order) {
            std::printf("== %zu allocations:", site->count);
            for (const auto& [kind, count] : site->kinds)
                std::printf(" %s %zu", kind.c_str(), count);
            std::printf("\n");
            for (void* address : *key)
                std::printf("    %s\n", symbols.at(address).c_str());
        }
    }

private:
    struct Site {
        std::size_t count = 0;
        std::map<std::string, std::size_t> kinds;
    };

    // One addr2line run per binary, inlined calls included.
    static std::map<void*, std::string> Symbols(const std::vector<void*>& addresses) {
        std::map<std::string, std::map<std::uintptr_t, void*>> byFile; // file -> offset -> address
        std::map<void*, std::string> symbols;
        for (void* address : addresses) {
            Dl_info info{};
            if (!dladdr(address, &info) || !info.dli_fname) {
                symbols[address] = "?";
                continue;
            }
            // The return address points after the call; one byte back is inside it.
            const auto offset = reinterpret_cast<std::uintptr_t>(address) -
                                reinterpret_cast<std::uintptr_t>(info.dli_fbase) - 1;
            byFile[info.dli_fname][offset] = address;
            symbols[address] = info.dli_fname;
        }
        for (const auto& [file, offsets] : byFile) {
            const std::string list = "/tmp/alloc_bench_addresses.txt";
            if (FILE* out = std::fopen(list.c_str(), "w")) {
                for (const auto& entry : offsets)
                    std::fprintf(out, "0x%zx\n", static_cast<std::size_t>(entry.first));
                std::fclose(out);
            }
            const std::string command =
                "addr2line -C -f -i -p -a -e '" + file + "' < " + list + " 2>/dev/null";
            FILE* pipe = popen(command.c_str(), "r");
            if (!pipe) continue;
            std::array<char, 1024> line{};
            void* current = nullptr;
            while (std::fgets(line.data(), line.size(), pipe)) {
                std::string text = line.data();
                while (!text.empty() && text.back() == '\n')
                    text.pop_back();
                if (text.rfind("0x", 0) == 0) {
                    const std::uintptr_t offset = std::strtoull(text.c_str(), nullptr, 16);
                    const auto found = offsets.find(offset);
                    current = found == offsets.end() ? nullptr : found->second;
                    if (current) symbols[current] = text.substr(std::min(text.find(": ") + 2, text.size()));
                } else if (current) {
                    symbols[current] += "\n      " + text;
                }
            }
            pclose(pipe);
        }
        return symbols;
    }

    std::map<std::vector<void*>, Site> sites;
};

void FrameAllocations(benchmark::State& state) {
    bench::BusyScene scene;
    if (!scene.Load(state)) return;
    for (int i = 0; i < 600; ++i)
        scene.Frame(); // past first uses: pools and caches grown
    const auto saves = [&] { return scene.world.Saves().GetCounts().handed; };
    const bool stacks = StackReport::Wanted();
    StackReport report;
    double quietFrames = 0, quietAllocations = 0, allocatingFrames = 0, saveFrames = 0, saveAllocations = 0;
    double most = 0, reloadFrames = 0;
    int sinceReload = 1000;
    for (auto _ : state) {
        const std::uint64_t savesBefore = saves();
        if (stacks) report.BeginFrame();
        const std::size_t before = allocations;
        const bool steady = scene.Frame();
        const double count = static_cast<double>(allocations - before);
        const bool saved = saves() != savesBefore;
        if (stacks) {
            const std::size_t kept = allocations; // the report's own allocations are not the frame's
            report.EndFrame(!steady           ? "reload"
                            : saved           ? "save"
                            : sinceReload < 5 ? "after-reload"
                                              : "steady");
            allocations = kept;
        }
        ++sinceReload;
        if (!steady) {
            ++reloadFrames; // a scene load
            sinceReload = 0;
            continue;
        }
        if (saved) {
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
    if (stacks) report.Print();
}
BENCHMARK(FrameAllocations)->Iterations(6000);

} // namespace
