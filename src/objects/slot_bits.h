#pragma once
// One bit for each slot of a list kept in order (the kept items' and shots' sets: listed, on screen,
// stepped...), in words of 64 that grow as slots are put.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

inline bool TestSlotBit(const std::vector<uint64_t>& bits, size_t slot) { return (bits[slot >> 6] >> (slot & 63)) & 1; }

inline void PutSlotBit(std::vector<uint64_t>& bits, size_t slot, bool on) {
  if (bits.size() <= (slot >> 6)) bits.resize((slot >> 6) + 1, 0);
  const uint64_t bit = uint64_t{1} << (slot & 63);
  if (on)
    bits[slot >> 6] |= bit;
  else
    bits[slot >> 6] &= ~bit;
}

// Keeps the bits of the first `slots` slots, clearing the others.
inline void TruncateSlotBits(std::vector<uint64_t>& bits, size_t slots) {
  const size_t words = (slots + 63) >> 6;
  if (bits.size() < words) return;
  bits.resize(words);
  if ((slots & 63) != 0) bits.back() &= (uint64_t{1} << (slots & 63)) - 1;
}
