#pragma once
// Reading an open file a chunk at a time, with a look between chunks at whether a closing run asks
// the load to give up: a file of hundreds of megabytes reads for seconds on a slow disk, and its
// buffer is not written over whole (with zeros) before the first look.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>

#include "platform/load_stop.h"

constexpr size_t kBytesBetweenLoadStopChecks = size_t{16} << 20;

enum class eChunkedRead {
  Read,     // the bytes asked for, or fewer where the file ended sooner (cut while it was read)
  Failed,   // the system refused a read; errno says why
  Stopped,  // `stop` asked between two chunks; the buffer holds what was read so far
};

// Reads the next `size` bytes of `fd` onto the end of `out`, a chunk of kBytesBetweenLoadStopChecks
// at a time, looking at `stop` before every chunk after the first (a file of one chunk is read
// whatever `stop` says). `out` grows a chunk at a time and ends holding what was read; the caller
// reserves room for the whole beforehand when it knows the size.
template <class Buffer>
eChunkedRead ReadInChunks(int fd, size_t size, Buffer& out, tLoadStop stop) {
  const size_t start = out.size();
  size_t got = 0;
  while (got < size) {
    if (got > 0 && LoadStopAsked(stop)) {
      out.resize(start + got);
      return eChunkedRead::Stopped;
    }
    const size_t chunk = std::min(size - got, kBytesBetweenLoadStopChecks);
    out.resize(start + got + chunk);
    const ssize_t n = read(fd, reinterpret_cast<char*>(out.data()) + start + got, chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      out.resize(start + got);
      errno = error;
      return eChunkedRead::Failed;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  out.resize(start + got);
  return eChunkedRead::Read;
}
