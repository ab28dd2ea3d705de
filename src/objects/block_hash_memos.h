#pragma once
// What each block of a kept list's slots does to the trace's state hash, remembered for each low byte
// of the hash met before the block. The hash (FNV-1a) changes only its low 8 bits before each
// multiply, so a run of bytes takes a hash h to h * Factor(bytes) + c, where c follows from the bytes
// and h's low byte alone: a block that has not changed since, met with a known low byte, is one
// multiply. Whatever changes what the hash reads of a slot, or lists or drops one, forgets its block.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

class cBlockHashMemos {
 public:
  static constexpr size_t kSlotsPerBlock = 4096;

  static size_t BlocksFor(size_t slots) { return (slots + kSlotsPerBlock - 1) / kSlotsPerBlock; }
  // The slot's block changed: what it did to the hash is forgotten.
  void Forget(size_t slot) {
    if (slot / kSlotsPerBlock < m_aMemos.size()) m_aMemos[slot / kSlotsPerBlock].Forget();
  }
  // Every slot may have moved to another block.
  void ForgetAll() { m_aMemos.clear(); }
  // Every slot from `slot` on may have moved to another block.
  void ForgetFrom(size_t slot) { m_aMemos.resize(std::min(m_aMemos.size(), slot / kSlotsPerBlock)); }

  // Adds blocks 0 to blocks - 1 to the hash, in order: addBlock(block, hash) adds what the block holds
  // and returns how many bytes that was, for a block not remembered from this low byte.
  template <class Hash, class AddBlock>
  void Add(Hash& hash, size_t blocks, AddBlock&& addBlock) const;
  // Whether what the blocks were remembered to do is what addBlock does now, from each low byte
  // known; a line for each difference goes to standard error, naming `what`.
  template <class Hash, class AddBlock>
  bool Match(size_t blocks, AddBlock&& addBlock, const char* what) const;

 private:
  static constexpr uint64_t kLowBits = 0xff;
  // From a hash h of a known low byte, the block makes h * nFactor + anAdded[h & 0xff].
  struct cMemo {
    uint64_t anKnown[4] = {};
    uint64_t nFactor = 0;
    std::vector<uint64_t> anAdded;  // made at the first use
    bool Knows(uint64_t low) const { return (anKnown[low >> 6] >> (low & 63)) & 1; }
    void Forget() { anKnown[0] = anKnown[1] = anKnown[2] = anKnown[3] = 0; }
  };
  mutable std::vector<cMemo> m_aMemos;  // one for each block, made as they are hashed
};

template <class Hash, class AddBlock>
void cBlockHashMemos::Add(Hash& hash, size_t blocks, AddBlock&& addBlock) const {
  if (m_aMemos.size() < blocks) m_aMemos.resize(blocks);
  for (size_t block = 0; block < blocks; ++block) {
    cMemo& memo = m_aMemos[block];
    const uint64_t before = hash.Get();
    const uint64_t low = before & kLowBits;
    if (memo.Knows(low)) {
      hash.Resume(before * memo.nFactor + memo.anAdded[low]);
      continue;
    }
    const uint64_t bytes = addBlock(block, hash);
    if (memo.anAdded.empty()) memo.anAdded.resize(kLowBits + 1);
    memo.nFactor = Hash::Factor(bytes);
    memo.anAdded[low] = hash.Get() - before * memo.nFactor;
    memo.anKnown[low >> 6] |= uint64_t{1} << (low & 63);
  }
}

template <class Hash, class AddBlock>
bool cBlockHashMemos::Match(size_t blocks, AddBlock&& addBlock, const char* what) const {
  bool same = true;
  for (size_t block = 0; block < m_aMemos.size() && block < blocks; ++block) {
    const cMemo& memo = m_aMemos[block];
    // Each low byte known, from a hash of those low bits and others above them.
    for (uint64_t low = 0; low <= kLowBits; ++low) {
      if (!memo.Knows(low)) continue;
      const uint64_t before = (uint64_t{0x9e3779b97f4a7c15} << 8) | low;
      Hash hash;
      hash.Resume(before);
      addBlock(block, hash);
      if (hash.Get() != before * memo.nFactor + memo.anAdded[low]) {
        same = false;
        std::fprintf(stderr, "qc4: %s: a block's hash is remembered wrong (block %zu)\n", what, block);
        break;
      }
    }
  }
  return same;
}
