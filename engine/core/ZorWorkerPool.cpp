/*
 * Worker threads sleep on one condition variable until Post queues a task or the destructor sets
 * Stopping. Lock guards both the queue and that flag.
 */
#include "engine/core/ZorWorkerPool.h"

#include <utility>

TZorWorkerPool::TZorWorkerPool(size_t Workers) {
    Threads.reserve(Workers);
    for (size_t I = 0; I < Workers; ++I) {
        Threads.emplace_back([this] { Work(); });
    }
}

TZorWorkerPool::~TZorWorkerPool() {
    {
        const std::lock_guard<std::mutex> Hold(Lock);
        // Set under the lock, so a worker between testing the condition and falling asleep can't
        // miss it.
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
    }
    Wake.notify_one();
}

size_t TZorWorkerPool::WorkersForThisMachine() {
    const unsigned Processors = std::thread::hardware_concurrency();
    return Processors > 1 ? Processors - 1 : 0;
}

void TZorWorkerPool::Work() {
    for (;;) {
        std::function<void()> Task;
        {
            std::unique_lock<std::mutex> Hold(Lock);
            Wake.wait(Hold, [this] { return Stopping || !Tasks.empty(); });
            if (Tasks.empty()) {
                return; // stopping, and nothing is left to run
            }
            Task = std::move(Tasks.front());
            Tasks.pop_front();
        }
        // Runs with the lock released, so other workers can take tasks meanwhile and a task may
        // itself call Post.
        Task();
    }
}
