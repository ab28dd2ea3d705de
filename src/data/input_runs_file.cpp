#include "data/input_runs_file.h"

#include <algorithm>

#include "platform/file_reader.h"

bool cInputRunsFile::ReadSpan(cDataFile& file, size_t elementBytes, cInputListSpan& span) {
  int32_t n = 0;
  if (!file.ReadCount(n, elementBytes)) return false;
  span = cInputListSpan{};
  if (n <= 0) return true;
  span.offset = file.Position();
  span.count = static_cast<uint32_t>(n);
  return file.Skip(static_cast<size_t>(n) * elementBytes);
}

bool cInputRunsFile::Check(cDataFile& file) {
  playable = states[0].count == runs[0].count && states[1].count == runs[1].count;
  std::vector<int32_t> chunk(cInputRunsWindow::kRuns * 16);
  for (int channel = 0; channel < 2; ++channel) {
    frames[channel] = 0;
    for (uint32_t at = 0; at < runs[channel].count; at += static_cast<uint32_t>(chunk.size())) {
      if (!file.Checkpoint()) return false;
      const uint32_t n = std::min<uint32_t>(static_cast<uint32_t>(chunk.size()), runs[channel].count - at);
      if (!ReadRuns(channel, at, n, chunk.data())) {
        file.Fail(eReadFault::CutShort, static_cast<int64_t>(n) * 4, runs[channel].offset + uint64_t{at} * 4);
        return false;
      }
      for (uint32_t i = 0; i < n; ++i) {
        if (chunk[i] < 1) playable = false;
        frames[channel] += chunk[i];
      }
    }
  }
  if (frames[0] != frames[1]) playable = false;
  return true;
}

bool cInputRunsFile::ReadStates(int channel, uint32_t first, uint32_t n, int16_t* dst) const {
  const cInputListSpan& span = states[channel];
  if (first > span.count || n > span.count - first) return false;
  const size_t bytes = size_t{n} * 2;
  return reader->ReadAt(span.offset + uint64_t{first} * 2, dst, bytes) == bytes;
}

bool cInputRunsFile::ReadRuns(int channel, uint32_t first, uint32_t n, int32_t* dst) const {
  const cInputListSpan& span = runs[channel];
  if (first > span.count || n > span.count - first) return false;
  const size_t bytes = size_t{n} * 4;
  return reader->ReadAt(span.offset + uint64_t{first} * 4, dst, bytes) == bytes;
}

bool cInputRunsWindow::Hold(const cInputRunsFile& file, int channel, uint32_t index) {
  if (index >= first && index - first < states.size()) return true;
  const uint32_t count = std::min(file.states[channel].count, file.runs[channel].count);
  if (index >= count) return false;
  const uint32_t n = std::min(kRuns, count - index);
  states.resize(n);
  runs.resize(n);
  if (!file.ReadStates(channel, index, n, states.data()) || !file.ReadRuns(channel, index, n, runs.data())) {
    Clear();
    return false;
  }
  first = index;
  return true;
}
