/*
 * Holds the full-scans switch in a per-thread flag that SetFullScans writes and FullScans reads.
 */
#include "stage/full_scans.h"

namespace {
// Each thread has its own copy, so a thread that never sets it reads false.
thread_local bool t_bFullScans = false;
}  // namespace

void SetFullScans(bool on) { t_bFullScans = on; }
bool FullScans() { return t_bFullScans; }
