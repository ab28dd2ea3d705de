#pragma once
// Where the stage's listed items lie, for the hero's item pass: which items may meet a box (those
// filed under the 64-dot cells the box covers) and which items taken on each touch carry a number
// (the hero's touch list names items by number). Items are filed by their slot (objects/kept_items.h);
// an item that left stays filed until the slots are renumbered, when everything is filed anew, so a
// caller skips the slots no longer listed.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/numbers.h"

class cItem;

class cItemPlaces {
 public:
  void Add(uint32_t slot, const cItem& item);
  void clear();

  // Appends the slots of the items that may meet `box` (every item whose rectangle does, and some
  // near it); false, with nothing appended, when the box covers too many cells for a look at each.
  bool AppendNear(const cDblRect& box, std::vector<uint32_t>& slots) const;
  // Appends the slots of the items of take mode 1 numbered `number`.
  void AppendNumbered(int32_t number, std::vector<uint32_t>& slots) const;
  // Whether the item is of take mode 1 (taken on every new touch), filed by its number.
  static bool TakenOnEachTouch(const cItem& item);

 private:
  // The cells of a rectangle, when it is finite and covers at most `most` of them.
  struct cCells {
    int64_t left = 0, top = 0, right = 0, bottom = 0;
  };
  static bool CellsOf(const cDblRect& rect, int64_t most, cCells& cells);
  static uint64_t Key(int64_t column, int64_t row);

  std::unordered_map<uint64_t, std::vector<uint32_t>> m_Cells;
  std::vector<uint32_t> m_Wide;  // items over more cells than filing each is worth: met by every box
  std::unordered_multimap<int32_t, uint32_t> m_TakenOnEachTouch;
};
