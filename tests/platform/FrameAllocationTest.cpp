// A frame of the benchmark scene allocates nothing once the scene runs: the engine's per-frame path reuses
// its lists and buffers. Global operator new is replaced in this file; it counts only while a test asks it
// to.
#include "bench/EngineBenchScene.h"
#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <new>

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

void* allocate(std::size_t n) {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* allocateAligned(std::size_t n, std::align_val_t al) {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    const std::size_t a = static_cast<std::size_t>(al);
    if (void* p = std::aligned_alloc(a, (n + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new(std::size_t n) {
    return allocate(n);
}
void* operator new[](std::size_t n) {
    return allocate(n);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return allocate(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return allocate(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t n, std::align_val_t a) {
    return allocateAligned(n, a);
}
void* operator new[](std::size_t n, std::align_val_t a) {
    return allocateAligned(n, a);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}

namespace {

using namespace voltikon;

long allocationsOver(Engine& engine, int first, int frames) {
    allocations = 0;
    counting = true;
    for (int i = first; i < first + frames; ++i)
        bench::benchFrame(engine, i);
    counting = false;
    return allocations.load();
}

TEST(EngineFrameAllocationTest, TheCounterSeesAllocations) {
    allocations = 0;
    counting = true;
    auto* p = new std::string(100, 'x');
    counting = false;
    delete p;
    EXPECT_GE(allocations.load(), 1);
}

TEST(EngineFrameAllocationTest, SteadyStateFramesAllocateNothing) {
    for (bool reverse : {false, true}) {
        SCOPED_TRACE(reverse ? "reverse order" : "file order");
        Engine engine;
        engine.setReverseOrder(reverse);
        bench::buildBenchScene(engine);
        ASSERT_EQ(engine.behaviours().size(), 100u);
        // 300 frames: every gadget casts a ray, plays a one-shot and restarts its clip at least once.
        EXPECT_EQ(allocationsOver(engine, 240, 300), 0);
    }
}

} // namespace
