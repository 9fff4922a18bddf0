// The behaviour every preference backend shares. Each case runs against the memory store, the
// SQLite store read live, and the SQLite store read back after closing and reopening its file.
#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/prefs/SqlitePreferenceStore.h"

using namespace engine;
using prefs_test::TempFolder;

namespace {

enum class eBackend { Memory, Sqlite, SqliteReopened };

// Tests get a store from Make, write to it, call Settle and only then read. That one call is all
// that separates the live SQLite run from the reopened one.
class PreferenceContract : public ::testing::TestWithParam<eBackend> {
 protected:
  // The memory backend ignores the name and starts empty each time; the SQLite ones open that file
  // in the test's folder, so a second call with the same name finds what the first store saved.
  // The checks are EXPECT because ASSERT cannot be used in a function that returns a value.
  std::unique_ptr<PreferenceStore> Make(const std::string& name = "prefs.db") {
    if (GetParam() == eBackend::Memory) return std::make_unique<MemoryPreferenceStore>();
    auto opened = SqlitePreferenceStore::Open(m_Folder / name);
    EXPECT_TRUE(opened.store) << opened.message;
    EXPECT_EQ(opened.message, "");
    // A member of a local object is not moved implicitly on return, so the move has to be spelled
    // out.
    return std::move(opened.store);
  }
  // Where the backend has a file, the checks after this read what came back from it.
  void Settle(std::unique_ptr<PreferenceStore>& store, const std::string& name = "prefs.db") {
    if (GetParam() != eBackend::SqliteReopened) return;
    // Closes the old store first. Assigning the result of Make directly would open the file a
    // second time while the first connection was still alive. The name must be the one given to
    // Make, or the test would read a new, empty file.
    store.reset();
    store = Make(name);
  }

  // GoogleTest builds a new fixture for each test, so no test sees another's files. The stores are
  // locals of the test bodies and are gone before the folder is.
  TempFolder m_Folder;
};

std::string BackendName(const ::testing::TestParamInfo<eBackend>& info) {
  switch (info.param) {
    case eBackend::Memory: return "Memory";
    case eBackend::Sqlite: return "Sqlite";
    case eBackend::SqliteReopened: return "SqliteReopened";
  }
  return "Unknown";
}

TEST_P(PreferenceContract, AbsentKeysReadAsTheCallersDefault) {
  auto store = Make();
  // Shows that the reads below are of a store with content. No frame is ended, so the reopened run
  // also relies on closing to save it.
  store->SetInt("present", 1);
  Settle(store);
  EXPECT_FALSE(store->HasKey("missing"));
  EXPECT_EQ(store->GetInt("missing"), 0);
  EXPECT_EQ(store->GetInt("missing", 42), 42);
  EXPECT_EQ(store->GetFloat("missing"), 0.0f);
  EXPECT_EQ(store->GetFloat("missing", 1.5f), 1.5f);
  EXPECT_EQ(store->GetString("missing"), "");
  EXPECT_EQ(store->GetString("missing", "fallback"), "fallback");
  EXPECT_TRUE(store->HasKey("present"));
}

// Every (earlier type, later type) pair, written in one frame and in two: only the later value
// and type remain, and reads of the other types give the default.
TEST_P(PreferenceContract, TheLastWriteSetsTypeAndValueAndOtherTypesReadAsDefault) {
  // The values index the names array below, so both must keep the same order. None as the earlier
  // type means the key is written only once.
  enum eType { None, Int, Float, String };
  const char* names[] = {"none", "int", "float", "string"};
  // The salt tells the two writes apart even when their types match: an earlier Int stores 107 and
  // the later one 7, and an earlier String stores "seven100" and the later one "seven0".
  auto write = [](PreferenceStore& s, const std::string& key, eType t, int salt) {
    if (t == Int) s.SetInt(key, 7 + salt);
    if (t == Float) s.SetFloat(key, 2.5f + static_cast<float>(salt));
    if (t == String) s.SetString(key, "seven" + std::to_string(salt));
  };
  auto store = Make();
  struct Case {
    std::string key;
    eType later;
  };
  std::vector<Case> cases;
  // Four earlier types, three later ones and two framings give 24 keys in one store, such as
  // "int-then-float-framed".
  for (eType earlier : {None, Int, Float, String}) {
    for (eType later : {Int, Float, String}) {
      for (bool frameBetween : {false, true}) {
        std::string key = std::string(names[earlier]) + "-then-" + names[later] + (frameBetween ? "-framed" : "");
        write(*store, key, earlier, 100);
        if (frameBetween) store->EndFrame();
        write(*store, key, later, 0);
        cases.push_back({key, later});
      }
    }
  }
  store->EndFrame();
  Settle(store);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_TRUE(store->HasKey(c.key));
    // The defaults -1, -1.0f and "default" are values no write above produces, so a default cannot
    // be mistaken for a stored value.
    EXPECT_EQ(store->GetInt(c.key, -1), c.later == Int ? 7 : -1);
    EXPECT_EQ(store->GetFloat(c.key, -1.0f), c.later == Float ? 2.5f : -1.0f);
    EXPECT_EQ(store->GetString(c.key, "default"), c.later == String ? "seven0" : "default");
  }
}

