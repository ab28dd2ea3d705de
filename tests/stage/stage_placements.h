// The placements of a small stage file (a hero, blocks, a floor) and the file written to disk: what
// the stage tests and the stage benchmarks share, so nothing here needs a test framework.
#pragma once

#include <filesystem>
#include <fstream>
#include <vector>

#include "data/stage_bytes.h"

// A placed character: graphic 1 at a cell; control 0 makes it the hero.
inline std::vector<uint8_t> PlacedChara(int control, int16_t column, int16_t row, uint32_t version = 986) {
  cTypeBytes t;
  t.fields = {{13, 1}, {26, control}, {35, 1}, {39, 10}};  // graphic 1, control, scale 1, 10 HP
  t.cellX = column;
  t.cellY = row;
  t.cellValue = -1;  // carries no item, as the stage editor writes it
  return TypeBody('c', version, t);
}

inline std::vector<uint8_t> PlacedBlock(int16_t column, int16_t row, uint32_t version = 986) {
  cTypeBytes t;
  t.fields = {{5, 1}, {12, 1}};  // graphic 1, contact "当たる"
  t.cellX = column;
  t.cellY = row;
  return TypeBody('b', version, t);
}

// A stage of columns x rows cells with a hero at (1, 1) on a floor along the bottom row.
inline cStageBytes SmallStage(int columns = 8, int rows = 4, uint32_t version = 986) {
  cStageBytes s;
  s.header = {{1, columns}, {4, rows}, {22, 1}};
  s.charas.push_back(PlacedChara(0, 1, static_cast<int16_t>(rows - 2), version));
  for (int c = 0; c < columns; ++c)
    s.blocks.push_back(PlacedBlock(static_cast<int16_t>(c), static_cast<int16_t>(rows - 1), version));
  return s;
}

inline void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
