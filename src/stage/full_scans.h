#pragma once
// For tests that hold the stage's searches to the plain way of doing them: while full scans are on,
// the hit pass offers every object of a group to every question and takes the groups anew after
// every hit, the block-character queries walk the whole character list on every call, and the
// activity pass takes the characters from the list anew in every sub-step. The results are the
// same either way; only the time differs. Per thread; off by default.
void SetFullScans(bool on);
bool FullScans();
