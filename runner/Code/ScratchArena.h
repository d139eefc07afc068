#pragma once
// Per-frame bump memory: freed wholesale at the start of each frame. A built-in call or an interpreter
// run frees only what it added, since the built-in that ran it may still hold texts from before.
#include <cstddef>

// Never moves earlier allocations: growth chains a further block.
void* ScratchArena_Alloc(size_t size);
void ScratchArena_Reset();
// The bytes in use now, and the arena given back to that point (0 resets it).
size_t ScratchArena_Mark();
void ScratchArena_Release(size_t mark);
// Bytes handed out since the last reset, and the total capacity of the blocks held.
size_t ScratchArena_Used();
size_t ScratchArena_Capacity();
// Returns every block to the memory manager.
void ScratchArena_Free();
