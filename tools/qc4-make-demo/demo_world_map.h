#pragma once
// The demo's world map: an island in the sea with a road along the three stages, and off it the bonus
// place, closed by a gate until the first stage is cleared.
class cWorldMap;

// The island of 20 x 15 cells lies in a sea wide enough that the view, which keeps the hero 9 cells
// from its left edge and 7 from its top, never reaches past the map from any cell the hero can
// stand on: the island's top left cell is (kDemoIslandX, kDemoIslandY) of the map.
constexpr int kDemoIslandX = 8;
constexpr int kDemoIslandY = 6;
constexpr int kDemoIslandWidth = 20;
constexpr int kDemoIslandHeight = 15;
constexpr int kDemoMapWidth = kDemoIslandX + kDemoIslandWidth + 9;
constexpr int kDemoMapHeight = kDemoIslandY + kDemoIslandHeight + 6;
// Map cells of the places.
constexpr int kDemoMapRoadY = kDemoIslandY + 7;
constexpr int kDemoBonusX = kDemoIslandX + 8;
constexpr int kDemoBonusY = kDemoIslandY + 10;
// Icon rows of "bmp\WorldEvent.bmp": the stages' numbered rows first, then these two.
constexpr int kDemoIconGate = 3;
constexpr int kDemoIconBonus = 4;

// The grid, its chips, the start cell and the places with their entries.
void FillDemoWorldMap(cWorldMap& map);
