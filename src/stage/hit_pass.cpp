// The hit pass of a logic sub-step: shots against characters, the erasure of ended shots, body
// attacks and shots against shots, in that order, between the groups of the stage.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <list>
#include <utility>
#include <vector>

#include "core/containers.h"
#include "core/walk_ahead.h"
#include "data/item_type.h"
#include "media/sound/sound_effects.h"
#include "objects/chara.h"
#include "objects/flow_hooks.h"
#include "objects/flow_runner.h"
#include "objects/heap_bytes.h"
#include "objects/item.h"
#include "objects/object_bounds.h"
#include "objects/play_objects.h"
#include "objects/shot.h"
#include "objects/stage_hooks.h"
#include "objects/stage_state.h"
#include "stage/contact_rules.h"
#include "stage/full_scans.h"
#include "stage/hits.h"
#include "stage/list_trails.h"
#include "stage/rect_index.h"

namespace {

constexpr int kSoundHit = 7;
constexpr int kHitSoundCharaDefeated = 9;
constexpr int kTriggerTouchedChara = 6;
constexpr int kTriggerShotHit = 9;
constexpr int kTriggerAttackLanded = 24;

// Shots erased by flows while the pass walks the shot lists are only flagged; the flag goes down
// however the pass ends.
class cDeferShotErase {
 public:
  explicit cDeferShotErase(cStageState& stage) : m_Stage(stage) { m_Stage.m_bDeferShotErase = 1; }
  ~cDeferShotErase() { m_Stage.m_bDeferShotErase = 0; }
  cDeferShotErase(const cDeferShotErase&) = delete;
  cDeferShotErase& operator=(const cDeferShotErase&) = delete;

 private:
  cStageState& m_Stage;
};

// The stage logs the characters whose flows the pass's hits try while it runs (the log is the
// pass's own), and stops when the pass ends, however it ends.
class cLogCharasStirred {
 public:
  cLogCharasStirred(cStageState& stage, std::vector<cCharaBase*>& log)
      : m_Stage(stage), m_lpBefore(stage.m_lpCharasStirred) {
    log.clear();
    m_Stage.m_lpCharasStirred = &log;
  }
  ~cLogCharasStirred() { m_Stage.m_lpCharasStirred = m_lpBefore; }
  cLogCharasStirred(const cLogCharasStirred&) = delete;
  cLogCharasStirred& operator=(const cLogCharasStirred&) = delete;

 private:
  cStageState& m_Stage;
  std::vector<cCharaBase*>* m_lpBefore;
};

// The hit work this pass may still do in the frame (see kMaxHitWorkPerFrame), spent as it goes and
// counted once when it ends. Spent out, the pass stops; the frame's later passes stop at once.
class cHitBudget {
 public:
  cHitBudget() : m_nLeft(HitWorkLeft()), m_nStart(m_nLeft) {}
  ~cHitBudget() { CountHitWork(m_nStart - m_nLeft, m_bStopped); }
  cHitBudget(const cHitBudget&) = delete;
  cHitBudget& operator=(const cHitBudget&) = delete;

  // Spends work; false (and stopped from then on) when the frame has not that much left.
  bool Spend(size_t work) {
    if (m_bStopped || static_cast<int64_t>(work) > m_nLeft) {
      m_bStopped = true;
      return false;
    }
    m_nLeft -= static_cast<int64_t>(work);
    return true;
  }
  bool Stopped() const { return m_bStopped; }

 private:
  int64_t m_nLeft;
  int64_t m_nStart;
  bool m_bStopped = false;
};

// Present: its appearance conditions hold (the activity pass); the hero always is.
bool IsPresent(const cCharaBase& chara) { return chara.m_bActive != 0; }
bool IsComputerOperated(const cCharaBase& chara) { return chara.m_nControl != 0; }

// Bounds of a set of rectangles: a rectangle that meets any of them meets the bounds. Empty bounds
// meet nothing.
struct cBounds {
  double left = std::numeric_limits<double>::infinity();
  double top = std::numeric_limits<double>::infinity();
  double right = -std::numeric_limits<double>::infinity();
  double bottom = -std::numeric_limits<double>::infinity();

  void Add(const cDblRect& r) {
    if (r.left < left) left = r.left;
    if (r.top < top) top = r.top;
    if (r.right > right) right = r.right;
    if (r.bottom > bottom) bottom = r.bottom;
  }
  void Add(const cBounds& b) { Add(cDblRect{b.left, b.top, b.right, b.bottom}); }
  bool Meets(const cDblRect& r) const {
    return r.left <= right && r.right >= left && r.top <= bottom && r.bottom >= top;
  }
};

// Snapshots of what the pass tests. Between two hits nothing changes a character or a shot: only a
// hit's damage, triggers and flows do. So the pass takes every character of each group, with
// whether it may take part in a section and the box the section tests, and the shots of a group
// that may hit, with their rectangles, and tests these copies. A place is a position in the group's
// list. Flows may add characters and shots during a hit, but only at the end of a group list; no
// character leaves a group list during the pass, and a shot leaves only when it is the one that hit;
// so a place, counted anew, still tells which ones come next. Each group's boxes are filed by place
// (cRectIndex), so that a shot or a body asks only for those near it and still visits them in list
// order.
//
// After a hit that may have changed others (see cHitWatch) the pass looks again at what it may have
// changed, and only that: a hit that ran no far-reaching command (cmd_reach.h) changed only the
// characters it hit, those whose flows its triggers tried to start (a start condition changes no
// box, nor what takes part) and those its commands' actors, targets and hero, and added objects only
// at the ends of the lists; a hit that ran a far-reaching command may have changed any character,
// and each group is compared, character by character, with its snapshot when next asked for.
// Either way a changed entry is refiled alone. A character crowd with a flow each, hit by a bomb,
// costs the pass the hits, also when each defeat runs commands of its own.
struct cHitCandidate {
  cDblRect rect;
  cCharaBase* lpChara = nullptr;
  cRectIndex::cQuestion question;  // the cells of rect
  bool bTakesPart = false;         // else rect and question are not looked at
};

// A group's candidates by place, in columns: most characters of a large stage take part in no hit
// (they do not act now), and each sub-step takes every group twice, so a character that takes no
// part costs its place only its address and a byte; a box and its cells are written only where they
// are read.
struct cCandidateGroup {
  enum class eState : uint8_t { kUntaken, kTaken, kToCompare };
  std::vector<cCharaBase*> apCharas;  // every character of the group list, by place
  std::vector<uint8_t> abTakesPart;   // by place; also what the index files
  // By place, the box and its cells (the latter when the boxes are asked about) of a character
  // taking part; elsewhere left as they were. Never shorter than the list.
  std::vector<cDblRect> aRects;
  std::vector<cRectIndex::cQuestion> aQuestions;
  // Ascending, every place taking part (and some that took part before): a walk over those taking
  // part passes over the others at once.
  std::vector<uint32_t> anTakingPart;
  // Places by the characters' addresses, made when first asked for: sorted up to nSorted, then
  // those appended since.
  std::vector<std::pair<const cCharaBase*, uint32_t>> aPlaces;
  size_t nSorted = 0;
  bool bPlacesMade = false;
  cRectIndex index;
  cBounds bounds;  // of every box taking part (and of some that took part before)
  eState state = eState::kUntaken;
  uint64_t nFiled = 0;      // counts each filing of a box (taken, refiled, appended)
  uint64_t nListStamp = 0;  // the group list's stamp when apCharas was last copied from it whole (0 none)

