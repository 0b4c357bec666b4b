#pragma once

// Heap bytes asked for through operator new since the program started, to show that a loader needs nothing
// beyond the table and one read buffer. HeapCount.cpp replaces the global operators new and delete; kept in
// a file of its own so that no caller inlines them, which would pair their malloc and free with new and
// delete in the compiler's eyes.

#include <cstddef>

namespace EVTBench {

std::size_t HeapBytes();

} // namespace EVTBench
