#include "engine/core/Routine.h"

#include "engine/core/Assert.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <new>

namespace engine {
namespace {

// Tolerance for a gathered wait: sums of float frame deltas should not miss their frame by a rounding.
constexpr double WaitTolerance = 1e-7;

// Size-bucketed free lists for coroutine frames (the game starts many small routines).
class FramePool {
public:
    static constexpr std::size_t Granule = 64;
    static constexpr std::size_t Buckets = 32; // up to 2 KiB pooled

    void* Allocate(std::size_t size) {
        std::size_t bucket = (size + Granule - 1) / Granule;
        if (bucket >= Buckets) return ::operator new(size);
        auto& list = free[bucket];
        if (!list.empty()) {
            void* p = list.back();
            list.pop_back();
            return p;
        }
        return ::operator new(bucket* Granule);
    }
    void Release(void* pointer, std::size_t size) {
        std::size_t bucket = (size + Granule - 1) / Granule;
        if (bucket >= Buckets) {
            ::operator delete(pointer);
            return;
        }
        free[bucket].push_back(pointer);
    }
    ~FramePool() {
        for (auto& list : free)
            for (void* p : list)
                ::operator delete(p);
    }

private:
    std::vector<void*> free[Buckets];
};

FramePool& Pool() {
    static FramePool pool;
    return pool;
}

} // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    return Pool().Allocate(size);
}
void Routine::promise_type::operator delete(void* pointer, std::size_t size) noexcept {
    Pool().Release(pointer, size);
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle) handle.destroy();
        handle = other.handle;
        other.handle = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle) handle.destroy();
}

// Marks when a wait begins. The passes compare this stamp with the current frame, so a wait can't
// end in the pass that began it. The promise serves one wait after another, hence the reset of the
// elapsed time.
void Routine::promise_type::Stamp(WaitKind kind) {
    waitKind = kind;
    waitElapsed = 0;
    waitFrame = scheduler ? scheduler->frame : 0;
    waitInEndPhase = scheduler && scheduler->inEndPhase;
}

std::suspend_always Routine::promise_type::await_transform(WaitSeconds w) {
    Stamp(WaitKind::Scaled);
    waitLength = w.seconds;
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitRealtimeSeconds w) {
    Stamp(WaitKind::Realtime);
    waitLength = w.seconds;
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitNextFrame) {
    Stamp(WaitKind::NextFrame);
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitEndOfFrame) {
    Stamp(WaitKind::EndOfFrame);
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitCondition w) {
    Stamp(WaitKind::Until);
    condition = std::move(w.condition);
    return {};
}

Routine::ChildAwaiter Routine::promise_type::await_transform(Routine child) {
    if (!scheduler) return {true};
    const RoutineScheduler::Entry* self = scheduler->Find(id);
    // Runs the child's first step before returning, under the parent's owner. That step can start
    // more routines and move the entries, so the earlier pointer must be looked up again.
    RoutineHandle started = scheduler->Start(std::move(child), self ? self->owner : nullptr);
    // The child may have stopped this routine in its first step: then this one goes no further.
    self = scheduler->Find(id);
    // Suspending without a recorded wait hands control back to Resume, which sees the stopped mark
    // and destroys this frame.
    if (!self || self->stopped) return {false};
    return await_transform(started);
}

Routine::ChildAwaiter Routine::promise_type::await_transform(RoutineHandle running) {
    if (!scheduler) return {true};
    RoutineScheduler::Entry* child = scheduler->Find(running.id);
    // A child that already ended in its first step, or an empty handle, makes the awaiter ready,
    // so the parent carries on without suspending.
    if (!child || child->stopped) return {true};
    child->waiters.push_back(id);
    Stamp(WaitKind::Child);
    childId = running.id;
    return {false};
}

RoutineScheduler::~RoutineScheduler() {
    for (Entry& e : entries)
        if (e.coroutine) e.coroutine.destroy();
}

RoutineScheduler::Entry* RoutineScheduler::Find(std::uint32_t id) {
    return const_cast<Entry*>(std::as_const(*this).Find(id));
}

const RoutineScheduler::Entry* RoutineScheduler::Find(std::uint32_t id) const {
    // Entries stay in start order, which is id order until the ids wrap round.
    auto it = std::lower_bound(entries.begin(), entries.end(), id,
                               [](const Entry& e, std::uint32_t wanted) { return e.id < wanted; });
    if (it != entries.end() && it->id == id) return &*it;
    if (!idsWrapped) return nullptr;
    it = std::find_if(entries.begin(), entries.end(), [id](const Entry& e) { return e.id == id; });
    return it == entries.end() ? nullptr : &*it;
}

