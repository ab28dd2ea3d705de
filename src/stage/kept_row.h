#pragma once
// What the activity pass's kept rows of characters share (the sub-step start's and drawing's): the
// row taken from the pass's two loops, and the check that a walk leaving out the rest of the list
// leaves out only characters it would do nothing with.
#include <cstddef>
#include <cstdio>
#include <vector>

#include "objects/object_lists.h"
#include "stage/kept_counts_check.h"

// The positions of the characters the two loops found, in list order: first and second hold, each in
// rising order, indices into positions; merged is scratch keeping its capacity.
void TakeKeptRow(const std::vector<cCharaList::iterator>& positions, const std::vector<size_t>& first,
                 const std::vector<size_t>& second, std::vector<size_t>& merged,
                 std::vector<cCharaList::iterator>& row);

// Under the check of the kept counts: every character of g_CharaList the row leaves out is one for
// which leftOutRightly holds, and the row is in list order; says on standard error where not, as
// "<what> skipped character N, <why>" and "<rowName> is out of list order".
template <class LeftOutRightly>
void CheckKeptRowLeavesOut(const std::vector<cCharaList::iterator>& row, LeftOutRightly&& leftOutRightly,
                           const char* what, const char* why, const char* rowName) {
  if (!KeptCountsChecked()) return;
  size_t next = 0;
  size_t at = 0;
  for (auto it = g_CharaList.begin(); it != g_CharaList.end(); ++it, ++at) {
    if (next < row.size() && row[next] == it) {
      ++next;
      continue;
    }
    if (!leftOutRightly(*it))
      std::fprintf(stderr, "qc4: kept counts differ from a walk: %s skipped character %zu, %s\n", what, at, why);
  }
  if (next != row.size())
    std::fprintf(stderr, "qc4: kept counts differ from a walk: %s is out of list order\n", rowName);
}
