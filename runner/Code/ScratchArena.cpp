/*
 * Hands out scratch memory by advancing an offset in the newest block of a chain, and takes it
 * back in bulk instead of piece by piece. A mark is simply the count of bytes in use, so a release
 * drops the newest blocks until the count is back there, and nested marks must be released
 * innermost first. All calls share one global arena, whose `used` equals the sum of its blocks'
 * `used`.
 */
#include "runner/Code/ScratchArena.h"

#include "runner/Platform/MemoryManager.h"

namespace {

constexpr size_t kAlign = 16;

struct ArenaBlock {
  ArenaBlock* next;
  size_t size;
  size_t used;
  // the block's memory follows the header
  char* Data() { return reinterpret_cast<char*>(this) + HeaderSize(); }
  static constexpr size_t HeaderSize() { return (sizeof(ArenaBlock) + kAlign - 1) & ~(kAlign - 1); }
};

struct Arena {
  ArenaBlock* current = nullptr;  // newest block; older blocks follow via next
  size_t capacity = 0;
  size_t used = 0;
};
Arena g_Arena;

size_t RoundUp(size_t n) { return (n + kAlign - 1) & ~(kAlign - 1); }

ArenaBlock* NewBlock(size_t size) {
  auto* block = static_cast<ArenaBlock*>(MemAlloc(ArenaBlock::HeaderSize() + size));
  if (block == nullptr) return nullptr;
  block->next = nullptr;
  block->size = size;
  block->used = 0;
  return block;
}

void FreeBlocks(ArenaBlock* block) {
  while (block != nullptr) {
    ArenaBlock* next = block->next;
    MemFree(block);
    block = next;
  }
}

}  // namespace

void* ScratchArena_Alloc(size_t size) {
  size_t n = RoundUp(size == 0 ? 1 : size);
  ArenaBlock* block = g_Arena.current;
  if (block == nullptr || block->size - block->used < n) {
    size_t grown = g_Arena.capacity + g_Arena.capacity / 2;
    if (grown < g_Arena.used + n) grown = (g_Arena.used + n) + (g_Arena.used + n) / 2;
    size_t extra = grown - g_Arena.capacity;
    // Room left in the old block is not reused, so the growth can fall short of the request: with
    // capacity 24, used 16 and n 16, grown is 36 and extra only 12, raised here to 16.
    if (extra < n) extra = n;
    ArenaBlock* added = NewBlock(extra);
    if (added == nullptr) return nullptr;
    added->next = block;
    g_Arena.current = added;
    g_Arena.capacity += extra;
    block = added;
  }
  void* p = block->Data() + block->used;
  block->used += n;
  g_Arena.used += n;
  return p;
}

void ScratchArena_Reset() {
  ArenaBlock* block = g_Arena.current;
  if (block == nullptr) return;
  // Fold the chain back into one block of the whole capacity so the next frame bumps in one run.
  if (block->next != nullptr) {
    // Every pointer handed out dies here; the capacity total outlives the blocks and sizes the new
    // one.
    FreeBlocks(block);
    g_Arena.current = NewBlock(g_Arena.capacity);
    if (g_Arena.current == nullptr) g_Arena.capacity = 0;
  } else {
    block->used = 0;
  }
  g_Arena.used = 0;
}

size_t ScratchArena_Mark() { return g_Arena.used; }

void ScratchArena_Release(size_t mark) {
  if (mark == 0) {
    ScratchArena_Reset();
    return;
  }
  while (g_Arena.used > mark) {
    ArenaBlock* block = g_Arena.current;
    const size_t drop = g_Arena.used - mark;
    // The mark lies inside this block, or this is the oldest block, which is kept for reuse.
    if (drop < block->used || block->next == nullptr) {
      block->used -= drop < block->used ? drop : block->used;
      g_Arena.used = mark;
      return;
    }
    // The whole block was added after the mark.
    g_Arena.used -= block->used;
    g_Arena.capacity -= block->size;
    g_Arena.current = block->next;
    MemFree(block);
  }
}

size_t ScratchArena_Used() { return g_Arena.used; }
size_t ScratchArena_Capacity() { return g_Arena.capacity; }

void ScratchArena_Free() {
  FreeBlocks(g_Arena.current);
  g_Arena = Arena{};
}
