#include "platform/audio/ogg_links.h"

#include <sys/types.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr size_t kPageHeaderBytes = 27;  // "OggS", version, flags, granule, serial, sequence, CRC, segments
constexpr uint8_t kBeginningOfStream = 0x02;

// A window of the file, read in blocks: only the page headers are looked at, bodies are skipped.
class PageReader {
 public:
  PageReader(std::FILE* file, tLoadStop stop) : m_pFile(file), m_pStop(stop), m_buffer(65536) {}

  // Makes the bytes [at, at + count) readable; false when the file ends before them, or when the
  // load is to stop (looked at once a block: a file of a gigabyte is some seconds of reading).
  bool Have(uint64_t at, size_t count) {
    if (at >= m_nStart && at + count <= m_nStart + m_nLength) return true;
    if (LoadStopAsked(m_pStop)) {
      m_bStopped = true;
      return false;
    }
    if (fseeko(m_pFile, static_cast<off_t>(at), SEEK_SET) != 0) return false;
    m_nStart = at;
    m_nLength = std::fread(m_buffer.data(), 1, m_buffer.size(), m_pFile);
    return count <= m_nLength;
  }
  const uint8_t* At(uint64_t at) const { return m_buffer.data() + (at - m_nStart); }
  uint64_t BufferEnd() const { return m_nStart + m_nLength; }
  bool Stopped() const { return m_bStopped; }

 private:
  std::FILE* m_pFile;
  tLoadStop m_pStop;
  bool m_bStopped = false;
  std::vector<uint8_t> m_buffer;
  uint64_t m_nStart = 0;
  size_t m_nLength = 0;
};

uint32_t OggLe32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }

// The next "OggS" at or after `from`, as the decoder resynchronises after bytes that are no page;
// false at the end of the file.
bool FindCapture(PageReader& reader, uint64_t& from) {
  for (;;) {
    if (!reader.Have(from, 4)) return false;
    const uint8_t* begin = reader.At(from);
    const uint8_t* end = reader.At(reader.BufferEnd());
    static constexpr char kCapture[] = "OggS";
    const uint8_t* found = std::search(begin, end, kCapture, kCapture + 4);
    if (found != end) {
      from += static_cast<uint64_t>(found - begin);
      return true;
    }
    from = reader.BufferEnd() - 3;  // a capture pattern may straddle the window's end
  }
}

}  // namespace

bool OggLinksWithinBounds(std::FILE* file, int maxLinks, int maxStreams, tLoadStop stop) {
  PageReader reader(file, stop);
  std::vector<uint32_t> streams;  // the serial numbers of the current link's streams
  bool inBeginnings = false;      // the last page began a stream
  int links = 0;
  bool within = true;
  uint64_t at = 0;
  while (within && FindCapture(reader, at)) {
    if (!reader.Have(at, kPageHeaderBytes)) break;
    const size_t segments = reader.At(at)[26];
    if (!reader.Have(at, kPageHeaderBytes + segments)) break;
    const uint8_t* header = reader.At(at);
    if (header[4] != 0) {  // no page of the only version there is: look on past its pattern
      ++at;
      continue;
    }
    const uint32_t serial = OggLe32(header + 14);
    size_t body = 0;
    for (size_t i = 0; i < segments; ++i) body += header[kPageHeaderBytes + i];
    const bool known = std::find(streams.begin(), streams.end(), serial) != streams.end();
    if (header[5] & kBeginningOfStream) {
      if (!inBeginnings) {
        ++links;
        streams.clear();
      }
      inBeginnings = true;
      if (!known || streams.empty()) streams.push_back(serial);
    } else {
      inBeginnings = false;
      if (!known) {
        ++links;
        streams.assign(1, serial);
      }
    }
    within = links <= maxLinks && static_cast<int>(streams.size()) <= maxStreams;
    at += kPageHeaderBytes + segments + body;
  }
  std::rewind(file);
  return within && !reader.Stopped();
}
