// The trace's state hash is the byte-wise 64-bit FNV-1a of the values added, whatever zero bytes
// they hold and wherever they lie.
#include "stage/state_hash.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// FNV-1a over bytes, one step a byte, as the hash is defined.
uint64_t ByteWiseFnv(const std::vector<unsigned char>& bytes) {
  uint64_t hash = 0xcbf29ce484222325ULL;
  for (unsigned char b : bytes) {
    hash ^= b;
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

template <class T>
std::vector<unsigned char> BytesOf(const T& value) {
  std::vector<unsigned char> bytes(sizeof(T));
  std::memcpy(bytes.data(), &value, sizeof(T));
  return bytes;
}

TEST(StateHashTest, KnownHashesOfText) {
  // The published FNV-1a 64 values of the empty text and of "a".
  EXPECT_EQ(cStateHash().Get(), 0xcbf29ce484222325ULL);
  cStateHash a;
  a.Add('a');
  EXPECT_EQ(a.Get(), 0xaf63dc4c8601ec8cULL);
}

TEST(StateHashTest, ValuesWithZeroBytesAnywhereHashAsTheirBytes) {
  struct cPair {
    int32_t a;
    int32_t b;
  };
  struct cOdd {
    unsigned char bytes[13];
  };
  cOdd middle{};
  middle.bytes[5] = 7;
  middle.bytes[12] = 1;
  cOdd full{};
  for (unsigned char& b : full.bytes) b = 0xa5;
  // Runs of whole zero pieces, short and long, between others and at the end.
  struct cWords {
    uint64_t words[12];
    int32_t tail;
  };
  const cWords runs{{5, 0, 9, 0, 0, 0, 0, 0, 0, 1u << 20, 0, 0}, 0};
  const cWords sparse{{0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0}, 7};
  std::vector<std::vector<unsigned char>> values = {BytesOf(368.5),
                                                    BytesOf(0.0),
                                                    BytesOf(-0.0),
                                                    BytesOf(1.0 / 3.0),
                                                    BytesOf(int32_t{0}),
                                                    BytesOf(int32_t{1}),
                                                    BytesOf(int32_t{-1}),
                                                    BytesOf(int32_t{2147483647}),
                                                    BytesOf(int32_t{0x01000000}),
                                                    BytesOf(cPair{0, 5}),
                                                    BytesOf(cPair{0x00010000, 0}),
                                                    BytesOf(uint8_t{0}),
                                                    BytesOf(int16_t{256}),
                                                    BytesOf(middle),
                                                    BytesOf(full),
                                                    BytesOf(cOdd{}),
                                                    BytesOf(runs),
                                                    BytesOf(sparse),
                                                    BytesOf(uint64_t{0x8000000000000001ULL})};
  // Each alone, and all one after another (a run of zeros crossing from one value into the next).
  std::vector<unsigned char> all;
  cStateHash together;
  for (const auto& bytes : values) {
    cStateHash alone;
    alone.AddBytes(bytes.data(), bytes.size());
    EXPECT_EQ(alone.Get(), ByteWiseFnv(bytes)) << "a value of " << bytes.size() << " bytes";
    together.AddBytes(bytes.data(), bytes.size());
    all.insert(all.end(), bytes.begin(), bytes.end());
  }
  EXPECT_EQ(together.Get(), ByteWiseFnv(all));
}

TEST(StateHashTest, ZeroBytesCountedAsAddedOnes) {
  for (uint64_t count : {0, 1, 7, 8, 9, 1000}) {
    cStateHash counted;
    counted.Add(3.5);
    counted.AddZeroBytes(count);
    std::vector<unsigned char> bytes = BytesOf(3.5);
    bytes.resize(bytes.size() + count);
    EXPECT_EQ(counted.Get(), ByteWiseFnv(bytes)) << count << " zero bytes";
  }
}

TEST(StateHashTest, BytesTakeAHashAlongItsFactorByItsLowByte) {
  // The same bytes from two hashes of the same low byte: the results differ by the difference of the
  // hashes times the factor of as many bytes.
  const std::vector<unsigned char> bytes = {0x12, 0x00, 0xff, 0x80, 0x01, 0x00, 0x00, 0x7f, 0x33};
  const uint64_t one = 0x1111111111111142ULL;
  const uint64_t other = 0xabcdef0123456742ULL;
  cStateHash fromOne;
  fromOne.Resume(one);
  fromOne.AddBytes(bytes.data(), bytes.size());
  cStateHash fromOther;
  fromOther.Resume(other);
  fromOther.AddBytes(bytes.data(), bytes.size());
  const uint64_t factor = cStateHash::Factor(bytes.size());
  EXPECT_EQ(fromOne.Get() - one * factor, fromOther.Get() - other * factor);
  // The factor of n bytes is the prime's n-th power.
  EXPECT_EQ(cStateHash::Factor(3), 0x100000001b3ULL * 0x100000001b3ULL * 0x100000001b3ULL);
}

}  // namespace
