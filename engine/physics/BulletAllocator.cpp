#include "engine/physics/BulletAllocator.h"

#include <LinearMath/btAlignedAllocator.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <mutex>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TF_BULLET_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define TF_BULLET_POOL 0
#endif
#endif
#ifndef TF_BULLET_POOL
#define TF_BULLET_POOL 1
#endif

namespace engine {
namespace {

std::atomic<uint64_t> s_Requests{0};
std::atomic<uint64_t> s_HeapBlocks{0};

#if TF_BULLET_POOL

// Every block starts with this header; the caller's memory follows it, 16-byte aligned.
struct Header {
  uint64_t Magic;
  uint64_t Word;  // the size class of a pooled block, the C allocator's pointer of a large one
};
static_assert(sizeof(Header) == 16);
constexpr uint64_t kPooled = 0x6c6f6f5074656c62ULL;
constexpr uint64_t kLarge = 0x656772614c74656cULL;
constexpr std::size_t kStep = 16;
constexpr std::size_t kClasses = 64;  // pooled blocks of up to 1 KiB, header included

struct FreeBlock {
  FreeBlock* Next;
};
FreeBlock* s_Free[kClasses] = {};
std::mutex s_Lock;  // Bullet runs on the main thread; the lock only keeps a stray thread safe

void* Allocate(size_t size, int alignment) {
  s_Requests.fetch_add(1, std::memory_order_relaxed);
  const std::size_t align = alignment > 16 ? static_cast<std::size_t>(alignment) : 16;
  const std::size_t total = size + sizeof(Header);
  if (align == 16 && total <= kClasses * kStep) {
    const std::size_t cls = (total + kStep - 1) / kStep - 1;
    void* block = nullptr;
    {
      std::lock_guard<std::mutex> lock(s_Lock);
      if (FreeBlock* f = s_Free[cls]) {
        s_Free[cls] = f->Next;
        block = f;
      }
    }
    if (!block) {
      block = std::aligned_alloc(16, (cls + 1) * kStep);
      if (!block) return nullptr;
      s_HeapBlocks.fetch_add(1, std::memory_order_relaxed);
    }
    auto* h = static_cast<Header*>(block);
    h->Magic = kPooled;
    h->Word = cls;
    return h + 1;
  }
  // Large or over-aligned: straight to the C allocator, the real pointer kept in the header.
  s_HeapBlocks.fetch_add(1, std::memory_order_relaxed);
  char* real = static_cast<char*>(std::malloc(size + sizeof(Header) + align));
  if (!real) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(real + sizeof(Header));
  char* user = reinterpret_cast<char*>((start + align - 1) & ~(static_cast<std::uintptr_t>(align) - 1));
  auto* h = reinterpret_cast<Header*>(user) - 1;
  h->Magic = kLarge;
  h->Word = reinterpret_cast<std::uintptr_t>(real);
  return user;
}

void Free(void* p) {
  if (!p) return;
  Header* h = static_cast<Header*>(p) - 1;
  if (h->Magic == kPooled && h->Word < kClasses) {
    const std::size_t cls = h->Word;
    h->Magic = 0;  // a second free of the same block is not mistaken for a live one
    auto* f = reinterpret_cast<FreeBlock*>(h);
    std::lock_guard<std::mutex> lock(s_Lock);
    f->Next = s_Free[cls];
    s_Free[cls] = f;
    return;
  }
  if (h->Magic == kLarge) {
    h->Magic = 0;
    std::free(reinterpret_cast<void*>(h->Word));
  }
}

// Before main: no Bullet object exists yet, so nothing allocated one way is freed the other.
const bool s_Installed = [] {
  btAlignedAllocSetCustomAligned(Allocate, Free);
  return true;
}();

#endif

}  // namespace

BulletAllocatorStats BulletAllocations() {
  return {s_Requests.load(std::memory_order_relaxed), s_HeapBlocks.load(std::memory_order_relaxed)};
}

bool BulletAllocatorPooled() {
#if TF_BULLET_POOL
  return s_Installed;
#else
  return false;
#endif
}

}  // namespace engine
