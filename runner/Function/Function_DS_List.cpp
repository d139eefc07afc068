/*
 * Exposes lists to scripts as built-ins that work on a list index. Each routine checks its
 * argument count where it needs arguments, converts them, turns the index into a CDS_List pointer
 * and lets that object do the work, writing any answer to result. The pointer comes from the
 * registry on each call and is not kept afterwards, so the index is the only handle a script
 * holds. The routines have internal linkage and are reached through kRows, which
 * DS_RegisterListBuiltins hands to the runner.
 */
#include <cstring>

#include "runner/Code/Arguments.h"
#include "runner/Code/Console.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Function/Function_DS.h"
#include "runner/Function/Function_DS_Common.h"
#include "runner/Support/CDS_List.h"
#include "runner/Support/DS_Registry.h"

namespace {




// Taken after the other arguments are read: an object's valueOf is script code that may destroy
// the list.
CDS_List* ListArg(RValue* args) { return DsList_Get(Arg_GetInt32(args, 0)); }

KW_BUILTIN(F_ds_list_create) { RValue_SetReal(result, DsList_Create()); }

KW_BUILTIN(F_ds_list_destroy) {
  KW_NEED_ARGS(1);
  // Destruction goes by index and needs no pointer, so a false return is what tells this routine
  // that there was no such list.
  if (!DsList_DestroyIndex(Arg_GetInt32(args, 0))) DS_ReportBadIndex();
}

KW_BUILTIN(F_ds_list_clear) {
  KW_NEED_ARGS(1);
  if (CDS_List* list = ListArg(args)) list->Clear();
}

KW_BUILTIN(F_ds_list_copy) {
  KW_NEED_ARGS(2);
  const int32_t sourceIndex = Arg_GetInt32(args, 1);
  CDS_List* destination = ListArg(args);
  if (destination == nullptr) return;
  // The source is looked up last. Both numbers are converted by then, so no script code can run
  // between the two lookups and the copy.
  CDS_List* source = DsList_Get(sourceIndex);
  if (source == nullptr) return;
  destination->CopyFrom(source);
}

KW_BUILTIN(F_ds_list_size) {
  KW_NEED_ARGS(1);
  CDS_List* list = ListArg(args);
  // A missing list counts as size 0, whereas F_ds_list_empty leaves result untouched in that case.
  RValue_SetReal(result, list != nullptr ? list->Size() : 0);
}

KW_BUILTIN(F_ds_list_empty) {
  KW_NEED_ARGS(1);
  if (CDS_List* list = ListArg(args)) RValue_SetReal(result, list->Empty() ? 1.0 : 0.0);
}

KW_BUILTIN(F_ds_list_add) {
  // Too few arguments are reported as a bad index here, which is why the count is tested by hand.
  if (argc < 2) {
    DS_ReportBadIndex();
    return;
  }
  CDS_List* list = ListArg(args);
  if (list == nullptr) return;
  // Values are appended in argument order: ds_list_add(l, 4, 5, 6) has argc 4, so the loop runs
  // over args 1 to 3 and adds 4, 5, 6.
  for (int i = 1; i < argc; ++i) list->Add(&args[i]);
}

KW_BUILTIN(F_ds_list_insert) {
  KW_NEED_ARGS(3);
  const int32_t position = Arg_GetInt32(args, 1);
  // The position is handed over as the script gave it, so any range rule is the one Insert
  // applies.
  if (CDS_List* list = ListArg(args)) list->Insert(position, &args[2]);
}

KW_BUILTIN(F_ds_list_replace) {
  KW_NEED_ARGS(3);
  const int32_t position = Arg_GetInt32(args, 1);
  if (CDS_List* list = ListArg(args)) list->Replace(position, &args[2]);
}

KW_BUILTIN(F_ds_list_delete) {
  KW_NEED_ARGS(2);
  const int32_t position = Arg_GetInt32(args, 1);
  if (CDS_List* list = ListArg(args)) list->Delete(position);
}

KW_BUILTIN(F_ds_list_set) {
  KW_NEED_ARGS(3);
  const int32_t position = Arg_GetInt32(args, 1);
  // The index is kept in a local because the message below prints it. For position -1 in list 3 it
  // reads "LIST 3 index is negative (-1)".
  const int32_t index = Arg_GetInt32(args, 0);
  CDS_List* list = DsList_Get(index);
  if (list == nullptr) return;
  if (position < 0) {
    DebugConsole->Output("LIST %d index is negative (%d)\n", index, position);
    return;
  }
  list->Set(position, &args[2], nullptr);
}

KW_BUILTIN(F_ds_list_set_post) {
  KW_NEED_ARGS(3);
  const int32_t position = Arg_GetInt32(args, 1);
  CDS_List* list = ListArg(args);
  if (list == nullptr) return;
  RValue old;
  RValue_InitUnset(&old);
  // Starting as undefined gives the script a defined answer even if Set puts no earlier value
  // here.
  old.kind = VALUE_UNDEFINED;
  // Set hands the earlier value out through its third argument. If the slot held 5 and 6 is
  // stored, this form returns 5 and F_ds_list_set_pre returns 6.
  list->Set(position, &args[2], &old);
  DS_ReturnPlain(result, &old);
  RValue_Free(&old);
}

KW_BUILTIN(F_ds_list_set_pre) {
  KW_NEED_ARGS(3);
  const int32_t position = Arg_GetInt32(args, 1);
  CDS_List* list = ListArg(args);
  if (list == nullptr) return;
  list->Set(position, &args[2], nullptr);
  // The answer is the argument itself, not a second read of the slot.
  DS_ReturnPlain(result, &args[2]);
}

KW_BUILTIN(F_ds_list_find_index) {
  KW_NEED_ARGS(2);
  if (CDS_List* list = ListArg(args)) RValue_SetReal(result, list->FindIndex(&args[1]));
}

KW_BUILTIN(F_ds_list_find_value) {
  KW_NEED_ARGS(2);
  const int32_t position = Arg_GetInt32(args, 1);
  CDS_List* list = ListArg(args);
  if (list == nullptr) return;
  // A position without an item leaves result as the caller prepared it.
  if (const RValue* item = list->ItemAt(position)) DS_ReturnPlain(result, item);
}

void MarkElement(RValue* result, int argc, RValue* args, uint32_t mark) {
  // The answer is preset to -1, so a short call, a missing list and a position without an item all
  // return the same number.
  RValue_SetReal(result, -1.0);
  if (argc < 2) return;
  const int32_t position = Arg_GetInt32(args, 1);
  CDS_List* list = ListArg(args);
  if (list == nullptr) return;
  RValue* item = list->ItemAt(position);
  if (item == nullptr) return;
  // The mark is ORed into the element inside the list, so it stays there after the call, next to
  // the kind bits already present.
  item->kind |= mark;
  DS_ReturnPlain(result, item);
}

KW_BUILTIN(F_ds_list_mark_as_list) { MarkElement(result, argc, args, VALUE_MARK_DS_LIST); }
KW_BUILTIN(F_ds_list_mark_as_map) { MarkElement(result, argc, args, VALUE_MARK_DS_MAP); }

KW_BUILTIN(F_ds_list_sort) {
  KW_NEED_ARGS(2);
  if (CDS_List* list = ListArg(args)) list->Sort(Arg_GetBool(args, 1));
}

KW_BUILTIN(F_ds_list_shuffle) {
  KW_NEED_ARGS(1);
  if (CDS_List* list = ListArg(args)) list->Shuffle();
}

KW_BUILTIN(F_ds_list_write) {
  KW_NEED_ARGS(1);
  CDS_List* list = ListArg(args);
  if (list == nullptr) return;
  char* text = list->WriteToString();
  // Ownership of the text passes to result, so it must not be freed here.
  RValue_SetStringTakeText(result, text, static_cast<int32_t>(std::strlen(text)));
}

KW_BUILTIN(F_ds_list_read) {
  KW_NEED_ARGS(2);
  // The third argument is optional, so argc is tested before args[2] is touched. Two arguments or
  // a third of 0 give false, and a third of 1 gives true.
  const bool legacy = argc >= 3 && Arg_GetInt32(args, 2) > 0;
  const char* text = Arg_GetString(args, 1);
  CDS_List* list = ListArg(args);
  if (list == nullptr) return;
  list->ReadFromString(text, legacy);
}

// Each row holds the script name, the routine and an argument count. The -1 goes with ds_list_add,
// which takes a varying number of values. The 2 for ds_list_read leaves out its optional third
// argument.
const BuiltinRow kRows[] = {
    {"ds_list_create", F_ds_list_create, 0},
    {"ds_list_destroy", F_ds_list_destroy, 1},
    {"ds_list_clear", F_ds_list_clear, 1},
    {"ds_list_copy", F_ds_list_copy, 2},
    {"ds_list_size", F_ds_list_size, 1},
    {"ds_list_empty", F_ds_list_empty, 1},
    {"ds_list_add", F_ds_list_add, -1},
    {"ds_list_insert", F_ds_list_insert, 3},
    {"ds_list_replace", F_ds_list_replace, 3},
    {"ds_list_delete", F_ds_list_delete, 2},
    {"ds_list_find_index", F_ds_list_find_index, 2},
    {"ds_list_find_value", F_ds_list_find_value, 2},
    {"ds_list_mark_as_list", F_ds_list_mark_as_list, 2},
    {"ds_list_mark_as_map", F_ds_list_mark_as_map, 2},
    {"ds_list_sort", F_ds_list_sort, 2},
    {"ds_list_shuffle", F_ds_list_shuffle, 1},
    {"ds_list_write", F_ds_list_write, 1},
    {"ds_list_read", F_ds_list_read, 2},
    {"ds_list_set", F_ds_list_set, 3},
    {"ds_list_set_post", F_ds_list_set_post, 3},
    {"ds_list_set_pre", F_ds_list_set_pre, 3},
};

}  // namespace

void DS_RegisterListBuiltins() {
  RegisterBuiltinRows(kRows);
}
