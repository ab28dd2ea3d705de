#pragma once
// Whether g_CharaList only grew at its end since a moment. A summon adds each character at the end of
// the list (and one it does not keep leaves from there again at once); removals and set-up change
// the list elsewhere. A row of the list's characters taken at a moment of which the list only grew
// still names its first characters, in order: it is brought up to date by adding those after its
// last, where a stage that summons thousands of characters a frame would otherwise walk the whole
// list again by its links.
#include <cstddef>
#include <cstdint>

struct cCharaListMark {
  uint64_t nMark = 0;  // which moment; 0 names none
  size_t nSize = 0;    // the list's size then
};

// The moment now: the latest mark again when nothing has joined or left the list since it, else a
// new one (after which earlier marks no longer tell).
cCharaListMark MarkCharaList();
// The first mark.nSize characters of the list are still the ones it held at the mark, in order.
bool CharaListOnlyGrewSince(const cCharaListMark& mark);

// The change notices (block_charas.h) tell what they know: a character joined or left somewhere in
// the list, or the one joining or leaving is (or was) the list's last.
void NoteCharaListReshaped();
void NoteCharaListEndChanged();
