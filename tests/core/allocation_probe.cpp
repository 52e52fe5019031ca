#include "allocation_probe.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> g_armed{false};
std::atomic<std::size_t> g_largest{0};

void note(std::size_t size)
{
    if (!g_armed.load(std::memory_order_relaxed))
        return;
    std::size_t seen = g_largest.load(std::memory_order_relaxed);
    while (size > seen && !g_largest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
    }
}

[[maybe_unused]] void* allocate(std::size_t size)
{
    note(size);
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

} // namespace

#ifndef VX_NO_ALLOCATION_PROBE
void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#endif

namespace vx::test {

AllocationProbe::AllocationProbe()
{
    g_largest.store(0);
    g_armed.store(true);
}

AllocationProbe::~AllocationProbe()
{
    g_armed.store(false);
}

std::size_t AllocationProbe::largest() const
{
    return g_largest.load();
}

} // namespace vx::test
