#include "platform/game_folder_walk.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

// As many links as the system itself follows in one path.
constexpr int kMaxFollowedLinks = 40;
// How deep below the game folder the walk goes: it holds a descriptor on every folder of the way (for
// ".."), and a link to a folder thousands of levels deep must not use up the process's descriptors.
constexpr size_t kMaxDepth = 256;

// Whether `path` (absolute) is `root` or lies below it, by its text.
bool isAtOrBelow(std::string_view path, std::string_view root) {
  if (root == "/") return true;
  return path == root ||
         (path.size() > root.size() && path.compare(0, root.size(), root) == 0 && path[root.size()] == '/');
}

// The physical path of the current folder: the game folder while the game runs ("" when unknown).
std::string currentFolder() {
  std::string buffer(PATH_MAX, '\0');
  if (!getcwd(buffer.data(), buffer.size())) return std::string();
  buffer.resize(std::char_traits<char>::length(buffer.c_str()));
  return buffer;
}

// What is below root in a path at or below it ("" for root itself).
std::string_view belowRoot(std::string_view path, std::string_view root) {
  if (root == "/") return path.substr(1);
  return path.size() > root.size() ? path.substr(root.size() + 1) : std::string_view();
}

// The components still to walk, the next one last.
class PendingParts {
 public:
  // Puts the components of path before those still pending.
  void PushFront(std::string_view path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
      size_t slash = path.find('/', start);
      if (slash == std::string_view::npos) slash = path.size();
      if (slash > start) parts.emplace_back(path.substr(start, slash - start));
      start = slash + 1;
    }
    m_Parts.insert(m_Parts.end(), parts.rbegin(), parts.rend());
  }
  void Clear() { m_Parts.clear(); }
  bool Empty() const { return m_Parts.empty(); }
  std::string Take() {
    std::string part = std::move(m_Parts.back());
    m_Parts.pop_back();
    return part;
  }

 private:
  std::vector<std::string> m_Parts;
};

// The folders the walk went through, the game folder first: ".." goes back to the one before.
class HeldFolders {
 public:
  HeldFolders() = default;
  HeldFolders(const HeldFolders&) = delete;
  HeldFolders& operator=(const HeldFolders&) = delete;
  ~HeldFolders() {
    for (int fd : m_Fds) close(fd);
  }
  bool Empty() const { return m_Fds.empty(); }
  bool AtRoot() const { return m_Fds.size() == 1; }
  // How many folders below the game folder the walk stands.
  size_t Depth() const { return m_Fds.size() - 1; }
  int Top() const { return m_Fds.back(); }
  void Push(int fd) { m_Fds.push_back(fd); }
  void Pop() {
    close(m_Fds.back());
    m_Fds.pop_back();
  }
  void BackToRoot() {
    while (m_Fds.size() > 1) Pop();
  }
  // Hands the innermost folder to the caller and closes the others.
  int Release() {
    const int fd = m_Fds.back();
    m_Fds.pop_back();
    return fd;
  }

 private:
  std::vector<int> m_Fds;
};

int failWith(int error) {
  errno = error;
  return -1;
}

// A link's absolute text as a path below the game folder, in `below`: as written, or, where it names
// the game folder by another of its paths (through a link, as a home folder that is a link does), as
// the system spells it. Only the spelling is taken from the system: the walk then opens every folder
// itself from the game folder's handle, so a link changed meanwhile still cannot carry it out.
bool spelledBelowGame(const std::string& text, const std::string& game, std::string& below) {
  if (game.empty()) return false;
  std::string spelled = text;
  if (!isAtOrBelow(spelled, game)) {
    char* real = realpath(text.c_str(), nullptr);
    if (!real) return false;
    spelled = real;
    std::free(real);
    if (!isAtOrBelow(spelled, game)) return false;
  }
  below = belowRoot(spelled, game);
  return true;
}

// Walks `relative` from the game folder (the current folder); `game` is its physical path, against
// which a link's absolute text is read ("" refuses every absolute link).
int walkBeneath(std::string_view relative, const std::string& game) {
  HeldFolders held;
  const int root = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (root < 0) return -1;
  held.Push(root);
  PendingParts pending;
  pending.PushFront(relative);
  int links = 0;
  while (!pending.Empty()) {
    const std::string part = pending.Take();
    if (part == ".") continue;
    if (part == "..") {
      if (held.AtRoot()) return failWith(EXDEV);
      held.Pop();
      continue;
    }
    if (held.Depth() > kMaxDepth) return failWith(ENAMETOOLONG);
    const int fd = openat(held.Top(), part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
      held.Push(fd);
      continue;
    }
    // A link answers ELOOP or ENOTDIR here: it is read, and its text walked in its place.
    if (errno != ELOOP && errno != ENOTDIR) return -1;
    std::string text(PATH_MAX, '\0');
    const ssize_t n = readlinkat(held.Top(), part.c_str(), text.data(), text.size());
    if (n < 0) return failWith(errno == EINVAL ? ENOTDIR : errno);  // no link: a file in a folder's place
    if (static_cast<size_t>(n) >= text.size()) return failWith(ENAMETOOLONG);
    if (++links > kMaxFollowedLinks) return failWith(ELOOP);
    text.resize(static_cast<size_t>(n));
    if (text.empty()) return failWith(ENOENT);
    if (text[0] == '/') {
      std::string below;
      if (!spelledBelowGame(text, game, below)) return failWith(EXDEV);
      held.BackToRoot();
      pending.PushFront(below);
    } else {
      pending.PushFront(text);
    }
  }
  return held.Release();
}

}  // namespace

int OpenFolderForChanges(const std::string& diskFolder) {
  if (diskFolder.empty()) return failWith(ENOENT);
  const std::string game = currentFolder();
  if (diskFolder[0] != '/') return walkBeneath(diskFolder, game);
  if (game.empty() || !isAtOrBelow(diskFolder, game))
    return open(diskFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  return walkBeneath(belowRoot(diskFolder, game), game);
}

int OpenParentForChanges(const std::string& diskPath, std::string& name) {
  std::string path = diskPath;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  const size_t slash = path.find_last_of('/');
  name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty() || name == "." || name == "..") return failWith(EINVAL);
  if (slash == std::string::npos) return OpenFolderForChanges(".");
  return OpenFolderForChanges(slash == 0 ? "/" : path.substr(0, slash));
}