  size_t Size() const { return apCharas.size(); }
  bool TakesPart(size_t i) const { return abTakesPart[i] != 0; }
  cHitCandidate Candidate(size_t i) const {
    cHitCandidate candidate;
    candidate.lpChara = apCharas[i];
    candidate.bTakesPart = TakesPart(i);
    if (candidate.bTakesPart) {
      candidate.rect = aRects[i];
      if (i < aQuestions.size()) candidate.question = aQuestions[i];
    }
    return candidate;
  }
  // Place i holds candidate from now on (a place past the list is appended).
  void Put(size_t i, const cHitCandidate& candidate, bool asked) {
    if (i == apCharas.size()) {
      apCharas.push_back(candidate.lpChara);
      abTakesPart.push_back(0);
    }
    apCharas[i] = candidate.lpChara;
    abTakesPart[i] = candidate.bTakesPart ? 1 : 0;
    if (!candidate.bTakesPart) return;
    if (aRects.size() <= i) aRects.resize(apCharas.size());
    aRects[i] = candidate.rect;
    if (asked) {
      if (aQuestions.size() <= i) aQuestions.resize(apCharas.size());
      aQuestions[i] = candidate.question;
    }
  }
  // Place i takes part from now on: listed among those taking part, where it belongs.
  void ListTakingPart(size_t i) {
    const uint32_t place = static_cast<uint32_t>(i);
    if (anTakingPart.empty() || anTakingPart.back() < place) {
      anTakingPart.push_back(place);
      return;
    }
    const auto at = std::lower_bound(anTakingPart.begin(), anTakingPart.end(), place);
    if (at == anTakingPart.end() || *at != place) anTakingPart.insert(at, place);
  }
  // The first place after `place` that takes part (Size() when none is left).
  size_t NextTakingPart(size_t place) const {
    auto at = std::upper_bound(anTakingPart.begin(), anTakingPart.end(), static_cast<uint32_t>(place));
    for (; at != anTakingPart.end(); ++at)
      if (*at < Size() && TakesPart(*at)) return *at;
    return Size();
  }
  size_t FirstTakingPart() const {
    for (const uint32_t place : anTakingPart)
      if (place < Size() && TakesPart(place)) return place;
    return Size();
  }
};

struct cShotEntry {
  cDblRect rect;
  cRectIndex::cQuestion question;  // the cells of rect
  cShotGroup::iterator pos;
  int32_t nPlace = 0;
  bool bDropped = false;  // left its lists after a quiet hit; the entries forget it after the group
};

// The entries less those dropped, their places counted anew: one pass, where taking each out at
// once moved all after it (thousands of shots of one group dropping on one character).
void ForgetDropped(std::vector<cShotEntry>& entries) {
  int32_t dropped = 0;
  size_t kept = 0;
  for (cShotEntry& entry : entries) {
    if (entry.bDropped) {
      ++dropped;
      continue;
    }
    entry.nPlace -= dropped;
    entries[kept++] = entry;
  }
  entries.resize(kept);
}

// A hit changes only its own objects unless it tried a flow, defeated a character or ran an item's
// commands (stirred): then others may have changed. Full scans count every hit as stirring. Of a
// stirring hit it tells whether a far-reaching command ran, and which characters it stirred: those
// whose flows it tried and those near the commands that ran (the stage's log of them, emptied as
// the watch starts).
class cHitWatch {
 public:
  explicit cHitWatch(std::vector<cCharaBase*>& stirred)
      : m_Stirred(stirred), m_nTries(FlowStartTries()), m_nFarCommands(FarCommandsRun()) {
    m_Stirred.clear();
  }
  bool Quiet(bool stirred) const { return !stirred && FlowStartTries() == m_nTries && !FullScans(); }
  bool FarCommandsRan() const { return FarCommandsRun() != m_nFarCommands; }
  const std::vector<cCharaBase*>& Stirred() const { return m_Stirred; }

 private:
  std::vector<cCharaBase*>& m_Stirred;
  uint64_t m_nTries;
  uint64_t m_nFarCommands;
};

bool SameRect(const cDblRect& a, const cDblRect& b) {
  // Bit for bit, so that a box that is not a number compares as itself.
  return std::memcmp(&a, &b, sizeof(cDblRect)) == 0;
}

// Within bounds: nothing outside them that they did not meet before.
bool Within(const cBounds& bounds, const cDblRect& r) {
  return r.left >= bounds.left && r.top >= bounds.top && r.right <= bounds.right && r.bottom <= bounds.bottom;
}

// Index of the first of a list ordered by place whose place is at least place.
template <class T>
size_t FirstFrom(const std::vector<T>& list, int32_t place) {
  return static_cast<size_t>(
      std::lower_bound(list.begin(), list.end(), place, [](const T& entry, int32_t p) { return entry.nPlace < p; }) -
      list.begin());
}

// The work of one hit (a shot touching a character, two bodies meeting) besides the look that found
// it: its triggers, its damage and the shot's list of those it hit take some eight looks' time, and
// a frame of thousands of piercing shots through thousands of characters is bounded by its hits.
constexpr size_t kHitWork = 8;

// More characters of a hit's own than this, and the hit is looked at as one that ran commands.
constexpr size_t kMaxStirredLookedAt = 64;

// The candidates of every character group for one section, taken when first asked for.
class cGroupCandidates {
 public:
  using TakesPart = bool (*)(const cCharaBase& chara, bool activeOnly);
  using Box = const cDblRect& (*)(const cCharaBase& chara);

  // asked: the candidates' own boxes are asked about (each keeps the cells of its box).
  cGroupCandidates(cStageState& stage, TakesPart takesPart, Box box, bool asked, std::vector<cCandidateGroup>& groups,
                   cHitBudget& budget)
      : m_Stage(stage),
        m_TakesPart(takesPart),
        m_Box(box),
        m_bActiveOnly(stage.m_bActiveOnlyHits != 0),
        m_bAsked(asked),
        m_Groups(groups),
        m_Budget(budget) {
    Renew();
  }

  // Every group is to be taken anew (the start of a section, and after each hit under full scans).
  void Renew() {
    if (m_Groups.size() < m_Stage.CharaGroups().size()) m_Groups.resize(m_Stage.CharaGroups().size());
    for (cCandidateGroup& group : m_Groups) group.state = cCandidateGroup::eState::kUntaken;
    m_nJoined = m_Stage.CharasInGroups();
    ++m_nUnsettled;
  }

  // Asked for each shot against each group: a group taken costs no call.
  const cCandidateGroup& Group(int g) {
    cCandidateGroup& group = m_Groups[static_cast<size_t>(g)];
    if (group.state != cCandidateGroup::eState::kTaken) [[unlikely]]
      Settle(g, group);
    return group;
  }

  // After a hit that may have changed others: what it may have changed is looked at again (see
  // above); hit names the places of the characters it hit, by group.
  void AfterStirringHit(const cHitWatch& watch, std::initializer_list<std::pair<int, size_t>> hit) {
    if (FullScans()) {
      Renew();
      return;
    }
    if (watch.FarCommandsRan() || watch.Stirred().size() > kMaxStirredLookedAt) {
      for (cCandidateGroup& group : m_Groups)
        if (group.state == cCandidateGroup::eState::kTaken) group.state = cCandidateGroup::eState::kToCompare;
      ++m_nUnsettled;
      return;
    }
    if (m_Stage.CharasInGroups() != m_nJoined) TakeAppended();
    for (const auto& [g, place] : hit) LookAgainAt(g, place);
    for (cCharaBase* chara : watch.Stirred()) LookAgainAt(*chara);
    RebuildWhereWanted();
  }

