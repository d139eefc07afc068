// Debugging support of the interpreter: the breakpoint table armed by patching instruction words,
// the break handler, line tables and source lines, the listing writer and debug_get_callstack.
#include <algorithm>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "runner/Base/Utf8.h"
#include "runner/Code/CodeSeams.h"
#include "runner/Code/Console.h"
#include "runner/Code/ErrorState.h"
#include "runner/Code/Function.h"
#include "runner/Code/StackTrace.h"
#include "runner/Code/VM.h"
#include "runner/Code/VMInternal.h"
#include "runner/Code/VariableNames.h"
#include "runner/Platform/MemoryManager.h"

namespace {

// An entry with a null address is free. VM_SetBreakpoint refuses an address that is already
// listed, so an address has at most one entry and one saved word. The break word itself goes into
// the code in VM_ApplyBreakpointPatches and comes out in VM_RemoveBreakpointPatches.
VMBreakpoint g_Breakpoints[kVMBreakpointCount];
// Holds back arming only: break words already in the code stay there until they are removed.
bool g_Suspended = false;
// Breaks in progress: code run while one holds the game (a watch) can meet a break of its own.
int32_t g_BreakDepth = 0;
// Stands in while no evaluator is set, so a breakpoint with a condition then stops as a plain one
// does. The setters turn null into these defaults, and the hooks are called without a null test.
bool AlwaysBreak(const uint8_t*, int32_t) { return true; }
void NoWait() {}
VMConditionEvaluator g_Evaluate = AlwaysBreak;
void (*g_Wait)() = NoWait;

// Copied bytewise because the code is a plain byte array: a cast to a word pointer would assume
// alignment and break the aliasing rules.
void PutWord(uint8_t* address, uint32_t word) { std::memcpy(address, &word, 4); }

uint32_t WordAt(const uint8_t* address) {
  uint32_t word;
  std::memcpy(&word, address, 4);
  return word;
}

// The entry's break word stands in the code (the saved word itself can be a break of the code's own).
bool Armed(const VMBreakpoint& b) {
  return b.address != nullptr && b.savedWord != kVMBreakWord && WordAt(b.address) == kVMBreakWord;
}

// One buffer shared by all calls of Code_GetSourceLineText: a caller that needs the text beyond
// the next call has to copy it.
char g_LineText[256];

}  // namespace

// ---- breakpoints -----------------------------------------------------------------------------

void VM_SetConditionEvaluator(VMConditionEvaluator evaluate) { g_Evaluate = evaluate != nullptr ? evaluate : AlwaysBreak; }
void VM_SetBreakpointsSuspended(bool suspended) { g_Suspended = suspended; }
void VM_SetBreakHandler(void (*wait)()) { g_Wait = wait != nullptr ? wait : NoWait; }

// Forgets the entries without writing to the code, so it is no substitute for
// VM_RemoveBreakpointPatches while words are patched.
void VM_ClearAllBreakpoints() {
  for (VMBreakpoint& b : g_Breakpoints) b = VMBreakpoint{0, nullptr, nullptr, 0};
}

VMBreakpoint* VM_FindBreakpoint(const uint8_t* address) {
  // Free entries hold a null address, so a search for null would otherwise return the first free
  // one as a match.
  if (address == nullptr) return nullptr;
  for (VMBreakpoint& b : g_Breakpoints) {
    if (b.address == address) return &b;
  }
  return nullptr;
}

// Only records the entry; the code changes at the next VM_ApplyBreakpointPatches. An address
// already listed keeps its old condition, and a full table drops the request silently. The
// condition is kept as a pointer, so its bytes must outlive the entry.
void VM_SetBreakpoint(uint8_t* address, const uint8_t* condition, int32_t conditionLength) {
  if (address == nullptr || VM_FindBreakpoint(address) != nullptr) return;
  for (VMBreakpoint& b : g_Breakpoints) {
    if (b.address != nullptr) continue;
    b.address = address;
    b.condition = condition;
    // Length 0 marks an unconditional entry, which VM_DebugBreak takes without calling the
    // evaluator.
    b.conditionLength = condition != nullptr && conditionLength > 0 ? conditionLength : 0;
    // The duplicate test above protects this read: a second entry for an armed address would save
    // the break word instead of the instruction.
    std::memcpy(&b.savedWord, address, 4);
    return;
  }
}

void VM_ClearBreakpoint(uint8_t* address) {
  VMBreakpoint* b = VM_FindBreakpoint(address);
  if (b == nullptr) return;
  // An armed entry puts its instruction back now: once forgotten, no later disarming would.
  if (Armed(*b)) PutWord(address, b->savedWord);
  *b = VMBreakpoint{0, nullptr, nullptr, 0};
}

