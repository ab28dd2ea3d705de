#include "platform/audio/wave_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/chunked_read.h"
#include "platform/files.h"
#include "platform/large_pages.h"

namespace {

uint32_t Le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

struct Chunk {
  size_t body = 0;  // offset of the chunk's contents
  size_t size = 0;  // declared size, limited to the bytes present
  size_t declared = 0;
  bool found = false;
};

// Finds the first chunk with this id in [from, end), walking chunk headers (sizes padded to even).
Chunk FindChunk(const uint8_t* bytes, size_t from, size_t end, const char* id) {
  Chunk chunk;
  size_t pos = from;
  while (pos + 8 <= end) {
    const uint32_t declared = Le32(bytes + pos + 4);
    const size_t body = pos + 8;
    const size_t available = end - body;
    if (std::memcmp(bytes + pos, id, 4) == 0) {
      chunk.body = body;
      chunk.size = declared < available ? declared : available;
      chunk.declared = declared;
      chunk.found = true;
      return chunk;
    }
    if (declared > available) break;
    pos = body + declared + (declared & 1);
  }
  return chunk;
}

// Room for a file's headers and other chunks beyond its samples: a larger file is refused unread.
constexpr size_t kWaveHeaderRoom = 1u << 20;
constexpr uint64_t kMaxClipFrames = 5ull * 60 * kMixerRate;  // five minutes

// Checks a WAVE image and finds its samples, [offset, offset + size): whole frames only.
eWaveResult LocateWave(const uint8_t* bytes, size_t size, cWaveFormat& f, size_t& offset, size_t& usable) {
  f = cWaveFormat{};
  if (bytes == nullptr || size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0)
    return eWaveResult::kNotWave;
  size_t end = size;
  const uint32_t riffSize = Le32(bytes + 4);
  if (riffSize >= 4 && static_cast<size_t>(riffSize) + 8 < end) end = static_cast<size_t>(riffSize) + 8;

  // The format is min(declared size, 18) bytes, all of which must be present.
  const Chunk fmt = FindChunk(bytes, 12, end, "fmt ");
  if (!fmt.found || fmt.declared < 14 || fmt.size < std::min<size_t>(fmt.declared, 18)) return eWaveResult::kBadFormat;
  uint8_t raw[18] = {};
  std::memcpy(raw, bytes + fmt.body, fmt.size < 18 ? fmt.size : 18);
  f.formatTag = Le16(raw);
  f.channels = Le16(raw + 2);
  f.samplesPerSec = Le32(raw + 4);
  f.avgBytesPerSec = Le32(raw + 8);
  f.blockAlign = Le16(raw + 12);
  f.bitsPerSample = Le16(raw + 14);
  f.cbSize = Le16(raw + 16);
  if (f.cbSize != 0 || f.formatTag != 1 || (f.bitsPerSample != 8 && f.bitsPerSample != 16) ||
      (f.channels != 1 && f.channels != 2) || f.blockAlign != f.channels * f.bitsPerSample / 8 ||
      f.samplesPerSec == 0 || f.samplesPerSec > 384000)
    return eWaveResult::kBadFormat;

  // The samples follow the format chunk.
  const size_t afterFmt = fmt.body + fmt.size + (fmt.size & 1);
  const Chunk data = FindChunk(bytes, afterFmt, end, "data");
  if (!data.found) return eWaveResult::kNoData;
  usable = data.size - data.size % f.blockAlign;
  offset = data.body;
  if (usable == 0) return eWaveResult::kNoData;
  // A clip plays at most five minutes: its position counts frames at the mixer's rate.
  if (static_cast<uint64_t>(usable / f.blockAlign) * kMixerRate / f.samplesPerSec > kMaxClipFrames)
    return eWaveResult::kTooLong;
  return eWaveResult::kOk;
}

}  // namespace

eWaveResult ParseWave(const uint8_t* bytes, size_t size, cWaveData& out) {
  out = cWaveData{};
  size_t offset = 0;
  size_t usable = 0;
  const eWaveResult result = LocateWave(bytes, size, out.format, offset, usable);
  if (result == eWaveResult::kOk) out.samples.assign(bytes + offset, bytes + offset + usable);
  return result;
}

eWaveResult ReadWave(const std::string& path, cWaveData& out, size_t maxSampleBytes, tLoadStop stop) {
  out = cWaveData{};
  maxSampleBytes = std::min(maxSampleBytes, kMaxWaveSampleBytes);
  const int fd = OpenRegularFileForReading(path);
  if (fd < 0) return eWaveResult::kUnreadable;
  const size_t limit = maxSampleBytes + kWaveHeaderRoom;
  struct stat info {};
  if (fstat(fd, &info) != 0) {
    close(fd);
    return eWaveResult::kUnreadable;
  }
  if (static_cast<uint64_t>(info.st_size) > limit) {
    close(fd);
    return eWaveResult::kTooLarge;
  }
  // What the file held when measured: a file that grows meanwhile is read to that size. Its buffer is
  // filled a chunk at a time (in 2 MB pages), with a look at `stop` before each chunk after the first:
  // a file of hundreds of megabytes, zeroed whole before its reading, kept a closing run waiting.
  const size_t size = static_cast<size_t>(info.st_size);
  std::vector<uint8_t> bytes;
  bytes.reserve(size);
  PreferLargePages(bytes.data(), bytes.capacity());
  const eChunkedRead read = ReadInChunks(fd, size, bytes, stop);
  close(fd);
  if (read == eChunkedRead::Stopped) return eWaveResult::kStopped;
  if (read == eChunkedRead::Failed) return eWaveResult::kUnreadable;
  size_t offset = 0;
  size_t usable = 0;
  const eWaveResult result = LocateWave(bytes.data(), bytes.size(), out.format, offset, usable);
  if (result != eWaveResult::kOk) return result;
  if (usable > maxSampleBytes) return eWaveResult::kTooLarge;
  bytes.erase(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(offset));
  bytes.resize(usable);
  // The samples stay where they were read unless the other chunks took much room, or the bound
  // needs those bytes back.
  if (bytes.capacity() > maxSampleBytes || bytes.capacity() - usable > usable / 8) bytes.shrink_to_fit();
  out.samples = std::move(bytes);
  return eWaveResult::kOk;
}

std::shared_ptr<cPcmClip> MakeClipFromWave(cWaveData wave) {
  const cWaveFormat& f = wave.format;
  return cPcmClip::FromPcm(std::move(wave.samples), f.channels, f.bitsPerSample, static_cast<int>(f.samplesPerSec));
}
