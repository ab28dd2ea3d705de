/*
 * Builds a character row by merging two rising index lists and mapping each merged index to its
 * position.
 */
#include "stage/kept_row.h"

#include <algorithm>

void TakeKeptRow(const std::vector<cCharaList::iterator>& positions, const std::vector<size_t>& first,
                 const std::vector<size_t>& second, std::vector<size_t>& merged,
                 std::vector<cCharaList::iterator>& row) {
  merged.resize(first.size() + second.size());
  // Both inputs must already be sorted: {0,3} and {1,2} merge to {0,1,2,3}.
  std::merge(first.begin(), first.end(), second.begin(), second.end(), merged.begin());
  row.clear();
  for (size_t at : merged) row.push_back(positions[at]);
}
