/*
 * Carries calls and name lookups from game code into the runtime. A function or script call
 * records its source line, passes the running self and other with an array of raw argument
 * pointers, and adopts the runtime's result as a Value. Scripts, assets and constants cache what
 * their name resolves to along with the load generation, so a lookup repeats only after a new
 * load.
 */
#include "game/framework/Calls.h"

#include "runner/Code/CCode.h"
#include "runner/Code/CompiledCode.h"
#include "runner/Code/Console.h"
#include "runner/Code/Constants.h"
#include "runner/Code/Function.h"
#include "runner/Object/Object.h"
#include "runner/Object/PerformEvent.h"
#include "runner/Room/CRoom.h"
#include "runner/Support/CDS_Grid.h"
#include "runner/Support/DS_Registry.h"

namespace xyl {

namespace {

constexpr int kStackArguments = static_cast<int>(kMaxCallArguments) + 1;

// Nothing here checks the count, so it must fit the caller's array of kStackArguments pointers.
void PointArguments(RValue** out, const Value* const* arguments, int count) {
  for (int i = 0; i < count; ++i) out[i] = const_cast<RValue*>(arguments[i]->raw());
}

}  // namespace

int32_t BuiltinFunction::index() const {
  const BuiltinFunctionRecord* record = function_record();
  return record != nullptr ? record->index : -1;
}

Value BuiltinFunction::Call(const Value* const* arguments, int count, int line) const {
  SetLine(line);
  RValue* pointers[kStackArguments];
  PointArguments(pointers, arguments, count);
  RValue result;
  result.v64 = 0;
  result.flags = 0;
  result.kind = VALUE_UNDEFINED;
  // A script or extension function of the same name takes the name at load: the call goes to
  // what it is bound to. An unknown index calls nothing: the result stays undefined.
  const int32_t bound = index();
  // The highest base is tested first, because an extension index would also pass the script test.
  // Index 100007 runs script 7, 500002 goes on with its base still added, and 12 or -1 reaches the
  // built-in call.
  if (bound >= kExtensionFunctionBase) {
    Extension_CallByIndex(Self(), Other(), &result, count, bound, pointers);
  } else if (bound >= kScriptFunctionBase) {
    ScriptExecuteByIndex(Self(), Other(), &result, count, bound - kScriptFunctionBase, pointers);
  } else {
    CallBuiltinByIndex(Self(), Other(), &result, count, bound, pointers);
  }
  return Value::Adopt(result);
}

Value grid_read(const Value& grid, const Value& x, const Value& y, std::source_location at) {
  SetLine(static_cast<int>(at.line()));
  const int32_t index = grid.int32();
  const int32_t column = x.int32();
  const int32_t row = y.int32();
  Value result;
  // With checks off, a missing grid and a cell outside it both leave the default Value.
  if (AccessorChecks) {
    DsGrid_Get(result.raw(), index, column, row);
  } else if (const CDS_Grid* cells = DsGrid_Lookup(index); cells != nullptr && cells->Contains(column, row)) {
    // Unchecked reads are silent, but still never outside the grid.
    result = Value(*cells->Cell(column, row));
  }
  return result;
}

Value Script::Call(const Value* const* arguments, int count, int line) const {
  SetLine(line);
  // The counter is at least 1 once a link has been handed out, so the initial 0 forces a lookup. A
  // miss is cached as null and not retried until the next load.
  if (generation_ != g_LoadGeneration) {
    const CompiledFunctionEntry* entry = CompiledCode_Find(name());
    // An event entry has a different signature, so only an entry of script kind may be called
    // through this pointer.
    function_ = entry != nullptr && entry->kind == COMPILED_SCRIPT ? reinterpret_cast<void*>(entry->script) : nullptr;
    generation_ = g_LoadGeneration;
  }
  RValue result;
  result.v64 = 0;
  result.flags = 0;
  result.kind = VALUE_REAL;
  if (function_ == nullptr) return Value::Adopt(result);
  RValue* pointers[kStackArguments];
  PointArguments(pointers, arguments, count);
  reinterpret_cast<CompiledScriptFunction>(function_)(Self(), Other(), &result, count, pointers);
  return Value::Adopt(result);
}

void Asset::Resolve() const {
  const bool object = assetKind_ == AssetKind::Object;
  const int32_t found = object ? Object_FindByName(name()) : Room_FindByName(name());
  index_ = found >= 0 ? found : noone;
  generation_ = g_LoadGeneration;
  if (found < 0) DebugConsole->Output("%s not found: %s\n", object ? "Object" : "Room", name());
}

void Constant::Resolve() const {
  const RValue* found = Code_Constant_Find(name());
  value_ = found != nullptr ? Value(*found) : Value();
  // Stamped on a miss too, which limits the message below to one per declaration and load.
  generation_ = g_LoadGeneration;
  if (found == nullptr) DebugConsole->Output("Constant not found: %s\n", name());
}

void event_inherited(std::source_location at) {
  SetLine(static_cast<int>(at.line()));
  Event_Inherited(Self(), Other());
}

}  // namespace xyl