  // Counts the boxes group g filed; unchanged once the group is compared with its characters (and
  // not taken anew), no box came where it was not when a question was last answered: the answer
  // stands.
  uint64_t Filed(int g) const { return m_Groups[static_cast<size_t>(g)].nFiled; }
  bool AnswersStand(int g, uint64_t filed) { return Group(g).nFiled == filed; }

  // Changes each time what the groups hold may have grown beyond what a shot taken before saw: a
  // group taken anew or to be compared, or bounds that grew.
  uint64_t Unsettled() const { return m_nUnsettled; }

  // Positions in group g's list (ascending) of the candidates whose boxes may meet the rectangle
  // asked about (or that no longer take part: the caller passes them over). Returns the work of
  // the look (cRectIndex::Query), at least out's size.
  size_t Candidates(int g, const cRectIndex::cQuestion& question, std::vector<uint32_t>& out) {
    const cCandidateGroup& group = Group(g);
    if (FullScans()) {
      out.clear();
      for (size_t i = 0; i < group.Size(); ++i) out.push_back(static_cast<uint32_t>(i));
      return out.size();
    }
    return group.index.Query(question, out);
  }
  size_t Candidates(int g, const cDblRect& r, std::vector<uint32_t>& out) {
    return Candidates(g, cRectIndex::QuestionOf(r), out);
  }

  // The candidate at position i of group g (taken) still takes part with the same box.
  bool StillAsTaken(int g, size_t i) const {
    const cCandidateGroup& group = m_Groups[static_cast<size_t>(g)];
    if (group.state != cCandidateGroup::eState::kTaken || i >= group.Size() || !group.TakesPart(i)) return false;
    const cCharaBase& chara = *group.apCharas[i];
    return m_TakesPart(chara, m_bActiveOnly) && SameRect(m_Box(chara), group.aRects[i]);
  }

 private:
  cHitCandidate CandidateOf(cCharaBase& chara) const {
    cHitCandidate candidate;
    candidate.lpChara = &chara;
    candidate.bTakesPart = m_TakesPart(chara, m_bActiveOnly);
    if (candidate.bTakesPart) {
      candidate.rect = m_Box(chara);
      if (m_bAsked) candidate.question = cRectIndex::QuestionOf(candidate.rect);
    }
    return candidate;
  }

  [[gnu::noinline]] void Settle(int g, cCandidateGroup& group) {
    if (group.state == cCandidateGroup::eState::kUntaken) Take(g, group);
    if (group.state == cCandidateGroup::eState::kToCompare) Compare(g, group);
  }

  void Take(int g, cCandidateGroup& group) {
    const std::list<cCharaBase*>& list = VecAt(m_Stage.CharaGroups(), g);
    const size_t count = list.size();
    if (group.apCharas.size() != count) group.nListStamp = 0;
    group.apCharas.resize(count);
    group.abTakesPart.resize(count);
    if (group.aRects.size() < count) group.aRects.resize(count);
    if (m_bAsked && group.aQuestions.size() < count) group.aQuestions.resize(count);
    group.anTakingPart.clear();
    group.aPlaces.clear();
    group.bPlacesMade = false;
    group.bounds = cBounds();
    // The addresses first, then the characters: with their addresses in a row the processor fetches
    // several characters at a time, where following the list fetches one after the other. A list
    // unchanged since the group was last taken is not walked again: its nodes lie apart, each a
    // fetch of its own.
    const uint64_t stamp = m_Stage.CharaGroupStamp(static_cast<size_t>(g));
    if (group.nListStamp != stamp || stamp == 0) {
      size_t place = 0;
      for (cCharaBase* chara : list) group.apCharas[place++] = chara;
      group.nListStamp = stamp;
    }
    for (size_t place = 0; place < count; ++place) {
      cCharaBase* chara = group.apCharas[place];
      // What the tests of taking part read: its class (whether it acts now), its presence, life and
      // activity, and its type's flags.
      cWalkAhead::ReachInRow(group.apCharas, place,
                             {{0, static_cast<std::ptrdiff_t>(sizeof(void*))},
                              {OffsetIn(*chara, chara->m_bActive), EndIn(*chara, chara->m_bActive)},
                              {OffsetIn(*chara, chara->m_bDead), EndIn(*chara, chara->m_bDead)},
                              {OffsetIn(*chara, chara->m_bActing), EndIn(*chara, chara->m_bActing)},
                              {OffsetIn(*chara, chara->m_Type.m_nOpt32), EndIn(*chara, chara->m_Type.m_bBlockChara)}});
      const bool takesPart = m_TakesPart(*chara, m_bActiveOnly);
      group.abTakesPart[place] = takesPart ? 1 : 0;
      if (takesPart) {
        const cDblRect& box = m_Box(*chara);
        group.aRects[place] = box;
        if (m_bAsked) group.aQuestions[place] = cRectIndex::QuestionOf(box);
        group.bounds.Add(box);
        group.anTakingPart.push_back(static_cast<uint32_t>(place));
      }
    }
    // Taken whatever the budget says (the caller holds on to it), counting the cells its boxes
    // are filed under; spent out, the pass stops at its next look.
    m_Budget.Spend(count + group.index.Build(group.aRects, group.abTakesPart, group.anTakingPart));
    group.state = cCandidateGroup::eState::kTaken;
    ++group.nFiled;
    ++m_nUnsettled;
  }

  // Files the group anew when its loose changes have grown many.
  void Rebuild(cCandidateGroup& group) {
    // Those that no longer take part leave the list of those taking part.
    std::erase_if(group.anTakingPart, [&group](uint32_t place) { return !group.TakesPart(place); });
    m_Budget.Spend(group.Size() + group.index.Build(group.aRects, group.abTakesPart, group.anTakingPart));
  }
  void RebuildWhereWanted() {
    for (cCandidateGroup& group : m_Groups)
      if (group.state == cCandidateGroup::eState::kTaken && group.index.WantsRebuild()) Rebuild(group);
  }

  // Entry i of the group made as its character stands now, refiled when it changed.
  void Refresh(cCandidateGroup& group, size_t i) {
    const bool tookPart = group.TakesPart(i);
    const cHitCandidate now = CandidateOf(*group.apCharas[i]);
    if (now.bTakesPart == tookPart && (!now.bTakesPart || SameRect(now.rect, group.aRects[i]))) return;
    group.Put(i, now, m_bAsked);
    if (!now.bTakesPart) {
      group.index.Unfile(i);
      return;
    }
    if (!tookPart) group.ListTakingPart(i);
    group.index.Refile(i, now.rect);
    ++group.nFiled;
    Widen(group, now.rect);
  }
  void Widen(cCandidateGroup& group, const cDblRect& r) {
    if (Within(group.bounds, r)) return;
    group.bounds.Add(r);
    ++m_nUnsettled;
  }
  void Append(cCandidateGroup& group, cCharaBase& chara) {
    const cHitCandidate candidate = CandidateOf(chara);
    const uint32_t place = static_cast<uint32_t>(group.Size());
    group.Put(place, candidate, m_bAsked);
    group.index.Append(candidate.bTakesPart ? &candidate.rect : nullptr);
    if (candidate.bTakesPart) {
      group.ListTakingPart(place);
      ++group.nFiled;
      Widen(group, candidate.rect);
    }
    if (group.bPlacesMade) group.aPlaces.push_back({&chara, place});
  }

