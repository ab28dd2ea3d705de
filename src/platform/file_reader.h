#pragma once
// A game file kept open to be read a piece at a time, from any offset: a file of hundreds of
// megabytes (a database list, a replay's input) is read through a small window instead of whole, and
// what was read past takes no memory. Shared by whoever reads it (a replay's input reads on as it
// plays); closed with its last holder.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/files.h"

class FileReader {
 public:
  // Opens a file of the game folder for reading when it is a regular file of at most maxBytes; null
  // otherwise, with why (and errno) saying why as ReadWholeFile does. Its size is taken once: bytes
  // that a writer adds later are not read, and bytes it takes away read as a short read.
  static std::shared_ptr<FileReader> Open(std::string_view gamePath, size_t maxBytes, eReadFail* why = nullptr);
  ~FileReader();
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;

  uint64_t Size() const { return m_nSize; }
  // Reads up to n bytes from offset into dst; the bytes read, fewer only at the end of what the file
  // still holds or on a failing read.
  size_t ReadAt(uint64_t offset, void* dst, size_t n) const;

 private:
  FileReader(int fd, uint64_t size) : m_nFd(fd), m_nSize(size) {}
  int m_nFd;
  uint64_t m_nSize;
};