// Can be repeated without harm, since the saved words were taken when the entries were set and are
// not read again here.
void VM_ApplyBreakpointPatches() {
  if (g_Suspended) return;
  for (VMBreakpoint& b : g_Breakpoints) {
    if (b.address != nullptr) PutWord(b.address, kVMBreakWord);
  }
}

// Runs even while breakpoints are suspended, so that words patched before the suspension still
// come out.
void VM_RemoveBreakpointPatches() {
  for (int32_t i = kVMBreakpointCount - 1; i >= 0; --i) {
    if (g_Breakpoints[i].address != nullptr) PutWord(g_Breakpoints[i].address, g_Breakpoints[i].savedWord);
  }
}

uint32_t VM_RealWord(const uint8_t* address) {
  const uint32_t word = WordAt(address);
  // A break word with no armed entry behind it belongs to the code itself and is returned as it
  // stands.
  if (word != kVMBreakWord) return word;
  const VMBreakpoint* b = VM_FindBreakpoint(address);
  return b != nullptr && Armed(*b) ? b->savedWord : word;
}

void VM_BuildTablesFromRealWords(VMBuffer* buffer) {
  if (buffer == nullptr || buffer->handlers != nullptr) return;
  // The armed entries inside the buffer put their saved words back for the build and are armed
  // again after it.
  VMBreakpoint* armed[kVMBreakpointCount];
  int32_t count = 0;
  if (buffer->code != nullptr) {
    const auto begin = reinterpret_cast<uintptr_t>(buffer->code);
    // Whole words only: a size of 10 covers offsets 0 to 7. Free entries have address 0 and fall
    // out at the lower bound.
    const auto end = begin + static_cast<uintptr_t>(buffer->size & ~3);
    for (VMBreakpoint& b : g_Breakpoints) {
      const auto at = reinterpret_cast<uintptr_t>(b.address);
      if (at < begin || at >= end || !Armed(b)) continue;
      PutWord(b.address, b.savedWord);
      armed[count++] = &b;
    }
  }
  VMBuffer_BuildTables(buffer);
  for (int32_t i = 0; i < count; ++i) PutWord(armed[i]->address, kVMBreakWord);
}

namespace {

// A break inside code run while another break holds the game leaves the words as they are: armed
// now, the held break would find its own break word where the replaced instruction stands.
void ReapplyAfterBreak() {
  // For example, the outer break waits at depth 1; a break met meanwhile goes to 2 and back to 1,
  // so it arms nothing, and the outer one arms again once it is back at 0.
  if (g_BreakDepth == 0) VM_ApplyBreakpointPatches();
}

}  // namespace

// Decides whether to stop, takes the patches out, waits, then runs the instruction at pc itself
// and arms again. That last step happens even when the condition was false or no debugger is
// connected, as the instruction still has to run. With reexecute, pc first goes back to the word
// that broke.
uint8_t* VM_DebugBreak(uint32_t, uint8_t* sp, const uint8_t*, VMFrame* frame, bool reexecute) {
  bool doBreak = true;
  const VMBreakpoint* entry = VM_FindBreakpoint(frame->code + frame->currentOffset);
  if (entry != nullptr && entry->conditionLength > 0) {
    // The flag is cleared so that an error raised by the condition can be told from an earlier
    // one. A condition that fails counts as a break, and its error does not reach the running
    // code, because the old flag is put back.
    const bool pendingBefore = g_ErrorState.pending;
    g_ErrorState.pending = false;
    const bool result = g_Evaluate(entry->condition, entry->conditionLength);
    doBreak = g_ErrorState.pending || result;
    g_ErrorState.pending = pendingBefore;
  }
  if (reexecute) frame->pc = frame->currentOffset;
  // Must come before the word at pc is read, which would otherwise be a break word again if a
  // breakpoint stands there.
  VM_RemoveBreakpointPatches();
  ++g_BreakDepth;
  if (doBreak && Code_Seams().debuggerConnected()) g_Wait();
  --g_BreakDepth;
  // The real instruction at pc runs as one step of the loop would run it.
  const int32_t at = frame->pc;
  uint32_t word;
  std::memcpy(&word, frame->code + at, 4);
  if ((word >> 24) == 0xFF && VM_Immediate(word) == 0) {
    // A break the code itself holds (not a patched one): nothing more to run. Its operand, when
    // the word gives it one, is stepped over as the tables did.
    frame->pc = at + 4 + static_cast<int32_t>(VM_OperandSize(word));
    ReapplyAfterBreak();
    return sp;
  }
  const int32_t index = frame->indexTable[at >> 2];
  frame->currentOffset = at;
  // Set before the handler runs, because a handler may change pc itself, as VM_StopFrame does. At
  // offset 12 with an 8-byte operand, pc becomes 24.
  frame->pc = at + 4 + static_cast<int32_t>(VM_OperandSize(word));
  frame->nextIndex = index + 1;
  g_VMCurrentFrame = frame;
  sp = VM_CheckedHandler(frame->buffer, at, word)(word, sp, frame->code + at + 4, frame);
  // The handler may have run code with a frame of its own, so this one is made current again.
  g_VMCurrentFrame = frame;
  ReapplyAfterBreak();
  return sp;
}

