#include "game/framework/Registration.h"

#include "runner/Code/Error.h"

namespace xyl {

namespace {

// Constant-initialised, so entries of any file may join it during static initialisation.
constinit Registration* g_Entries = nullptr;

}  // namespace

Registration::Registration(const char* name, CompiledEventFunction function)
    : name_(name), kind_(COMPILED_EVENT), next_(g_Entries) {
  CompiledCode_Register(name, function);
  g_Entries = this;
}

Registration::Registration(const char* name, CompiledScriptFunction function)
    : name_(name), kind_(COMPILED_SCRIPT), next_(g_Entries) {
  CompiledCode_Register(name, function);
  g_Entries = this;
}

const Registration* GameCode_Entries() { return g_Entries; }

Value Arguments::at(int i) const {
  if (i < 0 || i >= count_) {
    VM_Error("referencing argument index out of range %d", i);
    // Reached only when the error did not end the run (errors suppressed): the script goes on
    // with the first argument in place of the missing one.
    return (*this)[0];
  }
  return (*this)[i];
}

}  // namespace xyl
