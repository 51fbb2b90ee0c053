#include "engine/graphics/ZorPictureBatch.h"

#include "engine/core/ZorLogEngine.h"
#include "engine/core/ZorWorkerPool.h"
#include "engine/graphics/ZorSurfaceEngine.h"

#include <utility>

struct TPictureBatch::TJob {
    uint32_t Ticket = 0;
    std::string Name;
    std::string Call;
    TZorSurface Planes; // the worker's record, written only by it until Done
    bool Decoded = false;
    bool Done = false;    // guarded by Lock
    bool Settled = false; // the planes went to the table's record (or the decode failed)
};

TPictureBatch::TPictureBatch(TZorSurfaceEngine& AEngine, size_t Workers) : Engine(AEngine) {
    if (Engine.PictureBatch != nullptr || Workers == 0) {
        return;
    }
    Pool = std::make_unique<TZorWorkerPool>(Workers);
    Owner = true;
    Engine.PictureBatch = this;
}

size_t TPictureBatch::DefaultWorkers() {
    return TZorWorkerPool::WorkersForThisMachine();
}

TPictureBatch::~TPictureBatch() {
    Close();
}

void TPictureBatch::Take(TZorSurface Surface, std::string Call, std::function<bool(TZorSurface&)> Decode) {
    auto& Job = *Jobs.emplace_back(std::make_unique<TJob>());
    Job.Ticket = static_cast<uint32_t>(Jobs.size());
    Job.Name = Surface.Name;
    Job.Call = std::move(Call);
    // The planes' storage is taken here, on the loading thread: its heap reuses the memory
    // of pictures freed before, where a worker's own heap would map fresh pages each time.
    const size_t PlaneBytes = static_cast<size_t>(Surface.Width) * static_cast<size_t>(Surface.Height) * 3;
    Job.Planes.Pixels.reserve(PlaneBytes);
    Job.Planes.Alpha.reserve(PlaneBytes);
    Surface.PendingDecode = Job.Ticket;
    Engine.AddSurfaceRecord(std::move(Surface));
    Pool->Post([this, &Job, Decode = std::move(Decode)] {
        const bool Decoded = Decode(Job.Planes);
        {
            const std::lock_guard<std::mutex> Hold(Lock);
            Job.Decoded = Decoded;
            Job.Done = true;
        }
        Finished.notify_all();
    });
}

void TPictureBatch::Note(std::string Call, bool Loaded) {
    auto& Job = *Jobs.emplace_back(std::make_unique<TJob>());
    Job.Ticket = static_cast<uint32_t>(Jobs.size()); // no record holds it
    Job.Call = std::move(Call);
    Job.Decoded = Loaded;
    Job.Done = true;
    Job.Settled = true;
}

bool TPictureBatch::Await(int32_t Index) {
    const uint32_t Ticket = Engine.Surfaces[static_cast<size_t>(Index)].PendingDecode;
    if (Ticket == 0 || Ticket > Jobs.size()) {
        return true;
    }
    TJob& Job = *Jobs[Ticket - 1];
    WaitFor(Job);
    Settle(Job, Index);
    return Job.Decoded;
}

void TPictureBatch::WaitFor(TJob& Job) {
    std::unique_lock<std::mutex> Hold(Lock);
    Finished.wait(Hold, [&Job] { return Job.Done; });
}

void TPictureBatch::Settle(TJob& Job, int32_t Index) {
    if (Job.Settled) {
        return;
    }
    Job.Settled = true;
    if (!Job.Decoded || Index < 0) {
        return; // a failed decode keeps its ticket until Close removes the record
    }
    TZorSurface& Surface = Engine.Surfaces[static_cast<size_t>(Index)];
    Surface.Width = Job.Planes.Width;
    Surface.Height = Job.Planes.Height;
    Surface.Pixels = std::move(Job.Planes.Pixels);
    Surface.Alpha = std::move(Job.Planes.Alpha);
    Surface.Shader = std::move(Job.Planes.Shader);
    Surface.ShaderPlane = std::move(Job.Planes.ShaderPlane);
    Surface.PendingDecode = 0;
    ++Surface.Writes;
}

// The table's record that still waits for the job, -1 when it was deleted meanwhile.
int32_t TPictureBatch::RecordOf(const TJob& Job) const {
    const int32_t Named = Engine.LookUpIndex(Job.Name);
    if (Named >= 0 && Engine.Surfaces[static_cast<size_t>(Named)].PendingDecode == Job.Ticket) {
        return Named;
    }
    for (size_t I = 0; I < Engine.Surfaces.size(); ++I) {
        if (Engine.Surfaces[I].PendingDecode == Job.Ticket) {
            return static_cast<int32_t>(I);
        }
    }
    return -1;
}

void TPictureBatch::Close() noexcept {
    if (!Owner) {
        return;
    }
    for (const std::unique_ptr<TJob>& Job : Jobs) {
        WaitFor(*Job);
        if (!Job->Settled) {
            Settle(*Job, RecordOf(*Job));
        }
        if (Job->Decoded) {
            if (!Job->Call.empty()) {
                LogHint(Job->Call + " - Done");
            }
            continue;
        }
        if (const int32_t Index = RecordOf(*Job); Index >= 0) {
            Engine.RemoveSurfaceAt(Index);
        }
        LogError(Job->Call + " - Error loading file!");
    }
    Pool.reset();
    Jobs.clear();
    Engine.PictureBatch = nullptr;
    Owner = false;
}
