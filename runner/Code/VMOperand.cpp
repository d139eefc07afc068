/*
 * Turns a stack slot into an Operand that the operators can compute with: the type code picks how
 * the raw slot is read, and for a full value its own kind decides. The returned fault tells
 * whether that worked, and out is written only with kOperandOk. VM_OperandFaultText gives the
 * wording for the other codes. Text is borrowed from the slot's string, so it must be used before
 * the slot is released.
 */
#include "runner/Code/VMOperand.h"

#include "runner/Code/CountedString.h"
#include "runner/Code/VMInternal.h"

OperandFault VM_ResolveOperand(const uint8_t* slot, uint32_t type, Operand* out) {
  const auto* v = reinterpret_cast<const RValue*>(slot);
  switch (type) {
    case kVM_Double:
    case kVM_Float:
      out->category = kOperandReal;
      out->real = VM_RawReal(slot);
      return kOperandOk;
    case kVM_Int32:
    case kVM_Immediate:
      out->category = kOperandInt32;
      out->integer = VM_RawInt32(slot);
      return kOperandOk;
    case kVM_Int64:
      out->category = kOperandInt64;
      out->integer = VM_RawInt64(slot);
      return kOperandOk;
    case kVM_Bool:
      out->category = kOperandBool;
      out->integer = VM_RawBool(slot) ? 1 : 0;
      return kOperandOk;
    case kVM_String:
    case kVM_DebugString:
      // The kind is checked even for a slot typed as a string, so pString is not read from a
      // number.
      if (RValue_Kind(v) != VALUE_STRING) return kOperandMalformed;
      out->category = kOperandString;
      out->text = v->pString != nullptr ? v->pString->text : nullptr;
      return kOperandOk;
    case kVM_Value:
      switch (RValue_Kind(v)) {
        case VALUE_REAL:
        // A bool inside a full value becomes a real, while a slot typed kVM_Bool keeps the bool
        // category.
        case VALUE_BOOL:
          out->category = kOperandReal;
          out->real = v->val;
          return kOperandOk;
        case VALUE_INT32:
          out->category = kOperandInt32;
          out->integer = v->v32;
          return kOperandOk;
        case VALUE_INT64:
          out->category = kOperandInt64;
          out->integer = v->v64;
          return kOperandOk;
        case VALUE_STRING:
          out->category = kOperandString;
          out->text = v->pString != nullptr ? v->pString->text : nullptr;
          return kOperandOk;
        case VALUE_ARRAY: return kOperandArray;
        case VALUE_PTR: return kOperandPointer;
        case VALUE_UNDEFINED: return kOperandUndefined;
        // Unset, null and object values end here.
        default: return kOperandMalformed;
      }
    default:
      return kOperandMalformed;
  }
}

const char* VM_OperandFaultText(OperandFault fault) {
  switch (fault) {
    case kOperandPointer: return "illegal pointer use";
    case kOperandUndefined: return "undefined value";
    case kOperandArray: return "illegal array use";
    default: return "Malformed variable";
  }
}
