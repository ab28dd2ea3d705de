// The frame scripts of the database's animations and effects, made from their frames as a reader
// walks them: a script holds nothing of its own, so that an animation of millions of frames is held
// once, as the database's frames. Each frame makes one step (its pattern, its duration as game frames,
// and for an animation whether it or a frame before it has its lock-from flag set), and an end step
// follows. Entry 0 is the "none" entry: its steps take no time, are locked, and start again.
#pragma once

#include <cstddef>
#include <iterator>
#include <vector>

#include "data/anim_steps.h"
#include "data/database_records.h"

template <class Frame>
class cDatabaseScript {
 public:
  // Walks the steps in order; the lock a step carries depends on the frames before it.
  class cIterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = cScriptStep;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = cScriptStep;

    cIterator() = default;
    cScriptStep operator*() const {
      if (m_nIndex == m_nFrames)
        return m_bNoneEntry ? cScriptStep{kScriptRestart, 0, 1} : cScriptStep{kScriptEnded, 0, 0};
      const Frame& frame = m_pFrames[m_nIndex];
      if (m_bNoneEntry) return cScriptStep{frame.m_nPattern, 0, 1};
      return cScriptStep{frame.m_nPattern, TenthsToFrames(frame.m_nDuration), LockedAt(frame) ? 1 : 0};
    }
    cIterator& operator++() {
      if (m_nIndex < m_nFrames) m_bLocked = LockedAt(m_pFrames[m_nIndex]);
      ++m_nIndex;
      return *this;
    }
    cIterator operator++(int) {
      cIterator before = *this;
      ++*this;
      return before;
    }
    bool operator==(const cIterator& other) const { return m_nIndex == other.m_nIndex; }

   private:
    friend class cDatabaseScript;
    cIterator(const Frame* frames, size_t count, size_t index, bool noneEntry)
        : m_pFrames(frames), m_nFrames(count), m_nIndex(index), m_bNoneEntry(noneEntry) {}

    // Effects are never locked; an animation is from its first frame with the lock-from flag on.
    bool LockedAt(const Frame& frame) const {
      if constexpr (requires { frame.m_bLockFrom; })
        return m_bLocked || frame.m_bLockFrom != 0;
      else
        return false;
    }

    const Frame* m_pFrames = nullptr;
    size_t m_nFrames = 0;
    size_t m_nIndex = 0;
    bool m_bNoneEntry = false;
    bool m_bLocked = false;  // a frame before this one has its lock-from flag on
  };

  cDatabaseScript(const std::vector<Frame>& frames, bool noneEntry)
      : m_pFrames(frames.data()), m_nFrames(frames.size()), m_bNoneEntry(noneEntry) {}

  // The frames' steps and the end step.
  size_t size() const { return m_nFrames + 1; }
  cIterator begin() const { return cIterator(m_pFrames, m_nFrames, 0, m_bNoneEntry); }
  cIterator end() const { return cIterator(m_pFrames, m_nFrames, m_nFrames + 1, m_bNoneEntry); }

 private:
  const Frame* m_pFrames;
  size_t m_nFrames;
  bool m_bNoneEntry;
};

// The scripts of one list of the database, one per entry. They read the list they were bound to,
// which must outlive them (the run's are bound to g_Database, both in g_GameData); unbound, there are
// none.
template <class Entry>
class cDatabaseScripts {
 public:
  using cScript = cDatabaseScript<typename decltype(Entry::m_aFrames)::value_type>;

  void Bind(const std::vector<Entry>& entries) { m_pEntries = &entries; }
  size_t size() const { return m_pEntries ? m_pEntries->size() : 0; }
  cScript operator[](size_t i) const { return cScript((*m_pEntries)[i].m_aFrames, i == 0); }

 private:
  const std::vector<Entry>* m_pEntries = nullptr;
};

using cAnimeScripts = cDatabaseScripts<cAnimeData>;
using cEffectScripts = cDatabaseScripts<cEffectData>;
using cAnimeScript = cAnimeScripts::cScript;
using cEffectScript = cEffectScripts::cScript;
