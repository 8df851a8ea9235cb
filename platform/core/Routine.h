// Routine: a C++20 coroutine run by the world's frame loop. Inside one, `co_await` a wait:
//   co_await WaitForSeconds{1.5f};   // game time, resumes in the frame where it has passed
//   co_await NextFrame{};            // the next frame's routine phase
//   co_await WaitForEndOfFrame{};    // this frame's end, after the visibility pass
//   co_await WaitUntil{[&] { return done; }};
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace Engine {

using RoutineId = std::uint64_t;

enum class WaitKind { None, NextFrame, Seconds, EndOfFrame, Until };

struct WaitState {
    WaitKind kind = WaitKind::None;
    float seconds = 0.0f;
    std::function<bool()> until;
};

class Routine {
public:
    struct promise_type {
        WaitState wait;
        std::exception_ptr exception;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { exception = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    Handle Release() { return std::exchange(handle_, {}); }

private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

template <WaitKind K>
struct WaitAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { h.promise().wait = state; }
    void await_resume() const noexcept {}
    WaitState state{K, 0.0f, {}};
};

struct WaitForSeconds : WaitAwaiter<WaitKind::Seconds> {
    explicit WaitForSeconds(float s) { state.seconds = s; }
};
struct NextFrame : WaitAwaiter<WaitKind::NextFrame> {};
struct WaitForEndOfFrame : WaitAwaiter<WaitKind::EndOfFrame> {};
struct WaitUntil : WaitAwaiter<WaitKind::Until> {
    explicit WaitUntil(std::function<bool()> predicate) { state.until = std::move(predicate); }
};

}  // namespace Engine
