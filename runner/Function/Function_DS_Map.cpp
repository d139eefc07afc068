/*
 * Exposes maps to scripts as built-ins and gives the runner's own C++ code a way to fill, clear
 * and destroy them by index. A script routine typically converts its index, takes DsMutex through
 * DsLockGuard, finds the map and copies any answer into result before the guard goes out of scope.
 * The C++ helpers mostly build argument values and call those same built-ins through
 * CallMapBuiltin, so the same checks apply. DsMap_InsertText and DsMap_InsertReal instead go
 * straight to the map and tell their caller whether it worked.
 */
#include <cstring>

#include "runner/Code/Arguments.h"
#include "runner/Code/Error.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Code/ValueConvert.h"
#include "runner/Function/Function_DS.h"
#include "runner/Function/Function_DS_Common.h"
#include "runner/Support/CDS_List.h"
#include "runner/Support/CDS_Map.h"
#include "runner/Support/DS_Registry.h"

namespace {

// Arguments are converted before DsMutex is taken: an object's valueOf or toString is script code,
// and a request it starts takes the request lock, which comes before DsMutex (a request worker
// holds it while it files headers into a map).

// The map at `index`, or the bad-index report and null. Callers hold DsMutex.
CDS_Map* MapAt(int32_t index) {
  CDS_Map* map = DsMap_Lookup(index);
  if (map == nullptr) DS_ReportBadIndex();
  return map;
}

KW_BUILTIN(F_ds_map_create) {
  // The first argument is an optional size, although kRows lists the count as 0: ds_map_create(16)
  // takes the sized path, ds_map_create() the plain one.
  const int32_t index = argc >= 1 ? DsMap_CreateSized(Arg_GetInt32(args, 0)) : DsMap_Create();
  RValue_SetReal(result, index);
}

KW_BUILTIN(F_ds_map_destroy) {
  KW_NEED_ARGS(1);
  const int32_t index = Arg_GetInt32(args, 0);
  DsLockGuard lock;
  if (!DsMap_DestroyIndex(index)) DS_ReportBadIndex();
}

KW_BUILTIN(F_ds_map_clear) {
  KW_NEED_ARGS(1);
  const int32_t index = Arg_GetInt32(args, 0);
  DsLockGuard lock;
  if (CDS_Map* map = MapAt(index)) map->Clear();
}

KW_BUILTIN(F_ds_map_copy) {
  KW_NEED_ARGS(2);
  // Both read before either is looked up: an object's valueOf may destroy a map.
  const int32_t destinationIndex = Arg_GetInt32(args, 0);
  const int32_t sourceIndex = Arg_GetInt32(args, 1);
  DsLockGuard lock;
  // DsMap_Lookup is used instead of MapAt so that two bad indexes still give a single report.
  CDS_Map* destination = DsMap_Lookup(destinationIndex);
  CDS_Map* source = DsMap_Lookup(sourceIndex);
  if (destination == nullptr || source == nullptr) {
    DS_ReportBadIndex();
    return;
  }
  destination->CopyFrom(source);
}

KW_BUILTIN(F_ds_map_size) {
  KW_NEED_ARGS(1);
  const int32_t index = Arg_GetInt32(args, 0);
  DsLockGuard lock;
  // With a bad index, result stays as the caller prepared it; the routines that must answer 0
  // then, such as F_ds_map_add, set it beforehand.
  if (CDS_Map* map = MapAt(index)) RValue_SetReal(result, map->Size());
}

KW_BUILTIN(F_ds_map_empty) {
  KW_NEED_ARGS(1);
  const int32_t index = Arg_GetInt32(args, 0);
  DsLockGuard lock;
  if (CDS_Map* map = MapAt(index)) RValue_SetReal(result, map->Empty() ? 1.0 : 0.0);
}

KW_BUILTIN(F_ds_map_add) {
  // Set before the argument check, so a short call and a bad index both answer 0.
  RValue_SetReal(result, 0.0);
  KW_NEED_ARGS(3);
  const int32_t index = Arg_GetInt32(args, 0);
  DsLockGuard lock;
  CDS_Map* map = MapAt(index);
  if (map == nullptr) return;
  bool inserted = false;
  // Insert reports through the flag whether it added an entry, and that becomes the 1 or 0 the
  // script sees.
  map->Insert(&args[1], &args[2], &inserted);
  RValue_SetReal(result, inserted ? 1.0 : 0.0);
}

// Tells what a nested index refers to. It selects the registry to search, the error text and the
// mark put on the stored number.
enum class Nest { List, Map };

// Checks the nested index of the _list / _map forms; reports and returns false when refused.
// `plainNumber`: the add forms take only a value whose kind word is exactly a number.
bool NestedIndexOk(Nest nest, int32_t ownIndex, const RValue* value, bool plainNumber) {
  const char* invalid = nest == Nest::List ? "Invalid list index for value" : "Invalid map index for value";
  // The whole kind word is compared, so a 64-bit integer or a number already carrying a mark is
  // refused too. AddNested depends on this when it copies the value by plain assignment.
  if (plainNumber && value->kind != VALUE_REAL) {
    Error_ReportRuntime(invalid, false);
    return false;
  }
  const int32_t index = RValue_ToInt32(value);
  // Only a map can clash with its owner, since lists have indexes of their own: list 3 may go into
  // map 3, but map 3 may not.
  if (nest == Nest::Map && index == ownIndex) {
    Error_ReportRuntime("Unable to use same map for replace", false);
    return false;
  }
  // The index must exist in the registry of its own kind. With Nest::List, 4 passes if list 4
  // exists, whether or not there is a map 4.
  const bool exists = nest == Nest::List ? DsList_Lookup(index) != nullptr : DsMap_Lookup(index) != nullptr;
  if (!exists) {
    Error_ReportRuntime(invalid, false);
    return false;
  }
  return true;
}

// The map of a nested add or replace (map, key, nested index) once the nested index passes the
// checks; else null, reported. Callers hold DsMutex.
CDS_Map* NestedTarget(int32_t mapIndex, RValue* args, Nest nest, bool plainNumber) {
  CDS_Map* map = MapAt(mapIndex);
  // The owning map is tested first, so a call with a bad map index gets that one report and its
  // nested index is not examined.
  if (map == nullptr || !NestedIndexOk(nest, mapIndex, &args[2], plainNumber)) return nullptr;
  return map;
}

// The mark is ORed into a number's kind to record that the number is the index of a list or a map
// rather than an ordinary value.
uint32_t NestMark(Nest nest) { return nest == Nest::List ? VALUE_MARK_DS_LIST : VALUE_MARK_DS_MAP; }

void AddNested(RValue* result, int argc, RValue* args, Nest nest) {
  RValue_SetReal(result, 0.0);
  if (argc < 3) return;
  const int32_t index = Arg_GetInt32(args, 0);
  DsLockGuard lock;
  // The final true makes the value a pure number. If it were relaxed, the assignment below would
  // have to become a copy and a free, as in ReplaceNested.
  CDS_Map* map = NestedTarget(index, args, nest, true);
  if (map == nullptr) return;
  RValue marked = args[2];  // a number: no reference to take
  // The mark goes on the local copy, so the caller's argument stays an ordinary number.
  marked.kind |= NestMark(nest);
  bool inserted = false;
  map->Insert(&args[1], &marked, &inserted);
  RValue_SetReal(result, inserted ? 1.0 : 0.0);
}

KW_BUILTIN(F_ds_map_add_list) { AddNested(result, argc, args, Nest::List); }
KW_BUILTIN(F_ds_map_add_map) { AddNested(result, argc, args, Nest::Map); }

KW_BUILTIN(F_ds_map_replace) {
  RValue_SetReal(result, 0.0);
  KW_NEED_ARGS(3);
  const int32_t index = Arg_GetInt32(args, 0);
  DsLockGuard lock;
  CDS_Map* map = MapAt(index);
  if (map == nullptr) return;
  RValue_SetReal(result, map->Replace(&args[1], &args[2]) ? 1.0 : 0.0);
}

void ReplaceNested(RValue* result, int argc, RValue* args, Nest nest) {
  RValue_SetReal(result, 0.0);
  if (argc < 3) return;
  const int32_t index = Arg_GetInt32(args, 0);
  DsLockGuard lock;
  // Replacing accepts any value that converts to an existing index, so args[2] need not be a
  // number and may hold a reference.
  CDS_Map* map = NestedTarget(index, args, nest, false);
  if (map == nullptr) return;
  RValue marked;
  // A proper copy takes its own reference where the value has one, and the RValue_Free at the end
  // gives it back.
  RValue_CopyConstruct(&marked, &args[2]);
  marked.kind |= NestMark(nest);
  RValue_SetReal(result, map->Replace(&args[1], &marked) ? 1.0 : 0.0);
  // The marks come off first so that RValue_Free sees the bare kind.
  marked.kind &= ~DS_MARK_BITS;
  RValue_Free(&marked);
}

KW_BUILTIN(F_ds_map_replace_list) { ReplaceNested(result, argc, args, Nest::List); }
KW_BUILTIN(F_ds_map_replace_map) { ReplaceNested(result, argc, args, Nest::Map); }

KW_BUILTIN(F_ds_map_set) {
  KW_NEED_ARGS(3);
  const int32_t index = Arg_GetInt32(args, 0);
  DsLockGuard lock;
  // The null says the earlier value is not wanted; F_ds_map_set_post passes a place for it.
  if (CDS_Map* map = MapAt(index)) map->Set(&args[1], &args[2], nullptr);
}

KW_BUILTIN(F_ds_map_set_post) {
  KW_NEED_ARGS(3);
  const int32_t index = Arg_GetInt32(args, 0);
  DsLockGuard lock;
  CDS_Map* map = MapAt(index);
  if (map == nullptr) return;
  RValue old;
  RValue_InitUnset(&old);
  // If Set finds no earlier value to hand out, the script gets undefined.
  old.kind = VALUE_UNDEFINED;
  map->Set(&args[1], &args[2], &old);
  DS_ReturnPlain(result, &old);
  // The earlier value may have been a nested list or map, so its marks are cleared before it is
  // released.
  old.kind &= ~DS_MARK_BITS;
  RValue_Free(&old);
}

KW_BUILTIN(F_ds_map_set_pre) {
  KW_NEED_ARGS(3);
  // The answer is written before the map is looked up, so the script gets its value back even when
  // the index is bad. F_ds_list_set_pre, by contrast, returns nothing for a missing list.
  DS_ReturnPlain(result, &args[2]);
  const int32_t index = Arg_GetInt32(args, 0);
  DsLockGuard lock;
  if (CDS_Map* map = MapAt(index)) map->Set(&args[1], &args[2], nullptr);
}

KW_BUILTIN(F_ds_map_delete) {
  KW_NEED_ARGS(2);
  const int32_t index = Arg_GetInt32(args, 0);
  DsLockGuard lock;
  if (CDS_Map* map = MapAt(index)) map->Delete(&args[1]);
}

KW_BUILTIN(F_ds_map_exists) {
  KW_NEED_ARGS(2);
  const int32_t index = Arg_GetInt32(args, 0);
  DsLockGuard lock;
  if (CDS_Map* map = MapAt(index)) RValue_SetReal(result, map->Exists(&args[1]) ? 1.0 : 0.0);
}

KW_BUILTIN(F_ds_map_find_value) {
  KW_NEED_ARGS(2);
  const int32_t index = Arg_GetInt32(args, 0);
  DsLockGuard lock;
  CDS_Map* map = MapAt(index);
  if (map == nullptr) return;
  // The entry belongs to the map, so its value is handed to result while the lock is still held.
  // An absent key leaves result untouched.
  if (const DsMapEntry* entry = map->Find(&args[1])) DS_ReturnPlain(result, &entry->value);
}

// Shared by the four walking built-ins. A null entry, meaning there is no key to give, leaves
// result as it was.
void ReturnKey(RValue* result, const DsMapEntry* entry) {
  if (entry != nullptr) DS_ReturnPlain(result, &entry->key);
}

KW_BUILTIN(F_ds_map_find_first) {
  KW_NEED_ARGS(1);
  const int32_t index = Arg_GetInt32(args, 0);
  DsLockGuard lock;
  if (CDS_Map* map = MapAt(index)) ReturnKey(result, map->First());
}

KW_BUILTIN(F_ds_map_find_last) {
  KW_NEED_ARGS(1);
  const int32_t index = Arg_GetInt32(args, 0);
  DsLockGuard lock;
  if (CDS_Map* map = MapAt(index)) ReturnKey(result, map->Last());
}

KW_BUILTIN(F_ds_map_find_next) {
  KW_NEED_ARGS(2);
  const int32_t index = Arg_GetInt32(args, 0);
  DsLockGuard lock;
  // The walk keeps no cursor: the position is found again from the key passed in. A script starts
  // with ds_map_find_first and feeds each returned key back in.
  if (CDS_Map* map = MapAt(index)) ReturnKey(result, map->NextAfter(&args[1]));
}

KW_BUILTIN(F_ds_map_find_previous) {
  KW_NEED_ARGS(2);
  const int32_t index = Arg_GetInt32(args, 0);
  DsLockGuard lock;
  if (CDS_Map* map = MapAt(index)) ReturnKey(result, map->PreviousBefore(&args[1]));
}

KW_BUILTIN(F_ds_map_write) {
  KW_NEED_ARGS(1);
  const int32_t index = Arg_GetInt32(args, 0);
  DsLockGuard lock;
  CDS_Map* map = MapAt(index);
  if (map == nullptr) return;
  char* text = map->WriteToString();
  // The length is measured here and result becomes the owner of the text, so nothing is freed.
  RValue_SetStringTakeText(result, text, static_cast<int32_t>(std::strlen(text)));
}

KW_BUILTIN(F_ds_map_read) {
  KW_NEED_ARGS(2);
  const char* text = Arg_GetString(args, 1);
  const int32_t index = Arg_GetInt32(args, 0);
  DsLockGuard lock;
  CDS_Map* map = MapAt(index);
  if (map == nullptr) return;
  // The flag is fixed at false, and unlike the list, stack, queue and priority readers this one
  // does not look at a third argument.
  map->ReadFromString(text, false);
}

// Calls a map built-in with machine arguments.
void CallMapBuiltin(BuiltinRoutine routine, int argc, RValue* args) {
  RValue result;
  RValue_InitUnset(&result);
  result.kind = VALUE_UNDEFINED;
  // The routine takes DsMutex itself, so none is taken here.
  routine(&result, nullptr, nullptr, argc, args);
  // The answer is discarded, so callers of the DsMapCall functions do not learn that an add
  // returned 0.
  RValue_Free(&result);
  // The arguments are owned here from the call on, and any strings in them are released once the
  // routine is done. Callers must not free or reuse them.
  for (int i = 0; i < argc; ++i) RValue_Free(&args[i]);
}

// Fills a fresh value without releasing anything it held before. An int32_t map index fits a
// double exactly, so it converts back to the same index.
void MakeNumber(RValue* v, double d) {
  v->val = d;
  v->flags = 0;
  v->kind = VALUE_REAL;
}

void MakeText(RValue* v, const char* text) {
  // The value is a raw local until this call, so it is put into a known state before the string is
  // created in it.
  RValue_InitUnset(v);
  RValue_CreateString(v, text);
  v->flags = 0;
}

void CallAdd(int32_t map, const char* key, RValue* value) {
  RValue args[3];
  MakeNumber(&args[0], map);
  MakeText(&args[1], key);
  // A plain assignment that hands over the value's string, if it has one. CallMapBuiltin frees it,
  // so the caller must not free its own copy.
  args[2] = *value;
  CallMapBuiltin(&F_ds_map_add, 3, args);
}

}  // namespace

