/*
 * Runs coroutines cooperatively: each co_await records a wait in the promise and suspends, and the
 * per-frame and fixed-step passes resume the entries whose wait is over. Start takes the handle
 * out of its Routine, so from then on the entry list owns the frame, and Collect or Clear destroys
 * it. An awaited child becomes an entry of its own and gets control directly; its final suspend
 * finds the parent by id and hands control back. Running code may grow the entry vector, so no
 * entry pointer may be kept across a resume or a Register.
 */
#include "platform/time/Coroutine.h"

#include <algorithm>
#include <exception>

#include <spdlog/spdlog.h>

#include "platform/time/Time.h"

namespace kerbside {
namespace {
CoroutineScheduler fallbackScheduler;
}

CoroutineScheduler* CoroutineScheduler::current_ = &fallbackScheduler;

CoroutineScheduler& CoroutineScheduler::Current() {
    return *current_;
}
void CoroutineScheduler::Bind(CoroutineScheduler* s) {
    // Null selects the fallback, so Current() never dereferences a null pointer.
    current_ = s ? s : &fallbackScheduler;
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) {
            handle_.destroy();
        }
        // Emptying the source keeps its destructor from destroying the same frame again.
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) {
        handle_.destroy();
    }
}

void Routine::promise_type::unhandled_exception() {
    try {
        // Rethrowing gives access to the exception's type. Because it is swallowed here, the
        // coroutine goes on to its final suspend and a waiting parent still resumes.
        throw;
    } catch (const std::exception& e) {
        spdlog::error("A routine stopped on an exception: {}", e.what());
    } catch (...) {
        spdlog::error("A routine stopped on an unknown exception");
    }
}

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(Handle h) noexcept {
    // A finished child hands control straight back to the routine that awaited it.
    promise_type& p = h.promise();
    p.wait = Wait::None;
    if (p.parentId != 0) {
        CoroutineScheduler& s = CoroutineScheduler::Current();
        if (auto* parent = s.FindEntry(p.parentId); parent && !parent->stopped) {
            parent->childId = 0;
            parent->handle.promise().wait = Wait::None;
            return parent->handle;
        }
    }
    // With no parent to continue, control returns to whoever called resume().
    return std::noop_coroutine();
}

std::suspend_always Routine::promise_type::await_transform(WaitForSeconds w) {
    wait = Wait::Seconds;
    // A wait of 2 seconds begun at game time 10 stores 12, and the first frame pass at or after 12
    // resumes it.
    until = Time::timeAsDouble() + w.seconds;
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
    wait = Wait::Realtime;
    until = Time::realtimeAsDouble() + w.seconds;
    return {};
}

std::suspend_always Routine::promise_type::await_transform(NextFrame) {
    wait = Wait::Frame;
    // Due asks for a strictly greater count, so a wait begun in frame 7 ends in frame 8 at the
    // earliest.
    frame = Time::frameCount();
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitForFixedUpdate) {
    wait = Wait::Fixed;
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitUntil w) {
    wait = Wait::Until;
    predicate = std::move(w.done);
    return {};
}

Routine::promise_type::ChildAwaiter Routine::promise_type::await_transform(Routine child) {
    // Release leaves the parameter empty; otherwise its destructor would destroy the child's frame
    // before it ran.
    return ChildAwaiter{child.Release()};
}

std::coroutine_handle<> Routine::promise_type::ChildAwaiter::await_suspend(Handle parent) noexcept {
    CoroutineScheduler& s = CoroutineScheduler::Current();
    promise_type& pp = parent.promise();
    pp.wait = Wait::Child;
    auto* parentEntry = s.FindEntry(pp.id);
    // The child inherits the parent's owner, so StopAll and the liveness check in ResumeDue reach
    // it too.
    ObjectId owner = parentEntry ? parentEntry->owner : ObjectId{};
    std::uint64_t childId = s.Register(child, owner);
    child.promise().parentId = pp.id;
    // Register may have reallocated the vector, so the earlier pointer can dangle and the parent
    // is looked up again.
    if (parentEntry = s.FindEntry(pp.id); parentEntry) {
        parentEntry->childId = childId;
    }
    return child;
}

CoroutineScheduler::~CoroutineScheduler() {
    Clear();
}

std::uint64_t CoroutineScheduler::Register(Routine::Handle handle, ObjectId owner) {
    std::uint64_t id = nextId_++;
    handle.promise().id = id;
    entries_.push_back(Entry{handle, owner, id});
    return id;
}

