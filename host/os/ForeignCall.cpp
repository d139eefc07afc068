#include "host/os/ForeignCall.h"

#include <ffi.h>

namespace host {

bool ForeignCall(void* entry, int count, const int32_t* types, const double* numbers,
                 const char* const* texts, bool resultIsText, ForeignCallResult* result) {
  if (entry == nullptr || count < 0 || count > kForeignCallMaxArgs || result == nullptr) return false;
  ffi_type* argTypes[kForeignCallMaxArgs];
  void* argValues[kForeignCallMaxArgs];
  // The callee reads each argument through these slots for the length of the call.
  double numberSlots[kForeignCallMaxArgs];
  const char* textSlots[kForeignCallMaxArgs];
  for (int i = 0; i < count; ++i) {
    if (types[i] == 1) {
      textSlots[i] = texts[i];
      argTypes[i] = &ffi_type_pointer;
      argValues[i] = &textSlots[i];
    } else {
      numberSlots[i] = numbers[i];
      argTypes[i] = &ffi_type_double;
      argValues[i] = &numberSlots[i];
    }
  }
  ffi_cif cif;
  ffi_type* resultType = resultIsText ? &ffi_type_pointer : &ffi_type_double;
  if (ffi_prep_cif(&cif, FFI_DEFAULT_ABI, static_cast<unsigned>(count), resultType, argTypes) != FFI_OK) {
    return false;
  }
  if (resultIsText) {
    void* text = nullptr;
    ffi_call(&cif, reinterpret_cast<void (*)()>(entry), &text, argValues);
    result->text = static_cast<const char*>(text);
  } else {
    double number = 0;
    ffi_call(&cif, reinterpret_cast<void (*)()>(entry), &number, argValues);
    result->number = number;
  }
  return true;
}

}  // namespace host
