#pragma once
// The check of the counts kept as the stage changes (the map's active blocks, the living
// characters, the items the passes walk) against walks over the map and the characters: a run with
// QC4_CHECK_KEPT_COUNTS set makes it after every play frame and says on standard error where they differ. The tests
// that play whole stages set it; a game never does (the walks are what keeping the counts saves).
#include <cstdint>

// Whether the run was asked to make the check (QC4_CHECK_KEPT_COUNTS): passes that leave objects out
// check there too that those they left out are ones the walk would not have changed.
bool KeptCountsChecked();
// After the logic of play frame `playFrame`.
void CheckKeptCounts(int32_t playFrame);
