#pragma once
// The compiled-code chunks of the data file: CODE (the code table), VARI (variable names) and
// FUNC (function names and code locals), and the binding of their occurrence chains in the
// bytecode. Offsets are payload offsets into g_GameFile's image.
#include <cstddef>
#include <cstdint>

// Converts old-format opcodes of `bytes` bytes of code in place, stepping over each instruction's
// operand words as the interpreter does.
void Code_ConvertOldOpcodes(uint8_t* bytecode, size_t bytes);

// False (and the image marked corrupt) when the table or an entry lies outside the image.
bool Code_LoadChunk(uint32_t payload, uint32_t size);
// False when a name cannot be bound (the process is ended with exit code 1, or the running game
// after a game change) or the chunk is damaged.
bool Vari_LoadChunk(uint32_t payload, uint32_t size);
bool Func_LoadChunk(uint32_t payload, uint32_t size);

// Counts VARI gave (0 before a new-format VARI chunk was read).
struct VariableCounts {
  int32_t globals = 0;
  int32_t instances = 0;
  int32_t locals = 0;
};
extern VariableCounts g_VariableCounts;

constexpr int32_t kArgumentsVariableId = 10000000;