  // The whole group against its snapshot: each entry that changed refiled, those added taken (the
  // snapshot's boxes are not filed anew).
  void Compare(int g, cCandidateGroup& group) {
    const std::list<cCharaBase*>& list = VecAt(m_Stage.CharaGroups(), g);
    size_t place = 0;
    for (cCharaBase* chara : list) {
      if (place < group.Size() && group.apCharas[place] != chara) {
        // Not the list the snapshot was taken of: taken anew.
        Take(g, group);
        ++m_nUnsettled;
        return;
      }
      if (place < group.Size())
        Refresh(group, place);
      else
        Append(group, *chara);
      ++place;
    }
    // A character compared takes about a look's time (measured): one step each.
    m_Budget.Spend(list.size());
    group.state = cCandidateGroup::eState::kTaken;
    if (group.index.WantsRebuild()) Rebuild(group);
  }

  // The characters that joined the groups since they were taken, at their ends.
  void TakeAppended() {
    for (size_t g = 0; g < m_Groups.size() && g < m_Stage.CharaGroups().size(); ++g) {
      cCandidateGroup& group = m_Groups[g];
      if (group.state != cCandidateGroup::eState::kTaken) continue;
      const std::list<cCharaBase*>& list = m_Stage.CharaGroups()[g];
      if (list.size() <= group.Size()) continue;
      const size_t added = list.size() - group.Size();
      m_Budget.Spend(added);
      for (auto it = std::prev(list.end(), static_cast<std::ptrdiff_t>(added)); it != list.end(); ++it)
        Append(group, **it);
    }
    m_nJoined = m_Stage.CharasInGroups();
  }

  void LookAgainAt(int g, size_t place) {
    if (g < 0 || static_cast<size_t>(g) >= m_Groups.size()) return;
    cCandidateGroup& group = m_Groups[static_cast<size_t>(g)];
    if (group.state != cCandidateGroup::eState::kTaken || place >= group.Size()) return;
    m_Budget.Spend(1);
    Refresh(group, place);
  }
  void LookAgainAt(const cCharaBase& chara) {
    const int g = m_Stage.GroupOf(chara);
    if (g < 0 || static_cast<size_t>(g) >= m_Groups.size()) return;
    cCandidateGroup& group = m_Groups[static_cast<size_t>(g)];
    if (group.state != cCandidateGroup::eState::kTaken) return;
    LookAgainAt(g, PlaceOf(group, chara));
  }

  // The place of a character in a taken group (the list's size when it is not there).
  size_t PlaceOf(cCandidateGroup& group, const cCharaBase& chara) {
    using cPlace = std::pair<const cCharaBase*, uint32_t>;
    auto byAddress = [](const cPlace& x, const cPlace& y) { return std::less<const cCharaBase*>()(x.first, y.first); };
    if (!group.bPlacesMade || group.aPlaces.size() - group.nSorted > kMaxStirredLookedAt) {
      if (!group.bPlacesMade) {
        group.aPlaces.clear();
        for (size_t i = 0; i < group.Size(); ++i)
          group.aPlaces.push_back({group.apCharas[i], static_cast<uint32_t>(i)});
      }
      std::sort(group.aPlaces.begin(), group.aPlaces.end(), byAddress);
      m_Budget.Spend(group.aPlaces.size());
      group.nSorted = group.aPlaces.size();
      group.bPlacesMade = true;
    }
    const auto sortedEnd = group.aPlaces.begin() + static_cast<std::ptrdiff_t>(group.nSorted);
    const auto at = std::lower_bound(group.aPlaces.begin(), sortedEnd, cPlace{&chara, 0}, byAddress);
    if (at != sortedEnd && at->first == &chara) return at->second;
    for (auto it = sortedEnd; it != group.aPlaces.end(); ++it)
      if (it->first == &chara) return it->second;
    return group.Size();
  }

  cStageState& m_Stage;
  TakesPart m_TakesPart;
  Box m_Box;
  bool m_bActiveOnly;
  bool m_bAsked;
  std::vector<cCandidateGroup>& m_Groups;
  cHitBudget& m_Budget;
  size_t m_nJoined = 0;
  uint64_t m_nUnsettled = 0;
};

// Where the shots of the stage's list stand, for dropping many in one pass. Only the pass erases
// from the list meanwhile (flows only flag shots), though flows may add shots at its end. From the
// second drop on, the list is walked once and its places sorted by the shots' addresses; a shot
// not found among them (added since, or at the address of one dropped) is looked for from the
// list's end.
class cShotPlaces {
 public:
  // The place of shot, which the caller erases at once; the list's end when it is not there.
  cShotList::iterator Take(cShotList& list, const cShot* shot) {
    if (!m_bMade && m_nTaken++ > 0) Make(list);
    if (m_bMade) {
      auto at = std::lower_bound(m_aPlaces.begin(), m_aPlaces.end(), shot, [](const cPlace& place, const cShot* s) {
        return std::less<const cShot*>()(place.lpShot, s);
      });
      if (at != m_aPlaces.end() && at->lpShot == shot && !at->bGone) {
        at->bGone = true;
        return at->pos;
      }
    }
    auto found =
        std::find_if(list.rbegin(), list.rend(), [shot](const cShot& candidate) { return &candidate == shot; });
    return found == list.rend() ? list.end() : std::prev(found.base());
  }

 private:
  struct cPlace {
    const cShot* lpShot = nullptr;
    cShotList::iterator pos;
    bool bGone = false;
  };
  void Make(cShotList& list) {
    m_aPlaces.clear();
    for (auto pos = list.begin(); pos != list.end(); ++pos) m_aPlaces.push_back({&*pos, pos, false});
    std::sort(m_aPlaces.begin(), m_aPlaces.end(),
              [](const cPlace& x, const cPlace& y) { return std::less<const cShot*>()(x.lpShot, y.lpShot); });
    m_bMade = true;
  }

  std::vector<cPlace> m_aPlaces;
  int m_nTaken = 0;
  bool m_bMade = false;
};

bool IsBreakable(const cShot& shot) { return shot.m_Settings.m_nS47 != 0; }
int BreakStrength(const cShot& shot) { return static_cast<uint8_t>(shot.m_Settings.m_nS48); }

// The shots of one group for section 4, in list order, with their rectangles filed.
struct cBreakGroup {
  std::vector<cShotGroup::iterator> aPos;
  std::vector<cDblRect> aRects;
  std::vector<uint8_t> abGone;
  size_t nLeft = 0;                           // not gone
  std::array<int32_t, 256> anBreakable = {};  // breakable ones not gone, by break strength
  cRectIndex index;
  bool bTaken = false;

  void Gone(size_t i) {
    abGone[i] = 1;
    --nLeft;
    const cShot& shot = **aPos[i];
    if (IsBreakable(shot)) --anBreakable[static_cast<size_t>(BreakStrength(shot))];
  }
  // Breakable ones not gone of at most this strength.
  int32_t BreakableUpTo(int strength) const {
    int32_t count = 0;
    for (int s = 0; s <= strength; ++s) count += anBreakable[static_cast<size_t>(s)];
    return count;
  }
};

// The snapshots keep their capacity from one sub-step to the next, so the pass allocates nothing
// once they have grown to the stage's groups. Per thread, and set aside while in use: a pass that
// finds them in use (it cannot be run again from inside itself today) takes fresh ones.
struct cHitScratch {
  std::vector<cCandidateGroup> aShotTargets;
  std::vector<cCandidateGroup> aBodies;
  std::vector<cShotEntry> aShots;
  std::vector<uint32_t> anFound;
  std::vector<int32_t> anBreakable;
  std::vector<cBreakGroup> aBreakGroups;
  std::vector<cCharaBase*> aStirred;  // the stage's log of the characters a hit stirred
  bool bInUse = false;
};

class cScratchLease {
 public:
  cScratchLease() : m_lpScratch(s_Scratch.bInUse ? &m_Own : &s_Scratch) { m_lpScratch->bInUse = true; }
  ~cScratchLease() { m_lpScratch->bInUse = false; }
  cScratchLease(const cScratchLease&) = delete;
  cScratchLease& operator=(const cScratchLease&) = delete;
  cHitScratch& operator*() { return *m_lpScratch; }

