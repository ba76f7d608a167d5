// Test runner of the desktop backend. With --needs-gl it first makes sure an OpenGL ES 3 context can be had
// (offscreen by default) and exits with 77, which CTest reads as "skipped", when none can.
#include "DesktopKit.h"
#include <SDL2/SDL.h>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <iostream>
#include <new>

namespace {
// Only the thread that counts: the frame's own allocations, not those of the sound worker or the driver's
// threads running beside it.
thread_local long tAllocations = 0;
thread_local bool tCounting = false;
} // namespace

void* operator new(std::size_t size) {
    if (tCounting) ++tAllocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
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

namespace voltikon::dkit {

void startCountingAllocations() {
    tAllocations = 0;
    tCounting = true;
}
long stopCountingAllocations() {
    tCounting = false;
    return tAllocations;
}

} // namespace voltikon::dkit

int main(int argc, char** argv) {
    bool needsGl = false;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--needs-gl") == 0) needsGl = true;
    // No window on the screen unless asked for; the same frames are drawn either way.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ::testing::InitGoogleTest(&argc, argv);
    if (needsGl) {
        std::string why;
        if (!voltikon::dkit::window(&why)) {
            std::cout << "SKIPPED: no OpenGL ES 3 context (" << why << ")\n";
            return 77;
        }
    }
    int rc = RUN_ALL_TESTS();
    voltikon::dkit::closeDesktop();
    return rc;
}
