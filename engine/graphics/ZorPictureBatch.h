#pragma once
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

class TZorSurfaceEngine;
class TZorWorkerPool;
struct TZorSurface;

// A scope of loading in which the surface engine's picture loaders decode in parallel.
// While it is open, a loader reads the file and its header, enters the surface in the
// table at its declared size at once and leaves the decoding of the planes to worker
// threads; any look-up of the surface by name waits for its planes. Closing (at the
// latest when the scope ends) waits for every decode, then in load order removes each
// surface whose decode failed and writes each loader's closing log line, as loading one
// by one would have written them. On a machine with one processor, or inside a batch
// already open on the same engine, it does nothing and pictures load one by one. The
// engine must outlive the batch.
class TPictureBatch {
public:
    // Workers 0 opens no batch.
    explicit TPictureBatch(TZorSurfaceEngine& Engine, size_t Workers = DefaultWorkers());
    ~TPictureBatch();
    TPictureBatch(const TPictureBatch&) = delete;
    TPictureBatch& operator=(const TPictureBatch&) = delete;

    void Close() noexcept;

    // Whether decodes handed over now run on worker threads.
    bool Parallel() const { return Pool != nullptr; }
    // Enters Surface (name, source, tag and size set, no planes) in the engine's table
    // and has Decode fill the planes of a record of its own on a worker. Call names the
    // loader in its closing log line; an empty Call writes none. Only while Parallel().
    void Take(TZorSurface Surface, std::string Call, std::function<bool(TZorSurface&)> Decode);
    // A load that ended without the batch (Loaded or not): its closing line is written in
    // load order with the others.
    void Note(std::string Call, bool Loaded);
    // Waits for the decode of the table's surface at Index and takes its planes in;
    // whether it succeeded.
    bool Await(int32_t Index);

    // One fewer than the machine's processors: the loading thread is the last.
    static size_t DefaultWorkers();

private:
    struct TJob;

    void WaitFor(TJob& Job);
    void Settle(TJob& Job, int32_t Index);
    int32_t RecordOf(const TJob& Job) const;

    TZorSurfaceEngine& Engine;
    bool Owner = false; // this batch is the engine's open one
    std::unique_ptr<TZorWorkerPool> Pool;
    std::deque<std::unique_ptr<TJob>> Jobs; // in load order; ticket n is Jobs[n - 1]
    std::mutex Lock;                        // guards each job's Done
    std::condition_variable Finished;
};
