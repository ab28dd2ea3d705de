#pragma once
// The living characters as the commands that count them before and after they act see them (the
// summons and "消滅" with their count parameter): not vanished, with life left, and inside the
// active area. A character summoned in the current sub-step has not been through the activity pass
// yet: it counts when it would be active there, that is when its appearance conditions hold.
//
// The counts come from the stage's tally (objects/living_tally.h): the characters the activity pass
// decided are kept counted; only those summoned in the sub-step are looked at, in the order a walk
// over the characters would meet them, as their conditions may draw random numbers.
#include <cstddef>

class cCharaBase;
class cStageState;

bool CountsAsLiving(cCharaBase& chara);

// The living characters besides the heroes, in the order of the character list.
int CountLivingCharas(cStageState& stage);
// The living characters of the stage's groups (the hero among them), in the groups' order.
int CountLivingInGroups(cStageState& stage);
// How many characters each of those counts looks at.
size_t CharasACountLooksAt(const cStageState& stage);

// Whether the tally counts the characters a walk over them finds living (a check for tests and
// checked runs; it evaluates no conditions, and leaves out those summoned in the sub-step).
bool LivingTallyMatchesCharas(const cStageState& stage);
