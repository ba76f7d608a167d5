#pragma once
// Counts heap allocations made through operator new by this thread, for tests that a frame step allocates
// nothing. The counting operator new lives in AllocationCounter.cpp and replaces the global one for the whole
// test binary; it only counts, it does not change how memory is obtained.
#include <cstddef>

namespace voltikon::testing {

std::size_t allocationCount();

// Allocations made between construction and `count()`.
class AllocationScope {
  public:
    AllocationScope() : start_(allocationCount()) {}
    std::size_t count() const { return allocationCount() - start_; }

  private:
    std::size_t start_;
};

} // namespace voltikon::testing
