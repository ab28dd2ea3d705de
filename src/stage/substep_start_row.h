#pragma once
// The characters whose start of a logic sub-step may do something, taken by the activity pass that
// opens the sub-step, so that the sub-step's first walk goes from one to the next instead of reading
// every character of a large stage.
//
// A character's start counts its lifetime down, ticks its invincibility, clears its contacts, keeps
// its rectangle and refreshes its screen rectangle; the walk also takes the acting characters and
// gathers the block characters. For a character that does not act, is no block character, has no
// lifetime, no invincibility and no contacts, whose rectangle is the one kept and whose screen
// rectangle is fresh, all of that changes nothing. The activity pass reads each character as it
// stands once every write of the pass is done, and nothing runs between the pass and the walk but
// the starts of the other characters, which read and write only their own character.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "objects/object_lists.h"

class cChara;
class cStageState;
struct cScreenOrigin;

// The character's start of the sub-step changes nothing of it, and the walk would neither take it
// as acting nor as a block character.
bool SubStepStartIsIdle(const cChara& chara, bool screenRects, const cScreenOrigin& origin);

// Taken by the activity pass: positions[i] names the i-th character of g_CharaList; busyFirst and
// busySecond hold, each in rising order, the indices of the characters whose start may do something.
void TakeSubStepStartRow(const cStageState& stage, const std::vector<cCharaList::iterator>& positions,
                         const std::vector<size_t>& busyFirst, const std::vector<size_t>& busySecond);
// Forgets the row (a pass that could not tell).
void DropSubStepStartRow();

// For the sub-step's first walk, once: the positions of the characters whose start may do
// something, in list order, when the row was taken by this sub-step's activity pass and nothing
// has joined or left g_CharaList since; else null (the walk goes over every character).
const std::vector<cCharaList::iterator>* UseSubStepStartRow(const cStageState& stage);
