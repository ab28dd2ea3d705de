/*
 * Opens a game file once through OpenGameFileWithin and keeps its descriptor with the size seen at
 * opening, so positioned reads never pass that size; the destructor closes the descriptor when the
 * last shared holder lets go.
 */
#include "platform/file_reader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

std::shared_ptr<FileReader> FileReader::Open(std::string_view gamePath, size_t maxBytes, eReadFail* why) {
  auto fail = [&](eReadFail reason, int error) {
    if (why) *why = reason;
    errno = error;
    return nullptr;
  };
  uint64_t size = 0;
  eReadFail opened = eReadFail::None;
  const int fd = OpenGameFileWithin(gamePath, maxBytes, size, opened);
  if (fd < 0) return fail(opened, errno);
  if (why) *why = eReadFail::None;
  return std::shared_ptr<FileReader>(new FileReader(fd, size));
}

FileReader::~FileReader() { close(m_nFd); }

size_t FileReader::ReadAt(uint64_t offset, void* dst, size_t n) const {
  if (offset >= m_nSize) return 0;
  // Clamped to the size taken at opening: with size 100, offset 90 and n 50, only 10 bytes are
  // asked for.
  if (n > m_nSize - offset) n = static_cast<size_t>(m_nSize - offset);
  size_t got = 0;
  while (got < n) {
    const ssize_t r = pread(m_nFd, static_cast<char*>(dst) + got, n - got, static_cast<off_t>(offset + got));
    // An interrupted read is retried; an error or a zero read (the file shrank) ends the loop with
    // a short count.
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    got += static_cast<size_t>(r);
  }
  return got;
}
