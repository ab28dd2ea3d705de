#pragma once
// The stage's lists of characters, items and shots, whose nodes come from the node pool: each
// sub-step walks them whole, and a crowd summoned every frame takes its nodes without the general
// heap's search.
#include <list>

#include "core/node_pool.h"

class cChara;
class cItem;
class cShot;

// The stage's characters, kept by value, in list order.
using cCharaList = std::list<cChara, cPoolAllocator<cChara>>;
// The stage's items, kept by value, in list order.
using cItemList = std::list<cItem, cPoolAllocator<cItem>>;
// The stage's shots, kept by value, in list order; and a group's shots, in the same order.
using cShotList = std::list<cShot, cPoolAllocator<cShot>>;
using cShotGroup = std::list<cShot*, cPoolAllocator<cShot*>>;
