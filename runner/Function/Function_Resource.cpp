/*
 * Sets up the resource built-ins and walks index arrays for calls that flush or prefetch several
 * resources at once. Registration hands over to one function per resource family, in a fixed
 * order. The array walk checks the argument's shape first, then passes each number to a callback,
 * which can end the walk by answering false.
 */
#include "runner/Function/Function_Resource.h"

#include "runner/Code/Arguments.h"
#include "runner/Code/CountedArray.h"
#include "runner/Code/RValue.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "runner/Code/Console.h"

#include "runner/Function/Function_Path.h"

void Resource_RegisterBuiltins() {
  SpriteResource_RegisterBuiltins();
  BackgroundResource_RegisterBuiltins();
  TextureResource_RegisterBuiltins();
  SoundResource_RegisterBuiltins();
  FontResource_RegisterBuiltins();
  ScriptResource_RegisterBuiltins();
  PathResource_RegisterBuiltins();
  TimelineResource_RegisterBuiltins();
  ObjectResource_RegisterBuiltins();
  RoomResource_RegisterBuiltins();
  AssetResource_RegisterBuiltins();
}

bool Resource_VisitIndexArray(const char* name, const RValue& arg,
                              bool (*visit)(const char* name, int32_t index, bool flush), bool flush) {
  // The kind alone is not enough: an array value may still have a null pointer, which is refused
  // here before it is followed.
  if (RValue_Kind(&arg) != VALUE_ARRAY || arg.pArray == nullptr) {
    DebugConsole->Output("%s: parameter should be array of sprite indices\n", name);
    return false;
  }
  const CountedArray* array = arg.pArray;
  // An array with no rows or with two or more is refused, so rows[0] below exists.
  if (array->rowCount != 1 || array->rows == nullptr) {
    DebugConsole->Output("%s: array parameter invalid\n", name);
    return false;
  }
  // Done once, after validation and before the first visit, so vertices already batched go out
  // before the callback touches any entry.
  if (flush) FlushVertexBatch();
  const ArrayRow& row = array->rows[0];
  // An empty row visits nothing and answers true. With {3, "a", 5}, entries 3 and 5 are visited,
  // entry 1 gets a console line, and the answer is still true.
  for (int32_t i = 0; i < row.length; ++i) {
    const RValue& entry = row.items[i];
    if (RValue_Kind(&entry) != VALUE_REAL) {
      DebugConsole->Output("%s: array entry %d has wrong type\n", name, i);
      continue;
    }
    // Read as an index argument is: a value beyond the 32-bit range wraps, never overflows.
    if (!visit(name, Arg_GetInt32(row.items, i), flush)) return false;
  }
  return true;
}
