#pragma once
// The 64-bit FNV-1a hash of the play state that each trace line ends with, over the values' bytes in
// memory order. A zero byte only multiplies the hash by the prime, so a run of them is one multiply
// by the prime's power: the zero bytes at either end of each 8-byte piece of a value (the low bytes
// of most doubles, the high bytes of small counts, whole zero speeds and flags) cost one multiply
// instead of one step a byte, and the hash stays that of the byte-wise walk.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <type_traits>

constexpr uint64_t kFnvPrime = 0x100000001b3ULL;
// The prime's n-th power: the hash's factor for a run of n zero bytes.
constexpr uint64_t FnvPrimePower(int n) { return n == 0 ? 1 : kFnvPrime * FnvPrimePower(n - 1); }

class cStateHash {
 public:
  template <class T>
  void Add(const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    AddBytes(&value, sizeof(T));
  }
  // Whole zero pieces in a row (the zero speeds and counts of a record) are one multiply.
  void AddBytes(const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    size_t at = 0;
    size_t zeroPieces = 0;
    for (; at + 8 <= size; at += 8) {
      uint64_t word = 0;
      std::memcpy(&word, bytes + at, 8);
      if (word == 0) {
        ++zeroPieces;
        continue;
      }
      AddZeroPieces(zeroPieces);
      zeroPieces = 0;
      AddPiece(bytes + at, 8);
    }
    AddZeroPieces(zeroPieces);
    if (at < size) AddPiece(bytes + at, size - at);
  }
  // `count` zero bytes.
  void AddZeroBytes(uint64_t count) { m_nHash *= Factor(count); }
  uint64_t Get() const { return m_nHash; }

  // A step only changes the low 8 bits of the hash before it multiplies, so `bytes` bytes take a hash
  // h to h * Factor(bytes) + c, where c follows from the bytes and h's low 8 bits alone: what a run
  // of bytes does from one hash is known from every hash of the same low bits. The hash of such a
  // run, worked out elsewhere from `state`, goes on from here.
  static uint64_t Factor(uint64_t bytes) {
    uint64_t product = 1;
    for (uint64_t factor = kPrime; bytes > 0; bytes >>= 1) {
      if (bytes & 1) product *= factor;
      factor *= factor;
    }
    return product;
  }
  void Resume(uint64_t state) { m_nHash = state; }

 private:
  static constexpr uint64_t kPrime = kFnvPrime;
  static constexpr uint64_t kPrimePowers[9] = {FnvPrimePower(0), FnvPrimePower(1), FnvPrimePower(2),
                                               FnvPrimePower(3), FnvPrimePower(4), FnvPrimePower(5),
                                               FnvPrimePower(6), FnvPrimePower(7), FnvPrimePower(8)};

  static constexpr uint64_t kPiecePowers[5] = {FnvPrimePower(0), FnvPrimePower(8), FnvPrimePower(16), FnvPrimePower(24),
                                               FnvPrimePower(32)};
  void AddZeroPieces(size_t pieces) {
    if (pieces < std::size(kPiecePowers))
      m_nHash *= kPiecePowers[pieces];
    else
      AddZeroBytes(pieces * 8);
  }

  // `size` bytes (1 to 8) in memory order: the zero bytes before the first other one and after the
  // last other one as runs, the bytes between one by one.
  void AddPiece(const unsigned char* bytes, size_t size) {
    uint64_t word = 0;
    std::memcpy(&word, bytes, size);  // the first byte in the low bits on a little-endian machine
    if constexpr (std::endian::native != std::endian::little) {
      for (size_t i = 0; i < size; ++i) Step(bytes[i]);
      return;
    }
    if (word == 0) {
      m_nHash *= kPrimePowers[size];
      return;
    }
    const int first = std::countr_zero(word) / 8;
    const int last = 7 - std::countl_zero(word) / 8;
    m_nHash *= kPrimePowers[first];
    for (int i = first; i <= last; ++i) Step(bytes[i]);
    m_nHash *= kPrimePowers[static_cast<int>(size) - 1 - last];
  }
  void Step(unsigned char byte) {
    m_nHash ^= byte;
    m_nHash *= kPrime;
  }

  uint64_t m_nHash = 0xcbf29ce484222325ULL;
};
