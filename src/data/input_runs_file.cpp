/*
 * Reads a replay's state and run lists from the file by position, a block at a time, and checks
 * each block against a sum taken when the load first read it. ReadSpan notes where each list lies
 * and skips past it. Check then reads every list once to work out frames, playable and the sums.
 * ReadStates, ReadRuns and cInputRunsWindow::Hold read only whole blocks, and fail on a short read
 * or on a block whose sum has changed.
 */
#include "data/input_runs_file.h"

#include <algorithm>
#include <cstring>

#include "platform/file_reader.h"

namespace {
// A hash of one block's bytes, eight at a time: cheap beside the read it checks.
uint64_t BlockSum(const void* data, size_t bytes) {
  const auto* at = static_cast<const uint8_t*>(data);
  // The byte count is mixed into the start value and the tail of under eight bytes is zero-padded,
  // so a short final block still gets a sum of its own.
  uint64_t sum = 0xcbf29ce484222325ull ^ bytes;
  auto mix = [&](uint64_t word) {
    sum = (sum ^ word) * 0x100000001b3ull;
    sum ^= sum >> 29;
  };
  size_t i = 0;
  for (; i + 8 <= bytes; i += 8) {
    uint64_t word;
    std::memcpy(&word, at + i, 8);
    mix(word);
  }
  uint64_t tail = 0;
  std::memcpy(&tail, at + i, bytes - i);
  mix(tail);
  return sum;
}
}  // namespace

bool cInputRunsFile::ReadSpan(cDataFile& file, size_t elementBytes, cInputListSpan& span) {
  int32_t n = 0;
  if (!file.ReadCount(n, elementBytes)) return false;
  span = cInputListSpan{};
  // A count of 0 or less leaves the span empty and skips no bytes. Otherwise offset is the first
  // element, just past the count.
  if (n <= 0) return true;
  span.offset = file.Position();
  span.count = static_cast<uint32_t>(n);
  return file.Skip(static_cast<size_t>(n) * elementBytes);
}

bool cInputRunsFile::Check(cDataFile& file) {
  playable = states[0].count == runs[0].count && states[1].count == runs[1].count;
  std::vector<int32_t> chunk(size_t{kBlock} * 16);
  const uint32_t chunkCount = static_cast<uint32_t>(chunk.size());
  for (int channel = 0; channel < 2; ++channel) {
    frames[channel] = 0;
    // The states are read once too, for their sums.
    const cInputListSpan* lists[2] = {&states[channel], &runs[channel]};
    for (int which = 0; which < 2; ++which) {
      const cInputListSpan& span = *lists[which];
      const size_t elementBytes = which == 0 ? 2 : 4;
      std::vector<uint64_t>& sums = which == 0 ? stateSums[channel] : runSums[channel];
      sums.clear();
      sums.reserve((span.count + kBlock - 1) / kBlock);
      for (uint32_t at = 0; at < span.count; at += chunkCount) {
        if (!file.Checkpoint()) return false;
        const uint32_t n = std::min(chunkCount, span.count - at);
        // Passing sums as taking records each block's sum in order as it is first read, since
        // there is nothing yet to compare it with.
        if (!ReadList(span, sums, elementBytes, at, n, chunk.data(), &sums)) {
          file.Fail(eReadFault::CutShort, static_cast<int64_t>(n) * static_cast<int64_t>(elementBytes),
                    span.offset + uint64_t{at} * elementBytes);
          return false;
        }
        if (which == 0) continue;
        for (uint32_t i = 0; i < n; ++i) {
          // A run below 1 marks the log unplayable, but reading goes on so that frames and every
          // sum are still filled in.
          if (chunk[i] < 1) playable = false;
          frames[channel] += chunk[i];
        }
      }
    }
  }
  if (frames[0] != frames[1]) playable = false;
  return true;
}

bool cInputRunsFile::ReadList(const cInputListSpan& span, const std::vector<uint64_t>& sums, size_t elementBytes,
                              uint32_t first, uint32_t n, void* dst, std::vector<uint64_t>* taking) const {
  // Whole blocks only, so that each is checked against its sum.
  if (first > span.count || n > span.count - first || first % kBlock != 0 ||
      (n % kBlock != 0 && first + n != span.count))
    return false;
  const size_t bytes = size_t{n} * elementBytes;
  if (reader->ReadAt(span.offset + uint64_t{first} * elementBytes, dst, bytes) != bytes) return false;
  const size_t blockBytes = size_t{kBlock} * elementBytes;
  for (size_t at = 0; at < bytes; at += blockBytes) {
    const uint64_t sum = BlockSum(static_cast<const uint8_t*>(dst) + at, std::min(blockBytes, bytes - at));
    const size_t block = first / kBlock + at / blockBytes;
    // During the load a block just past the sums taken so far is new, and its sum is appended. Any
    // other block must match the sum it had then.
    if (taking && block == taking->size())
      taking->push_back(sum);
    else if (block >= sums.size() || sums[block] != sum)
      return false;
  }
  return true;
}

bool cInputRunsFile::ReadStates(int channel, uint32_t first, uint32_t n, int16_t* dst) const {
  return ReadList(states[channel], stateSums[channel], 2, first, n, dst, nullptr);
}

bool cInputRunsFile::ReadRuns(int channel, uint32_t first, uint32_t n, int32_t* dst) const {
  return ReadList(runs[channel], runSums[channel], 4, first, n, dst, nullptr);
}

bool cInputRunsWindow::Hold(const cInputRunsFile& file, int channel, uint32_t index) {
  if (index >= first && index - first < std::min(states.size(), runs.size())) return true;
  const uint32_t count = std::min(file.states[channel].count, file.runs[channel].count);
  if (index >= count) return false;
  // The block holding the run, read whole so that it is checked.
  const uint32_t start = index - index % cInputRunsFile::kBlock;
  const uint32_t stateCount = std::min(cInputRunsFile::kBlock, file.states[channel].count - start);
  const uint32_t runCount = std::min(cInputRunsFile::kBlock, file.runs[channel].count - start);
  states.resize(stateCount);
  runs.resize(runCount);
  if (!file.ReadStates(channel, start, stateCount, states.data()) ||
      !file.ReadRuns(channel, start, runCount, runs.data())) {
    // A failed read leaves nothing held, so the next call reads again rather than use a
    // half-filled window.
    Clear();
    return false;
  }
  first = start;
  return true;
}
