// A full or failing disk is not damage: the store keeps its file as it is, holds the writes in
// memory, retries them every frame and loses nothing once the disk takes them again.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>

#include "FaultyDisk.h"
#include "TempFolder.h"
#include "engine/prefs/SqlitePreferenceStore.h"

using namespace engine;
using prefs_test::FaultyDisk;
using prefs_test::ReadBytes;
using prefs_test::TempFolder;
using prefs_test::WriteBytes;
using eState = FaultyDisk::eState;

namespace {

// Counts the entries in the folder whose whole name fits the pattern:
// prefs.db.damaged-20240131-093000 counts, and so does the same name with -2 appended, while
// prefs.db itself does not.
int AsideCopies(const std::filesystem::path& folder) {
  static const std::regex kName(R"(.*\.damaged-\d{8}-\d{6}(-\d+)?)");
  int n = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (std::regex_match(entry.path().filename().string(), kName)) ++n;
  }
  return n;
}

// Counts newlines, not pieces of text, so a message with no line break gives 0 and one finished
// line on stderr gives 1.
int Lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

// What lies at the store's path before the open under test: no file, a store written by
// SaveProgress, or 3000 bytes that are not a database.
enum class eBefore { Nothing, Saved, Garbage };

// The disk is put into atOpen before the store opens and into whilePlaying before the first write.
// The test dereferences said, so it has to be a string even when nothing is expected.
struct TroubleCase {
  const char* name;
  eBefore before;
  eState atOpen;
  eState whilePlaying;
  const char* said;  // in the open's message; empty: nothing said at open
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const TroubleCase& c, std::ostream* out) { *out << c.name; }

class DiskTrouble : public ::testing::TestWithParam<TroubleCase> {
 protected:
  // There is no EndFrame here: the writes reach the file when the store closes at the end of the
  // function, so a caller may read the file's bytes straight afterwards.
  void SaveProgress() {
    auto opened = SqlitePreferenceStore::Open(m_File);
    ASSERT_TRUE(opened.store->Persistent()) << opened.message;
    opened.store->SetInt("level", 3);
    opened.store->SetString("name", "kept");
  }

  FaultyDisk m_Disk;  // outlives every connection below
  TempFolder m_Folder;
  // Initialised from m_Folder, so it has to be declared after it.
  std::filesystem::path m_File = m_Folder / "prefs.db";
};

