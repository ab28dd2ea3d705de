// A small xorshift sequence for test pictures and random cases: the same seed gives the same values
// on every machine and with every standard library.
#pragma once

#include <cstdint>

struct XorshiftSequence {
  uint32_t s;
  uint32_t Next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
  }
};
