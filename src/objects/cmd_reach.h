#pragma once
// Which characters a command may change while it runs. Most commands change only their actor, the
// characters in its target slots and the hero (besides variables, stage values, shots, effects and
// sounds, and objects added at the ends of the lists). A few may change any character: those that
// vanish characters by type or kin, operate others' flows, warp, give items, or change another's
// status or pictures. The hit pass looks again only at the characters a near command may have
// changed, instead of at every character.
#include <vector>

#include "data/flow_cmd.h"

class cCharaBase;

// The command may change only its actor, the characters in its target slots and the hero.
bool ReachesOnlyNear(const cFlowCmd& cmd);

// Adds to log the characters a near command run by actor may have changed (its actor, its targets and
// the hero), each once after the last.
void NoteNearCharas(cCharaBase& actor, std::vector<cCharaBase*>& log);
