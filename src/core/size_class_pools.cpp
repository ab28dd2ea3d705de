#include "core/size_class_pools.h"

#include <new>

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

size_t RoundedSize(size_t bytes) { return PoolNodeBytes(bytes); }

}  // namespace

// Small nodes share a cache line with their neighbours; from a line's size on, a node starts on a
// line of its own so that the first bytes a walk reads are one fetch. A large node takes an odd count
// of lines: at a power of two's stride (a character's node is just under 2 KB) the same field of
// every node would fall into the same few cache sets, and a walk over a long list would miss on
// each node however little it reads. A node that the odd count would make larger than a block keeps
// its even count: a block holds at least one node of any size a caller may ask for.
size_t PoolNodeBytes(size_t bytes) {
  if (bytes == 0) return 16;
  if (bytes < 64) return (bytes + 15) / 16 * 16;
  const size_t lines = (bytes + 63) / 64;
  const size_t oddLines = lines | 1;
  const bool odd = bytes >= kOddStrideFromBytes && oddLines * 64 <= kLargePageBlockBytes;
  return (odd ? oddLines : lines) * 64;
}

cSizeClassPools::~cSizeClassPools() {
  for (cSizePool& pool : m_Pools)
    for (void* block : pool.blocks) {
      MarkUsed(block, kLargePageBlockBytes);
      m_Source.GiveBlock(block);
    }
}

void* cSizeClassPools::Take(size_t bytes) {
  std::lock_guard lock(m_Mutex);
  cSizePool& pool = PoolOf(RoundedSize(bytes));
  void* node = nullptr;
  if (pool.free != nullptr) {
    MarkUsed(pool.free, pool.size);
    node = pool.free;
    pool.free = pool.free->next;
  } else {
    if (pool.fresh == pool.freshEnd) AddBlock(pool);
    node = pool.fresh;
    pool.fresh += pool.size;
    MarkUsed(node, pool.size);
  }
  ++pool.live;
  return node;
}

void cSizeClassPools::Give(void* node, size_t bytes) noexcept {
  std::lock_guard lock(m_Mutex);
  cSizePool& pool = PoolOf(RoundedSize(bytes));
  auto* freed = static_cast<cFreeNode*>(node);
  freed->next = pool.free;
  pool.free = freed;
  MarkUnused(node, pool.size);
  if (--pool.live == 0) Restart(pool);
}

cSizeClassPools::cSizePool& cSizeClassPools::PoolOf(size_t size) {
  for (cSizePool& pool : m_Pools)
    if (pool.size == size) return pool;
  m_Pools.emplace_back().size = size;
  return m_Pools.back();
}

void cSizeClassPools::AddBlock(cSizePool& pool) {
  // Room first, so that a block once had is never lost to a failed growth of the list.
  if (pool.blocks.size() == pool.blocks.capacity()) pool.blocks.reserve(pool.blocks.size() * 2 + 4);
  void* block = m_Source.TakeBlock();
  if (block == nullptr) throw std::bad_alloc();
  MarkUnused(block, kLargePageBlockBytes);
  pool.blocks.push_back(block);
  pool.fresh = static_cast<char*>(block);
  pool.freshEnd = pool.fresh + kLargePageBlockBytes / pool.size * pool.size;
}

// No node of this size is in use: all blocks but the first go back, and the first is handed out
// from its start again.
void cSizeClassPools::Restart(cSizePool& pool) noexcept {
  for (size_t i = 1; i < pool.blocks.size(); ++i) {
    MarkUsed(pool.blocks[i], kLargePageBlockBytes);
    m_Source.GiveBlock(pool.blocks[i]);
  }
  pool.blocks.resize(1);
  pool.free = nullptr;
  pool.fresh = static_cast<char*>(pool.blocks[0]);
  pool.freshEnd = pool.fresh + kLargePageBlockBytes / pool.size * pool.size;
  MarkUnused(pool.blocks[0], kLargePageBlockBytes);
}
