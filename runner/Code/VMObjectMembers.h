#pragma once
// The member scopes of push and pop: -9, a member of an object value taken from the stack (named
// by the variable id), and -10, an object value and a key value taken from the stack (named by the
// key's text). Reads, stores and deletes go through the object model's property operations. Also
// the argument lists of enclosing levels that scope -13 reaches.
#include <cstdint>

struct RValue;
struct TBObjectBase;
struct VMFrame;

// The stack slots the holder of a scope takes below the reference's own: the object for -9, the
// key (nearer the top) and the object for -10, none for the other scopes.
inline uint32_t VM_MemberSlots(int32_t scope) {
  return scope == -9 ? 1u : scope == -10 ? 2u : 0u;
}

// One access: the decoded reference, the holder's slots and the names the reports give.
struct VMMemberAccess {
  VMFrame* frame;
  int32_t scope;
  int32_t id;
  int32_t arrayIndex;
  uint8_t* holder;           // the first holder slot (VM_MemberSlots of them)
  const char* objectName;    // for "Variable %s.%s(...)"
  const char* variableName;  // the member's name for -9
};

enum class VMMemberOutcome {
  kDone,     // read, stored or deleted (or passed over when bad references are tolerated)
  kFailed,   // the lookup or the store failed: reported as for any other scope
  kStopped,  // an error was thrown or reported: the handler returns with the stack as it is
};

// The holder slots may be replaced by their converted values (an object, the key's string); the
// caller releases them as it releases every popped slot.
VMMemberOutcome VM_ReadMember(const VMMemberAccess& access, RValue* result);
VMMemberOutcome VM_WriteMember(const VMMemberAccess& access, RValue* value);
VMMemberOutcome VM_DeleteMember(const VMMemberAccess& access, bool* deleted);

// Scope -13 beyond the running level: argument n of the argument list a "Locals" object keeps in
// its slot 0 (an Arguments object or an Array, read through its element store). A read of an
// element the list does not have leaves `result` unset; false only when an index into the element
// failed. A write answers false when there is no list or no such element.
bool VM_ReadListedArgument(TBObjectBase* locals, int32_t n, int32_t arrayIndex, RValue* result);
bool VM_WriteListedArgument(TBObjectBase* locals, int32_t n, int32_t arrayIndex, const RValue* value);