// Deletes apply in write order with the sets around them, within a frame and across frames.
TEST_P(PreferenceContract, DeletesApplyInWriteOrder) {
  enum eStep { Set, Delete, DeleteAll, EndFrame };
  // The key stays empty for DeleteAll and EndFrame, which do not use it.
  struct Step {
    eStep kind;
    const char* key = "";
  };
  struct Script {
    const char* name;
    std::vector<Step> steps;
  };
  // No script ends with EndFrame, so the last steps are still in an open frame when they are read
  // live or when Settle closes the store.
  const Script scripts[] = {
      {"DeleteOneOfTwo", {{Set, "a"}, {Set, "b"}, {Delete, "a"}}},
      {"DeleteInALaterFrame", {{Set, "a"}, {EndFrame}, {Delete, "a"}}},
      {"SetAfterDeleteInOneFrame", {{Set, "a"}, {EndFrame}, {Delete, "a"}, {Set, "a"}}},
      {"DeleteAllThenSetInOneFrame", {{Set, "a"}, {Set, "b"}, {DeleteAll}, {Set, "c"}}},
      {"DeleteAllOfEarlierFrames", {{Set, "a"}, {EndFrame}, {Set, "b"}, {EndFrame}, {DeleteAll}, {EndFrame}, {Set, "c"}}},
      {"DeleteAllWithoutFrameEnd", {{Set, "a"}, {EndFrame}, {Set, "b"}, {DeleteAll}}},
      {"DeletesOfMissingKeys", {{Delete, "a"}, {DeleteAll}, {Delete, "b"}, {Set, "c"}, {Delete, "a"}}},
  };
  for (const Script& script : scripts) {
    SCOPED_TRACE(script.name);
    // A file for each script, so that keys left by one cannot show up in the next.
    const std::string file = std::string(script.name) + ".db";
    auto store = Make(file);
    // A plain map that takes the same steps and serves as the reference. Each set stores a new
    // number: in SetAfterDeleteInOneFrame "a" is first 1, then deleted, then 2, so reading 1 would
    // reveal a stale value.
    std::map<std::string, int> expected;
    int value = 0;
    for (const Step& step : script.steps) {
      switch (step.kind) {
        case Set:
          store->SetInt(step.key, ++value);
          expected[step.key] = value;
          break;
        case Delete:
          store->DeleteKey(step.key);
          expected.erase(step.key);
          break;
        case DeleteAll:
          store->DeleteAll();
          expected.clear();
          break;
        case EndFrame:
          store->EndFrame();
          break;
      }
    }
    Settle(store, file);
    // Keys the script never touched are checked too. Stored values start at 1, so -1 can only be
    // the default.
    for (const char* key : {"a", "b", "c"}) {
      const auto it = expected.find(key);
      EXPECT_EQ(store->HasKey(key), it != expected.end()) << key;
      EXPECT_EQ(store->GetInt(key, -1), it != expected.end() ? it->second : -1) << key;
    }
  }
}

TEST_P(PreferenceContract, KeysAndStringValuesKeepEveryByte) {
  // One mebibyte of letters. 7919 leaves 15 when divided by 26, so the text runs a, p, e, t and
  // passes through all 26 letters before repeating, which makes lost or shifted bytes visible.
  std::string large(1 << 20, '\0');
  for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>('a' + (i * 7919) % 26);
  // The strings with an embedded NUL are built with explicit lengths, 10 and 3, because a plain
  // literal would end at the NUL.
  const struct {
    std::string key;
    std::string value;
  } cases[] = {
      {"", "under the empty key"},
      {"empty-value", ""},
      {"ключ", "значение"},
      {"鍵🔑", "値 🎲 ä\u00e9"},
      {"trailing space ", " "},
      {std::string("nul\0inside", 10), std::string("a\0b", 3)},
      {std::string(1000, 'K'), "under a long key"},
      {"large", large},
  };
  auto store = Make();
  for (const auto& c : cases) store->SetString(c.key, c.value);
  store->EndFrame();
  Settle(store);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key.substr(0, 20));
    EXPECT_TRUE(store->HasKey(c.key));
    // Reading with "absent" as the default separates a stored empty string from a missing key.
    EXPECT_EQ(store->GetString(c.key, "absent"), c.value);
  }
  EXPECT_FALSE(store->HasKey("nul")) << "a key must not be cut at an embedded NUL";
}

