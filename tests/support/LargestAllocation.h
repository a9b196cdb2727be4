#pragma once

#include <atomic>
#include <cstddef>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TT_SEES_ALLOCATIONS 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(TT_SEES_ALLOCATIONS)
#define TT_SEES_ALLOCATIONS 1
#endif

#ifdef TT_SEES_ALLOCATIONS
#include <sanitizer/allocator_interface.h>
#endif

// The largest single heap allocation made, on any thread, while an object of this class lives, as the
// address sanitizer's allocator reports it. Without the sanitizer nothing is seen: available() is false and
// a test skips what it would measure.
class LargestAllocation
{
public:
    LargestAllocation()
    {
#ifdef TT_SEES_ALLOCATIONS
        static const bool installed = __sanitizer_install_malloc_and_free_hooks(&onMalloc, &onFree) > 0;
        (void)installed;
#endif
        s_largest = 0;
        s_watching = true;
    }
    ~LargestAllocation()
    {
        s_watching = false;
    }
    LargestAllocation(const LargestAllocation &) = delete;
    LargestAllocation &operator=(const LargestAllocation &) = delete;

    static constexpr bool available()
    {
#ifdef TT_SEES_ALLOCATIONS
        return true;
#else
        return false;
#endif
    }
    std::size_t bytes() const
    {
        return s_largest;
    }

private:
    static void onMalloc(const volatile void *, std::size_t size)
    {
        if (!s_watching)
            return;
        std::size_t seen = s_largest;
        while (size > seen && !s_largest.compare_exchange_weak(seen, size)) {
        }
    }
    static void onFree(const volatile void *) {}

    static inline std::atomic<bool> s_watching{false};
    static inline std::atomic<std::size_t> s_largest{0};
};
