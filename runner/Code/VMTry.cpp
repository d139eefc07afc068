// The try records of the object model's try hook and the search for the level that takes a
// thrown value: every running activation, innermost first, each from its running call level down.
#include <cstdint>
#include <cstring>

#include "runner/Code/CCode.h"
#include "runner/Code/VM.h"
#include "runner/Code/VMInternal.h"
#include "runner/Javascript/JS_Object.h"

namespace {

VMCallRecord* RecordAt(uint8_t* base) { return reinterpret_cast<VMCallRecord*>(base); }

bool ValidOffset(const VMBuffer* buffer, int32_t offset) {
  return buffer != nullptr && offset >= 0 && offset < buffer->size && VMBuffer_IsInstructionStart(buffer, offset);
}

}  // namespace

bool VM_PushTryRecord(int32_t catchOffset, int32_t finallyOffset, const RValue* stackTop) {
  VMFrame* frame = g_VMCurrentFrame;
  if (frame == nullptr || frame->stackBase == nullptr) return false;
  // The offsets come from the code: one that is not an instruction of the running unit is no place
  // to resume, and the record is refused.
  if ((catchOffset != -1 && !ValidOffset(frame->buffer, catchOffset)) ||
      (finallyOffset != -1 && !ValidOffset(frame->buffer, finallyOffset))) {
    VM_FrameFault(frame, "try hook: handler offset is not an instruction of %s", VM_FrameName(frame));
    return false;
  }
  VMCallRecord* record = RecordAt(frame->stackBase);
  // Compared as addresses: a hook called from outside the bytecode passes arguments of its own.
  int64_t stackDistance = -1;
  const auto top = reinterpret_cast<uintptr_t>(stackTop);
  const auto block = reinterpret_cast<uintptr_t>(frame->block);
  const auto base = reinterpret_cast<uintptr_t>(frame->stackBase);
  const auto end = reinterpret_cast<uintptr_t>(frame->blockEnd);
  if (stackTop != nullptr && top >= block && top <= base && (end - top) % kVMSlot == 0) {
    stackDistance = static_cast<int64_t>(end - top);
  }
  record->tryList =
      new VMTryRecord{record->tryList, catchOffset, finallyOffset, VM_EnvRecordCount(), stackDistance};
  return true;
}

void VM_PopTryRecord() {
  VMFrame* frame = g_VMCurrentFrame;
  if (frame == nullptr || frame->stackBase == nullptr) return;
  VMCallRecord* record = RecordAt(frame->stackBase);
  if (VMTryRecord* top = record->tryList) {
    record->tryList = top->previous;
    delete top;
  }
}

void VM_FreeTryRecords(VMTryRecord* list) {
  while (list != nullptr) {
    VMTryRecord* previous = list->previous;
    delete list;
    list = previous;
  }
}

bool VM_DispatchToHandler(RValue* thrown) {
  for (VMFrame* frame = g_VMCurrentFrame; frame != nullptr; frame = frame->parent) {
    uint8_t* base = frame->stackBase;
    const VMBuffer* buffer = frame->buffer;
    int32_t levels = 0;
    while (base != nullptr) {
      VMCallRecord* record = RecordAt(base);
      if (VMTryRecord* top = record->tryList) {
        int32_t offset;
        const int32_t envCount = top->envCount;
        const int64_t stackDistance = top->stackDistance;
        if (top->catchOffset != -1) {
          offset = top->catchOffset;
          // A throw inside the catch goes to the finally part or further out, never back here.
          top->catchOffset = -1;
        } else {
          offset = top->finallyOffset;
          record->tryList = top->previous;
          delete top;
        }
        if (ValidOffset(buffer, offset)) {
          g_VMException.pending = true;
          g_VMException.catchingFrame = frame;
          g_VMException.resumeDistance = frame->blockEnd - base;
          g_VMException.thrown = thrown;
          g_VMException.levels = levels;
          g_VMException.resumeOffset = levels > 0 ? offset : -1;
          g_VMException.envCount = envCount;
          g_VMException.tryDistance = stackDistance;
          if (levels == 0) VM_Jump(frame, offset);
          return true;
        }
        continue;  // the same level may hold an older record
      }
      // The activation's first level has no caller within the activation.
      if (record->unit == nullptr || record->baseDistance < 0) break;
      buffer = record->unit->bytecode;
      base = frame->blockEnd - record->baseDistance;
      ++levels;
    }
  }
  return false;
}

void VM_EndCaughtLevel() {
  // Still pending and not on its way to a handler: held by a finally part of the ending level,
  // which would have thrown it again at its end. Nothing else ever will.
  if (g_JSException.pending) JS_FinishCatch();
}

TBObjectBase* VM_CaptureLocals() {
  VMFrame* frame = g_VMCurrentFrame;
  TBObjectBase* locals = frame != nullptr ? VM_Locals(frame) : nullptr;
  if (locals == nullptr) return nullptr;
  // The level no longer frees its locals: whatever captured them keeps them.
  frame->localsBorrowed = kVMLocalsBorrowed;
  return locals;
}
