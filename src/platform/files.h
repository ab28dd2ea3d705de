#pragma once
// The file layer. The game names files with Windows paths relative to the game folder, in Shift-JIS
// (CP932) bytes and with backslashes: "bmp\Title.bmp", "data\stg4\c01-1.stg4_000". On disk the
// names may differ in ASCII case and may be stored as UTF-8 (the usual form on this system) or as
// the raw Shift-JIS bytes (archives unpacked without conversion). Every game path goes through
// ResolvePath before it reaches the system, and every file the game writes is replaced atomically.
//
// Paths: components are separated by "\" or "/", found only at Shift-JIS character boundaries (the
// trail byte of a double-byte character may be 0x5C). A path starting with a separator is absolute
// (from the root of this system); any other path is relative to the current directory. "." and ".."
// components are kept as they are. Drive letters are not supported.
//
// Folder listings are cached; the cache is dropped for a folder whenever this layer creates, deletes
// or renames something in it, and whenever the folder's modification time says it changed.
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/load_stop.h"

// Finds an existing file or folder. On success diskPath holds the path to give the system.
bool FindOnDisk(std::string_view gamePath, std::string& diskPath);

// The path to give the system for a game path: the existing entry when there is one; otherwise the
// path at which it would be created, with existing folders resolved and every missing component
// written as UTF-8 (or as its raw bytes when they are not valid Shift-JIS).
std::string ResolvePath(std::string_view gamePath);

// Times are Windows file times: 100-nanosecond units since 1601-01-01 UTC.
struct cFileInfo {
  bool isFolder = false;
  bool isSymlink = false;  // the entry itself is a symbolic link (isFolder tells what it points to)
  uint64_t size = 0;
  uint64_t creationTime = 0;  // birth time where the file system keeps one, else the change time
  uint64_t lastAccessTime = 0;
  uint64_t lastWriteTime = 0;
};
bool GetFileInfo(std::string_view gamePath, cFileInfo* info);
bool PathExists(std::string_view gamePath);
bool IsFolder(std::string_view gamePath);

// One entry of a folder: its name as the game sees it (CP932), and what it is.
struct cFolderEntry {
  std::string name;
  bool isFolder = false;
  bool isSymlink = false;
};

// Lists a folder, without "." and "..", sorted in the name order Windows file systems return
// (upper-cased UTF-16, then bytes). False when the folder cannot be read.
bool ListFolder(std::string_view gameFolder, std::vector<cFolderEntry>& entries);

// Windows-style search: the last component of gamePattern may hold "*" and "?" (ASCII case is
// ignored). Appends the matching entries of the folder in listing order. Like the Windows search it
// stands in for, false when the folder cannot be read or nothing matches.
bool FindFiles(std::string_view gamePattern, std::vector<cFolderEntry>& matches);
bool MatchWildcard(std::string_view pattern, std::string_view name);

// Case-insensitive comparison of two CP932 names: ASCII letters fold, the bytes of double-byte
// characters never do.
bool SameNameIgnoringCase(std::string_view a, std::string_view b);

// The current directory as a CP932 path with backslashes, starting with "\" (for example
// "\home\player\game"); empty when it cannot be read.
std::string GetCurrentFolder();

// Changes. Each returns false on failure and leaves errno set. What the game changes stays inside
// the game folder (the current folder): a folder of the path that leads out of it, through a link or
// "..", is refused (EXDEV), and so is one swapped in while the change is made. A path named elsewhere
// (an absolute path of a tool or test) is taken as it is.
bool CreateFolder(std::string_view gamePath);  // true also when the folder already exists
bool RemoveFile(std::string_view gamePath);    // a file or a symbolic link, never followed
bool RemoveFolder(std::string_view gamePath);  // an empty folder
bool RenamePath(std::string_view fromGamePath, std::string_view toGamePath);  // replaces a file

// Opens the folder holding a game path's last component under the same rule, for changes made through
// it; name receives the component's name on disk. A descriptor (close-on-exec) or -1 with errno set.
int OpenGameFolderOf(std::string_view gamePath, std::string& name);
// Whether a folder so opened (folderFd) still lies at the place of the game path's folder, walked to
// again under the same rule: false once a folder of the path was exchanged for another one, inside
// the game folder or outside it.
bool GameFolderStillAt(int folderFd, std::string_view gamePath);

// Replaces the file with the given bytes, all or nothing: the bytes go to a temporary file beside it
// (every write checked, then flushed to the disk), which is then renamed over the target. On any
// failure the temporary file is removed and the old file stays whole. The new file keeps the old
// one's permissions, and is always readable and writable by its owner.
//
// Only a regular file is ever replaced, and a save never leaves the game folder: a symbolic link,
// device, FIFO or socket in the file's place is left as it is and the write refused (errno ELOOP for
// a link, EISDIR for a folder, EPERM for the others), and so is a file whose folder leads out of the
// game folder (EXDEV), as the changes above. Just before the rename the folder held open is checked
// to lie still at its path, walked again from the game folder: a folder of the path exchanged for
// another one meanwhile refuses the save (EXDEV). An exchange made between that check and the rename
// itself is not seen (no call of this system renames only into a folder that still lies at a path).
bool WriteFileAtomically(std::string_view gamePath, const void* data, size_t size);
bool WriteFileAtomically(std::string_view gamePath, std::string_view bytes);
bool WriteFileAtomically(std::string_view gamePath, const std::vector<uint8_t>& bytes);
bool WriteFileAtomically(std::string_view gamePath, const std::vector<char>& bytes);

