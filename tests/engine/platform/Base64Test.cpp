// Base64: the standard alphabet decodes exactly; malformed text and texts over a cap are refused
// with nothing returned.
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/Base64.h"

using namespace engine;

namespace {

std::string AsText(const std::vector<uint8_t>& b) { return {b.begin(), b.end()}; }

TEST(Base64, DecodesOrRefuses) {
  struct Case {
    const char* text;
    bool ok;
    const char* decoded;  // when ok
  } cases[] = {
      {"", true, ""},
      {"Zg==", true, "f"},
      {"Zm8=", true, "fo"},
      {"Zm9v", true, "foo"},
      {"Zm9vYmFy", true, "foobar"},
      {"Zm9v\r\nYmFy\n", true, "foobar"},  // wrapped lines
      {" Zm 9v ", true, "foo"},
      {"Zm9", false, ""},         // not whole quads
      {"Zg=", false, ""},
      {"Zg===", false, ""},
      {"Z===", false, ""},        // one symbol cannot carry a byte
      {"Zg==Zm9v", false, ""},    // data after the padding
      {"=Zm9", false, ""},
      {"Zm9v-_==", false, ""},    // the URL-safe alphabet is another format
      {"Zm9v\x01", false, ""},
      {"Zh==", false, ""},        // stray bits: "Zg==" is the one spelling of "f"
      {"Zm9=", false, ""},
      {"<html>", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Base64Result r = DecodeBase64(c.text);
    EXPECT_EQ(r.Ok, c.ok) << r.Error;
    if (c.ok) {
      EXPECT_EQ(AsText(r.Bytes), c.decoded);
    } else {
      EXPECT_TRUE(r.Bytes.empty());
      EXPECT_FALSE(r.Error.empty());
    }
  }
}

TEST(Base64, CapsTheTextAndTheResultBeforeDecoding) {
  const std::string text = "Zm9vYmFy";  // 8 characters, 6 bytes
  struct Case {
    size_t maxText, maxDecoded;
    bool ok;
  } cases[] = {{8, 6, true}, {7, 6, false}, {8, 5, false}, {100, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.maxText * 100 + c.maxDecoded);
    const Base64Result r = DecodeBase64(text, {c.maxText, c.maxDecoded});
    EXPECT_EQ(r.Ok, c.ok);
    if (!c.ok) {
      EXPECT_NE(r.Error.find("over the limit"), std::string::npos) << r.Error;
    }
  }
}

TEST(Base64, EveryByteValueSurvivesTheRoundTrip) {
  std::vector<uint8_t> all(256);
  for (int i = 0; i < 256; ++i) all[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
  for (size_t n : {size_t{0}, size_t{1}, size_t{2}, size_t{3}, size_t{255}, size_t{256}}) {
    SCOPED_TRACE(n);
    const Base64Result r = DecodeBase64(EncodeBase64(all.data(), n));
    ASSERT_TRUE(r.Ok) << r.Error;
    EXPECT_EQ(r.Bytes, std::vector<uint8_t>(all.begin(), all.begin() + static_cast<long>(n)));
  }
}

}  // namespace
