#pragma once
// How the operator handlers read one operand: the instruction's type field, or for a full value
// its kind, gives the category the operator works in.
#include <cstdint>

enum OperandCategory : int32_t { kOperandReal, kOperandInt32, kOperandInt64, kOperandBool, kOperandString };
enum OperandFault : int32_t { kOperandOk, kOperandPointer, kOperandUndefined, kOperandArray, kOperandMalformed };

struct Operand {
  OperandCategory category = kOperandReal;
  double real = 0.0;
  int64_t integer = 0;  // int32, int64 and bool (0 or 1)
  const char* text = nullptr;  // strings; null for a string without text
};

// Reads the slot as the type code says; a full value by its kind (numbers and bools as reals).
OperandFault VM_ResolveOperand(const uint8_t* slot, uint32_t type, Operand* out);
// "illegal pointer use", "undefined value", "illegal array use", "Malformed variable".
const char* VM_OperandFaultText(OperandFault fault);
