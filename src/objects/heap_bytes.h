#pragma once
// What containers really take from the allocator, for the stage's memory ledger: glibc's malloc
// hands out chunks of the request and 8 bytes, rounded up to 16 and 32 at least; a vector holds its
// capacity, a string past its own 15 bytes a chunk of its capacity, a std::list a chunk for each
// node (the value and two links); the stage's character and shot lists take their nodes from the
// node pool (core/node_pool.h), which rounds them its own way.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "core/size_class_pools.h"

// The chunk a malloc of `request` bytes takes (none for none).
constexpr int64_t HeapChunkBytes(size_t request) {
  if (request == 0) return 0;
  return std::max<int64_t>(32, static_cast<int64_t>((request + 8 + 15) / 16 * 16));
}

// A std::list node holding a T, from malloc, or from the node pool.
template <class T>
constexpr int64_t ListNodeBytes() {
  return HeapChunkBytes(sizeof(T) + 2 * sizeof(void*));
}
template <class T>
int64_t PoolListNodeBytes() {
  return static_cast<int64_t>(PoolNodeBytes(sizeof(T) + 2 * sizeof(void*)));
}

// An unordered_map's node for one entry of key K and value V (its next link, the pair; hashes of
// pointers and small keys are not kept), and the bucket it adds at a load of one.
template <class K, class V>
constexpr int64_t HashNodeBytes() {
  return HeapChunkBytes(sizeof(void*) + sizeof(std::pair<const K, V>)) + static_cast<int64_t>(sizeof(void*));
}

template <class T>
int64_t VectorBytes(const std::vector<T>& vector) {
  return HeapChunkBytes(vector.capacity() * sizeof(T));
}

inline int64_t StringBytes(const std::string& text) {
  return text.capacity() > std::string().capacity() ? HeapChunkBytes(text.capacity() + 1) : 0;
}

template <class T, class A>
int64_t ListBytes(const std::list<T, A>& list) {
  return static_cast<int64_t>(list.size()) * ListNodeBytes<T>();
}