std::uint32_t RoutineScheduler::Adopt(Routine::CoroutineHandle coroutine, Component* owner) {
    std::uint32_t id = nextId++;
    if (nextId == 0) {
        nextId = 1;
        idsWrapped = true;
    }
    coroutine.promise().scheduler = this;
    coroutine.promise().id = id;
    Entry entry;
    entry.id = id;
    entry.coroutine = coroutine;
    entry.owner = owner;
    entry.ownerHandle = owner ? owner->GetHandle() : Handle{};
    entries.push_back(std::move(entry));
    return id;
}

RoutineHandle RoutineScheduler::Start(Routine routine, Component* owner) {
    auto coroutine = routine.Release();
    if (!coroutine) return {};
    std::uint32_t id = Adopt(coroutine, owner);
    Resume(id);
    return {id};
}

void RoutineScheduler::Resume(std::uint32_t id) {
    Entry* entry = Find(id);
    if (!entry || entry->stopped || !entry->coroutine) return;
    auto coroutine = entry->coroutine;
    entry->running = true;
    ++depth;
    coroutine.promise().waitKind = Routine::WaitKind::None;
    ENGINE_ASSERT(!coroutine.done()); // a finished routine is destroyed at once, never kept to resume
    coroutine.resume();               // may start routines, so `entry` may move
    --depth;
    entry = Find(id);
    ENGINE_ASSERT(entry); // entries are compacted only while no routine runs
    entry->running = false;
    if (auto error = coroutine.promise().error) {
        coroutine.promise().error = nullptr;
        ReportCallError(entry->owner, "a routine", error);
        Finish(id);
    } else if (coroutine.done() || entry->stopped) {
        Finish(id);
    }
}

// Ends a routine whose step has returned. If it was not stopped beforehand, parents waiting on it
// run at once, inside this call; a routine ended by Stop wakes nobody.
void RoutineScheduler::Finish(std::uint32_t id) {
    Entry* entry = Find(id);
    if (!entry) return;
    const bool completed = !entry->stopped;
    entry->stopped = true;
    needsCompact = true;
    if (entry->coroutine) {
        entry->coroutine.destroy();
        entry->coroutine = {};
    }
    if (!completed) return;
    // Moved out because resuming a waiter can grow the entries and leave references into them
    // dangling.
    std::vector<std::uint32_t> waiters = std::move(entry->waiters);
    for (std::uint32_t waiterId : waiters) {
        Entry* waiter = Find(waiterId);
        if (!waiter || waiter->stopped || !waiter->coroutine) continue;
        auto& p = waiter->coroutine.promise();
        if (p.waitKind == Routine::WaitKind::Child && p.childId == id) Resume(waiterId);
    }
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    Entry* entry = Find(handle.id);
    if (!entry || entry->stopped) return;
    entry->stopped = true;
    needsCompact = true;
    // A routine that stops itself is destroyed when its step returns.
    if (!entry->running && entry->coroutine) {
        entry->coroutine.destroy();
        entry->coroutine = {};
    }
}

void RoutineScheduler::StopOwnedBy(const Component* owner) {
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].owner == owner && !entries[i].stopped) Stop({entries[i].id});
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    const Entry* entry = Find(handle.id);
    return entry && !entry->stopped;
}

std::size_t RoutineScheduler::RunningCount() const {
    return static_cast<std::size_t>(
        std::count_if(entries.begin(), entries.end(), [](const Entry& e) { return !e.stopped; }));
}

std::uint32_t RoutineScheduler::Invoke(std::function<void()> call, float delay, float period,
                                       Component* owner) {
    InvokeEntry entry;
    entry.id = nextId++;
    entry.call = std::move(call);
    entry.owner = owner;
    entry.ownerHandle = owner ? owner->GetHandle() : Handle{};
    // The delay counts from the next frame, like a wait.
    entry.untilNext = delay;
    entry.period = period;
    invokes.push_back(std::move(entry));
    return invokes.back().id;
}

void RoutineScheduler::CancelInvoke(std::uint32_t id) {
    for (InvokeEntry& e : invokes)
        if (e.id == id) e.cancelled = true;
}

