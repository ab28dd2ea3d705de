#include "platform/instance/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/read_only_game_folder.h"

namespace {
constexpr const char* kLockPath = "user_data\\qc4_instance.lock";
constexpr const char* kCloseRequestPath = "user_data\\qc4_close_request";

int g_lockFd = -1;
// The folder of the lock and the close request, held while the lock is: the request is looked at and
// removed through it, never by a path that could lead elsewhere meanwhile.
int g_folderFd = -1;
std::string g_requestName;
uint32_t g_lastCheck = 0;
bool g_checkedOnce = false;

// The last component of a path on disk.
std::string nameOf(const std::string& diskPath) {
  const size_t slash = diskPath.find_last_of('/');
  return slash == std::string::npos ? diskPath : diskPath.substr(slash + 1);
}

// A game folder that cannot be written holds no lock file: the folder itself is locked (a lock asks
// nothing of a folder's write permission). Nothing is written there, so a start that finds no locks
// on its file system plays all the same: it cannot harm another run's files.
eInstanceLock tryLockReadOnlyFolder() {
  const int fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return eInstanceLock::Acquired;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const bool busy = errno == EWOULDBLOCK;
    ::close(fd);
    return busy ? eInstanceLock::HeldElsewhere : eInstanceLock::Acquired;
  }
  g_lockFd = fd;
  return eInstanceLock::Acquired;
}

eInstanceLock tryLock() {
  if (g_lockFd >= 0) return eInstanceLock::Acquired;
  if (GameFolderReadOnly()) return tryLockReadOnlyFolder();
  // Made, opened and removed only inside the game folder, as the saves are: a "user_data" that leads
  // elsewhere gets no lock file and loses no file of that name. A start that gets no lock ends, and
  // leaves the folder as it was: what this attempt made is taken away again.
  const bool madeFolder = !PathExists("user_data") && CreateFolder("user_data");
  std::string lockName;
  const int folderFd = OpenGameFolderOf(kLockPath, lockName);
  if (folderFd < 0) {
    if (madeFolder) RemoveFolder("user_data");
    return eInstanceLock::Failed;
  }
  bool madeLock = false;
  auto fail = [&](eInstanceLock result, int fd = -1) {
    if (fd >= 0) ::close(fd);
    if (result == eInstanceLock::Failed && madeLock) ::unlinkat(folderFd, lockName.c_str(), 0);
    ::close(folderFd);
    if (result == eInstanceLock::Failed && madeFolder) RemoveFolder("user_data");
    return result;
  };
  // Never through a link (a dangling one would make a file outside the game folder), never a FIFO or
  // device in the lock file's place: those are not even opened.
  struct stat st;
  if (::fstatat(folderFd, lockName.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(st.st_mode))
    return fail(eInstanceLock::Failed);
  constexpr int kFlags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
  int fd = ::openat(folderFd, lockName.c_str(), kFlags | O_CREAT | O_EXCL, 0644);
  madeLock = fd >= 0;
  if (fd < 0 && errno == EEXIST) fd = ::openat(folderFd, lockName.c_str(), kFlags);
  if (fd < 0) return fail(eInstanceLock::Failed);
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return fail(eInstanceLock::Failed, fd);
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const bool busy = errno == EWOULDBLOCK;
    return fail(busy ? eInstanceLock::HeldElsewhere : eInstanceLock::Failed, fd);
  }
  g_lockFd = fd;
  g_folderFd = folderFd;
  g_requestName = nameOf(ResolvePath(kCloseRequestPath));
  // A request left over from an earlier run is not meant for this one.
  ::unlinkat(g_folderFd, g_requestName.c_str(), 0);
  return eInstanceLock::Acquired;
}
}  // namespace

eInstanceLock AcquireInstanceLock() { return tryLock(); }

void ReleaseInstanceLock() {
  if (g_lockFd < 0) return;
  ::flock(g_lockFd, LOCK_UN);
  ::close(g_lockFd);
  if (g_folderFd >= 0) ::close(g_folderFd);
  g_lockFd = -1;
  g_folderFd = -1;
}

bool HoldsInstanceLock() { return g_lockFd >= 0; }

bool RequestRunningInstanceClose() { return WriteFileAtomically(kCloseRequestPath, std::string_view("close\n")); }

bool WaitForInstanceLock(uint32_t waitMs) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  for (;;) {
    if (tryLock() == eInstanceLock::Acquired) return true;
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

bool InstanceCloseRequested() {
  // A read-only game folder takes no request: a second start could not leave one.
  if (g_lockFd < 0 || g_folderFd < 0) return false;
  // On the program clock, so that headless runs look as often per frame as real ones.
  uint32_t now = timeGetTime();
  if (g_checkedOnce && now - g_lastCheck < 50) return false;
  g_checkedOnce = true;
  g_lastCheck = now;
  struct stat st;
  if (::fstatat(g_folderFd, g_requestName.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  // A held folder that no longer lies at its path in the game folder (exchanged for another one) is
  // not the game's: what lies in it is left alone, and no request is taken from it.
  if (!GameFolderStillAt(g_folderFd, kCloseRequestPath)) return false;
  ::unlinkat(g_folderFd, g_requestName.c_str(), 0);
  return true;
}
