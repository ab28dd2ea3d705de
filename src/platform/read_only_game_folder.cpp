#include "platform/read_only_game_folder.h"

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace {
// Set once on the main thread before any other thread starts; read by the game's threads as they save.
std::atomic<bool> s_bReadOnly{false};
}  // namespace

void NoteGameFolderAccess() {
  // A read-only file system refuses even the superuser, whom a folder's permissions do not stop; a
  // player's own permissions are asked of the system as it will judge the writes.
  struct statvfs fs {};
  const bool readOnlyMount = ::statvfs(".", &fs) == 0 && (fs.f_flag & ST_RDONLY) != 0;
  const bool denied = ::faccessat(AT_FDCWD, ".", W_OK, AT_EACCESS) != 0 && (errno == EACCES || errno == EROFS);
  s_bReadOnly.store(readOnlyMount || denied);
}

bool GameFolderReadOnly() { return s_bReadOnly.load(); }
