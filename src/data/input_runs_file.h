#pragma once
// A replay's direction and button runs where they lie in its file, read as the replay plays: a
// replay of hours of play (millions of runs) loads without making its input in memory, which on a
// virtual machine costs seconds a few hundred MB. The file stays open while a log plays from it;
// the load has read every run once to check the log is playable.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/record.h"

class FileReader;

// Where one counted list of the file lies: count elements from offset (count 0: the file's count was
// 0 or less, and the list is empty).
struct cInputListSpan {
  uint64_t offset = 0;
  uint32_t count = 0;
};

struct cInputRunsFile {
  // The lists of channel 0 (directions) and channel 1 (buttons).
  cInputListSpan states[2];
  cInputListSpan runs[2];
  // What the runs add up to, and whether they describe a play (cInputLog::IsPlayable).
  int64_t frames[2] = {0, 0};
  bool playable = false;
  std::shared_ptr<FileReader> reader;

  // Notes an int32-counted list of elementBytes elements at the file's position and moves past it.
  static bool ReadSpan(cDataFile& file, size_t elementBytes, cInputListSpan& span);
  // The bytes of the four lists.
  size_t Bytes() const {
    return size_t{2} * (states[0].count + states[1].count) + size_t{4} * (runs[0].count + runs[1].count);
  }
  // Reads every run once (a checkpoint of the file between chunks) for frames and playable.
  bool Check(cDataFile& file);
  // Elements [first, first + n) of a list into dst; false when the file no longer holds them.
  bool ReadStates(int channel, uint32_t first, uint32_t n, int16_t* dst) const;
  bool ReadRuns(int channel, uint32_t first, uint32_t n, int32_t* dst) const;
};

// The runs of one channel around the one playing, read a chunk at a time.
struct cInputRunsWindow {
  static constexpr uint32_t kRuns = 16384;
  uint32_t first = 0;
  std::vector<int16_t> states;
  std::vector<int32_t> runs;

  // Makes run `index` of the channel one the window holds; false when the file no longer holds it.
  bool Hold(const cInputRunsFile& file, int channel, uint32_t index);
  void Clear() { *this = cInputRunsWindow{}; }
};
