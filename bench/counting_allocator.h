// A counting allocator for the benchmark programs: every heap allocation of the process goes
// through malloc below, which counts it while CountingAllocations is on.
//
// Include this header in exactly one source file of a benchmark program (it defines malloc,
// the C allocation functions and the global operator new and delete). Then:
//   qb::bench::StartCountingAllocations();  ...frames...  long n = qb::bench::StopCounting...();
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* block);
}

namespace qb::bench {

inline std::atomic<bool> CountingAllocations{false};
inline std::atomic<long> AllocationCount{0};

inline void CountAllocation() {
    if (CountingAllocations.load(std::memory_order_relaxed))
        AllocationCount.fetch_add(1, std::memory_order_relaxed);
}

inline void StartCountingAllocations() {
    AllocationCount = 0;
    CountingAllocations = true;
}

// Stops counting; returns the allocations made since the start.
inline long StopCountingAllocations() {
    CountingAllocations = false;
    return AllocationCount.load();
}

}  // namespace qb::bench

extern "C" {
void* malloc(size_t size) {
    qb::bench::CountAllocation();
    return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
    qb::bench::CountAllocation();
    return __libc_calloc(count, size);
}
void* realloc(void* block, size_t size) {
    qb::bench::CountAllocation();
    return __libc_realloc(block, size);
}
void* aligned_alloc(size_t alignment, size_t size) {
    qb::bench::CountAllocation();
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** result, size_t alignment, size_t size) {
    qb::bench::CountAllocation();
    void* block = __libc_memalign(alignment, size);
    if (block == nullptr)
        return 12;  // ENOMEM
    *result = block;
    return 0;
}
void free(void* block) {
    __libc_free(block);
}
}

void* operator new(size_t size) {
    void* block = malloc(size == 0 ? 1 : size);
    if (block == nullptr)
        throw std::bad_alloc();
    return block;
}
void* operator new[](size_t size) {
    return operator new(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    return malloc(size == 0 ? 1 : size);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    return malloc(size == 0 ? 1 : size);
}
void operator delete(void* block) noexcept {
    free(block);
}
void operator delete[](void* block) noexcept {
    free(block);
}
void operator delete(void* block, size_t) noexcept {
    free(block);
}
void operator delete[](void* block, size_t) noexcept {
    free(block);
}
