#include "core/node_pool.h"

#include "core/size_class_pools.h"
#include "platform/large_page_blocks.h"

namespace {

class cLargePageSource final : public cBlockSource {
 public:
  void* TakeBlock() override { return AllocateLargePageBlock(); }
  void GiveBlock(void* block) noexcept override { FreeLargePageBlock(block); }
};

// Made once and never destroyed: lists of static or thread-local objects give their nodes back at
// the program's end, after any pool object with a destructor would be gone.
cSizeClassPools& Pools() {
  static cSizeClassPools* pools = new cSizeClassPools(*new cLargePageSource);
  return *pools;
}

}  // namespace

void* TakePoolNode(size_t bytes) { return Pools().Take(bytes); }

void GivePoolNode(void* node, size_t bytes) noexcept {
  if (node != nullptr) Pools().Give(node, bytes);
}