// ---- line tables and source lines ------------------------------------------------------------

bool LineTable_Find(const VMBuffer* table, int32_t offset, LineTablePair* out) {
  if (table == nullptr || table->code == nullptr) return false;
  const int32_t count = table->size / 8;
  bool found = false;
  for (int32_t i = 0; i < count; ++i) {
    LineTablePair pair;
    std::memcpy(&pair, table->code + static_cast<size_t>(i) * 8, 8);
    // Relies on pairs in ascending code offset: the last one at or before the offset wins. With
    // pairs at 0, 8 and 20, offset 12 gives the pair of 8; an offset before the first pair gives
    // false and leaves out unwritten.
    if (pair.codeOffset > offset) break;
    *out = pair;
    found = true;
  }
  return found;
}

int32_t Code_GetSourceLine(const LineTablePair* pair, const char* source, char** file) {
  if (pair == nullptr || source == nullptr) return -1;
  int32_t n = pair->sourcePosition;
  const auto length = static_cast<int32_t>(std::strlen(source));
  if (n > length) n = length - 1;
  if (n < 0) return -1;
  const char* p = source;
  int32_t newlines = 0;
  for (int32_t i = 0; i < n && *p != '\0'; ++i) {
    const int c = Utf8_GetChar(&p);
    if (c != '\n') continue;
    if (std::strncmp(p, "#line ", 6) == 0) {
      const char* q = p + 6;
      const char* nameStart = q;
      while (*q != '\0' && *q != ' ' && *q != '\t' && *q != '\n' && *q != '\r') ++q;
      // The caller owns this copy and frees it with MemFree. Without a directive nothing is
      // stored, so the caller's pointer should start as null, as in VM_GetRunningFrame.
      if (file != nullptr) {
        const auto nameLength = static_cast<size_t>(q - nameStart);
        *file = static_cast<char*>(MemAlloc(nameLength + 1));
        std::memcpy(*file, nameStart, nameLength);
        (*file)[nameLength] = '\0';
      }
      while (*q == ' ' || *q == '\t') ++q;
      // The bound in the loop stops before the number can overflow: 99999999 may still take a
      // digit, which gives 999999999 at most.
      int32_t number = 0;
      while (*q >= '0' && *q <= '9' && number < 100000000) number = number * 10 + (*q++ - '0');
      return newlines + number - 1;
    }
    ++newlines;
  }
  // Without a directive the first line is 1: position 2 in "a\nb" has passed one newline and gives
  // 2.
  return newlines + 1;
}

const char* Code_GetSourceLineText(const LineTablePair* pair, const char* source) {
  if (pair == nullptr || source == nullptr) return "<unknown source line>";
  int32_t n = pair->sourcePosition;
  const int32_t characters = Utf8_Length(source);
  // The position counts characters, not bytes. One past the end moves to the last character; for
  // an empty source it becomes -1, the loop does not run and the text is empty.
  if (n > characters - 1) n = characters - 1;
  const char* p = source;
  const char* lineStart = source;
  for (int32_t i = 0; i < n && *p != '\0'; ++i) {
    // For "ab\ncd" and position 4, the walk passes a, b, the newline and c, so the line starts at
    // "cd".
    if (Utf8_GetChar(&p) == '\n') lineStart = p;
  }
  size_t k = 0;
  for (const char* q = lineStart; *q != '\0' && *q != '\n' && k < sizeof g_LineText - 1; ++q) g_LineText[k++] = *q;
  g_LineText[k] = '\0';
  return g_LineText;
}

// ---- listings ---------------------------------------------------------------------------------

