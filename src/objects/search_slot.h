#pragma once
// Where a character is filed in its stage's index of characters by screen centre: the index and the
// entry. Copying an object files nothing: a copy is not in the index, and an object assigned over
// keeps its own place.
#include <cstdint>

class cCharaSearchIndex;

struct cSearchSlot {
  cSearchSlot() = default;
  cSearchSlot(const cSearchSlot&) {}
  cSearchSlot& operator=(const cSearchSlot&) { return *this; }

  cCharaSearchIndex* lpIndex = nullptr;
  int32_t nEntry = -1;
  // The entry waits among the index's moved ones, to be filed anew before the next search: further
  // moves until then need not tell the index (they are read when it files the entry).
  bool bNoted = false;
};
