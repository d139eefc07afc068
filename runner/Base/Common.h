#pragma once
// Text helper of the common module.

// A new zero-terminated 8-bit text (MemoryManager_Alloc; the caller frees it) of the same
// length, each byte the low byte of the wide character (no code-page conversion). Null for null.
char* Common_WideToNarrow(const char16_t* wide);
