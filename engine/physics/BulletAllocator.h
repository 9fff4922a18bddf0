// Bullet's allocations come from size-classed free lists: its broadphase tree nodes, pair and
// manifold pools and shapes are allocated and freed as bodies sleep, wake and change type, and
// with the C allocator behind them every such change was a heap allocation in steady play. Blocks
// are kept for reuse, never returned, so the lists grow to the game's peak and stay there.
// Sanitizer builds leave Bullet on the C allocator, so its faults stay visible to them.
#pragma once
#include <cstdint>

namespace engine {

struct BulletAllocatorStats {
  uint64_t Requests = 0;    // allocations Bullet asked for
  uint64_t HeapBlocks = 0;  // of those, the ones that reached the C allocator
};

BulletAllocatorStats BulletAllocations();
// False where Bullet stays on the C allocator (sanitizer builds).
bool BulletAllocatorPooled();

}  // namespace engine
