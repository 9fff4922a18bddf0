#include "bench/AllocCounter.h"

#include "engine/physics/BulletAllocator.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <execinfo.h>
#include <new>
#include <unistd.h>

// Every allocation of the process goes through glibc's malloc family, so that family is what is
// replaced here: operator new, the C libraries (SDL, SQLite, the GL driver) and Bullet all reach
// these definitions, because a symbol the executable defines wins over the C library's. Bullet's
// share is what it asked the engine's pooled allocator for; only the pool's refills reach the heap.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || !defined(__GLIBC__)
#error "the allocation counter replaces glibc's malloc: build the benchmarks with glibc and no sanitizer"
#endif

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);
}

namespace {

std::atomic<uint64_t> s_Allocations{0};
std::atomic<uint64_t> s_Frees{0};
std::atomic<uint64_t> s_Bytes{0};
std::atomic<uint64_t> s_News{0};
thread_local uint64_t t_Allocations = 0;

std::atomic<int> s_TraceLeft{0};
thread_local bool t_InTrace = false;

// The call stack of an allocation made while tracing is on (TF_ALLOC_TRACE=N), to stderr;
// symbolise with addr2line -f -C -e tilefall_bench.
void TraceAllocation(std::size_t size) {
  if (t_InTrace || s_TraceLeft.load(std::memory_order_relaxed) <= 0) return;
  if (s_TraceLeft.fetch_sub(1, std::memory_order_relaxed) <= 0) return;
  t_InTrace = true;
  void* frames[24];
  int n = backtrace(frames, 24);
  char line[64];
  int len = snprintf(line, sizeof line, "allocation of %zu bytes:\n", size);
  if (write(2, line, static_cast<size_t>(len)) < 0) {}
  backtrace_symbols_fd(frames, n, 2);
  t_InTrace = false;
}

inline void Count(std::size_t size) {
  ++t_Allocations;
  s_Allocations.fetch_add(1, std::memory_order_relaxed);
  s_Bytes.fetch_add(size, std::memory_order_relaxed);
  TraceAllocation(size);
}

// operator new ends in malloc (counted there); this only tells its share apart.
void* CountedNew(std::size_t size) {
  s_News.fetch_add(1, std::memory_order_relaxed);
  void* p = std::malloc(size ? size : 1);
  if (!p) throw std::bad_alloc();
  return p;
}

void* CountedAlignedNew(std::size_t size, std::align_val_t alignment) {
  s_News.fetch_add(1, std::memory_order_relaxed);
  const auto align = static_cast<std::size_t>(alignment);
  // aligned_alloc wants a size that is a multiple of the alignment.
  void* p = std::aligned_alloc(align, ((size ? size : 1) + align - 1) & ~(align - 1));
  if (!p) throw std::bad_alloc();
  return p;
}

}  // namespace

// The deletes stay the library's: they end in free, as these blocks came from malloc.
void* operator new(std::size_t size) { return CountedNew(size); }
void* operator new[](std::size_t size) { return CountedNew(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return CountedNew(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return CountedNew(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new(std::size_t size, std::align_val_t alignment) { return CountedAlignedNew(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return CountedAlignedNew(size, alignment); }

extern "C" {

void* malloc(std::size_t size) {
  void* p = __libc_malloc(size);
  if (p) Count(size);
  return p;
}

void* calloc(std::size_t n, std::size_t size) {
  void* p = __libc_calloc(n, size);
  if (p) Count(n * size);
  return p;
}

void* realloc(void* old, std::size_t size) {
  void* p = __libc_realloc(old, size);
  // A resize in place or a move both cost the allocator a call; a free through realloc does not.
  if (p) Count(size);
  if (!p && size == 0 && old) s_Frees.fetch_add(1, std::memory_order_relaxed);
  return p;
}

void free(void* p) {
  if (!p) return;
  s_Frees.fetch_add(1, std::memory_order_relaxed);
  __libc_free(p);
}

void* memalign(std::size_t alignment, std::size_t size) {
  void* p = __libc_memalign(alignment, size);
  if (p) Count(size);
  return p;
}

void* aligned_alloc(std::size_t alignment, std::size_t size) { return memalign(alignment, size); }

int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
  if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
  void* p = memalign(alignment, size);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}

}  // extern "C"

namespace engine_bench {
void TraceAllocations(bool on) {
  static const int budget = [] {
    const char* v = std::getenv("TF_ALLOC_TRACE");
    return v ? std::atoi(v) : 0;
  }();
  s_TraceLeft.store(on ? budget : 0, std::memory_order_relaxed);
}

uint64_t ThreadAllocations() { return t_Allocations; }

AllocStats Snapshot() {
  return {s_Allocations.load(std::memory_order_relaxed), s_Frees.load(std::memory_order_relaxed),
          s_Bytes.load(std::memory_order_relaxed),       engine::BulletAllocations().Requests,
          s_News.load(std::memory_order_relaxed),        engine::BulletAllocations().HeapBlocks};
}
}  // namespace engine_bench
