// Timed routines: C++20 coroutines owned by a component. A routine runs at once up to its first wait when
// started, then the world resumes it when the wait is over (step 5 of the frame, or step 8 for EndOfFrame).
//
//     engine::Routine Blink() {
//         co_await engine::Wait(0.5f);           // scaled seconds; holds while the time scale is 0
//         co_await engine::WaitRealtime(0.1f);   // unscaled seconds
//         co_await engine::NextFrame();
//         co_await OtherRoutine();              // starts a child routine and resumes when it is done
//     }
//     handle = StartRoutine(Blink());
//
// Rules: a scaled wait ends in the first frame in which the scaled time gathered since it began reaches
// its length; a wait of 0 or less lasts one frame. A parent resumes in the same frame its child finishes.
// Stopping a routine never touches a child it awaits; stopping a finished routine does nothing.
#pragma once

#include "engine/core/Object.h"

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

class Component;
class RoutineScheduler;

struct WaitSeconds {
    float seconds;
};
struct WaitRealtimeSeconds {
    float seconds;
};
struct WaitNextFrame {};
struct WaitEndOfFrame {};
struct WaitCondition {
    std::function<bool()> condition;
};

inline WaitSeconds Wait(float seconds) {
    return {seconds};
}
inline WaitRealtimeSeconds WaitRealtime(float seconds) {
    return {seconds};
}
inline WaitNextFrame NextFrame() {
    return {};
}
inline WaitEndOfFrame EndOfFrame() {
    return {};
}
inline WaitCondition WaitUntil(std::function<bool()> condition) {
    return {std::move(condition)};
}

// Names a running routine; empty once it has ended or was never started.
struct RoutineHandle {
    std::uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

class Routine {
public:
    struct promise_type;
    using CoroutineHandle = std::coroutine_handle<promise_type>;

    enum class WaitKind { None, Scaled, Realtime, NextFrame, EndOfFrame, Until, Child };

    struct ChildAwaiter {
        bool ready;
        bool await_ready() const noexcept { return ready; }
        void await_suspend(std::coroutine_handle<>) const noexcept {}
        void await_resume() const noexcept {}
    };

    struct promise_type {
        RoutineScheduler* scheduler = nullptr;
        std::uint32_t id = 0;
        WaitKind waitKind = WaitKind::None;
        double waitLength = 0;
        double waitElapsed = 0;
        std::uint64_t waitFrame = 0;
        bool waitInEndPhase = false;
        std::function<bool()> condition;
        std::uint32_t childId = 0;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(CoroutineHandle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }

        std::suspend_always await_transform(WaitSeconds w);
        std::suspend_always await_transform(WaitRealtimeSeconds w);
        std::suspend_always await_transform(WaitNextFrame);
        std::suspend_always await_transform(WaitEndOfFrame);
        std::suspend_always await_transform(WaitCondition w);
        ChildAwaiter await_transform(Routine child);
        ChildAwaiter await_transform(RoutineHandle running);

        // Frames are small and short-lived; they come from a free list so starting one is cheap.
        static void* operator new(std::size_t size);
        static void operator delete(void* pointer, std::size_t size) noexcept;

    private:
        void Stamp(WaitKind kind);
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle(other.handle) { other.handle = {}; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // Hands the coroutine over to the scheduler.
    CoroutineHandle Release() {
        auto h = handle;
        handle = {};
        return h;
    }

private:
    explicit Routine(CoroutineHandle h) : handle(h) {}
    CoroutineHandle handle;
};

// Runs the routines and repeating calls of one world, in the order they were started.
class RoutineScheduler {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineHandle Start(Routine routine, Component* owner);
    void Stop(RoutineHandle handle);
    void StopOwnedBy(const Component* owner);
    bool IsRunning(RoutineHandle handle) const;
    std::size_t RunningCount() const;

    // Repeating calls: once after `delay`, then every `period` seconds (scaled) when period > 0.
    std::uint32_t Invoke(std::function<void()> call, float delay, float period, Component* owner);
    void CancelInvoke(std::uint32_t id);
    void CancelInvokesOwnedBy(const Component* owner);
    bool IsInvoking(const Component* owner) const;

    // Frame phases, called by the world.
    void BeginFrame(std::uint64_t frame, float scaledDelta, float unscaledDelta);
    void RunInvokes();
    void RunRoutines();
    void RunEndOfFrame();

private:
    struct Entry {
        std::uint32_t id = 0;
        Routine::CoroutineHandle coroutine;
        Component* owner = nullptr;
        Handle ownerHandle;
        std::vector<std::uint32_t> waiters; // parents awaiting this routine
        bool running = false;
        bool stopped = false;
    };
    struct InvokeEntry {
        std::uint32_t id = 0;
        std::function<void()> call;
        Component* owner = nullptr;
        Handle ownerHandle;
        double untilNext = 0;
        float period = 0;
        bool cancelled = false;
    };

    friend struct Routine::promise_type;
    Entry* Find(std::uint32_t id);
    const Entry* Find(std::uint32_t id) const;
    std::uint32_t Adopt(Routine::CoroutineHandle coroutine, Component* owner);
    void Resume(std::uint32_t id);
    void Finish(std::uint32_t id);
    bool IsDue(Routine::promise_type& p) const;
    void Compact();

    std::vector<Entry> entries;
    std::vector<InvokeEntry> invokes;
    std::uint32_t nextId = 1;
    std::uint64_t frame = 0;
    float scaledDelta = 0;
    float unscaledDelta = 0;
    bool inEndPhase = false;
    int depth = 0;
    bool needsCompact = false;
    bool idsWrapped = false; // after 2^32 - 1 starts: ids no longer rise with the entries' order
};

} // namespace engine
