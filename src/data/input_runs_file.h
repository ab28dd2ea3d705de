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
  // Elements of a list read and checked together: every read from the file covers whole blocks.
  static constexpr uint32_t kBlock = 16384;
  // A sum of each block of each list, taken as the load reads them once: a block read later that
  // no longer matches (the file written over in place since it loaded) reads as a block the file no
  // longer holds, so that a changed file ends the play as a cut one does, and never plays input the
  // replay did not hold.
  std::vector<uint64_t> stateSums[2];
  std::vector<uint64_t> runSums[2];

  // Notes an int32-counted list of elementBytes elements at the file's position and moves past it.
  static bool ReadSpan(cDataFile& file, size_t elementBytes, cInputListSpan& span);
  // The bytes of the four lists.
  size_t Bytes() const {
    return size_t{2} * (states[0].count + states[1].count) + size_t{4} * (runs[0].count + runs[1].count);
  }
  // Reads every state and run once (a checkpoint of the file between chunks) for frames, playable
  // and the block sums.
  bool Check(cDataFile& file);
  // Elements [first, first + n) of a list into dst, first a block's start and n whole blocks or up to
  // the list's end; false when the file no longer holds them as it did at the load.
  bool ReadStates(int channel, uint32_t first, uint32_t n, int16_t* dst) const;
  bool ReadRuns(int channel, uint32_t first, uint32_t n, int32_t* dst) const;

 private:
  // taking: the list's sums, taken as the blocks are read (the load); null to check the blocks.
  bool ReadList(const cInputListSpan& span, const std::vector<uint64_t>& sums, size_t elementBytes, uint32_t first,
                uint32_t n, void* dst, std::vector<uint64_t>* taking) const;
};

// The runs of one channel around the one playing, read a chunk at a time.
struct cInputRunsWindow {
  static constexpr uint32_t kRuns = cInputRunsFile::kBlock;
  uint32_t first = 0;
  std::vector<int16_t> states;
  std::vector<int32_t> runs;

  // Makes run `index` of the channel one the window holds (the block it lies in); false when the file
  // no longer holds it.
  bool Hold(const cInputRunsFile& file, int channel, uint32_t index);
  void Clear() { *this = cInputRunsWindow{}; }
};
