/*
 * Turns an expression sent by the debugger into runnable bytecode and runs it without disturbing
 * the code that is held. Reading copies the code and patches its operands with this game's own
 * indices. Evaluation then saves the interpreter's frame, step request, error and exception state,
 * executes the code, and puts each of them back. A breakpoint condition goes through both steps
 * and is reduced to a yes or no. The saved state is global, so evaluation is limited to the main
 * thread and to one run at a time.
 */
#include "runner/Debug/DebugWatch.h"

#include <cstring>

#include "runner/Code/CCode.h"
#include "runner/Code/ErrorState.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Code/VM.h"
#include "runner/Code/VMInternal.h"
#include "runner/Code/VariableNames.h"
#include "runner/Debug/DebugPacket.h"
#include "runner/Javascript/JS_Object.h"
#include "runner/Object/CInstance.h"
#include "runner/Support/RunState.h"

namespace {

constexpr uint32_t kPushDebugString = 0xC0070000u;

CInstance* g_Helper = nullptr;
bool g_Evaluating = false;

// The code word at `at` (4-aligned, inside the code), or null.
uint8_t* WordAt(std::vector<uint8_t>* code, int64_t at) {
  // The offset is 64-bit so that adding 4 to a large u32 cannot wrap back into the code. With 8
  // bytes of code, 0 and 4 are accepted and 8 is not.
  if (at < 0 || (at & 3) != 0 || at + 4 > static_cast<int64_t>(code->size())) return nullptr;
  return code->data() + at;
}

uint32_t Load(const uint8_t* p) {
  uint32_t w;
  std::memcpy(&w, p, 4);
  return w;
}
void Store(uint8_t* p, uint32_t w) { std::memcpy(p, &w, 4); }

// Each count must fit in what is left of the packet at `entrySize` bytes an entry at least.
bool Count(DebugPacketReader* in, int32_t entrySize, uint32_t* n) {
  *n = in->U32();
  // Checked before any loop or resize uses the count: with 40 bytes left and entries of at least 8
  // bytes, 5 is the highest count accepted.
  return !in->Failed() && *n <= static_cast<uint32_t>(in->Remaining() / entrySize);
}

}  // namespace

bool DebugCompiledCode_Read(DebugPacketReader* in, DebugCompiledCode* out) {
  std::string text;
  if (!in->Text(&text)) return false;
  const uint32_t length = in->U32();
  const uint8_t* bytes = nullptr;
  if (!in->Bytes(length, &bytes)) return false;
  out->code.assign(bytes, bytes + length);
  out->strings.clear();
  out->usable = length >= 4;

  uint32_t variables = 0;
  if (!Count(in, 8, &variables)) return false;
  for (uint32_t v = 0; v < variables; ++v) {
    std::string name;
    uint32_t sites = 0;
    if (!in->Text(&name) || !Count(in, 8, &sites)) return false;
    for (uint32_t s = 0; s < sites; ++s) {
      const uint32_t kind = in->U32();
      const uint32_t offset = in->U32();
      if (in->Failed()) return false;
      const int32_t index = kind <= 3 ? Code_Variable_ResolveName(name.c_str(), static_cast<int32_t>(kind)) : -1;
      uint8_t* word = WordAt(&out->code, int64_t{offset} + 4);
      if (index < 0 || word == nullptr) {
        // Reading goes on after a failed fixup, so the reader stays in step with the packet and
        // ends behind the expression.
        out->usable = false;
        continue;
      }
      // The top four bits of the operand are kept and the low 28 take the index: 0xA0000005 with
      // index 100 becomes 0xA0000064.
      Store(word, (Load(word) & 0xF0000000u) | (static_cast<uint32_t>(index) & 0x0FFFFFFFu));
    }
  }

  uint32_t functions = 0;
  if (!Count(in, 8, &functions)) return false;
  for (uint32_t f = 0; f < functions; ++f) {
    std::string name;
    uint32_t sites = 0;
    if (!in->Text(&name) || !Count(in, 4, &sites)) return false;
    int index = -1;
    // Looked up once per name and stored at each of its sites. Unlike a variable fixup, a function
    // fixup replaces the whole word.
    const bool found = Code_Function_Find(name.c_str(), &index);
    for (uint32_t s = 0; s < sites; ++s) {
      const uint32_t offset = in->U32();
      if (in->Failed()) return false;
      uint8_t* word = WordAt(&out->code, int64_t{offset} + 4);
      if (!found || word == nullptr) {
        out->usable = false;
        continue;
      }
      Store(word, static_cast<uint32_t>(index));
    }
  }

  uint32_t strings = 0;
  if (!Count(in, 4, &strings)) return false;
  out->strings.resize(strings);
  for (uint32_t s = 0; s < strings; ++s) {
    if (!in->Text(&out->strings[s])) return false;
  }

  uint32_t sites = 0;
  if (!Count(in, 4, &sites)) return false;
  for (uint32_t s = 0; s < sites; ++s) {
    const uint32_t offset = in->U32();
    if (in->Failed()) return false;
    // The push goes in the word before the operand, which must lie inside the code as well.
    uint8_t* word = WordAt(&out->code, int64_t{offset} - 4);
    if (word == nullptr || WordAt(&out->code, offset) == nullptr) {
      out->usable = false;
      continue;
    }
    Store(word, kPushDebugString);
  }
  return true;
}