void DsMapCall_AddReal(int32_t map, const char* key, double value) {
  RValue v;
  MakeNumber(&v, value);
  CallAdd(map, key, &v);
}

void DsMapCall_AddInt(int32_t map, const char* key, int32_t value) { DsMapCall_AddReal(map, key, value); }

// Keeps the integer kind because a double is exact only up to 2^53: 9007199254740993 passed
// through DsMapCall_AddReal would become 9007199254740992.
void DsMapCall_AddInt64(int32_t map, const char* key, int64_t value) {
  RValue v;
  v.v64 = value;
  v.flags = 0;
  v.kind = VALUE_INT64;
  CallAdd(map, key, &v);
}

void DsMapCall_AddString(int32_t map, const char* key, const char* value) {
  RValue v;
  MakeText(&v, value);
  CallAdd(map, key, &v);
}

// Goes through the nested add, so the list must already exist; otherwise an error is reported and
// nothing is stored. MakeNumber gives the exact number kind that add demands.
void DsMap_AddList(int32_t map, const char* key, int32_t list) {
  RValue args[3];
  MakeNumber(&args[0], map);
  MakeText(&args[1], key);
  MakeNumber(&args[2], list);
  CallMapBuiltin(&F_ds_map_add_list, 3, args);
}

void DsMapCall_Clear(int32_t map) {
  RValue args[1];
  MakeNumber(&args[0], map);
  CallMapBuiltin(&F_ds_map_clear, 1, args);
}

