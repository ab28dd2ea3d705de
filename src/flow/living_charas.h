#pragma once
// The living characters as the commands that count them before and after they act see them (the
// summons and "消滅" with their count parameter): not vanished, with life left, and inside the
// active area. A character summoned in the current sub-step has not been through the activity pass
// yet: it counts when it would be active there, that is when its appearance conditions hold.
class cCharaBase;

bool CountsAsLiving(cCharaBase& chara);
