#pragma once
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// A small pool of worker threads that run posted tasks in the order they were posted
// (several at once). The pool ends by finishing every posted task and joining its
// threads. Tasks must not throw.
class TZorWorkerPool {
public:
    explicit TZorWorkerPool(size_t Workers);
    ~TZorWorkerPool();
    TZorWorkerPool(const TZorWorkerPool&) = delete;
    TZorWorkerPool& operator=(const TZorWorkerPool&) = delete;

    void Post(std::function<void()> Task);

    // Workers a pool beside the calling thread should have on this machine: one fewer
    // than the processors, 0 on a machine with one processor (or an unknown count).
    static size_t WorkersForThisMachine();

private:
    void Work();

    std::mutex Lock;
    std::condition_variable Wake;
    std::deque<std::function<void()>> Tasks;
    bool Stopping = false;
    std::vector<std::thread> Threads;
};