void DsMap_DestroyByIndex(int32_t map) {
  RValue args[1];
  MakeNumber(&args[0], map);
  CallMapBuiltin(&F_ds_map_destroy, 1, args);
}

bool DsMap_InsertText(int32_t map, const char* key, const char* value) {
  DsLockGuard lock;
  CDS_Map* m = DsMap_Lookup(map);
  // A missing map gives false with no report. Null in the last place is how DsMap_InsertReal asks
  // for a number, so a null value is swapped for a real string to keep the entry a text.
  return m != nullptr && m->AddStringKey(key, 0.0, value != nullptr ? value : "");
}

bool DsMap_InsertReal(int32_t map, const char* key, double value) {
  DsLockGuard lock;
  CDS_Map* m = DsMap_Lookup(map);
  return m != nullptr && m->AddStringKey(key, value, nullptr);
}

namespace {

// The count for ds_map_create leaves out its optional size argument.
const BuiltinRow kRows[] = {
    {"ds_map_create", F_ds_map_create, 0},
    {"ds_map_destroy", F_ds_map_destroy, 1},
    {"ds_map_clear", F_ds_map_clear, 1},
    {"ds_map_copy", F_ds_map_copy, 2},
    {"ds_map_size", F_ds_map_size, 1},
    {"ds_map_empty", F_ds_map_empty, 1},
    {"ds_map_add", F_ds_map_add, 3},
    {"ds_map_set", F_ds_map_set, 3},
    {"ds_map_set_pre", F_ds_map_set_pre, 3},
    {"ds_map_set_post", F_ds_map_set_post, 3},
    {"ds_map_add_list", F_ds_map_add_list, 3},
    {"ds_map_add_map", F_ds_map_add_map, 3},
    {"ds_map_replace", F_ds_map_replace, 3},
    {"ds_map_replace_list", F_ds_map_replace_list, 3},
    {"ds_map_replace_map", F_ds_map_replace_map, 3},
    {"ds_map_delete", F_ds_map_delete, 2},
    {"ds_map_exists", F_ds_map_exists, 2},
    {"ds_map_find_value", F_ds_map_find_value, 2},
    {"ds_map_find_previous", F_ds_map_find_previous, 2},
    {"ds_map_find_next", F_ds_map_find_next, 2},
    {"ds_map_find_first", F_ds_map_find_first, 1},
    {"ds_map_find_last", F_ds_map_find_last, 1},
    {"ds_map_write", F_ds_map_write, 1},
    {"ds_map_read", F_ds_map_read, 2},
};

}  // namespace

void DS_RegisterMapBuiltins() {
  RegisterBuiltinRows(kRows);
  // The secured built-ins are registered from here, not from DS_RegisterBuiltins. Two source files
  // define this function, so a build links one of them; with the stub the call adds nothing.
  DS_RegisterSecureMapBuiltins();
}
