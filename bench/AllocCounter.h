// Counting allocator for the benchmark program.
// AllocCounter.cpp replaces every form of the global operator new and delete in tilefall_bench,
// so any benchmark can read how many allocations (and bytes) a piece of code made. The counters
// are process-wide atomics: read a Snapshot() before and after and take the difference.
#pragma once
#include <cstdint>

namespace engine_bench {

struct AllocStats {
  uint64_t allocations = 0;  // successful calls to any operator new
  uint64_t frees = 0;        // calls to any operator delete with a non-null pointer
  uint64_t bytes = 0;        // bytes requested from operator new

  AllocStats operator-(const AllocStats& o) const {
    return {allocations - o.allocations, frees - o.frees, bytes - o.bytes};
  }
};

AllocStats Snapshot();
// Allocations made so far by the calling thread alone.
uint64_t ThreadAllocations();

// Counts from construction on.
class AllocScope {
 public:
  AllocScope() : m_Start(Snapshot()) {}
  AllocStats Delta() const { return Snapshot() - m_Start; }

 private:
  AllocStats m_Start;
};

}  // namespace engine_bench
