#pragma once
// The trace's state hash of a shot: its place, speeds, velocity and counts.
#include <cstddef>

#include "stage/state_hash.h"

class cShot;

// Adds the shot's part to the hash; the bytes added. Its values are hashed one after the other as one
// run of bytes (the hash is that of the values added one by one, and the zero speeds of a shot at
// rest are one multiply).
size_t AddShotToHash(cStateHash& hash, const cShot& shot);