TEST_P(DiskTrouble, WritesAreHeldRetriedEveryFrameAndSavedOnceTheDiskRecovers) {
  const TroubleCase& c = GetParam();
  if (c.before == eBefore::Saved) SaveProgress();
  if (c.before == eBefore::Garbage) WriteBytes(m_File, std::string(3000, 'x'));
  // An ASSERT that fails inside SaveProgress leaves only that helper, so the test has to stop
  // itself here.
  if (::testing::Test::HasFatalFailure()) return;
  const bool saved = c.before == eBefore::Saved;
  // Taken while no store is open and before the disk is switched, as the baseline for the
  // comparison made while writes are held.
  const std::string bytesBefore = saved ? ReadBytes(m_File) : std::string();

  ::testing::internal::CaptureStderr();
  m_Disk.Set(c.atOpen);
  auto opened = SqlitePreferenceStore::Open(m_File);
  SqlitePreferenceStore& store = *opened.store;
  EXPECT_TRUE(store.Persistent());
  EXPECT_EQ(Lines(opened.message), 0) << opened.message;
  if (*c.said) {
    EXPECT_NE(opened.message.find(c.said), std::string::npos) << opened.message;
    EXPECT_NE(opened.message.find("retrying"), std::string::npos) << opened.message;
  } else {
    EXPECT_EQ(opened.message, "");
  }
  EXPECT_EQ(AsideCopies(m_Folder.Path()), c.before == eBefore::Garbage ? 1 : 0) << opened.message;
  EXPECT_EQ(store.GetInt("level"), saved ? 3 : 0) << "what was stored is read even from a full disk";
  // With Garbage the damaged file has been moved away, so the path has to be as empty as on a
  // first start.
  if (c.atOpen != eState::Working && c.before != eBefore::Saved) {
    EXPECT_FALSE(std::filesystem::exists(m_File)) << "a store that could not be created leaves no empty file";
  }

  m_Disk.Set(c.whilePlaying);
  store.SetInt("level", 4);
  store.EndFrame();
  store.SetInt("coins", 12);
  store.DeleteKey("name");
  store.EndFrame();
  store.Flush();
  const bool held = c.whilePlaying != eState::Working;
  // Two frames were ended. In the case whose disk works again by now both are committed already;
  // in the others neither is.
  EXPECT_EQ(store.CommittedFrames(), held ? 0u : 2u);
  EXPECT_EQ(store.GetInt("level"), 4) << "held writes still read back";
  if (saved && held) {
    EXPECT_TRUE(ReadBytes(m_File) == bytesBefore) << "the stored file is left as it was";
  }

  // Space again: the next frame end commits the held writes though the frame wrote nothing.
  m_Disk.Set(eState::Working);
  store.EndFrame();
  store.Flush();
  // Still 2, not 3: the frame end that only triggered the retry wrote nothing and is not counted,
  // and a held frame counts once however often it was tried.
  EXPECT_EQ(store.CommittedFrames(), 2u);
  // Closed before the capture ends, so that anything said on closing would show up in the line
  // count below.
  opened.store.reset();
  const std::string errors = ::testing::internal::GetCapturedStderr();
  // Said once: by the open's message when the trouble was there at open, else on stderr.
  EXPECT_EQ(Lines(errors), *c.said ? 0 : 1) << errors;
  if (!*c.said) {
    EXPECT_NE(errors.find("cannot save preferences to " + m_File.string()), std::string::npos) << errors;
  }

  auto again = SqlitePreferenceStore::Open(m_File);
  EXPECT_EQ(again.message, "");
  EXPECT_EQ(again.store->GetInt("level"), 4);
  EXPECT_EQ(again.store->GetInt("coins"), 12);
  EXPECT_FALSE(again.store->HasKey("name"));
  EXPECT_EQ(AsideCopies(m_Folder.Path()), c.before == eBefore::Garbage ? 1 : 0);
}

const TroubleCase kTroubleCases[] = {
    {"FullAtOpen", eBefore::Saved, eState::Full, eState::Full, "cannot write preference store"},
    {"FullAtFirstStart", eBefore::Nothing, eState::Full, eState::Full, "cannot write preference store"},
    {"FullAfterMovingADamagedStoreAside", eBefore::Garbage, eState::Full, eState::Full,
     "but a fresh store cannot be written"},
    {"FullAtCommit", eBefore::Saved, eState::Working, eState::Full, ""},
    {"FailingAtCommit", eBefore::Saved, eState::Working, eState::Failing, ""},
    {"FullOnlyWhilePlayingAfterFullAtOpen", eBefore::Saved, eState::Full, eState::Working, "cannot write"},
};

INSTANTIATE_TEST_SUITE_P(Cases, DiskTrouble, ::testing::ValuesIn(kTroubleCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Writes the disk never takes are said to be lost when the store closes; what was stored before
// stays, and the file is not taken for damage next time.
TEST(DiskTroubleAtQuit, UnsavedWritesAreReportedAndTheStoredFileStaysUsable) {
  FaultyDisk disk;
  TempFolder folder;
  const auto file = folder / "prefs.db";
  // The temporary result dies at the end of this statement, which closes the store and saves level
  // 3 while the disk still works.
  SqlitePreferenceStore::Open(file).store->SetInt("level", 3);

  disk.Set(eState::Full);
  ::testing::internal::CaptureStderr();
  {
    // The inner scope closes the store while the disk is still full and stderr is still captured,
    // since the loss is reported on closing.
    auto opened = SqlitePreferenceStore::Open(file);
    opened.store->SetInt("level", 4);
    opened.store->EndFrame();
  }
  const std::string errors = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(Lines(errors), 1) << errors;
  EXPECT_NE(errors.find("were lost"), std::string::npos) << errors;

  disk.Set(eState::Working);
  auto again = SqlitePreferenceStore::Open(file);
  EXPECT_EQ(again.message, "");
  EXPECT_EQ(again.store->GetInt("level"), 3);
  EXPECT_EQ(AsideCopies(folder.Path()), 0);
}

}  // namespace
