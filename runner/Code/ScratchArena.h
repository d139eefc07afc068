#pragma once
// Per-frame bump memory: freed wholesale at the start of each frame and after each interpreter run.
#include <cstddef>

// Never moves earlier allocations: growth chains a further block.
void* ScratchArena_Alloc(size_t size);
void ScratchArena_Reset();
// Bytes handed out since the last reset, and the total capacity of the blocks held.
size_t ScratchArena_Used();
size_t ScratchArena_Capacity();
// Returns every block to the memory manager.
void ScratchArena_Free();
