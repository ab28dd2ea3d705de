#pragma once
// The trails (cWalkAhead) of the walks over the stage's character, item and shot lists: each of these
// walks leaves the objects' addresses for the next walk over the same list to fetch ahead. Per
// thread, keeping their capacity, so that a walk allocates nothing once they have grown to the
// stage.
#include <vector>

std::vector<const char*>& CharaListTrail();
std::vector<const char*>& ShotListTrail();
std::vector<const char*>& ItemListTrail();
