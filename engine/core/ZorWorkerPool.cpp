#include "engine/core/ZorWorkerPool.h"

#include <chrono>
#include <utility>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

// How long the watching worker looks for the next task before it sleeps. Each wake of a
// sleeping worker costs the poster a call into the system; a loading thread posts a task
// every few hundred microseconds.
constexpr std::chrono::microseconds kSpinTime{400};

void PauseBriefly() {
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#else
    std::this_thread::yield();
#endif
}

} // namespace

TZorWorkerPool::TZorWorkerPool(size_t Workers) {
    Threads.reserve(Workers);
    for (size_t I = 0; I < Workers; ++I) {
        Threads.emplace_back([this] { Work(); });
    }
}

TZorWorkerPool::~TZorWorkerPool() {
    {
        const std::lock_guard<std::mutex> Hold(Lock);
        Stopping = true;
    }
    Wake.notify_all();
    for (std::thread& Thread : Threads) {
        Thread.join();
    }
}

void TZorWorkerPool::Post(std::function<void()> Task) {
    {
        const std::lock_guard<std::mutex> Hold(Lock);
        Tasks.push_back(std::move(Task));
        Queued.store(Tasks.size());
        // A lone task goes to the watching worker, if there is one, without a wake.
        if (Tasks.size() == 1 && Watching.load()) {
            return;
        }
    }
    Wake.notify_one();
}

size_t TZorWorkerPool::WorkersForThisMachine() {
    const unsigned Processors = std::thread::hardware_concurrency();
    return Processors > 1 ? Processors - 1 : 0;
}

void TZorWorkerPool::WatchForTask() {
    bool Idle = false;
    if (!Watching.compare_exchange_strong(Idle, true)) {
        return; // another worker watches
    }
    const auto Until = std::chrono::steady_clock::now() + kSpinTime;
    while (Queued.load() == 0 && std::chrono::steady_clock::now() < Until) {
        PauseBriefly();
    }
    // Cleared before the lock is taken: a task posted from now on wakes a sleeper, and
    // one posted before is seen under the lock.
    Watching.store(false);
}

void TZorWorkerPool::Work() {
    for (;;) {
        std::function<void()> Task;
        WatchForTask();
        {
            std::unique_lock<std::mutex> Hold(Lock);
            Wake.wait(Hold, [this] { return Stopping || !Tasks.empty(); });
            if (Tasks.empty()) {
                return; // stopping, and nothing is left to run
            }
            Task = std::move(Tasks.front());
            Tasks.pop_front();
            Queued.store(Tasks.size());
        }
        Task();
    }
}