// The same for a file that is to be read-only (a replay): the permissions are set on the new file
// before it takes its name, never by its name after, which might by then lead elsewhere.
bool WriteReadOnlyFileAtomically(std::string_view gamePath, const std::vector<uint8_t>& bytes);

// The same for a path of this system as it stands (UTF-8, "/" separators; a path given on the command
// line): no game-path resolution, no reading of its bytes as Shift-JIS. The path is the player's own
// choice and is written where it points, inside the game folder or not; a link named there is
// followed, and what it leads to must be a regular file or nothing.
bool WriteHostFileAtomically(const std::string& hostPath, const void* data, size_t size);

// A path of this system as the game names it: UTF-8 becomes CP932; bytes that are not UTF-8 are kept
// as they are (raw Shift-JIS names). False when a character has no CP932 form (gamePath then holds
// "?" in its place).
bool GamePathFromHost(std::string_view hostPath, std::string& gamePath);

// A path of this system made absolute against the current directory (unchanged when it is absolute,
// or when the current directory cannot be read).
std::string AbsoluteHostPath(const std::string& hostPath);

// Opens a file of this system for reading when it is a regular file (through links), never waiting
// on what is in its place: a folder (errno EISDIR), FIFO, device or socket (EINVAL) is refused before
// it is opened. A descriptor (close-on-exec) or -1 with errno set; the stream form is opened "rb".
int OpenRegularFileForReading(const std::string& diskPath);
std::FILE* OpenRegularFileStream(const std::string& diskPath);

// Which file a path of this system names, to find a file named twice: two names of one file
// (through links, or spelt differently) give the same identity, and a file changed in size or time
// another. False when the path names no regular file.
struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  uint64_t size = 0;
  int64_t modifiedNs = 0;
  auto operator<=>(const FileIdentity&) const = default;
};
bool IdentifyRegularFile(const std::string& diskPath, FileIdentity& out);

// Starts the file at a path of this system anew, empty (a log beside the game): a new file replaces
// the old one, as a save replaces its file, so that another name of the old file (a hard link) keeps
// what it holds. The rules of the saves apply (not flushed to the disk).
bool BeginFileAnew(const std::string& diskPath);

// The same, keeping the new file open for appending: the descriptor (close-on-exec) of the file that
// now has the name, or -1 with errno set. What later takes the name (a link, another file, a folder
// of the path moved away) never receives what is written through it.
int BeginFileAnewForAppending(const std::string& diskPath);

// Opens an existing regular file of this system for appending. Never through a link and never a FIFO,
// device, socket or folder (-1 with errno ELOOP, EPERM or EISDIR), for logs that are kept beside the
// game and written line by line.
int OpenRegularFileForAppending(const std::string& diskPath);

// Reads a whole file, refusing one larger than maxBytes before reading anything. On failure errno
// holds the system's reason (ENOENT for a missing file, EISDIR for a folder, EFBIG for a large one).
// A file of more than one chunk (kBytesBetweenLoadStopChecks) is read chunk by chunk, and gives up (Stopped,
// errno EINTR) when `stop` asks between two: a file of hundreds of megabytes reads for seconds on a
// slow disk. A smaller file (every player file) is read whole whatever `stop` says.
enum class eReadFail { None, Missing, TooLarge, Unreadable, Stopped };
// Opens a game file for reading as the whole-file reads do (a regular file, never blocking), refused
// past maxBytes: its descriptor and size, or -1 with errno and the reason in `why`.
int OpenGameFileWithin(std::string_view gamePath, size_t maxBytes, uint64_t& size, eReadFail& why);
bool ReadWholeFile(std::string_view gamePath, size_t maxBytes, std::vector<uint8_t>& out, eReadFail* why = nullptr,
                   tLoadStop stop = nullptr);
bool ReadWholeFile(std::string_view gamePath, size_t maxBytes, std::string& out, eReadFail* why = nullptr);

// Drops every cached listing (after changes made behind this layer's back).
void ForgetFolderListings();

// Tests only: makes the step-th write step of the next atomic writes fail (1 = creating the temporary
// file, 2 = writing, 3 = flushing, 4 = renaming); 0 switches it off.
void SetAtomicWriteFailStep(int step);

// Tests only: called by every atomic write just before its last checks and rename, and once the file
// has its name, to change the folder at these moments (a swap made by another program); an empty hook
// switches it off.
enum class eAtomicWritePoint { BeforeRename, AfterRename };
void SetAtomicWriteHook(std::function<void(eAtomicWritePoint)> hook);

// Tests and fuzzing only: while set, atomic writes skip flushing the file and its folder to the disk
// (the temporary file and the rename stay), which makes writing many scratch files fast. Returns the
// previous setting, so that a caller can put it back.
bool SetSkipDiskFlush(bool skip);
