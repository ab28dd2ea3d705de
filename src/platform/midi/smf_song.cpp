#include "platform/midi/smf_song.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/files.h"
#include "platform/large_pages.h"
#include "platform/midi/midi_bytes.h"

namespace {

constexpr size_t kMaxSmfFile = 16u << 20;
// How many events of a track are read between two looks at whether the load is to stop.
constexpr size_t kEventsBetweenStopChecks = 1u << 16;

}  // namespace

namespace {

// Where a walk over the tracks puts what it reads: counted only, or stored into the song.
struct SmfOut {
  cSmfSong* song = nullptr;  // null: count
  size_t events = 0, bytes = 0;
  void Byte(uint8_t b) {
    if (song) song->bytes.push_back(b);
    ++bytes;
  }
  void Range(const uint8_t* from, size_t n) {
    if (song) song->bytes.insert(song->bytes.end(), from, from + n);
    bytes += n;
  }
  void Event(uint64_t tick, size_t from) {
    if (song) song->events.push_back({tick, static_cast<uint32_t>(from), static_cast<uint32_t>(bytes - from)});
    ++events;
  }
};

// Reads every track's events into `out`; false when `stop` asked.
bool WalkTracks(const uint8_t* p, size_t size, uint16_t tracks, SmfOut& out, uint64_t& endTick, tLoadStop stop) {
  size_t pos = 8 + static_cast<size_t>(ReadBe32(p + 4));
  for (uint16_t t = 0; t < tracks && pos + 8 <= size; ++t) {
    const uint32_t length = ReadBe32(p + pos + 4);
    const bool isTrack = std::memcmp(p + pos, "MTrk", 4) == 0;
    const size_t begin = pos + 8;
    const size_t end = begin + std::min<size_t>(length, size - begin);
    pos = end;
    if (!isTrack) {
      --t;
      continue;
    }  // unknown chunks are skipped
    size_t at = begin;
    uint64_t tick = 0;
    uint8_t running = 0;
    for (size_t steps = 1; at < end; ++steps) {
      if (steps % kEventsBetweenStopChecks == 0 && LoadStopAsked(stop)) return false;
      uint32_t delta;
      if (!ReadVarLen(p, end, at, delta) || at >= end) break;
      tick += delta;
      const size_t from = out.bytes;
      uint8_t status = p[at];
      if (status == 0xFF) {
        if (at + 2 > end) break;
        const uint8_t type = p[at + 1];
        at += 2;
        uint32_t len;
        if (!ReadBodyLength(p, end, at, len)) break;
        if (type == 0x2F) break;
        out.Byte(0xFF);
        out.Byte(type);
        out.Range(p + at, len);
        at += len;
        running = 0;
      } else if (status == 0xF0 || status == 0xF7) {
        ++at;
        uint32_t len;
        if (!ReadBodyLength(p, end, at, len)) break;
        out.Byte(status);
        out.Range(p + at, len);
        at += len;
        running = 0;
      } else if (status > 0xF0) {
        // System common and real-time bytes do not belong in a file: step over them and their data.
        const size_t n = SystemDataBytes(status);
        if (n + 1 > end - at) break;
        at += n + 1;
        continue;
      } else {
        if (status & 0x80) {
          running = status;
          ++at;
        } else if (running == 0) {
          break;
        }
        const int n = ChannelDataBytes(running);
        if (at + n > end) break;
        out.Byte(running);
        for (int i = 0; i < n; ++i) out.Byte(p[at + i] & 0x7F);
        at += n;
      }
      out.Event(tick, from);
    }
    endTick = std::max(endTick, tick);
  }
  return true;
}

}  // namespace

bool ParseSmfSong(const uint8_t* p, size_t size, cSmfSong& song, tLoadStop stop) {
  song = cSmfSong{};
  if (size < 14 || std::memcmp(p, "MThd", 4) != 0 || ReadBe32(p + 4) < 6) return false;
  const uint16_t format = ReadBe16(p + 8);
  const uint16_t tracks = ReadBe16(p + 10);
  song.division = ReadBe16(p + 12);
  if (format > 1 || song.division == 0) return false;
  // Counted first, then stored into blocks of the exact size: a song of megabytes is then written
  // once, where vectors grown by doubling and trimmed at the end wrote it some three times over.
  SmfOut counted;
  uint64_t endTick = 0;
  if (!WalkTracks(p, size, tracks, counted, endTick, stop)) {
    song = cSmfSong{};
    return false;
  }
  song.events.reserve(counted.events);
  song.bytes.reserve(counted.bytes);
  // A song of megabytes holds some hundred megabytes of events: in 2 MB pages, their first writes
  // cost a few dozen page faults, not tens of thousands (most of such a song's load on a virtual
  // machine).
  PreferLargePages(song.events.data(), song.events.capacity() * sizeof(cSmfEvent));
  PreferLargePages(song.bytes.data(), song.bytes.capacity());
  SmfOut stored{&song};
  if (!WalkTracks(p, size, tracks, stored, song.endTick, stop)) {
    song = cSmfSong{};
    return false;
  }
  // One track's events are in order already, and so are those of tracks that follow one another:
  // only a song whose tracks interleave pays for the sort (and its buffer).
  const auto earlier = [](const cSmfEvent& a, const cSmfEvent& b) { return a.tick < b.tick; };
  if (!std::is_sorted(song.events.begin(), song.events.end(), earlier))
    std::stable_sort(song.events.begin(), song.events.end(), earlier);
  return true;
}

bool LoadSmfSong(const std::string& path, cSmfSong& song, tLoadStop stop) {
  FILE* file = OpenRegularFileStream(path);
  if (file == nullptr) return false;
  std::vector<uint8_t> bytes;
  // Room for the whole file at once (a byte more shows one past the bound): a song of megabytes is
  // not copied over and over as the buffer grows.
  struct stat st {};
  if (fstat(fileno(file), &st) == 0 && st.st_size > 0)
    bytes.reserve(std::min<size_t>(static_cast<size_t>(st.st_size), kMaxSmfFile + 1));
  PreferLargePages(bytes.data(), bytes.capacity());
  uint8_t block[65536];
  size_t got;
  while ((got = std::fread(block, 1, sizeof block, file)) > 0 && bytes.size() <= kMaxSmfFile)
    bytes.insert(bytes.end(), block, block + got);
  std::fclose(file);
  if (bytes.size() > kMaxSmfFile) return false;
  return ParseSmfSong(bytes.data(), bytes.size(), song, stop);
}
