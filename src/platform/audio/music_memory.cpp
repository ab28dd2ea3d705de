/*
 * Keeps one running count of music bytes held against a bound, each call under the lock.
 */
#include "platform/audio/music_memory.h"

bool cMusicMemory::Take(size_t bytes) {
  std::lock_guard<std::mutex> lock(m_lock);
  // Comparing against limit minus bytes avoids overflowing held plus bytes: with 500 MB held under
  // 512 MB, asking 20 MB fails since 500 > 492.
  if (bytes > m_nLimit || m_nHeld > m_nLimit - bytes) return false;
  m_nHeld += bytes;
  return true;
}

void cMusicMemory::Give(size_t bytes) {
  std::lock_guard<std::mutex> lock(m_lock);
  // Gives back at most what is held, so the count never drops below zero.
  m_nHeld -= bytes < m_nHeld ? bytes : m_nHeld;
}

size_t cMusicMemory::Held() {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_nHeld;
}

size_t cMusicMemory::SetLimit(size_t bytes) {
  std::lock_guard<std::mutex> lock(m_lock);
  const size_t old = m_nLimit;
  m_nLimit = bytes;
  return old;
}
