#pragma once
// The stage's lists of characters and shots, whose nodes come from the node pool: each sub-step
// walks them whole.
#include <list>

#include "core/node_pool.h"

class cChara;
class cShot;

// The stage's characters, kept by value, in list order.
using cCharaList = std::list<cChara, cPoolAllocator<cChara>>;
// The stage's shots, kept by value, in list order; and a group's shots, in the same order.
using cShotList = std::list<cShot, cPoolAllocator<cShot>>;
using cShotGroup = std::list<cShot*, cPoolAllocator<cShot*>>;
