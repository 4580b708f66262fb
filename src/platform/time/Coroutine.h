#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/base/ObjectId.h"

namespace kerbside {

// What a routine can wait for: `co_await WaitForSeconds{2.0f};` and so on.
struct WaitForSeconds {
    float seconds;  // game time; stands still while the time scale is 0
};
struct WaitForSecondsRealtime {
    float seconds;
};
struct NextFrame {};
struct WaitForFixedUpdate {};  // resumes after the next fixed step's physics
struct WaitUntil {
    std::function<bool()> done;
};

class CoroutineScheduler;

// A resumable routine (C++20 coroutine). Hand it to Behaviour::StartCoroutine to run it; a
// routine may also `co_await` another routine, which then runs to its end first.
class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    enum class Wait { None, Seconds, Realtime, Frame, Fixed, Until, Child };

    struct promise_type {
        Wait wait = Wait::None;
        double until = 0.0;
        int frame = 0;
        std::function<bool()> predicate;
        std::uint64_t id = 0;
        std::uint64_t parentId = 0;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(Handle h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        std::suspend_always await_transform(WaitForSeconds w);
        std::suspend_always await_transform(WaitForSecondsRealtime w);
        std::suspend_always await_transform(NextFrame);
        std::suspend_always await_transform(WaitForFixedUpdate);
        std::suspend_always await_transform(WaitUntil w);
        struct ChildAwaiter {
            Handle child;
            bool await_ready() noexcept { return !child; }
            std::coroutine_handle<> await_suspend(Handle parent) noexcept;
            void await_resume() noexcept {}
        };
        ChildAwaiter await_transform(Routine child);
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    ~Routine();

    Handle Release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

// The id of a started routine, for StopCoroutine. Zero means "none".
struct Coroutine {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

// Runs the routines of all components. A routine belongs to its component and ends when the
// component's object is deactivated or destroyed.
class CoroutineScheduler {
public:
    ~CoroutineScheduler();

    Coroutine Start(ObjectId owner, Routine routine);
    void Stop(Coroutine routine);
    void StopAll(ObjectId owner);
    bool IsRunning(Coroutine routine) const;
    std::size_t RunningCount() const;

    // Resumes routines whose wait is over (once per frame, after Update).
    void ResumeDue();
    // Resumes routines waiting for the end of a fixed step.
    void ResumeFixed();
    void Clear();

    static CoroutineScheduler& Current();
    static void Bind(CoroutineScheduler* scheduler);

private:
    friend struct Routine::promise_type;
    struct Entry {
        Routine::Handle handle;
        ObjectId owner;
        std::uint64_t id;
        bool stopped = false;
        std::uint64_t childId = 0;
    };

    Entry* FindEntry(std::uint64_t id);
    std::uint64_t Register(Routine::Handle handle, ObjectId owner);
    void Resume(std::size_t index);
    void StopEntry(Entry& entry);
    void Collect();
    bool Due(const Routine::promise_type& p, bool fixedPass) const;

    std::vector<Entry> entries_;
    std::uint64_t nextId_ = 1;
    int resuming_ = 0;
    static CoroutineScheduler* current_;
};

}  // namespace kerbside
