// A streaming picture trades buffers with its producer and refuses frames of the wrong size.
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/StreamingTexture.h"

using namespace engine;

namespace {

// An accepted frame swaps vectors with the texture, so the producer can refill the buffer it gets
// back. A refused one leaves the version and the size of the caller's buffer alone.
TEST(StreamingTexture, TradesBuffersAndRefusesWrongSizes) {
  StreamingTexture t;
  EXPECT_FALSE(t.HasFrame());
  struct Case {
    int w, h;
    size_t bytes;
    // A frame needs width * height * 4 bytes. The 0 x 2 case has a matching count of zero and is
    // still refused; 4 x 1 has the same 16 bytes as 2 x 2 but must change the width.
    bool taken;
  } cases[] = {{2, 2, 16, true}, {2, 2, 15, false}, {0, 2, 0, false}, {-1, 4, 16, false}, {4, 1, 16, true}};
  uint64_t version = t.Version();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.w * 100 + c.h);
    std::vector<uint8_t> frame(c.bytes, 7);
    const uint8_t* data = frame.data();
    const std::vector<uint8_t> before = t.Pixels();
    EXPECT_EQ(t.SwapFrame(c.w, c.h, frame), c.taken);
    if (c.taken) {
      EXPECT_EQ(t.Pixels().data(), data) << "copied instead of taken";
      EXPECT_EQ(frame, before) << "the old buffer is handed back";
      EXPECT_GT(t.Version(), version);
      EXPECT_EQ(t.Width(), c.w);
    } else {
      EXPECT_EQ(t.Version(), version);
      EXPECT_EQ(frame.size(), c.bytes);
    }
    version = t.Version();
  }
  t.Clear();
  EXPECT_FALSE(t.HasFrame());
  EXPECT_GT(t.Version(), version) << "a clear must not look like the frame before it";
}

}  // namespace
