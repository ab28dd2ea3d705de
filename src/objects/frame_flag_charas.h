#pragma once
// The characters whose flags of the frame may be set: a flow state tried or started in this frame,
// a flow id started in it (the started bytes), a block-summon flag. The frame's start clears those
// flags; on every other character they are clear already, so that start goes over these alone.
//
// Every writer of those flags notes the character: a trigger of its flows (TriggerFlowsWith), a
// flow started by an operation on another character's flows, the occupancy test of a block summon,
// and a copy of a character that holds some. A character leaving notes that it goes.
#include <cstdint>
#include <vector>

class cCharaBase;

class cFrameFlagCharas {
 public:
  // The character's flags may be set now; noting it again changes nothing.
  void Note(cCharaBase& chara);
  // The character goes (its destructor): its place is emptied.
  void Forget(cCharaBase& chara);
  bool Holds(const cCharaBase& chara) const;

  // The frame's start: calls clear(chara) for every character noted, in the order noted; those
  // that still hold a flag afterwards (a defeated character keeps its flows' flags) stay noted.
  template <class Clear>
  void ClearEach(Clear clear) {
    size_t kept = 0;
    for (size_t i = 0; i < m_apCharas.size(); ++i) {
      cCharaBase* chara = m_apCharas[i];
      if (!chara) continue;
      clear(*chara);
      if (StillFlagged(*chara)) {
        Place(*chara, kept);
        m_apCharas[kept++] = chara;
      } else {
        Unplace(*chara);
      }
    }
    m_apCharas.resize(kept);
  }

  // A character holds a flag of the frame.
  static bool StillFlagged(const cCharaBase& chara);
  size_t Size() const { return m_apCharas.size(); }

 private:
  static void Place(cCharaBase& chara, size_t slot);
  static void Unplace(cCharaBase& chara);

  std::vector<cCharaBase*> m_apCharas;  // in the order noted; null where a noted character went
};
