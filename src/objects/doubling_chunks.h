#pragma once
// A row of values that grows without ever moving them: in chunks, each new one as large as those
// before it together, so that the room doubles as a vector's does. A vector of millions of entries
// (a stage that keeps firing shots) moves tens of MB into fresh memory each time it doubles, within
// one frame (on a virtual machine the system's first writes of fresh memory then make that frame
// several frames long); here a chunk is left unwritten until values fill it. Chunks stay when values
// are taken out, for those that come next. For values copied as bytes.
#include <bit>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

template <class T>
class cDoublingChunks {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

 public:
  cDoublingChunks() = default;
  cDoublingChunks(const cDoublingChunks&) = delete;
  cDoublingChunks& operator=(const cDoublingChunks&) = delete;
  cDoublingChunks(cDoublingChunks&& source) noexcept
      : m_aChunks(std::move(source.m_aChunks)), m_nSize(std::exchange(source.m_nSize, 0)) {
    source.m_aChunks.clear();
  }
  cDoublingChunks& operator=(cDoublingChunks&& source) noexcept {
    if (this == &source) return *this;
    m_aChunks = std::move(source.m_aChunks);
    m_nSize = std::exchange(source.m_nSize, 0);
    source.m_aChunks.clear();
    return *this;
  }

  size_t size() const { return m_nSize; }
  bool empty() const { return m_nSize == 0; }
  T& operator[](size_t at) { return m_aChunks[ChunkOf(at)][at - ChunkStart(ChunkOf(at))]; }
  const T& operator[](size_t at) const { return m_aChunks[ChunkOf(at)][at - ChunkStart(ChunkOf(at))]; }

  void push_back(const T& value) {
    const size_t chunk = ChunkOf(m_nSize);
    if (chunk == m_aChunks.size()) {
      const size_t count = ChunkSize(chunk);
      m_aChunks.push_back(cChunk(std::allocator<T>().allocate(count), cChunkFree{count}));
    }
    std::construct_at(&m_aChunks[chunk][m_nSize - ChunkStart(chunk)], value);
    ++m_nSize;
  }
  // Keeps the first `count` values (no more than there are).
  void Truncate(size_t count) { m_nSize = count < m_nSize ? count : m_nSize; }
  void clear() { m_nSize = 0; }

 private:
  // Chunk 0 holds value 0, chunk k > 0 the values from 2^(k-1) to 2^k - 1.
  static size_t ChunkOf(size_t at) { return static_cast<size_t>(std::bit_width(at)); }
  static size_t ChunkStart(size_t chunk) { return chunk == 0 ? 0 : size_t{1} << (chunk - 1); }
  static size_t ChunkSize(size_t chunk) { return chunk == 0 ? 1 : size_t{1} << (chunk - 1); }

  struct cChunkFree {
    size_t nCount = 0;
    void operator()(T* values) const { std::allocator<T>().deallocate(values, nCount); }
  };
  using cChunk = std::unique_ptr<T[], cChunkFree>;
  std::vector<cChunk> m_aChunks;  // made as values come, kept when they go
  size_t m_nSize = 0;
};
