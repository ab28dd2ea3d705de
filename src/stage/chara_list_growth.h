#pragma once
// How g_CharaList changed since a moment. A summon adds each character at the end of the list (and
// one it does not keep leaves from there again at once); a character that goes leaves its place
// without moving the others; only set-up puts characters elsewhere. A row of the list's characters
// taken at a moment since which the list only lost characters and gained some at its end still
// names the rest in order: it is brought up to date by leaving out those that went and adding those
// after its last, where a stage that summons thousands of characters a frame would otherwise walk
// the whole list again by its links.
#include <cstddef>
#include <cstdint>
#include <vector>

class cChara;

struct cCharaListMark {
  uint64_t nMark = 0;  // which moment; 0 names none
  size_t nSize = 0;    // the list's size then
};

// The moment now: the latest mark again when nothing has joined or left the list since it, else a
// new one (after which earlier marks no longer tell).
cCharaListMark MarkCharaList();
// Since the mark the list only lost characters (CharasLeftSince) and gained some at its end.
bool CharaListKeptOrderSince(const cCharaListMark& mark);
// The addresses of the characters that left the list since the latest mark, wherever they stood
// (one added since may be among them), in the order they left.
const std::vector<const cChara*>& CharasLeftSince();
// The first mark.nSize characters of the list are still the ones it held at the mark, in order.
bool CharaListOnlyGrewSince(const cCharaListMark& mark);

// The change notices (block_charas.h) tell what they know: characters joined or left somewhere in
// the list; the one joining or leaving is (or was) the list's last; this one leaves its place.
void NoteCharaListReshaped();
void NoteCharaListEndChanged();
void NoteCharaLeavingItsPlace(const cChara& chara);
