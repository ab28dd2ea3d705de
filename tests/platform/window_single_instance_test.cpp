// One instance per game folder: the lock, a second holder refused, the close request handed over.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/instance/single_instance.h"

namespace fs = std::filesystem;

namespace {
class SingleInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    folder = fs::temp_directory_path() / ("qc4_instance_" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    ASSERT_EQ(chdir(folder.c_str()), 0);
  }
  void TearDown() override {
    ReleaseInstanceLock();
    ASSERT_EQ(chdir(cwd), 0);
    fs::remove_all(folder);
  }
  char cwd[PATH_MAX];
  fs::path folder;
};

TEST_F(SingleInstanceTest, SecondHolderIsRefusedUntilReleased) {
  ASSERT_EQ(AcquireInstanceLock(), eInstanceLock::Acquired);
  EXPECT_TRUE(fs::is_directory("user_data"));
  // Another start: its own open of the lock file cannot take the lock.
  int other = ::open("user_data/qc4_instance.lock", O_RDWR);
  ASSERT_GE(other, 0);
  EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);
  ReleaseInstanceLock();
  EXPECT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
  // Now the other holds it: this side waits in vain and is refused.
  EXPECT_EQ(AcquireInstanceLock(), eInstanceLock::HeldElsewhere);
  EXPECT_FALSE(WaitForInstanceLock(0));
  ::close(other);
  EXPECT_TRUE(WaitForInstanceLock(0));
}

// A "user_data" that leads out of the game folder gets no lock file there, and a file named like the
// close request there stays: the lock is only ever made, and the request removed, inside the game
// folder (the start then goes on as the only one).
TEST_F(SingleInstanceTest, NoLockIsMadeOutsideTheGameFolder) {
  const fs::path outside = folder.string() + "-outside";
  fs::remove_all(outside);
  fs::create_directories(outside);
  std::ofstream(outside / "qc4_close_request") << "close\n";
  fs::create_directory_symlink(outside, "user_data");
  EXPECT_EQ(AcquireInstanceLock(), eInstanceLock::Failed);
  EXPECT_FALSE(HoldsInstanceLock());
  EXPECT_FALSE(fs::exists(outside / "qc4_instance.lock"));
  EXPECT_TRUE(fs::exists(outside / "qc4_close_request"));
  EXPECT_FALSE(RequestRunningInstanceClose());
  fs::remove_all(outside);
}

// The running game holds its "user_data" open for the close request. Exchanged for a folder outside
// the game folder while the game runs, that folder is no longer the game's: a file named like the
// request in it is neither taken as a request nor removed.
TEST_F(SingleInstanceTest, AUserDataExchangedWhileTheGameRunsLosesNothingOutside) {
  SetVirtualClock(true);
  ASSERT_EQ(AcquireInstanceLock(), eInstanceLock::Acquired);
  const fs::path outside = folder.string() + "-outside";
  fs::remove_all(outside);
  fs::create_directories(outside);
  if (renameat2(AT_FDCWD, "user_data", AT_FDCWD, outside.c_str(), RENAME_EXCHANGE) != 0) {
    fs::remove_all(outside);
    GTEST_SKIP() << "the file system cannot exchange two folders";
  }
  ForgetFolderListings();
  // The held folder, with the lock, now lies outside; a request file appears in it.
  ASSERT_TRUE(fs::exists(outside / "qc4_instance.lock"));
  std::ofstream(outside / "qc4_close_request") << "close\n";
  AdvanceVirtualTime(60);
  EXPECT_FALSE(InstanceCloseRequested());
  AdvanceVirtualTime(60);
  EXPECT_FALSE(InstanceCloseRequested());
  EXPECT_TRUE(fs::exists(outside / "qc4_close_request"));
  ReleaseInstanceLock();
  fs::remove_all(outside);
  SetVirtualClock(false);
}

TEST_F(SingleInstanceTest, CloseRequestIsSeenOnce) {
  SetVirtualClock(true);
  ASSERT_EQ(AcquireInstanceLock(), eInstanceLock::Acquired);
  AdvanceVirtualTime(60);
  EXPECT_FALSE(InstanceCloseRequested());
  ASSERT_TRUE(RequestRunningInstanceClose());
  EXPECT_FALSE(InstanceCloseRequested());  // looked 0 ms ago
  AdvanceVirtualTime(60);
  EXPECT_TRUE(InstanceCloseRequested());
  AdvanceVirtualTime(60);
  EXPECT_FALSE(InstanceCloseRequested());  // consumed
  SetVirtualClock(false);
}
}  // namespace
