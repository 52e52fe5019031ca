#pragma once
// Records the largest single heap allocation made while a probe is alive, so a test can show
// that an announced size was never allocated in one piece.
#include <cstddef>

namespace vx::test {

class AllocationProbe {
public:
    AllocationProbe();
    ~AllocationProbe();
    AllocationProbe(const AllocationProbe&) = delete;
    AllocationProbe& operator=(const AllocationProbe&) = delete;

    // False in sanitizer builds, whose runtimes own operator new; largest() is then 0.
    static constexpr bool available()
    {
#ifdef VX_NO_ALLOCATION_PROBE
        return false;
#else
        return true;
#endif
    }

    std::size_t largest() const;
};

} // namespace vx::test
