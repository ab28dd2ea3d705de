#pragma once
// Hints for walks over long linked lists of large objects. Such a walk waits on each object in
// turn: the next object's address is known only once the current one has arrived, so a list that
// no longer fits the processor's caches is walked at the pace of one memory fetch an object. A
// trail keeps the objects' addresses as the last walk over the list met them; a walk asks, for each
// object it reaches, for the cache lines of the object a few places ahead on the trail, so that
// several objects are on their way at once. The trail is only a hint: an address that is out of
// date (an object that went or moved on the list since) costs a wasted fetch, never a fault, and
// changes nothing a walk reads or does.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

// What a std::list node keeps in front of its object (its two links): a walk reads it to go on.
constexpr std::ptrdiff_t kListLinkBytes = 2 * static_cast<std::ptrdiff_t>(sizeof(void*));

// Where a field lies in an object, and where it ends: the bytes a walk reads.
template <class Object, class Field>
std::ptrdiff_t OffsetIn(const Object& object, const Field& field) {
  return reinterpret_cast<const char*>(&field) - reinterpret_cast<const char*>(&object);
}
template <class Object, class Field>
std::ptrdiff_t EndIn(const Object& object, const Field& field) {
  return OffsetIn(object, field) + static_cast<std::ptrdiff_t>(sizeof(Field));
}

class cWalkAhead {
 public:
  // Objects ahead whose lines are asked for: far enough for a fetch to arrive in time, near enough
  // for the lines to stay until the walk gets there.
  static constexpr size_t kAhead = 6;
  static constexpr std::ptrdiff_t kLine = 64;
  // Bytes from..to (offsets from an object's start; from may be negative, for what a list keeps in
  // front of its objects) that a walk reads.
  struct cBytes {
    std::ptrdiff_t from;
    std::ptrdiff_t to;
  };

  explicit cWalkAhead(std::vector<const char*>& trail) : m_Trail(trail) {}
  // The trail ends where this walk ended.
  ~cWalkAhead() {
    if (m_nAt < m_Trail.size()) m_Trail.resize(m_nAt);
  }
  cWalkAhead(const cWalkAhead&) = delete;
  cWalkAhead& operator=(const cWalkAhead&) = delete;

  // The walk reaches object (in list order): its address goes on the trail, and the bytes it
  // reads of the object kAhead places on are asked for. Inlined whole, so that the bytes, known
  // when the walk is compiled, become a few fetches at fixed offsets: out of line, their loops cost
  // a walk more than the fetches save.
  [[gnu::always_inline]] void Reach(const void* object, std::initializer_list<cBytes> read) {
    if (m_nAt + kAhead < m_Trail.size()) {
      const char* ahead = m_Trail[m_nAt + kAhead];
#pragma GCC unroll 8
      for (const cBytes& bytes : read) Fetch(ahead, bytes);
    }
    if (m_nAt < m_Trail.size())
      m_Trail[m_nAt] = static_cast<const char*>(object);
    else
      m_Trail.push_back(static_cast<const char*>(object));
    ++m_nAt;
  }
  // The same for a walk over a row of objects' addresses, which needs no trail: the bytes read of
  // the object kAhead places on from at. Inlined too: out of line, a function whose only effect is
  // a fetch hint counts as free of effects, and its calls are dropped.
  template <class T>
  [[gnu::always_inline]] static void ReachInRow(const std::vector<T*>& row, size_t at,
                                                std::initializer_list<cBytes> read) {
    if (at + kAhead >= row.size()) return;
    const char* ahead = reinterpret_cast<const char*>(row[at + kAhead]);
#pragma GCC unroll 8
    for (const cBytes& bytes : read) Fetch(ahead, bytes);
  }

  // The same for a walk that knows the object kAhead places on itself (a row of list positions).
  [[gnu::always_inline]] static void ReachAhead(const void* ahead, std::initializer_list<cBytes> read) {
#pragma GCC unroll 8
    for (const cBytes& bytes : read) Fetch(static_cast<const char*>(ahead), bytes);
  }

 private:
  // The address is reckoned as a number: an object on the trail may be gone.
  [[gnu::always_inline]] static void Fetch(const char* object, const cBytes& bytes) {
    const uintptr_t start = reinterpret_cast<uintptr_t>(object);
#pragma GCC unroll 8
    for (std::ptrdiff_t offset = bytes.from; offset < bytes.to; offset += kLine)
      __builtin_prefetch(reinterpret_cast<const void*>(start + static_cast<uintptr_t>(offset)));
    __builtin_prefetch(reinterpret_cast<const void*>(start + static_cast<uintptr_t>(bytes.to - 1)));
  }

  std::vector<const char*>& m_Trail;
  size_t m_nAt = 0;
};
