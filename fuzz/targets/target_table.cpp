/*
 * Maps each target's name to its function, so that a run can choose one target by name: a fixed
 * table built on first use, searched in order.
 */
#include <string>

#include "fuzz_targets.h"

const std::vector<cFuzzTarget>& FuzzTargets() {
  static const std::vector<cFuzzTarget> targets = {
      {"system_data", FuzzSystemDataFile},
      {"database", FuzzDatabaseFile},
      {"palette", FuzzPaletteFile},
      {"stage", FuzzStageFile},
      {"world_map", FuzzWorldMapFile},
      {"player_files", FuzzPlayerFile},
      {"replay", FuzzReplayFile},
      {"replay_play", FuzzReplayPlay},
      {"stage_play", FuzzStagePlay},
      {"stage_grammar", FuzzStageGrammar},
      {"system_ini", FuzzSystemIniFile},
      {"bitmap", FuzzBitmapFile},
      {"wave", FuzzWaveFile},
      {"ogg", FuzzOggFile},
      {"midi", FuzzMidiFile},
  };
  return targets;
}

const cFuzzTarget* FindFuzzTarget(const std::string& name) {
  for (const cFuzzTarget& target : FuzzTargets())
    if (name == target.name) return &target;
  // No entry has that exact name: the caller gets null.
  return nullptr;
}