const char* VM_OpcodeName(uint8_t opcode) {
  switch (opcode) {
    case 0x05: return "popv";
    case 0x07: return "conv";
    case 0x08: return "mul";
    case 0x09: return "div";
    case 0x0A: return "rem";
    case 0x0B: return "mod";
    case 0x0C: return "add";
    case 0x0D: return "sub";
    case 0x0E: return "and";
    case 0x0F: return "or";
    case 0x10: return "xor";
    case 0x11: return "neg";
    case 0x12: return "not";
    case 0x13: return "shl";
    case 0x14: return "shr";
    case 0x15: return "set";
    case 0x45: return "pop";
    case 0x80: return "pushv";
    case 0x84: return "push.i";
    case 0x86: return "dup";
    // The two differ in bit 0x40, which marks an operand in the code after the word.
    case 0x99:
    case 0xD9: return "call";
    case 0x9C: return "ret";
    case 0x9D: return "exit";
    case 0x9E: return "popz";
    case 0xB6: return "b";
    case 0xB7: return "bt";
    case 0xB8: return "bf";
    case 0xBA: return "pushenv";
    case 0xBB: return "popenv";
    case 0xC0: return "push";
    case 0xC1: return "push.l";
    case 0xC2: return "push.g";
    case 0xC3: return "push.b";
    case 0xFF: return "break";
    default: return "unknown";
  }
}

const char* VM_TypeSuffix(uint32_t type) {
  static const char* const kSuffix[] = {".d", ".f", ".i", ".l", ".b", ".v", ".s", ".ds", ".~", ".u"};
  // Codes 10 to 14 and those above 15 have no suffix.
  if (type < 10) return kSuffix[type];
  return type == 15 ? ".e" : "";
}

int32_t VM_TypeSize(uint32_t type) {
  static constexpr int32_t kSize[7] = {8, 4, 4, 8, 4, 4, 4};
  return type < 7 ? kSize[type] : 0;
}

