// Coins under SIGKILL: a child plays the game over a store file and pays coins through the
// flying icons (resets now and then) until it is killed at a random moment. Each payment adds to
// a "PaidTotal" key in the same frame. After every kill the file must hold stored + pending =
// paid to the coin, and the next start must pay out the pending part.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include "core/GameManagerBase.h"
#include "core/StorageManagerBase.h"
#include "currency/CollectableManager.h"
#include "currency/CollectableSender.h"
#include "engine/prefs/SqlitePreferenceStore.h"
#include "engine/platform/Random.h"
#include "support/GameFixture.h"

using namespace VantrelSDKSlim;
using namespace VantrelSDKSlim::Collectable;

namespace {

constexpr int kChildCannotStart = 3;

std::unique_ptr<engine::PreferenceStore> OpenStore(const std::filesystem::path& file) {
  auto opened = engine::SqlitePreferenceStore::Open(file);
  return std::move(opened.store);
}

class CoinLedgerKillTest : public tilefall::testing::GameFixture {
 protected:
  void SetUp() override {
    m_Folder = std::filesystem::temp_directory_path() / ("tf-coins-" + std::to_string(getpid()));
    std::filesystem::remove_all(m_Folder);
    std::filesystem::create_directories(m_Folder);
  }
  void TearDown() override {
    Stop();
    std::filesystem::remove_all(m_Folder);
  }

  // Never returns: plays and pays until killed.
  [[noreturn]] void RunChild(const std::filesystem::path& file, uint32_t seed) {
    auto store = OpenStore(file);
    if (!store) _exit(kChildCannotStart);
    Start(std::move(store));
    if (::testing::Test::HasFatalFailure()) _exit(kChildCannotStart);
    std::mt19937 random(seed);
    for (int frame = 0;; ++frame) {
      if (frame % 7 == 0) {
        UniversalCollectableSender* sender = CollectableManager::Instance()->m_CollectableSender.Get();
        if (sender && !sender->IsSending()) {
          const int amount = std::uniform_int_distribution<int>(0, 400)(random);
          Prefs().SetInt("PaidTotal", Prefs().GetInt("PaidTotal", 0) + amount);
          sender->Send(eCollectableType::Coin, amount, eCollectableSendAnimType::Default, {500, 800}, nullptr);
        }
      }
      if (frame % 97 == 50) GameManagerV1::GameManagerBase::Instance()->ResetGame();
      Frames();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }

  std::filesystem::path m_Folder;
};

TEST_F(CoinLedgerKillTest, KillsAtAnyMomentLeaveTheLedgerWholeAndTheNextStartPaysThePending) {
  const auto file = m_Folder / "prefs.db";
  std::mt19937 random(20261225);
  int paidBefore = 0, roundsWithPending = 0;
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) RunChild(file, static_cast<uint32_t>(round + 1));
    std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(250, 900)(random)));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself with exit code "
                                     << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    {
      auto store = OpenStore(file);
      ASSERT_TRUE(store);
      const int paid = store->GetInt("PaidTotal", 0), coins = store->GetInt("Coin", 0),
                pending = store->GetInt("CoinPending", 0);
      EXPECT_GE(paid, paidBefore);
      EXPECT_EQ(coins + pending, paid) << coins << " stored and " << pending << " pending";
      roundsWithPending += pending > 0;
      paidBefore = paid;
    }
    // The next start pays what was in the air.
    Start(OpenStore(file));
    EXPECT_EQ(StorageManager::Instance()->GetCollectable(eCollectableType::Coin), paidBefore);
    EXPECT_EQ(StorageManager::Instance()->PendingCollectable(eCollectableType::Coin), 0);
    Stop();
    if (::testing::Test::HasFailure()) return;
  }
  EXPECT_GT(paidBefore, 1000) << "too little was paid before the kills; the test proves little";
  EXPECT_GT(roundsWithPending, 2) << "too few kills caught coins in the air";
}

}  // namespace
