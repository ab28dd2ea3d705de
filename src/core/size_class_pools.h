#pragma once
// Nodes of a few sizes, cut from 2 MB blocks: the working part of the node pool (core/node_pool.h).
// The program has one, on blocks the kernel may back with large pages; tests make their own on a
// source of blocks that can run dry or count what it hands out.
//
// A freed node is kept for the next node of its size; when the last node of a size goes, every
// block of that size but the first is given back and the first is cut again from its start. Under
// the address checker the memory of a size that is not handed out (free nodes, the rest of a block)
// may not be touched.
#include <cstddef>
#include <mutex>
#include <vector>

#include "platform/large_page_blocks.h"

// Where the pools' blocks come from and go back to.
class cBlockSource {
 public:
  // kLargePageBlockBytes bytes aligned to their size, or nullptr when there is no memory.
  virtual void* TakeBlock() = 0;
  virtual void GiveBlock(void* block) noexcept = 0;

 protected:
  ~cBlockSource() = default;
};

// The bytes a node of `bytes` takes in its pool: rounded up to 16, from 64 bytes on to a cache line,
// and from kOddStrideFromBytes on to an odd count of cache lines while that fits a block.
inline constexpr size_t kOddStrideFromBytes = 1024;
size_t PoolNodeBytes(size_t bytes);

class cSizeClassPools {
 public:
  explicit cSizeClassPools(cBlockSource& source) : m_Source(source) {}
  // Gives every block back: no node may be in use any more.
  ~cSizeClassPools();
  cSizeClassPools(const cSizeClassPools&) = delete;
  cSizeClassPools& operator=(const cSizeClassPools&) = delete;

  // A node of bytes (at most a block's size), aligned to 16 bytes and, from 64 bytes on, to a cache
  // line. Throws std::bad_alloc when the source has no block for it; the pools are as they were.
  void* Take(size_t bytes);
  // Gives back a node Take made for the same number of bytes. Any thread may give back a node
  // another took.
  void Give(void* node, size_t bytes) noexcept;

 private:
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
  };

  cSizePool& PoolOf(size_t size);
  void AddBlock(cSizePool& pool);
  void Restart(cSizePool& pool) noexcept;

  cBlockSource& m_Source;
  std::mutex m_Mutex;
  // A handful of sizes, found by a look along them.
  std::vector<cSizePool> m_Pools;
};
