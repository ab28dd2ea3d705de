#pragma once
// The stage's characters that count as living for the commands that count them before and after
// they act (the character summons and "消滅" with their count parameter), kept as characters change
// so that a count does not look at every character. A character of the stage's groups counts when it
// is not vanished, has life left and is active. One summoned in the current sub-step has not been
// through the activity pass yet: it counts when its appearance conditions hold, which are evaluated
// at each count (they may draw random numbers); those are kept aside in the order they came, and
// counted as any other once the activity pass has decided them.
//
// Whatever writes a joined character's life, activity, vanished or summoned flag calls
// RecountLiving on it afterwards.
#include <cstddef>
#include <cstdint>
#include <vector>

class cCharaBase;

class cLivingTally {
 public:
  cLivingTally();

  // A character joined the stage's group `group`, or left it.
  void Join(cCharaBase& chara, size_t group);
  void Leave(cCharaBase& chara);
  // No character joined (those that had keep their marks, which name this tally no longer).
  void clear();
  // The character's count again, from its fields now.
  void Recount(cCharaBase& chara);
  // The activity pass decided every character summoned in the sub-step (their summoned flags are
  // clear and recounted): they are counted as any other from now on.
  void ForgetSummonedNow();

  // Whether the character is counted here (joined, not summoned in this sub-step, and living).
  bool Counts(const cCharaBase& chara) const;
  // The joined characters counted, those summoned in this sub-step left out.
  int64_t Settled() const { return m_nSettled; }
  // The characters summoned in this sub-step, in the order they joined, with their groups; those
  // that left since are null.
  struct cSummoned {
    cCharaBase* lpChara = nullptr;
    size_t nGroup = 0;
  };
  const std::vector<cSummoned>& SummonedNow() const { return m_SummonedNow; }
  // How many of them are still there.
  size_t SummonedNowLeft() const { return m_nSummonedNowLeft; }

 private:
  bool Joined(const cCharaBase& chara) const;

  uint32_t m_nId;  // what a joined character's mark names, new at each clear
  int64_t m_nSettled = 0;
  std::vector<cSummoned> m_SummonedNow;
  size_t m_nSummonedNowLeft = 0;
};

// Recount of the character in the current stage's tally (nothing without a stage, or for a
// character that joined none).
void RecountLiving(cCharaBase& chara);
