#include "core/node_pool.h"

#include <cstdint>
#include <mutex>
#include <new>
#include <vector>

#include "platform/large_page_blocks.h"

#if defined(__SANITIZE_ADDRESS__)
#define QC4_POISON_NODES 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QC4_POISON_NODES 1
#endif
#endif
#if defined(QC4_POISON_NODES)
#include <sanitizer/asan_interface.h>
#endif

namespace {

// Under the address checker a node that is free (or not yet handed out) may not be touched: the
// checker then finds a list that still uses a node it gave back.
void MarkUnused([[maybe_unused]] void* at, [[maybe_unused]] size_t bytes) {
#if defined(QC4_POISON_NODES)
  ASAN_POISON_MEMORY_REGION(at, bytes);
#endif
}
void MarkUsed([[maybe_unused]] void* at, [[maybe_unused]] size_t bytes) {
#if defined(QC4_POISON_NODES)
  ASAN_UNPOISON_MEMORY_REGION(at, bytes);
#endif
}

// Small nodes share a cache line with their neighbours; from a line's size on, a node starts on a
// line of its own so that the first bytes a walk reads are one fetch.
size_t RoundedSize(size_t bytes) {
  const size_t step = bytes < 64 ? 16 : 64;
  return bytes == 0 ? step : (bytes + step - 1) / step * step;
}

struct cFreeNode {
  cFreeNode* next;
};

// The nodes of one size.
struct cSizePool {
  size_t size = 0;
  std::vector<void*> blocks;
  // The next node never handed out, in the newest block, and the end of that block's nodes.
  char* fresh = nullptr;
  char* freshEnd = nullptr;
  cFreeNode* free = nullptr;
  size_t live = 0;

  void* Take() {
    void* node = nullptr;
    if (free != nullptr) {
      MarkUsed(free, size);
      node = free;
      free = free->next;
    } else {
      if (fresh == freshEnd) AddBlock();
      node = fresh;
      fresh += size;
      MarkUsed(node, size);
    }
    ++live;
    return node;
  }

  void Give(void* node) {
    auto* freed = static_cast<cFreeNode*>(node);
    freed->next = free;
    free = freed;
    MarkUnused(node, size);
    if (--live == 0) Restart();
  }

  void AddBlock() {
    if (blocks.size() == blocks.capacity()) blocks.reserve(blocks.size() * 2 + 4);
    void* block = AllocateLargePageBlock();
    if (block == nullptr) throw std::bad_alloc();
    MarkUnused(block, kLargePageBlockBytes);
    blocks.push_back(block);
    fresh = static_cast<char*>(block);
    freshEnd = fresh + kLargePageBlockBytes / size * size;
  }

  // No node of this size is in use: all blocks but the first go back, and the first is handed out
  // from its start again.
  void Restart() {
    for (size_t i = 1; i < blocks.size(); ++i) {
      MarkUsed(blocks[i], kLargePageBlockBytes);
      FreeLargePageBlock(blocks[i]);
    }
    blocks.resize(1);
    free = nullptr;
    fresh = static_cast<char*>(blocks[0]);
    freshEnd = fresh + kLargePageBlockBytes / size * size;
    MarkUnused(blocks[0], kLargePageBlockBytes);
  }
};

class cNodePools {
 public:
  void* Take(size_t bytes) {
    std::lock_guard lock(m_Mutex);
    return PoolOf(RoundedSize(bytes)).Take();
  }
  void Give(void* node, size_t bytes) {
    std::lock_guard lock(m_Mutex);
    PoolOf(RoundedSize(bytes)).Give(node);
  }

 private:
  cSizePool& PoolOf(size_t size) {
    for (cSizePool& pool : m_Pools)
      if (pool.size == size) return pool;
    m_Pools.emplace_back().size = size;
    return m_Pools.back();
  }

  std::mutex m_Mutex;
  // A handful of sizes, found by a look along them.
  std::vector<cSizePool> m_Pools;
};

// Made once and never destroyed: lists of static or thread-local objects give their nodes back at
// the program's end, after any pool object with a destructor would be gone.
cNodePools& Pools() {
  static cNodePools* pools = new cNodePools;
  return *pools;
}

}  // namespace

void* TakePoolNode(size_t bytes) { return Pools().Take(bytes); }

void GivePoolNode(void* node, size_t bytes) noexcept {
  if (node != nullptr) Pools().Give(node, bytes);
}