 private:
  static thread_local cHitScratch s_Scratch;
  cHitScratch m_Own;
  cHitScratch* m_lpScratch;
};
thread_local cHitScratch cScratchLease::s_Scratch;

// A shot leaves its group's list (pos moves on to the next) and the stage's shot list.
void DropShot(cStageState& stage, cShotGroup& group, cShotGroup::iterator& pos) {
  const cShot* shot = *pos;
  pos = group.erase(pos);
  auto it = std::find_if(stage.m_ShotList.begin(), stage.m_ShotList.end(),
                         [shot](const cShot& candidate) { return &candidate == shot; });
  if (it != stage.m_ShotList.end()) stage.m_ShotList.erase(it);
}

// The same, places finding the shot in the stage's list (full scans search it from its start).
void DropShot(cStageState& stage, cShotGroup& group, cShotGroup::iterator& pos, cShotPlaces& places) {
  if (FullScans()) {
    DropShot(stage, group, pos);
    return;
  }
  const cShot* shot = *pos;
  pos = group.erase(pos);
  auto it = places.Take(stage.m_ShotList, shot);
  if (it != stage.m_ShotList.end()) stage.m_ShotList.erase(it);
}

// The hit list is kept in order and searched by halves: a piercing shot through thousands of
// characters asks about each of them, every sub-step.
bool WasHitBy(const cShot& shot, const cCharaBase& chara) {
  return std::binary_search(shot.m_HitList.begin(), shot.m_HitList.end(), chara.m_nNumber);
}

void RememberHit(cShot& shot, const cCharaBase& chara) {
  std::vector<int32_t>& hits = shot.m_HitList;
  // A list that grows past its room holds more bytes: the kept shots count them.
  const int64_t before = VectorBytes(hits);
  hits.insert(std::upper_bound(hits.begin(), hits.end(), chara.m_nNumber), chara.m_nNumber);
  if (shot.m_lpKeptBy) shot.m_lpKeptBy->ShotBytesChanged(shot, VectorBytes(hits) - before);
}

// Power, impact or an item reward make a shot damaging; a harmless one still touches.
bool IsDamaging(const cShot& shot) {
  const cEdShot& s = shot.m_Settings;
  return s.m_nPower != 0 || s.m_nImpact != 0 || s.m_nItemKind != 0;
}

// A projectile passes on through a character it pierces (block characters and others have a flag
// each); a sword swing always does.
bool PassesThrough(const cShot& shot, const cCharaBase& chara) {
  if (!shot.m_bIsShot) return true;
  return (chara.m_Type.m_bBlockChara ? shot.m_Settings.m_nS46 : shot.m_Settings.m_nS45) != 0;
}

// The item a shot hands the first hero: a temporary item of the reward's type. 0 without one. Every
// touch of every shot makes one and runs its commands: thousands of shots through thousands of
// characters would run billions a frame, so rewards are made while the frame may make objects and
// run commands.
int TakeShotReward(const cShot& shot) {
  const cEdShot& s = shot.m_Settings;
  if (s.m_nItemKind == 0) return 0;
  cItemType* type = GetItemTypeRef(s.m_nItemKind, s.m_nItemIndex);
  if (!type || !RoomForPassingItem()) return 0;
  cItem reward;
  reward.InitItem(0, *type, 0);
  CountFrameCmds(static_cast<int64_t>(reward.m_Type.m_aCmds.size()));
  return TakeItem(reward, VecAt(g_HeroList, 0));
}

// One shot against one character that it touches. A non-zero result ends the pass; due is set when
// the shot is used up, stirred when a defeat or an item's commands ran.
int ShotHitsChara(cShot& shot, cCharaBase& chara, bool& due, bool& stirred) {
  const bool damaging = IsDamaging(shot);
  TriggerFlowsWith(chara, kTriggerShotHit, shot.m_lpOwner, 0);
  if (shot.m_lpOwner && shot.m_bCountsForOwner)
    TriggerFlowsWith(*shot.m_lpOwner, kTriggerAttackLanded, &chara, shot.m_nOwnerArg);
  if (damaging || !HarmlessShotSkipsHit()) {
    int damage = 0;
    int impact = 0;
    const int gone = chara.TakeShotHit(shot, damage, impact);
    chara.FireShotHitTriggers(shot, damage, impact);
    if (gone) {
      if (IsComputerOperated(chara)) RequestSound(kHitSoundCharaDefeated);
      stirred = true;
      const int result = DefeatOne(chara);
      if (result == 1 || result == 2) return result;
    } else {
      RequestSound(kSoundHit);
      if (damaging) chara.StartInvincible();
    }
  }
  if (PassesThrough(shot, chara))
    RememberHit(shot, chara);
  else
    due = true;
  if (shot.m_Settings.m_nItemKind != 0) stirred = true;
  return TakeShotReward(shot);
}

// A character a shot of another group may hit, whatever the shot: acting (under the active-only
// rule), present, alive, and not passed through by shots.
bool TakesPartInShotHits(const cCharaBase& chara, bool activeOnly) {
  return (!activeOnly || chara.ActsNow()) && IsPresent(chara) && !chara.m_bDead && chara.m_Type.m_nOpt32 != 2;
}
const cDblRect& ShotBoxOf(const cCharaBase& chara) { return chara.m_ShotBox.rect; }

// Whether a shot of a group list may hit: not ended (and active under the active-only rule), and
// meeting the targets' bounds (a shot beyond them meets no target: the pass would pass it over
// for every group).
bool MayHit(const cShot& shot, bool activeOnly, const cBounds& targets) {
  return !shot.m_bErase && (!activeOnly || shot.m_bActive) && (FullScans() || targets.Meets(shot.m_HitBox.rect));
}

// The shots of a group list that may hit.
void TakeShots(cShotGroup& shots, bool activeOnly, const cBounds& targets, std::vector<cShotEntry>& entries) {
  entries.clear();
  int32_t place = 0;
  for (auto pos = shots.begin(); pos != shots.end(); ++pos, ++place)
    if (MayHit(**pos, activeOnly, targets))
      entries.push_back({(*pos)->m_HitBox.rect, cRectIndex::QuestionOf((*pos)->m_HitBox.rect), pos, place});
}

// The shots of the list beyond the listed ones the entries know (added at its end since), at the
// entries' places: each counts the dropped ones the entries have not forgotten yet.
void TakeAddedShots(cShotGroup& shots, size_t& listed, int32_t dropped, bool activeOnly, const cBounds& targets,
                    std::vector<cShotEntry>& entries) {
  if (shots.size() <= listed) return;
  auto pos = std::prev(shots.end(), static_cast<std::ptrdiff_t>(shots.size() - listed));
  for (int32_t place = static_cast<int32_t>(listed) + dropped; pos != shots.end(); ++pos, ++place)
    if (MayHit(**pos, activeOnly, targets))
      entries.push_back({(*pos)->m_HitBox.rect, cRectIndex::QuestionOf((*pos)->m_HitBox.rect), pos, place});
  listed = shots.size();
}

// The bounds of the candidates of every group but s (taken now, as the pass would take them).
cBounds OtherGroupsBounds(cStageState& stage, cGroupCandidates& targets, int s) {
  cBounds bounds;
  for (int c = 0; c < static_cast<int>(stage.CharaGroups().size()); ++c)
    if (c != s && !VecAt(stage.CharaGroups(), c).empty()) bounds.Add(targets.Group(c).bounds);
  return bounds;
}

// Section 1: every shot that has not ended against the characters of every other group.
int ShotsAgainstCharas(cStageState& stage, cHitScratch& scratch, cHitBudget& budget) {
  const bool activeOnly = stage.m_bActiveOnlyHits != 0;
  cGroupCandidates targets(stage, TakesPartInShotHits, ShotBoxOf, false, scratch.aShotTargets, budget);
  std::vector<cShotEntry>& entries = scratch.aShots;
  std::vector<uint32_t>& found = scratch.anFound;
  cShotPlaces places;
  const int groups = static_cast<int>(stage.m_aShotGroups.size());
  for (int s = 0; s < groups; ++s) {
    cShotGroup& shots = VecAt(stage.m_aShotGroups, s);
    if (shots.empty()) continue;
    bool shotsTaken = false;
    size_t listed = 0;       // the shots of the list the entries know
    uint64_t settledAt = 0;  // targets.Unsettled() when the entries were taken
    auto takeShots = [&](const cBounds& others) {
      TakeShots(shots, activeOnly, others, entries);
      listed = shots.size();
      settledAt = targets.Unsettled();
    };
    for (int c = 0; c < static_cast<int>(stage.CharaGroups().size()); ++c) {
      if (c == s) continue;
      if (VecAt(stage.CharaGroups(), c).empty()) continue;
      if (!shotsTaken) {
        if (!budget.Spend(shots.size())) return 0;
        takeShots(OtherGroupsBounds(stage, targets, s));
        shotsTaken = true;
      }
      // Quiet drops since the entries were taken: all stand before k, so the place of entry k in
      // the list is its place less these.
      int32_t dropped = 0;
      for (size_t k = 0; k < entries.size();) {
        if (!targets.Group(c).bounds.Meets(entries[k].rect)) {
          ++k;
          continue;
        }
        auto pos = entries[k].pos;
        const int32_t shotPlace = entries[k].nPlace - dropped;
        cShot& shot = **pos;
        bool due = false;
        bool hit = false;
        bool stirring = false;
        // Until a hit the entry's rectangle is the shot's.
        cDblRect asked = entries[k].rect;
        if (!budget.Spend(targets.Candidates(c, entries[k].question, found) + 1)) return 0;
        for (size_t f = 0; f < found.size();) {
          const size_t i = found[f];
          const cCandidateGroup& group = targets.Group(c);
          cCharaBase& chara = *group.apCharas[i];
          if (!group.TakesPart(i) || !IsOverlapRect(group.aRects[i], shot.m_HitBox.rect) || WasHitBy(shot, chara) ||
              (IsDamaging(shot) && chara.IsInvincible())) {
            ++f;
            continue;
          }
          // Spent out, the shot is settled with the hits it made.
          if (!budget.Spend(kHitWork)) break;
          hit = true;
          const cHitWatch watch(scratch.aStirred);
          bool stirred = false;
          if (const int result = ShotHitsChara(shot, chara, due, stirred)) return result;
          if (watch.Quiet(stirred) && targets.StillAsTaken(c, i)) {
            ++f;
            continue;
          }
          stirring = true;
          const uint64_t filed = targets.Filed(c);
          targets.AfterStirringHit(watch, {{c, i}});
          // Those found after the character stand as they were, or out of play, or elsewhere (each
          // is tested as it stands now): unless boxes came near the shot, the answer stands.
          if (targets.AnswersStand(c, filed) && SameRect(shot.m_HitBox.rect, asked)) {
            ++f;
            continue;
          }
          asked = shot.m_HitBox.rect;
          const size_t looked = targets.Candidates(c, shot.m_HitBox.rect, found);
          f = static_cast<size_t>(std::lower_bound(found.begin(), found.end(), i + 1) - found.begin());
          // Spent out, the shot is settled with the hits it made.
          if (!budget.Spend(looked - f)) break;
        }
        if (!hit) {
          ++k;
          continue;
        }
        const bool drop = due && !shot.m_bErase;
        if (drop) {
          DropShot(stage, shots, pos, places);
          --listed;
        }
        if (budget.Stopped()) return 0;
        const cBounds others = stirring ? OtherGroupsBounds(stage, targets, s) : cBounds();
        if (stirring && targets.Unsettled() != settledAt) {
          // The targets may have grown beyond what the entries were filtered by, or others changed.
          budget.Spend(shots.size());
          takeShots(others);
          dropped = 0;
          k = FirstFrom(entries, drop ? shotPlace : shotPlace + 1);
          continue;
        }
        // The hits changed no other shot: the entries stay, less the dropped one, and with those
        // the hits' flows added.
        if (drop) {
          entries[k++].bDropped = true;
          ++dropped;
        } else {
          ++k;
        }
        if (stirring && shots.size() > listed) {
          budget.Spend(shots.size() - listed);
          TakeAddedShots(shots, listed, dropped, activeOnly, others, entries);
        }
      }
      if (dropped != 0) ForgetDropped(entries);
    }
  }
  return 0;
}

// Section 2: shots flagged as ended (by flows while shots could not be erased) go now.
void EraseEndedShots(cStageState& stage) {
  for (cShotGroup& group : stage.m_aShotGroups) group.remove_if([](const cShot* shot) { return shot->m_bErase != 0; });
  stage.m_ShotList.remove_if([](const cShot& shot) { return shot.m_bErase != 0; });
}

// A character whose body may meet those of other groups. The type's flag is asked first: a crowd of
// block characters takes no part, and asking it costs no call.
bool TakesPartInBodyHits(const cCharaBase& chara, bool activeOnly) {
  return !chara.m_Type.m_bBlockChara && (!activeOnly || chara.ActsNow()) && IsPresent(chara) && !chara.m_bDead;
}
const cDblRect& CharaBoxOf(const cCharaBase& chara) { return chara.m_CharaBox.rect; }

// The touch triggers of a body contact on one side: the victim sees the attacker, or the attacker's
// summoner when its attacks count for it (and the summoner learns that its attack landed).
void FireTouchTriggers(cCharaBase& victim, cCharaBase& attacker) {
  cCharaBase* summoner = attacker.m_bCountsForParent ? attacker.m_lpParent : nullptr;
  if (summoner) {
    TriggerFlowsWith(victim, kTriggerTouchedChara, summoner, 0);
    TriggerFlowsWith(*summoner, kTriggerAttackLanded, &victim, attacker.m_nParentArg);
  } else {
    TriggerFlowsWith(victim, kTriggerTouchedChara, &attacker, 0);
  }
}

struct cBodyDamage {
  bool bDamaged = false;
  int nGone = 0;
  int nDamage = 0;
  int nImpact = 0;
};

// After the damages of a contact: a victim without life is defeated (a non-zero result of 1 or 2
// ends the pass; stirred is set), else it becomes invincible toward its attacker.
int SettleBodyHit(cCharaBase& victim, const cCharaBase& attacker, const cBodyDamage& hit, bool& stirred) {
  if (!hit.bDamaged) return 0;
  if (hit.nGone) {
    stirred = true;
    if (IsComputerOperated(victim)) RequestSound(kHitSoundCharaDefeated);
    const int result = DefeatOne(victim);
    return result == 1 || result == 2 ? result : 0;
  }
  victim.StartInvincibleFrom(attacker.m_nNumber);
  return 0;
}

// Two characters of different groups whose bodies meet; stirred when a defeat ran.
int BodiesMeet(cCharaBase& x, cCharaBase& z, bool& stirred) {
  const bool canHitX = !x.IsInvincibleFrom(z.m_nNumber);
  const bool canHitZ = !z.IsInvincibleFrom(x.m_nNumber);
  if (canHitX) FireTouchTriggers(x, z);
  if (canHitZ) FireTouchTriggers(z, x);

  const bool atOnce = BodyHitTriggersAtOnce();
  auto damage = [atOnce](cCharaBase& victim, cCharaBase& attacker, bool canHit, cBodyDamage& hit) {
    if (!canHit || (attacker.m_Type.m_nBodyPower == 0 && attacker.m_Type.m_nBodyImpact == 0)) return;
    hit.bDamaged = true;
    hit.nGone = victim.TakeBodyHit(attacker, hit.nDamage, hit.nImpact);
    if (atOnce) victim.FireBodyHitTriggers(attacker, hit.nDamage, hit.nImpact);
  };
  cBodyDamage hitX;
  cBodyDamage hitZ;
  damage(x, z, canHitX, hitX);
  damage(z, x, canHitZ, hitZ);
  if (!atOnce) {
    if (hitX.bDamaged) x.FireBodyHitTriggers(z, hitX.nDamage, hitX.nImpact);
    if (hitZ.bDamaged) z.FireBodyHitTriggers(x, hitZ.nDamage, hitZ.nImpact);
  }
  if (hitX.bDamaged || hitZ.bDamaged) RequestSound(kSoundHit);
  if (const int result = SettleBodyHit(x, z, hitX, stirred)) return result;
  return SettleBodyHit(z, x, hitZ, stirred);
}

// Section 3: every pair of characters of different groups; stirred tells whether any two met in a
// way that may have changed others (a flow tried, a defeat), which alone can bring new shots.
int BodyAttacks(cStageState& stage, cHitScratch& scratch, cHitBudget& budget, bool& stirredAny) {
  cGroupCandidates bodies(stage, TakesPartInBodyHits, CharaBoxOf, true, scratch.aBodies, budget);
  std::vector<uint32_t>& found = scratch.anFound;
  const int groups = static_cast<int>(stage.CharaGroups().size());
  for (int i = 0; i < groups; ++i) {
    if (VecAt(stage.CharaGroups(), i).empty()) continue;
    for (int j = i + 1; j < groups; ++j) {
      if (VecAt(stage.CharaGroups(), j).empty()) continue;
      // Only those taking part, in list order: the first after the last one met, as the group stands
      // now.
      for (size_t a = bodies.Group(i).FirstTakingPart(); a < bodies.Group(i).Size();
           a = bodies.Group(i).NextTakingPart(a)) {
        cHitCandidate x = bodies.Group(i).Candidate(a);
        // A defeat earlier in the loop takes the character out of the remaining pairs.
        bool xTakesPart = bodies.Group(j).bounds.Meets(x.rect);
        const size_t looked = xTakesPart ? bodies.Candidates(j, x.question, found) : 0;
        if (!budget.Spend(looked + 1)) return 0;
        for (size_t f = 0; xTakesPart && f < found.size();) {
          const size_t zIndex = found[f];
          const cCandidateGroup& second = bodies.Group(j);
          if (!second.TakesPart(zIndex) || !IsOverlapRect(x.rect, second.aRects[zIndex])) {
            ++f;
            continue;
          }
          if (!budget.Spend(kHitWork)) return 0;
          const cHitWatch watch(scratch.aStirred);
          bool stirred = false;
          if (const int result = BodiesMeet(*x.lpChara, *second.apCharas[zIndex], stirred)) return result;
          if (watch.Quiet(stirred) && bodies.StillAsTaken(i, a) && bodies.StillAsTaken(j, zIndex)) {
            ++f;
            continue;
          }
          stirredAny = true;
          const uint64_t filed = bodies.Filed(j);
          bodies.AfterStirringHit(watch, {{i, a}, {j, zIndex}});
          const cHitCandidate xNow = bodies.Group(i).Candidate(a);
          xTakesPart = xNow.bTakesPart;
          if (!xTakesPart) break;
          // Unless x moved or boxes came near it, those found after z stand (each tested as it
          // stands now).
          if (bodies.AnswersStand(j, filed) && SameRect(xNow.rect, x.rect)) {
            ++f;
            continue;
          }
          x = xNow;
          const size_t lookedAgain = bodies.Candidates(j, x.question, found);
          f = static_cast<size_t>(std::lower_bound(found.begin(), found.end(), zIndex + 1) - found.begin());
          if (!budget.Spend(lookedAgain - f)) return 0;
        }
      }
    }
  }
  return 0;
}

// A shot leaves its group's list and the stage's shot list; places finds it in the latter.
void DropBrokenShot(cStageState& stage, cShotGroup& group, cShotGroup::iterator pos, cShotPlaces& places) {
  DropShot(stage, group, pos, places);
}

// The breakable shots of each shot group, counted.
void CountBreakable(const cStageState& stage, std::vector<int32_t>& breakable) {
  breakable.assign(stage.m_aShotGroups.size(), 0);
  for (size_t g = 0; g < stage.m_aShotGroups.size(); ++g)
    for (const cShot* shot : stage.m_aShotGroups[g])
      if (IsBreakable(*shot)) ++breakable[g];
}

// What two shots of different groups that meet, at least one of them breakable, break: of two
// breakable shots the weaker (both at equal strength); else the breakable one.
struct cMeeting {
  bool bShooterBreaks;  // z, the shot of the first group
  bool bOtherBreaks;    // a, the shot of the second group
};
cMeeting Meet(const cShot& z, bool zBreaks, const cShot& a, bool aBreaks) {
  if (zBreaks && aBreaks) return {BreakStrength(a) >= BreakStrength(z), BreakStrength(a) <= BreakStrength(z)};
  return {zBreaks, aBreaks};
}

// Section 4 as plain scans of every pair (under full scans, to compare the search with): shots of
// different groups that meet, at least one of them breakable. Of two breakable
// shots the weaker goes (both at equal strength); a breakable one goes against an unbreakable one.
// Nothing but the breaks changes the shots here, so the breakable shots of each group are counted
// first: a pair of groups, or a shot that cannot break, meeting no breakable shot is passed over.
void ShotsAgainstShotsInFull(cStageState& stage, std::vector<int32_t>& breakable) {
  const int groups = static_cast<int>(stage.m_aShotGroups.size());
  CountBreakable(stage, breakable);
  for (int j = 0; j < groups; ++j) {
    cShotGroup& first = VecAt(stage.m_aShotGroups, j);
    if (first.empty()) continue;
    int32_t& firstBreakable = breakable[static_cast<size_t>(j)];
    for (int k = j + 1; k < groups; ++k) {
      cShotGroup& second = VecAt(stage.m_aShotGroups, k);
      if (second.empty()) continue;
      int32_t& secondBreakable = breakable[static_cast<size_t>(k)];
      if (firstBreakable == 0 && secondBreakable == 0) continue;
      for (auto zPos = first.begin(); zPos != first.end();) {
        const cShot& z = **zPos;
        const bool zBreaks = IsBreakable(z);
        if (!zBreaks && secondBreakable == 0) {
          ++zPos;
          continue;
        }
        bool zDue = false;
        for (auto aPos = second.begin(); aPos != second.end();) {
          const cShot& a = **aPos;
          const bool aBreaks = IsBreakable(a);
          if ((!zBreaks && !aBreaks) || !IsOverlapRect(z.m_HitBox.rect, a.m_HitBox.rect)) {
            ++aPos;
            continue;
          }
          const cMeeting meeting = Meet(z, zBreaks, a, aBreaks);
          zDue = zDue || meeting.bShooterBreaks;
          if (meeting.bOtherBreaks) {
            DropShot(stage, second, aPos);
            --secondBreakable;
          } else {
            ++aPos;
          }
        }
        if (zDue) {
          DropShot(stage, first, zPos);
          --firstBreakable;
        } else {
          ++zPos;
        }
      }
    }
  }
}

// Section 4: shots of different groups that meet, at least one of them breakable. Of two breakable
// shots the weaker goes (both at equal strength); a breakable one goes against an unbreakable one.
// Nothing but the breaks changes the shots here, so the breakable shots of each group are counted
// first: a pair of groups, or a shot that cannot break, meeting no breakable shot is passed over.
// For the same reason each group's rectangles are filed once (cRectIndex): a shot asks only for the
// shots of the other group near it, still in list order, and a broken shot is marked gone.
void ShotsAgainstShots(cStageState& stage, std::vector<int32_t>& breakable, std::vector<cBreakGroup>& taken,
                       std::vector<uint32_t>& found, cHitBudget& budget) {
  const int groups = static_cast<int>(stage.m_aShotGroups.size());
  CountBreakable(stage, breakable);
  if (taken.size() < static_cast<size_t>(groups)) taken.resize(static_cast<size_t>(groups));
  for (cBreakGroup& group : taken) group.bTaken = false;
  auto take = [&](int g) -> cBreakGroup& {
    cBreakGroup& group = taken[static_cast<size_t>(g)];
    if (group.bTaken) return group;
    cShotGroup& shots = VecAt(stage.m_aShotGroups, g);
    group.aPos.clear();
    group.aRects.clear();
    for (auto pos = shots.begin(); pos != shots.end(); ++pos) {
      group.aPos.push_back(pos);
      group.aRects.push_back((*pos)->m_HitBox.rect);
    }
    group.abGone.assign(group.aPos.size(), 0);
    group.nLeft = group.aPos.size();
    group.anBreakable.fill(0);
    for (const auto& pos : group.aPos)
      if (IsBreakable(**pos)) ++group.anBreakable[static_cast<size_t>(BreakStrength(**pos))];
    budget.Spend(shots.size() + group.index.Build(group.aRects));
    group.bTaken = true;
    return group;
  };
  cShotPlaces places;
  for (int j = 0; j < groups; ++j) {
    if (VecAt(stage.m_aShotGroups, j).empty()) continue;
    int32_t& firstBreakable = breakable[static_cast<size_t>(j)];
    for (int k = j + 1; k < groups; ++k) {
      if (VecAt(stage.m_aShotGroups, k).empty()) continue;
      int32_t& secondBreakable = breakable[static_cast<size_t>(k)];
      if (firstBreakable == 0 && secondBreakable == 0) continue;
      cBreakGroup& first = take(j);
      cBreakGroup& second = take(k);
      // Once the second group's shots are all gone no shot of the first meets any.
      for (size_t zi = 0; zi < first.aPos.size() && second.nLeft != 0; ++zi) {
        if (first.abGone[zi]) continue;
        const cShot& z = **first.aPos[zi];
        const bool zBreaks = IsBreakable(z);
        if (!zBreaks && secondBreakable == 0) continue;
        bool zDue = false;
        if (!budget.Spend(1)) return;
        if (zBreaks && second.BreakableUpTo(BreakStrength(z)) == 0) {
          // No shot left there that z could break: z breaks on meeting any, and one found is enough
          // (thousands of breakable shots over thousands of unbreakable ones).
          size_t looked = 0;
          zDue = second.index.Any(
              z.m_HitBox.rect,
              [&](uint32_t ai) {
                return !second.abGone[ai] && IsOverlapRect(z.m_HitBox.rect, (**second.aPos[ai]).m_HitBox.rect);
              },
              looked);
          // Counted once looked (the answer stands); spent out, the next shot stops the section.
          budget.Spend(looked);
        } else {
          // Once z breaks, only the breakable shots no stronger than z still break against it: when
          // none is left, the rest of the walk changes nothing.
          int32_t weakerLeft = -1;
          if (!budget.Spend(second.index.Query(z.m_HitBox.rect, found))) return;
          for (const uint32_t ai : found) {
            if (zDue) {
              if (weakerLeft < 0) weakerLeft = second.BreakableUpTo(BreakStrength(z));
              if (weakerLeft == 0) break;
            }
            if (second.abGone[ai]) continue;
            const cShot& a = **second.aPos[ai];
            const bool aBreaks = IsBreakable(a);
            if ((!zBreaks && !aBreaks) || !IsOverlapRect(z.m_HitBox.rect, a.m_HitBox.rect)) continue;
            const cMeeting meeting = Meet(z, zBreaks, a, aBreaks);
            zDue = zDue || meeting.bShooterBreaks;
            if (meeting.bOtherBreaks) {
              second.Gone(ai);
              if (weakerLeft > 0) --weakerLeft;
              DropBrokenShot(stage, VecAt(stage.m_aShotGroups, k), second.aPos[ai], places);
              --secondBreakable;
            }
          }
        }
        if (zDue) {
          first.Gone(zi);
          DropBrokenShot(stage, VecAt(stage.m_aShotGroups, j), first.aPos[zi], places);
          --firstBreakable;
        }
      }
    }
  }
}

}  // namespace

