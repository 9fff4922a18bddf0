// Creating tweens must not allocate once the pool is warm. Global operator new is replaced in
// this test program to count allocations inside a window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "engine/tween/Tween.h"

namespace {
bool s_Counting = false;
long s_Allocations = 0;

void* Allocate(std::size_t size) {
  if (s_Counting) ++s_Allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {
using namespace engine;

class TweenPoolTest : public ::testing::Test {
 protected:
  // One round of the kinds that must stay allocation-free: a float pointer tween, a delayed
  // call with a small lambda, a getter/setter tween with small lambdas, with a short string id.
  void Round() {
    for (size_t i = 0; i < kPerKind; ++i) {
      float* v = &m_Values[i];
      m.To(v, 1, 0.5f).SetId(static_cast<int>(i)).SetEase(Ease::OutBack);
      m.DelayedCall(0.25f, [v] { *v = 2; }).SetId("delay12");
      m.To([v] { return *v; }, [v](float x) { *v = x; }, 3.0f, 0.5f).OnComplete([v] { *v = 0; });
    }
    for (int f = 0; f < 3; ++f) m.Update(UpdateType::Normal, 0.25f, 0.25f);
  }

  static constexpr size_t kPerKind = 300;
  TweenManager m;
  std::vector<float> m_Values = std::vector<float>(kPerKind, 0.0f);
};

TEST_F(TweenPoolTest, CreatingAndRunningTweensAllocatesNothingOnceWarm) {
  m.Reserve(3 * kPerKind);
  Round();  // warm-up: first use of each slot may size its buffers
  ASSERT_EQ(m.ActiveCount(), 0);

  s_Counting = true;
  s_Allocations = 0;
  Round();
  Round();
  s_Counting = false;
  EXPECT_EQ(s_Allocations, 0);
  EXPECT_EQ(m.ActiveCount(), 0);
}

TEST_F(TweenPoolTest, KilledSlotsAreReusedInsteadOfGrowingThePool) {
  float v = 0;
  for (int i = 0; i < 64; ++i) m.To(&v, 1, 1);
  m.KillAll();
  s_Counting = true;
  s_Allocations = 0;
  for (int round = 0; round < 100; ++round) {
    for (int i = 0; i < 64; ++i) m.To(&v, 1, 1);
    m.KillAll();
  }
  s_Counting = false;
  EXPECT_EQ(s_Allocations, 0) << "kills outside an update recycle at once";
}

}  // namespace
