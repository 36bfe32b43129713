/*
 * Implements Timer's static side: a process-wide factory and poster, each guarded by one mutex and
 * copied out under it, so the call itself runs with the lock released. A per-thread depth counts
 * the timer functions running inside FunctionScope, and a per-thread queue holds work deferred
 * without a poster. Create falls back to a timer that never fires when no factory is installed.
 * RunOutsideFunction runs work at once, hands it to the poster, or queues it until the outermost
 * scope ends.
 */
#include "core/Timer.h"

#include <mutex>
#include <utility>
#include <vector>

namespace tolvane {

namespace {

// Has no clock, so it never calls a function; Stop has nothing to do, and Sleep and Wake keep
// their empty defaults.
class InactiveTimer final : public Timer {
public:
    explicit InactiveTimer(std::uint32_t periodMs) : periodMs_(periodMs) {}
    void Stop() override {}
    std::uint32_t PeriodMs() const override { return periodMs_; }

private:
    std::uint32_t periodMs_;
};

std::mutex& FactoryMutex() {
    static std::mutex m;
    return m;
}

Timer::Factory& CurrentFactory() {
    static Timer::Factory factory;
    return factory;
}

// Counts nested scopes, so that only the end of the outermost one runs the queued work.
thread_local int tFunctionDepth = 0;
// Work waiting for the outermost timer function to end, without a poster.
thread_local std::vector<std::function<void()>> tAfterFunction;

Timer::Poster& CurrentPoster() {
    static Timer::Poster poster;
    return poster;
}

} // namespace

bool Timer::InFunction() {
    return tFunctionDepth > 0;
}

Timer::FunctionScope::FunctionScope() {
    ++tFunctionDepth;
}

Timer::FunctionScope::~FunctionScope() {
    if (--tFunctionDepth > 0) return;
    // The queue is moved out before it runs, so work queued while it runs goes into a fresh queue.
    // The clear leaves the moved-from vector empty.
    auto waiting = std::move(tAfterFunction);
    tAfterFunction.clear();
    for (auto& work : waiting)
        work();
}

void Timer::RunOutsideFunction(std::function<void()> work) {
    if (!InFunction()) {
        work();
        return;
    }
    Poster poster;
    {
        std::lock_guard lock(FactoryMutex());
        // Copied under the lock and called after the lock is released.
        poster = CurrentPoster();
    }
    if (poster)
        poster(std::move(work));
    else
        tAfterFunction.push_back(std::move(work));
}

void Timer::SetPoster(Poster poster) {
    std::lock_guard lock(FactoryMutex());
    CurrentPoster() = std::move(poster);
}

std::unique_ptr<Timer> Timer::Create(Function func, std::uint32_t periodMs) {
    Factory factory;
    {
        std::lock_guard lock(FactoryMutex());
        factory = CurrentFactory();
    }
    if (!factory) return std::make_unique<InactiveTimer>(periodMs);
    return factory(std::move(func), periodMs);
}

void Timer::SetFactory(Factory factory) {
    std::lock_guard lock(FactoryMutex());
    CurrentFactory() = std::move(factory);
}

} // namespace tolvane
