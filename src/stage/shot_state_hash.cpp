/*
 * Copies a shot's six doubles and three counts, in a fixed order, into one byte buffer and adds it
 * to the state hash with a single call.
 */
#include "stage/shot_state_hash.h"

#include <cstdint>
#include <cstring>

#include "objects/shot.h"

size_t AddShotToHash(cStateHash& hash, const cShot& shot) {
  // Sized for exactly the nine values put below: six doubles, then three int32 counts.
  unsigned char bytes[6 * sizeof(double) + 3 * sizeof(int32_t)];
  unsigned char* at = bytes;
  auto put = [&at](const auto& value) {
    std::memcpy(at, &value, sizeof(value));
    at += sizeof(value);
  };
  put(shot.m_dX);
  put(shot.m_dY);
  put(shot.m_dSpeedX);
  put(shot.m_dSpeedY);
  put(shot.m_dVelX);
  put(shot.m_dVelY);
  put(shot.m_nTimeCount);
  put(shot.m_nDistanceCount);
  put(shot.m_nSwordFrame);
  // Returns the buffer's size, 60 bytes where a double is 8 bytes.
  hash.AddBytes(bytes, sizeof(bytes));
  return sizeof(bytes);
}
