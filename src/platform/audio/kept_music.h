#pragma once
// Music files read once: what a file parsed into is kept by the file's identity (two names of one
// file share it; a file changed on disk is read anew), so a song named again, or two songs switched
// every frame, cost no reading or parsing. What is kept is charged to the music memory for as long
// as anything holds it; the least recently named songs are let go first when a new one needs the
// room, and a song that still finds none is refused. A file that could not be parsed is kept too
// (what it said about itself), so naming it again reads nothing either.
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "platform/audio/music_memory.h"
#include "platform/files.h"

template <class T>
class cKeptMusic {
 public:
  // At most `maxSongs` songs kept besides what the players hold.
  explicit cKeptMusic(size_t maxSongs = 4) : m_nMaxSongs(maxSongs) {}

  // The parse of the file at diskPath: kept from an earlier request of the same file, or made now
  // by parse(diskPath) -> std::unique_ptr<T> and charged with bytes(const T&). Null when the file
  // is not a regular file, when parse gives null, or when the memory has no room (`noRoom` then set).
  template <class Parse, class Bytes>
  std::shared_ptr<const T> Get(const std::string& diskPath, cMusicMemory& memory, Parse&& parse, Bytes&& bytes,
                               bool* noRoom = nullptr) {
    if (noRoom != nullptr) *noRoom = false;
    FileIdentity identity;
    if (!IdentifyRegularFile(diskPath, identity)) return nullptr;
    std::lock_guard<std::mutex> lock(m_lock);
    for (auto it = m_songs.begin(); it != m_songs.end(); ++it) {
      if (it->first != identity) continue;
      m_songs.splice(m_songs.begin(), m_songs, it);  // most recently named first
      return it->second;
    }
    ++m_nParses;
    std::unique_ptr<T> parsed = parse(diskPath);
    if (!parsed) return nullptr;
    const size_t size = bytes(*parsed) + sizeof(T);
    std::shared_ptr<const T> kept;
    // Songs let go free their memory unless a player still holds them.
    while (!(kept = memory.Charge(parsed, size)) && !m_songs.empty()) m_songs.pop_back();
    if (!kept) {
      if (noRoom != nullptr) *noRoom = true;
      return nullptr;
    }
    m_songs.emplace_front(identity, kept);
    while (m_songs.size() > m_nMaxSongs) m_songs.pop_back();
    return kept;
  }

  // Lets every kept song go (the players keep what they hold).
  void Clear() {
    std::lock_guard<std::mutex> lock(m_lock);
    m_songs.clear();
  }
  // How many files were read and parsed so far: a song named again adds nothing.
  uint64_t Parses() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_nParses;
  }

 private:
  std::mutex m_lock;
  size_t m_nMaxSongs;
  std::list<std::pair<FileIdentity, std::shared_ptr<const T>>> m_songs;
  uint64_t m_nParses = 0;
};
