#pragma once
// The characters that drawing may draw, taken by the activity pass, so that the drawing walk goes
// from one to the next instead of reading every character of a large stage.
//
// Drawing draws a character that is defeated or on screen, and steps one that acts out of sight; it
// does nothing with any other. Whether a character is on screen or acts is written by the activity
// pass alone (a new character starts with neither); it becomes defeated by its defeat, which is
// counted (m_nDrawableChanges) unless the character was on screen or acting (drawable already), and
// a copy over a character carries the source's flags, which is counted. While that
// count stays as the pass left it and the character list only grew at its end (summons,
// objects/chara_list_growth.h), the characters it found drawable are every one drawing would draw: one
// added since is neither defeated, on screen nor acting.
#include <cstddef>
#include <vector>

#include "objects/object_lists.h"

class cChara;
class cStageState;

// What drawing does something with.
bool CharaMayDraw(const cChara& chara);

// Taken by the activity pass, as the start row (substep_start_row.h) is.
void TakeDrawableRow(const cStageState& stage, const std::vector<cCharaList::iterator>& positions,
                     const std::vector<size_t>& drawableFirst, const std::vector<size_t>& drawableSecond);

// For a drawing walk: the drawable characters in list order while the row holds; else null (the
// walk goes over every character). A walk that removes the character it draws goes on with the row.
const std::vector<cCharaList::iterator>* DrawableRow(const cStageState& stage);
