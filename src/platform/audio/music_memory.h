#pragma once
// What the game's music holds at once, against one bound for the whole game: songs parsed and kept
// for their next request, and Ogg files held open with their decoders. A song whose memory does not
// fit is refused like a broken file and the game plays on without it. The bound lies far above
// what any real song needs (a Standard MIDI File is read up to 16 MB, and even that parsed is a
// few hundred MB at most), and below what would swell the game past the memory the original had.
#include <cstddef>
#include <memory>
#include <mutex>

constexpr size_t kMaxMusicBytes = size_t{512} << 20;

class cMusicMemory {
 public:
  // Takes `bytes` when they fit under the bound; false takes nothing.
  bool Take(size_t bytes);
  void Give(size_t bytes);
  size_t Held();
  // The bound (kMaxMusicBytes unless a test sets another); returns the one it replaces.
  size_t SetLimit(size_t bytes);

  // `object` charged with `bytes` it holds for as long as it lives, taken from `object`: null (the
  // object left where it was) when they do not fit. The returned pointer gives the bytes back when
  // its last copy goes.
  template <class T>
  std::shared_ptr<const T> Charge(std::unique_ptr<T>& object, size_t bytes) {
    if (!object || !Take(bytes)) return nullptr;
    return std::shared_ptr<const T>(object.release(), [this, bytes](const T* held) {
      delete held;
      Give(bytes);
    });
  }

 private:
  std::mutex m_lock;
  size_t m_nHeld = 0;
  size_t m_nLimit = kMaxMusicBytes;
};