TEST_P(PreferenceContract, NumbersRoundTripExactly) {
  const float floats[] = {0.1f,
                          -0.0f,
                          1.0f / 3.0f,
                          16777217.0f,
                          std::numeric_limits<float>::denorm_min(),
                          std::numeric_limits<float>::min(),
                          std::numeric_limits<float>::max(),
                          std::numeric_limits<float>::lowest(),
                          std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::quiet_NaN()};
  const int ints[] = {0, -1, 1, INT_MAX, INT_MIN};
  auto store = Make();
  // Keys are shared between types, so the prefixes f and i keep the integers from replacing the
  // floats of the same index.
  for (size_t i = 0; i < std::size(floats); ++i) store->SetFloat("f" + std::to_string(i), floats[i]);
  for (size_t i = 0; i < std::size(ints); ++i) store->SetInt("i" + std::to_string(i), ints[i]);
  store->EndFrame();
  Settle(store);
  for (size_t i = 0; i < std::size(floats); ++i) {
    const float got = store->GetFloat("f" + std::to_string(i), 12345.0f);
    // NaN never equals itself, and only its being NaN is required here, not its exact bits.
    if (std::isnan(floats[i])) {
      EXPECT_TRUE(std::isnan(got)) << "case " << i;
    } else {
      // Compares bits because -0.0f == 0.0f is true, and a lost sign would otherwise pass.
      EXPECT_EQ(std::bit_cast<uint32_t>(got), std::bit_cast<uint32_t>(floats[i])) << "case " << i << ": " << floats[i];
    }
  }
  for (size_t i = 0; i < std::size(ints); ++i) EXPECT_EQ(store->GetInt("i" + std::to_string(i), 12345), ints[i]);
}

INSTANTIATE_TEST_SUITE_P(Backends, PreferenceContract,
                         ::testing::Values(eBackend::Memory, eBackend::Sqlite, eBackend::SqliteReopened), BackendName);

TEST(PreferenceStoreCurrent, IsWhatWasSetLast) {
  MemoryPreferenceStore a, b;
  // The current store is shared by the whole process. It is put back at the end, since a and b die
  // with this test and would leave a dangling pointer.
  PreferenceStore* before = PreferenceStore::Current();
  PreferenceStore::SetCurrent(&a);
  EXPECT_EQ(PreferenceStore::Current(), &a);
  PreferenceStore::SetCurrent(&b);
  EXPECT_EQ(PreferenceStore::Current(), &b);
  PreferenceStore::SetCurrent(before);
}

// Sets (or clears) environment variables for a scope and restores them after.
class ScopedEnv {
 public:
  // Copies the old value into a string before changing anything, because setenv and unsetenv may
  // invalidate the pointer getenv returned. An empty value sets the variable to "", while nullopt
  // removes it.
  ScopedEnv(const char* name, std::optional<std::string> value) : m_Name(name) {
    if (const char* old = std::getenv(name)) m_Old = old;
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (m_Old) {
      setenv(m_Name, m_Old->c_str(), 1);
    } else {
      unsetenv(m_Name);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive this object; the callers pass literals.
  const char* m_Name;
  // Empty when the variable did not exist, in which case the destructor removes it instead of
  // setting it to "".
  std::optional<std::string> m_Old;
};

TEST(DefaultPreferencesPath, FollowsXdgDataHomeElseHome) {
  const struct {
    const char* name;
    std::optional<std::string> xdg;
    std::string expected;
  } cases[] = {
      {"XdgSet", "/data/xdg", "/data/xdg/tilefall/prefs.db"},
      {"XdgUnset", std::nullopt, "/home/player/.local/share/tilefall/prefs.db"},
      {"XdgEmpty", "", "/home/player/.local/share/tilefall/prefs.db"},
      {"XdgRelativeIsIgnored", "relative/data", "/home/player/.local/share/tilefall/prefs.db"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // HOME is fixed in every case so that the fallback path is known. Both variables are restored
    // at the end of each pass, before the next case sets its own.
    ScopedEnv home("HOME", "/home/player");
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    EXPECT_EQ(DefaultPreferencesPath().string(), c.expected);
  }
}

}  // namespace
