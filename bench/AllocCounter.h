// Counting allocator for the benchmark program.
// AllocCounter.cpp replaces the C library's malloc family in tilefall_bench, which every
// allocator of the process ends in (operator new, the C libraries, Bullet), and hooks Bullet's
// allocator to tell its share apart, so any benchmark can read how many allocations (and bytes)
// a piece of code made. The counters are process-wide atomics: read a Snapshot() before and
// after and take the difference.
#pragma once
#include <cstdint>

namespace engine_bench {

struct AllocStats {
  uint64_t allocations = 0;  // successful allocations from any allocator
  uint64_t frees = 0;        // frees of a non-null pointer
  uint64_t bytes = 0;        // bytes requested
  uint64_t bullet = 0;       // requests to Bullet's (pooled) allocator, heap or not
  uint64_t news = 0;         // of `allocations`, the ones made through operator new
  uint64_t bulletHeap = 0;   // of `allocations`, Bullet's requests its free lists could not serve

  AllocStats& operator+=(const AllocStats& o) {
    allocations += o.allocations;
    frees += o.frees;
    bytes += o.bytes;
    bullet += o.bullet;
    news += o.news;
    bulletHeap += o.bulletHeap;
    return *this;
  }
  AllocStats operator-(const AllocStats& o) const {
    return {allocations - o.allocations, frees - o.frees,   bytes - o.bytes,
            bullet - o.bullet,           news - o.news,     bulletHeap - o.bulletHeap};
  }
};

AllocStats Snapshot();
// Allocations made so far by the calling thread alone.
uint64_t ThreadAllocations();

// With TF_ALLOC_TRACE=N in the environment, prints the call stacks of up to N allocations made
// between TraceAllocations(true) and TraceAllocations(false); does nothing otherwise.
void TraceAllocations(bool on);

// Counts from construction on.
class AllocScope {
 public:
  AllocScope() : m_Start(Snapshot()) {}
  AllocStats Delta() const { return Snapshot() - m_Start; }

 private:
  AllocStats m_Start;
};

}  // namespace engine_bench
