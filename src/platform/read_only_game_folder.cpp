#include "platform/read_only_game_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace {
// Set once on the main thread before any other thread starts; read by the game's threads as they save.
std::atomic<bool> s_bReadOnly{false};

// Whether this process may not write into `folder`. A read-only file system refuses even the
// superuser, whom a folder's permissions do not stop; a player's own permissions are asked of the
// system as it will judge the writes.
bool cannotWriteInto(const char* folder) {
  struct statvfs fs {};
  const bool readOnlyMount = ::statvfs(folder, &fs) == 0 && (fs.f_flag & ST_RDONLY) != 0;
  const bool denied = ::faccessat(AT_FDCWD, folder, W_OK, AT_EACCESS) != 0 && (errno == EACCES || errno == EROFS);
  return readOnlyMount || denied;
}

// The saves folder as it stands, when it is a folder (not a link, which the saves never follow).
bool savesFolderStands() {
  struct stat st {};
  return ::lstat("user_data", &st) == 0 && S_ISDIR(st.st_mode);
}
}  // namespace

void NoteGameFolderAccess() {
  // The game folder holds the report log and the saves folder; the saves folder holds every save and
  // the lock. Either one unwritable and the game keeps nothing: a game folder that cannot be written
  // but whose saves folder can (a shared install) keeps no log, and a saves folder that cannot be
  // written (left by another user) takes no lock, so the game is told read-only rather than running
  // twice, and saves nowhere.
  s_bReadOnly.store(cannotWriteInto(".") || (savesFolderStands() && cannotWriteInto("user_data")));
}

bool GameFolderReadOnly() { return s_bReadOnly.load(); }
