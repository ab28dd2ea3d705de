#pragma once
// The shots that lie still (cShot::LiesStill), gathered by the cells their block test asks: such a
// shot asks the same four cells at every sub-step, and while none of them has appearance conditions
// (whose test may latch or draw the stage's random numbers) nor is solid for the shot's kind, the
// test finds nothing and changes nothing. The shots pass asks each group's cells once a sub-step
// instead of each shot's. A group is charged to the stage's memory ledger as it is made; a shot whose
// group finds no room there is not gathered (it is stepped as any other).
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

class cShot;

// What a narrow shot's block test reads: the columns of its hit rectangle's left and right edges, the
// rows of its top and bottom, its block-test kind; none of it for a shot that passes blocks.
struct cShotCellsKey {
  int32_t nLeft = 0;
  int32_t nRight = 0;
  int32_t nTop = 0;
  int32_t nBottom = 0;
  int32_t nKind = 0;
  int32_t bTested = 0;

  static cShotCellsKey Of(const cShot& shot);
  bool operator==(const cShotCellsKey&) const = default;
};

class cStillShotGroups {
 public:
  // The shot's group, made when missing; -1 when the ledger has no room for a new one.
  int32_t Join(const cShot& shot);
  void Leave(int32_t group);
  void Clear();

  // Whether the block test of every group's shots finds nothing and changes nothing now.
  bool AllQuietAndClear() const;
  // Whether the shot's block test finds nothing and changes nothing now.
  static bool QuietAndClear(const cShotCellsKey& key);

  // The shots gathered in a group, and its cells.
  uint32_t ShotsIn(int32_t group) const { return m_aGroups[static_cast<size_t>(group)].nShots; }
  const cShotCellsKey& KeyOf(int32_t group) const { return m_aGroups[static_cast<size_t>(group)].key; }
  size_t GroupRoom() const { return m_aGroups.size(); }
  // What the groups made hold, as charged.
  int64_t Bytes() const { return m_nBytes; }
  // What a group made holds: its entry in the index and its record (at a vector's room).
  static int64_t GroupBytes();

 private:
  struct cKeyHash {
    size_t operator()(const cShotCellsKey& key) const;
  };
  struct cGroup {
    cShotCellsKey key;
    uint32_t nShots = 0;
    uint32_t nLivePlace = 0;  // its place in m_aLive while it holds shots
  };
  std::vector<cGroup> m_aGroups;
  std::vector<int32_t> m_aFree;  // groups left empty, made again first
  std::unordered_map<cShotCellsKey, int32_t, cKeyHash> m_Index;
  std::vector<int32_t> m_aLive;  // the groups holding shots, for the sub-step's look
  int64_t m_nBytes = 0;
};