int ResolveHits(cStageState& stage) {
  cDeferShotErase defer(stage);
  cScratchLease scratch;
  cLogCharasStirred logStirred(stage, (*scratch).aStirred);
  cHitBudget budget;
  const bool checkShots = stage.m_anSubStepFlags.empty() || VecAt(stage.m_anSubStepFlags, stage.m_nSubStep - 1) != 0;
  if (checkShots) {
    if (const int result = ShotsAgainstCharas(stage, *scratch, budget)) return result;
  }
  // Every listed shot is in the stage's shot list: one look there tells whether any has ended and
  // whether any can break. Only a meeting of two characters that tried a flow or defeated one can
  // bring new shots after that. The look is left out while no shot can have been flagged or be
  // breakable since a look found none.
  bool anyEnded = false;
  bool anyBreakable = false;
  if (stage.m_bShotsMayBeFlagged || stage.m_bShotsMayBreak) {
    cWalkAhead walk(ShotListTrail());
    for (const cShot& shot : stage.m_ShotList) {
      walk.Reach(&shot, {{-kListLinkBytes, 0},
                         {OffsetIn(shot, shot.m_bErase), EndIn(shot, shot.m_bErase)},
                         {OffsetIn(shot, shot.m_Settings.m_nS47), EndIn(shot, shot.m_Settings.m_nS47)}});
      anyEnded = anyEnded || shot.m_bErase != 0;
      anyBreakable = anyBreakable || IsBreakable(shot);
    }
    stage.m_bShotsMayBreak = anyBreakable;
  }
  if (anyEnded) EraseEndedShots(stage);
  stage.m_bShotsMayBeFlagged = false;
  if (budget.Stopped()) return 0;
  bool bodiesStirred = false;
  if (const int result = BodyAttacks(stage, *scratch, budget, bodiesStirred)) return result;
  if (budget.Stopped() || (!anyBreakable && !bodiesStirred)) return 0;
  if (FullScans())
    ShotsAgainstShotsInFull(stage, (*scratch).anBreakable);
  else
    ShotsAgainstShots(stage, (*scratch).anBreakable, (*scratch).aBreakGroups, (*scratch).anFound, budget);
  return 0;
}