void RoutineScheduler::CancelInvokesOwnedBy(const Component* owner) {
    for (InvokeEntry& e : invokes)
        if (e.owner == owner) e.cancelled = true;
}

// A destroyed owner's calls wait for the next pass to be dropped; they already count as ended.
bool RoutineScheduler::IsInvoking(const Component* owner) const {
    return std::any_of(invokes.begin(), invokes.end(), [owner](const InvokeEntry& e) {
        return e.owner == owner && !e.cancelled && Object::IsAlive(e.ownerHandle);
    });
}

void RoutineScheduler::BeginFrame(std::uint64_t frameNumber, float scaled, float unscaled) {
    frame = frameNumber;
    scaledDelta = scaled;
    unscaledDelta = unscaled;
}

void RoutineScheduler::RunInvokes() {
    constexpr int MaxCallsPerFrame = 1000;
    const std::size_t count = invokes.size(); // calls added during this pass start next frame
    for (std::size_t i = 0; i < count; ++i) {
        if (invokes[i].cancelled) continue;
        if (invokes[i].owner && !Object::IsAlive(invokes[i].ownerHandle)) {
            invokes[i].cancelled = true;
            continue;
        }
        invokes[i].untilNext -= scaledDelta;
        int calls = 0;
        while (!invokes[i].cancelled && invokes[i].untilNext <= WaitTolerance && calls++ < MaxCallsPerFrame) {
            if (invokes[i].period > 0)
                invokes[i].untilNext += invokes[i].period;
            else
                invokes[i].cancelled = true;
            auto call = invokes[i].call; // the call may add invokes
            Component* owner = invokes[i].owner;
            try {
                call();
            } catch (...) {
                ReportCallError(owner, "a timed call", std::current_exception());
            }
        }
    }
    std::erase_if(invokes, [](const InvokeEntry& e) { return e.cancelled; });
}

bool RoutineScheduler::IsDue(Routine::promise_type& p) const {
    using K = Routine::WaitKind;
    switch (p.waitKind) {
    case K::None:
        return false;
    case K::Child:
        return false;
    case K::EndOfFrame:
        return false;
    case K::NextFrame:
        return frame > p.waitFrame;
    case K::Until:
        return frame > p.waitFrame && p.condition && p.condition();
    case K::Scaled:
    case K::Realtime:
        if (frame <= p.waitFrame) return false;
        if (p.waitLength <= 0) return true;
        return p.waitElapsed + WaitTolerance >= p.waitLength;
    }
    return false;
}

void RoutineScheduler::RunRoutines() {
    using K = Routine::WaitKind;
    // Routines started during this pass have already run their first step; the frame stamp keeps them
    // from resuming again before the next frame.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        Entry& entry = entries[i];
        if (entry.stopped || !entry.coroutine || entry.running) continue;
        if (entry.owner && !Object::IsAlive(entry.ownerHandle)) {
            Stop({entry.id});
            continue;
        }
        auto& p = entry.coroutine.promise();
        if (frame > p.waitFrame) {
            if (p.waitKind == K::Scaled)
                p.waitElapsed += scaledDelta;
            else if (p.waitKind == K::Realtime)
                p.waitElapsed += unscaledDelta;
        }
        bool due = false;
        try {
            due = IsDue(p);
        } catch (...) {
            ReportCallError(entry.owner, "a routine's wait condition", std::current_exception());
            Stop({entry.id});
            continue;
        }
        if (due) Resume(entry.id);
    }
    Compact();
}

void RoutineScheduler::RunEndOfFrame() {
    inEndPhase = true;
    const std::size_t count = entries.size();
    for (std::size_t i = 0; i < count && i < entries.size(); ++i) {
        Entry& entry = entries[i];
        if (entry.stopped || !entry.coroutine || entry.running) continue;
        auto& p = entry.coroutine.promise();
        if (p.waitKind != Routine::WaitKind::EndOfFrame) continue;
        // A wait begun earlier in the frame ends now; one begun inside this phase holds until the
        // next frame's end. Otherwise a parent woken by its child during the pass could wait again
        // and be resumed twice.
        if (p.waitFrame == frame && p.waitInEndPhase) continue;
        Resume(entry.id);
    }
    inEndPhase = false;
    Compact();
}

void RoutineScheduler::Compact() {
    if (depth != 0 || !needsCompact) return;
    std::erase_if(entries, [](const Entry& e) { return e.stopped; });
    needsCompact = false;
}

} // namespace engine