bool Debug_EvaluateCode(const DebugCompiledCode& compiled, RValue* result) {
  // Only the main thread runs bytecode, and never while it is inside an evaluation already.
  if (!compiled.usable || compiled.code.size() < 4 || g_Evaluating || !Runner_IsMainThread()) return false;
  g_Evaluating = true;
  std::vector<const char*> table;
  // The table points into compiled.strings, so compiled must stay unchanged for the whole run.
  table.reserve(compiled.strings.size());
  for (const std::string& s : compiled.strings) table.push_back(s.c_str());
  VM_SetDebugStrings(table.empty() ? nullptr : table.data(), static_cast<int32_t>(table.size()));

  VMFrame* held = g_VMCurrentFrame;
  CInstance* self = held != nullptr ? held->self : nullptr;
  CInstance* other = held != nullptr ? held->other : nullptr;
  if (held == nullptr) {
    if (g_Helper == nullptr) g_Helper = new CInstance(0, 0, 0, -1, false);
    self = other = g_Helper;
  }
  // The held frame's locals are borrowed: the run must leave local slot 0 as it found it.
  TBObjectBase* locals = held != nullptr ? VM_Locals(held) : nullptr;
  RValue slot0;
  RValue_InitUnset(&slot0);
  const bool keepSlot0 = locals != nullptr && locals->slots != nullptr && locals->slotCount > 0;
  if (keepSlot0) RValue_CopyConstruct(&slot0, &locals->slots[0]);

  CCode unit(-1, 0);
  unit.codeBytes = compiled.code.data();
  // Rounded down to whole code words: 10 bytes run as 8.
  unit.codeLength = static_cast<uint32_t>(compiled.code.size() & ~size_t{3});
  unit.name = "watch";

  const VMStepRequest step = g_VMStepRequest;
  // The held code's step request is set aside, so the evaluation neither stops on it nor uses it
  // up.
  g_VMStepRequest = VMStepRequest{};
  const bool suppressed = g_ErrorState.suppressed;
  const bool pending = g_ErrorState.pending;
  g_ErrorState.suppressed = true;
  // Cleared so that a pending error after the run can only be one raised by the run itself.
  g_ErrorState.pending = false;
  VM_SetInstructionLimit(kDebugEvaluationLimit);

  // The run is an activation of its own: a value it throws finds no handler of the held code
  // (whose catch would run once the game goes on), and the held code's exception state is kept.
  const JS_ExceptionState jsException = g_JSException;
  const VMExceptionState vmException = g_VMException;
  g_JSException = JS_ExceptionState{};
  g_VMException = VMExceptionState{};
  g_VMCurrentFrame = nullptr;

  RValue value;
  RValue_InitUnset(&value);
  VM_ExecCodeWith(&unit, self, other, &value, locals, 0, nullptr, RValue_Kind(&slot0) == VALUE_OBJECT ? slot0.pObject : nullptr);

  g_VMCurrentFrame = held;
  // Both exception flags must be read before the held state is copied back over them; the pending
  // error below follows the same order.
  const bool thrown = g_JSException.pending || g_VMException.pending;
  g_JSException = jsException;
  g_VMException = vmException;
  VM_SetInstructionLimit(0);
  const bool failed = g_ErrorState.pending || thrown;
  g_ErrorState.pending = pending;
  g_ErrorState.suppressed = suppressed;
  g_VMStepRequest = step;
  if (keepSlot0) RValue_Assign(&locals->slots[0], &slot0);
  RValue_Free(&slot0);
  // The pointer table dies with this function, so the interpreter must let go of it here.
  VM_SetDebugStrings(nullptr, 0);
  g_Evaluating = false;
  if (failed) {
    RValue_Free(&value);
    return false;
  }
  // The caller's old value is freed, so result must be initialised on entry. The bitwise copy then
  // hands over ownership, which is why value is not freed on this path.
  RValue_Free(result);
  std::memcpy(static_cast<void*>(result), &value, sizeof value);
  return true;
}

bool Debug_Evaluating() { return g_Evaluating; }

bool Debug_EvaluateCondition(const uint8_t* condition, int32_t length) {
  DebugPacketReader in(condition, length, 0);
  DebugCompiledCode compiled;
  if (!DebugCompiledCode_Read(&in, &compiled)) return true;
  RValue result;
  RValue_InitUnset(&result);
  if (!Debug_EvaluateCode(compiled, &result)) return true;
  bool breaks = true;
  // A real breaks above 0.5, so 0.5 itself does not, and an integer breaks above 0, so -1 does
  // not. Other kinds, such as a string or an unset value, keep the default and break.
  switch (RValue_Kind(&result)) {
    case VALUE_REAL:
    case VALUE_BOOL: breaks = result.val > 0.5; break;
    case VALUE_INT32: breaks = result.v32 > 0; break;
    case VALUE_INT64: breaks = result.v64 > 0; break;
    default: break;
  }
  RValue_Free(&result);
  return breaks;
}

void DebugWatch_Free() {
  if (g_Helper != nullptr) Instance_Delete(g_Helper);
  // Cleared so that a later evaluation with no frame makes a new helper.
  g_Helper = nullptr;
}
