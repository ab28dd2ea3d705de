#pragma once
// The stage's characters filed by graphic centre on screen, group by group, in square cells, so that
// a search for the nearest character of a group of thousands looks at the characters around the
// point first and stops once no character further out can be nearer. It answers exactly as the walk
// of the group's list does: the distance is the same, the first in list order of equally near
// characters wins (each is filed with the serial of its joining, and a group's list is in joining
// order), and the character tests are made on the characters themselves. A centre moves only through
// the writes that tell the index (cObject::SearchKeyMayHaveChanged); the moved characters are filed
// anew before each search, so that a search reads the centres as they are now.
#include <cstdint>
#include <unordered_map>
#include <vector>

class cCharaBase;
class cObject;

class cCharaSearchIndex {
 public:
  // Which characters a search may answer with (beside being the nearest).
  class cCandidateTest {
   public:
    virtual bool Accepts(const cCharaBase& chara) const = 0;

   protected:
    ~cCandidateTest() = default;
  };
  struct cNearest {
    bool bAnswered = false;  // false: the search gave up at its bound of work (walk the list instead)
    cCharaBase* lpChara = nullptr;
    int64_t nDistance = 0;
    int64_t nWork = 0;  // cells and characters looked at
  };

  cCharaSearchIndex() = default;
  cCharaSearchIndex(const cCharaSearchIndex&) = delete;
  cCharaSearchIndex& operator=(const cCharaSearchIndex&) = delete;

  // Files a character that joined the group (at the end of its list); takes it out again.
  void File(cCharaBase& chara, int group);
  void Unfile(cCharaBase& chara);
  // Every character out (the characters themselves are not touched: they may be gone).
  void Clear();
  // The character of the entry may have a new centre (a stale entry number is passed over). True
  // when the entry is the object's: it waits among the moved ones until the next search files it
  // anew, and its slot's bNoted may spare the index further calls until then.
  bool MarkMoved(int32_t entry, const cObject& object);

  // Which characters by their on-screen flag a search looks at.
  enum class cScreenPart { kOnScreen, kOffScreen, kBoth };
  // The character of the group nearest to (x, y) by |dx| + |dy| between graphic centres on screen
  // among those of the part that the test accepts, the first filed of equally near ones; after
  // `maxWork` cells and characters looked at it gives up.
  cNearest Nearest(int group, cScreenPart part, int x, int y, const cCandidateTest& test, int64_t maxWork);

  // Side of a cell in dots.
  static constexpr int kCellDots = 64;

 private:
  struct cEntry {
    cCharaBase* lpChara = nullptr;  // null: a free entry
    uint64_t nSerial = 0;           // order of joining: the group list's order
    int32_t nGroup = 0;
    int32_t nCellX = 0;
    int32_t nCellY = 0;
    int32_t nInCell = 0;     // place in the cell's list
    bool bOnScreen = false;  // filed among the group's characters on screen (else off it)
    bool bMoved = false;
  };
  // The characters of a group on screen, or off it.
  struct cLayer {
    std::unordered_map<uint64_t, std::vector<int32_t>> cells;
    int64_t nFiled = 0;
    // Cells that held a character since the layer was last empty: rings beyond them hold none.
    int32_t nMinX = 0, nMaxX = -1, nMinY = 0, nMaxY = -1;
  };

  cLayer& LayerOf(int group, bool onScreen);
  cLayer& LayerOf(const cEntry& entry) { return LayerOf(entry.nGroup, entry.bOnScreen); }
  // Looks through the layer's rings until nothing further out can be nearer than `best`.
  void NearestInLayer(cLayer& layer, int x, int y, const cCandidateTest& test, int64_t maxWork, cNearest& best,
                      uint64_t& bestSerial);
  void PutInCell(int32_t entry);
  void TakeFromCell(int32_t entry);
  // Files the moved characters at their centres now.
  void FileMoved();

  std::vector<cEntry> m_Entries;
  std::vector<int32_t> m_FreeEntries;
  std::vector<int32_t> m_Moved;
  std::vector<cLayer> m_Layers;  // group g on screen at 2g + 1, off it at 2g
  uint64_t m_nNextSerial = 0;
};