namespace {

// The listing's own operand sizes: 4 bytes for codes 1, 2, 4, 5 and 6.
uint32_t ListingOperandSize(uint32_t word) {
  // This is bit 0x40 of the opcode byte: 0xC0 with type 0 has 8 bytes, while 0x84 has none
  // whatever its type.
  if ((word & 0x40000000u) == 0) return 0;
  const uint32_t type = VM_Type1(word);
  if (type == 0 || type == 3) return 8;
  if (type == 1 || type == 2 || type == 4 || type == 5 || type == 6) return 4;
  return 0;
}

void Pad(std::string* line, size_t column) {
  if (line->size() < column) line->append(column - line->size(), ' ');
}

// Each piece is formatted into a scratch text of 4096 bytes and appended: the line grows as it
// needs, so a long operand (a string constant) is listed whole.
void Append(std::string* line, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Append(std::string* line, const char* format, ...) {
  char scratch[4096];
  va_list args;
  va_start(args, format);
  // The result is the length the full text would have, not what fitted, hence the cap: a piece of
  // 5000 bytes adds its first 4095.
  const int n = std::vsnprintf(scratch, sizeof scratch, format, args);
  va_end(args);
  if (n > 0) line->append(scratch, std::min(sizeof scratch - 1, static_cast<size_t>(n)));
}

}  // namespace

void VM_Disassemble(const char* name, const VMBuffer* buffer, tagIConsole* console) {
  if (buffer == nullptr || buffer->code == nullptr || console == nullptr) return;
  // Rounded down so that the 4-byte read at each step stays inside the code; the steps of 4, 8 or
  // 12 bytes keep the offset aligned.
  const int32_t size = buffer->size & ~3;
  for (int32_t at = 0; at < size;) {
    uint32_t word;
    std::memcpy(&word, buffer->code + at, 4);
    const uint32_t operandSize = ListingOperandSize(word);
    std::string line;
    Append(&line, "[%08" PRIxPTR "] %08x : ", reinterpret_cast<uintptr_t>(buffer->code + at),
           static_cast<uint32_t>(at));
    const size_t prefix = line.size();
    const uint32_t available = static_cast<uint32_t>(size - at);
    // An operand may be cut off by the end of the code: with 4 bytes left, only the word itself is
    // dumped.
    const uint32_t bytes = std::min<uint32_t>(4 + operandSize, available);
    for (uint32_t k = 0; k < bytes; ++k) Append(&line, "%02x", buffer->code[at + static_cast<int32_t>(k)]);
    // The longest dump, 12 bytes, takes 24 of these 25 columns, so a space remains before the
    // name.
    Pad(&line, prefix + 36 - 11);
    const auto op = static_cast<uint8_t>(word >> 24);
    line += VM_OpcodeName(op);
    // Branches such as 0xB6 get no suffix here. 0x84 gets one and 0x0C gets two, while 0xFF passes
    // this test but matches neither case inside.
    if ((op & 0x20) == 0 || (op & 0x40) != 0) {
      if ((op & 0xA0) == 0x80) {
        line += VM_TypeSuffix(VM_Type1(word));
      } else if ((op & 0xA0) == 0) {
        line += VM_TypeSuffix(VM_Type1(word));
        line += VM_TypeSuffix(VM_Type2(word));
      }
    }
    Pad(&line, prefix + 46 - 11);
    const uint8_t* operand = buffer->code + at + 4;
    // The word itself is inside the code, so available is at least 4 and the unsigned subtraction
    // cannot wrap.
    if ((op & 0x40) != 0 && operandSize <= available - 4) {
      switch (VM_Type1(word)) {
        case 0: Append(&line, "%f", VM_Operand<double>(operand)); break;
        case 1: Append(&line, "%f", static_cast<double>(VM_Operand<float>(operand))); break;
        case 2: {
          const int32_t i = VM_Operand<int32_t>(operand);
          BuiltinFunctionEntry* row = nullptr;
          // Numbers from kScriptFunctionBase up are not looked up as built-ins; like an unknown
          // one, they are listed as plain numbers.
          if (op == 0xD9 && i < kScriptFunctionBase) Code_Function_GetEntry(i, &row, nullptr, nullptr);
          if (row != nullptr) {
            Append(&line, "%s", row->name);
          } else {
            Append(&line, "%d", i);
          }
          break;
        }
        case 3: Append(&line, "%" PRId64, VM_Operand<int64_t>(operand)); break;
        case 4: Append(&line, "%s", VM_Operand<int32_t>(operand) != 0 ? "true" : "false"); break;
        case 5: {
          const uint32_t ref = VM_Operand<uint32_t>(operand);
          if ((ref & 0x20000000u) == 0) {
            Append(&line, "$unknown$");
          } else {
            // With a ref of 0x60000005 and an immediate of 3, the name is looked up for scope
            // 100003 and id 5.
            int32_t scope = VM_Immediate(word);
            if ((ref & 0x40000000u) != 0) scope += 100000;
            // The listed unit's names: it is listed before it runs, while another unit or none runs.
            const int32_t id = static_cast<int32_t>(ref & 0x0FFFFFFFu);
            Append(&line, "$%s$", Code_Variable_GetName(name, scope, id));
          }
          break;
        }
        case 6:
        case 7: {
          // The listing walks a debug string as having no operand, but shows its index: only
          // where the code holds one.
          if (available < 8) break;
          const int32_t i = VM_Operand<int32_t>(operand);
          const char* text = VM_Type1(word) == 6 ? VM_GameString(i) : VM_DebugString(i);
          Append(&line, "\"%s\"", text != nullptr ? text : "");
          break;
        }
        case 15: Append(&line, "%d", VM_Immediate(word)); break;
        default: break;
      }
    } else if ((op & 0x20) != 0 && (op & 0x40) == 0) {
      // The offset counts words from the branch itself: -3 at 0x20 gives 0x14.
      Append(&line, "0x%08x", static_cast<uint32_t>(at + 4 * VM_BranchOffset(word)));
    }
    // The line goes in as an argument, so a percent sign in a listed string is not read as a
    // format.
    console->Output("%s\n", line.c_str());
    at += 4 + static_cast<int32_t>(operandSize);
  }
}

// ---- debug_get_callstack ----------------------------------------------------------------------

namespace {

KW_BUILTIN(F_debug_get_callstack) {
  int32_t n = 0;
  for (CompiledStackFrame* r = StackTrace_Head(); r != nullptr; r = r->previous) ++n;
  RValue_SetNewArray(result);
  // The element after the n names is written first and holds 0: two frames give the head's entry,
  // the one before it, then 0.
  RValue* last = RValue_ArrayElementForWrite(result, n);
  if (last != nullptr) RValue_SetReal(last, 0.0);
  int32_t i = 0;
  for (CompiledStackFrame* r = StackTrace_Head(); r != nullptr; r = r->previous, ++i) {
    RValue* item = RValue_ArrayElementForWrite(result, i);
    if (item == nullptr) break;
    const char* name = r->name != nullptr ? r->name : "";
    // A negative line means none is known, and the name stands alone. Otherwise a stored line of 4
    // is shown as "name:5".
    if (r->line < 0) {
      RValue_SetString(item, name);
    } else {
      const std::string text = std::string(name) + ":" + std::to_string(r->line + 1);
      RValue_SetString(item, text.c_str());
    }
  }
}

const BuiltinRow kRows[] = {
    {"debug_get_callstack", F_debug_get_callstack, 0},
};

}  // namespace

void VM_RegisterBuiltins() { RegisterBuiltinRows(kRows); }
