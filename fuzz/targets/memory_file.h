#pragma once
// An input's bytes as a file the game's loaders open by path, as they open a game's own: held in
// memory (an anonymous memory file, /proc/self/fd/<n>), so that no input touches the disk. Each
// input has one of its own, closed when it ends: a loader that keeps what it read of a file by the
// file's identity never takes one input's bytes for another's.
#include <cstddef>
#include <cstdint>
#include <string>

class cMemoryFile {
 public:
  cMemoryFile(const uint8_t* data, size_t size);
  ~cMemoryFile();
  cMemoryFile(const cMemoryFile&) = delete;
  cMemoryFile& operator=(const cMemoryFile&) = delete;

  // Empty when the file could not be made.
  const std::string& Path() const { return m_path; }

 private:
  int m_fd = -1;
  std::string m_path;
};
