#pragma once
// How many characters, items and shots a stage holds at once. A game's flows can summon or fire
// thousands of objects a frame and keep them for good; past these bounds, far above what any game
// shows at once, a new object is not made (the summon or shot does nothing), so that memory and the
// time of a frame stay bounded. Blocks need no bound of their own: they live in the block table,
// one per map cell. The first refusal of each kind in a stage is reported.
#include <cstddef>

constexpr size_t kMaxStageCharas = 5000;  // besides the hero
constexpr size_t kMaxStageItems = 10000;
constexpr size_t kMaxStageShots = 10000;  // sword swings included

// Whether one more object of the kind fits in the stage; false is reported once a stage (the stage's
// set-up clears cStageState::m_abObjectBoundSaid).
bool RoomForChara();
bool RoomForItem();
bool RoomForShot();
