/*
 * Replaces the global operator new and delete with malloc and free plus a countdown that can make
 * one allocation throw. TFailingAllocation only sets and reads two thread-local variables, so
 * objects on one thread share them and must not overlap, while other threads are unaffected.
 */
#include "FailingAllocationSupport.h"

#include <cstdlib>
#include <new>

namespace {

// Allocations still to go before the one that fails; -1 while no failure is armed.
thread_local int64_t AllocationsBeforeFailure = -1;
thread_local bool FailureReached = false;

// With FailAt 2, two calls count down to 1 and 0, and the third throws.
void* Allocate(std::size_t Size) {
    if (AllocationsBeforeFailure == 0) {
        // Disarmed before the throw, so allocations made while the failure is handled succeed.
        AllocationsBeforeFailure = -1;
        FailureReached = true;
        throw std::bad_alloc();
    }
    if (AllocationsBeforeFailure > 0) {
        --AllocationsBeforeFailure;
    }
    // operator new must not return null, even for size 0, and malloc(0) may.
    void* Block = std::malloc(Size == 0 ? 1 : Size);
    if (!Block) {
        throw std::bad_alloc();
    }
    return Block;
}

void* AllocateNoThrow(std::size_t Size) noexcept {
    try {
        // An armed failure is used up here too, but the caller sees it as null.
        return Allocate(Size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

} // namespace

TFailingAllocation::TFailingAllocation(int64_t FailAt) {
    FailureReached = false;
    AllocationsBeforeFailure = FailAt;
}

// FailureReached stays set until the next object is constructed.
TFailingAllocation::~TFailingAllocation() {
    AllocationsBeforeFailure = -1;
}

bool TFailingAllocation::Failed() const {
    return FailureReached;
}

// Every unaligned form of operator new and delete, so that each block is freed by the
// allocator that made it.
void* operator new(std::size_t Size) {
    return Allocate(Size);
}
void* operator new[](std::size_t Size) {
    return Allocate(Size);
}
void* operator new(std::size_t Size, const std::nothrow_t&) noexcept {
    return AllocateNoThrow(Size);
}
void* operator new[](std::size_t Size, const std::nothrow_t&) noexcept {
    return AllocateNoThrow(Size);
}
void operator delete(void* Block) noexcept {
    std::free(Block);
}
void operator delete[](void* Block) noexcept {
    std::free(Block);
}
void operator delete(void* Block, std::size_t) noexcept {
    std::free(Block);
}
void operator delete[](void* Block, std::size_t) noexcept {
    std::free(Block);
}
void operator delete(void* Block, const std::nothrow_t&) noexcept {
    std::free(Block);
}
void operator delete[](void* Block, const std::nothrow_t&) noexcept {
    std::free(Block);
}