CoroutineScheduler::Entry* CoroutineScheduler::FindEntry(std::uint64_t id) {
    for (Entry& e : entries_) {
        if (e.id == id) {
            return &e;
        }
    }
    return nullptr;
}

Coroutine CoroutineScheduler::Start(ObjectId owner, Routine routine) {
    Routine::Handle h = routine.Release();
    // An empty routine yields id 0, which Register never hands out first because ids start at 1.
    if (!h) {
        return {};
    }
    std::uint64_t id = Register(h, owner);
    // Like any routine start, it runs at once up to its first wait.
    Resume(entries_.size() - 1);
    // Frees a routine that finished without waiting; its returned id then matches no entry. Inside
    // another routine this does nothing, and a later Collect does the work.
    Collect();
    return Coroutine{id};
}

void CoroutineScheduler::Resume(std::size_t index) {
    Routine::Handle h = entries_[index].handle;
    // A depth rather than a flag, because a running routine can start another one. Collect must
    // hold off until the outermost resume returns.
    ++resuming_;
    h.resume();
    --resuming_;
}

void CoroutineScheduler::StopEntry(Entry& entry) {
    // Only marks the entry, since its frame may be executing right now. Following childId stops
    // the whole chain of awaited routines below it.
    entry.stopped = true;
    if (entry.childId != 0) {
        if (Entry* child = FindEntry(entry.childId)) {
            StopEntry(*child);
        }
    }
}

void CoroutineScheduler::Stop(Coroutine routine) {
    if (Entry* e = FindEntry(routine.id)) {
        StopEntry(*e);
    }
    Collect();
}

void CoroutineScheduler::StopAll(ObjectId owner) {
    // No walk along childId is needed, as children carry the same owner.
    for (Entry& e : entries_) {
        if (e.owner == owner) {
            e.stopped = true;
        }
    }
    Collect();
}

bool CoroutineScheduler::IsRunning(Coroutine routine) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return e.id == routine.id && !e.stopped && !e.handle.done();
    });
}

std::size_t CoroutineScheduler::RunningCount() const {
    // A routine waiting for its child counts along with the child, so such a pair gives 2.
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(),
                      [](const Entry& e) { return !e.stopped && !e.handle.done(); }));
}

bool CoroutineScheduler::Due(const Routine::promise_type& p, bool fixedPass) const {
    using W = Routine::Wait;
    if (fixedPass) {
        return p.wait == W::Fixed;
    }
    switch (p.wait) {
        case W::None:
            return true;
        case W::Seconds:
            return Time::timeAsDouble() >= p.until;
        case W::Realtime:
            return Time::realtimeAsDouble() >= p.until;
        case W::Frame:
            return Time::frameCount() > p.frame;
        case W::Until:
            // An empty predicate counts as fulfilled; calling an empty std::function would throw.
            return !p.predicate || p.predicate();
        case W::Fixed:
        // A child wait is ended by the child's final suspend, not by polling.
        case W::Child:
            return false;
    }
    return false;
}

void CoroutineScheduler::ResumeDue() {
    // Fixed before the loop, so routines started during this pass, which already ran to their
    // first wait, are not looked at until the next one.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry& e = entries_[i];
        if (e.stopped || e.handle.done() || !ObjectIds::IsLive(e.owner)) {
            e.stopped = true;
            continue;
        }
        if (Due(e.handle.promise(), false)) {
            Resume(i);
        }
    }
    Collect();
}

void CoroutineScheduler::ResumeFixed() {
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry& e = entries_[i];
        if (!e.stopped && !e.handle.done() && Due(e.handle.promise(), true)) {
            Resume(i);
        }
    }
    Collect();
}

void CoroutineScheduler::Collect() {
    // Frames are destroyed only when no routine is executing, never from inside one.
    if (resuming_ > 0) {
        return;
    }
    std::erase_if(entries_, [](Entry& e) {
        if (e.stopped || e.handle.done()) {
            // A coroutine handle does not own its frame, so erasing the entry alone would leak it.
            e.handle.destroy();
            return true;
        }
        return false;
    });
}

void CoroutineScheduler::Clear() {
    for (Entry& e : entries_) {
        e.handle.destroy();
    }
    entries_.clear();
}

}  // namespace kerbside
