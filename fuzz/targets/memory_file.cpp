/*
 * Copies an input's bytes into an anonymous memory file reachable by its /proc/self/fd path,
 * closed when the object is destroyed.
 */
#include "targets/memory_file.h"

#include <sys/mman.h>
#include <unistd.h>

cMemoryFile::cMemoryFile(const uint8_t* data, size_t size) {
  m_fd = memfd_create("fuzz_input", MFD_CLOEXEC);
  if (m_fd < 0) return;
  size_t written = 0;
  while (written < size) {
    const ssize_t n = write(m_fd, data + written, size - written);
    if (n <= 0) return;
    written += static_cast<size_t>(n);
  }
  // Set only after every byte is written, so a failed create or write leaves the path empty.
  m_path = "/proc/self/fd/" + std::to_string(m_fd);
}

cMemoryFile::~cMemoryFile() {
  if (m_fd >= 0) close(m_fd);
}
