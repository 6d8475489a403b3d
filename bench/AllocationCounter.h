#pragma once

#include <cstddef>

namespace bench {

// Heap allocations made by the whole process so far (operator new, every form); the
// benchmarks are single-threaded.
std::size_t Allocations();

} // namespace bench
