#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {
std::size_t allocations = 0;
} // namespace

// Kept out of line: inlined into a caller, GCC pairs the malloc and free it sees there and
// warns of a new/free mismatch that is not one. The array and aligned forms come back
// here through the standard library's defaults.
[[gnu::noinline]] void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace bench {

std::size_t Allocations() {
    return allocations;
}

} // namespace bench
