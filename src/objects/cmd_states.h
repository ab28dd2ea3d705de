#pragma once
// The command states of one flow, made as the flow reaches its commands: the states of commands
// [0, Made()) exist; the others are pristine until made (done 0, remaining 0, and the values the
// flow's install gives them), and nothing reads them. A flow whose repeats write out thousands of
// commands holds only the states of the commands it has reached.
//
// The states are held in blocks that double in size (the last one cut at the flow's count), so that
// making more never moves a state: a command's body holds its state while a nested run of the same
// flow (a flow starting itself before the stage starts) reaches further. A block is made whole,
// so the storage held is at most twice the states made.
#include <cstdint>
#include <memory>
#include <vector>

#include "objects/cmd_state.h"

class cCmdStates {
 public:
  cCmdStates() = default;
  cCmdStates(const cCmdStates& other) { *this = other; }
  cCmdStates& operator=(const cCmdStates& other);
  cCmdStates(cCmdStates&&) noexcept = default;
  cCmdStates& operator=(cCmdStates&&) noexcept = default;

  // The states of a flow of `count` commands, none made.
  void Reset(int32_t count);
  // The flow's commands, made or not.
  int32_t Count() const { return m_nCount; }
  int32_t Made() const { return m_nMade; }
  // A made state: an index past the made ones is a program fault (the range error's fatal stop).
  cCmdState& operator[](int32_t i);
  const cCmdState& operator[](int32_t i) const { return const_cast<cCmdStates&>(*this)[i]; }
  // The storage that making the states up to state i (i < Count()) takes anew: the blocks it begins.
  int64_t BytesToReach(int32_t i) const;
  // Makes the next state (Made() < Count()) as a default state, for the caller to fill.
  cCmdState& MakeNext();
  // The storage held, in bytes.
  int64_t HeldBytes() const;
  // The index of a made state of these, or -1.
  int32_t IndexOf(const cCmdState& state) const;

  // Calls f on every made state, in order.
  template <class F>
  void ForEachMade(F&& f) {
    for (int32_t b = 0, start = 0; start < m_nMade; start += BlockSize(b), ++b) {
      cCmdState* block = m_aBlocks[static_cast<size_t>(b)].get();
      const int32_t end = m_nMade - start < BlockSize(b) ? m_nMade - start : BlockSize(b);
      for (int32_t k = 0; k < end; ++k) f(block[k]);
    }
  }
  template <class F>
  void ForEachMade(F&& f) const {
    const_cast<cCmdStates&>(*this).ForEachMade([&f](const cCmdState& state) { f(state); });
  }

 private:
  // Block b holds the states from kFirstBlock x (2^b - 1) on, kFirstBlock x 2^b of them.
  static constexpr int32_t kFirstBlock = 4;
  static int32_t BlockOf(int32_t i);
  static int32_t BlockStart(int32_t b) { return kFirstBlock * ((int32_t{1} << b) - 1); }
  // The states block b holds: cut at the flow's count.
  int32_t BlockSize(int32_t b) const;

  std::vector<std::unique_ptr<cCmdState[]>> m_aBlocks;
  int32_t m_nCount = 0;
  int32_t m_nMade = 0;
};
