// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/allocation_counter.h"

#include <malloc.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

// Atomics, since new and delete may run on several threads at once. The constant initial values
// are in place before any static constructor can allocate.
std::atomic<int64_t> g_Allocations{0};
std::atomic<int64_t> g_Live{0};
std::atomic<int64_t> g_LiveBytes{0};

void* Allocate(std::size_t size, std::size_t alignment)
{
    // malloc(0) may return null, which the callers would take for a failed allocation.
    if (size == 0)
        size = 1;
    // aligned_alloc gets a size rounded up to a multiple of the alignment: 100 bytes at 64 become
    // 163 / 64 * 64 = 128.
    void* p = alignment > alignof(std::max_align_t) ? std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment)
                                                     : std::malloc(size);
    if (!p)
        return nullptr;
    ++g_Allocations;
    ++g_Live;
    // Counts the block's usable size, which can exceed the request, because Release can ask for
    // the same figure from the pointer alone.
    g_LiveBytes += int64_t(malloc_usable_size(p));
    return p;
}

void Release(void* p)
{
    // Deleting null is legal and must leave the counts unchanged.
    if (!p)
        return;
    --g_Live;
    // The size has to be read before free, while the block is still valid.
    g_LiveBytes -= int64_t(malloc_usable_size(p));
    std::free(p);
}

void* AllocateOrThrow(std::size_t size, std::size_t alignment)
{
    void* p = Allocate(size, alignment);
    if (!p)
        throw std::bad_alloc();
    return p;
}

}  // namespace

// Three separate loads: if other threads allocate meanwhile, the figures may not belong to one
// moment.
ALLOCATIONCOUNTS AllocationCounts() { return {g_Allocations.load(), g_Live.load(), g_LiveBytes.load()}; }

// Alignment 0 selects plain malloc.
void* operator new(std::size_t size) { return AllocateOrThrow(size, 0); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size, 0); }
void* operator new(std::size_t size, std::align_val_t a) { return AllocateOrThrow(size, std::size_t(a)); }
void* operator new[](std::size_t size, std::align_val_t a) { return AllocateOrThrow(size, std::size_t(a)); }
// The nothrow forms hand a failure back as null.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size, 0); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size, 0); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return Allocate(size, std::size_t(a));
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return Allocate(size, std::size_t(a));
}
// Every delete form can ignore size and alignment, as free takes blocks from both malloc and
// aligned_alloc.
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
void operator delete(void* p, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { Release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { Release(p); }
// Called when a constructor throws inside a nothrow new expression.
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { Release(p); }
