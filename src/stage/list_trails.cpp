/*
 * Holds one trail vector per object list and thread, and hands each out by reference so each walk
 * reuses its grown capacity.
 */
#include "stage/list_trails.h"

namespace {
thread_local std::vector<const char*> t_CharaTrail;
thread_local std::vector<const char*> t_ShotTrail;
thread_local std::vector<const char*> t_ItemTrail;
}  // namespace

std::vector<const char*>& CharaListTrail() { return t_CharaTrail; }

std::vector<const char*>& ShotListTrail() { return t_ShotTrail; }

std::vector<const char*>& ItemListTrail() { return t_ItemTrail; }
