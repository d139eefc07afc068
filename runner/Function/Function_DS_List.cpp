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




CDS_List* ListArg(RValue* args) { return DsList_Get(Arg_GetInt32(args, 0)); }

DS_BUILTIN(ds_list_create) { RValue_SetReal(result, DsList_Create()); }

DS_BUILTIN(ds_list_destroy) {
  DS_NEED_ARGS(1);
  if (!DsList_DestroyIndex(Arg_GetInt32(args, 0))) DS_ReportBadIndex();
}

DS_BUILTIN(ds_list_clear) {
  DS_NEED_ARGS(1);
  if (CDS_List* list = ListArg(args)) list->Clear();
}

DS_BUILTIN(ds_list_copy) {
  DS_NEED_ARGS(2);
  CDS_List* destination = DsList_Get(Arg_GetInt32(args, 0));
  if (destination == nullptr) return;
  CDS_List* source = DsList_Get(Arg_GetInt32(args, 1));
  if (source == nullptr) return;
  destination->CopyFrom(source);
}

DS_BUILTIN(ds_list_size) {
  DS_NEED_ARGS(1);
  CDS_List* list = ListArg(args);
  RValue_SetReal(result, list != nullptr ? list->Size() : 0);
}

DS_BUILTIN(ds_list_empty) {
  DS_NEED_ARGS(1);
  if (CDS_List* list = ListArg(args)) RValue_SetReal(result, list->Empty() ? 1.0 : 0.0);
}

DS_BUILTIN(ds_list_add) {
  if (argc < 2) {
    DS_ReportBadIndex();
    return;
  }
  CDS_List* list = ListArg(args);
  if (list == nullptr) return;
  for (int i = 1; i < argc; ++i) list->Add(&args[i]);
}

DS_BUILTIN(ds_list_insert) {
  DS_NEED_ARGS(3);
  if (CDS_List* list = ListArg(args)) list->Insert(Arg_GetInt32(args, 1), &args[2]);
}

DS_BUILTIN(ds_list_replace) {
  DS_NEED_ARGS(3);
  if (CDS_List* list = ListArg(args)) list->Replace(Arg_GetInt32(args, 1), &args[2]);
}

DS_BUILTIN(ds_list_delete) {
  DS_NEED_ARGS(2);
  if (CDS_List* list = ListArg(args)) list->Delete(Arg_GetInt32(args, 1));
}

DS_BUILTIN(ds_list_set) {
  DS_NEED_ARGS(3);
  const int32_t index = Arg_GetInt32(args, 0);
  CDS_List* list = DsList_Get(index);
  if (list == nullptr) return;
  const int32_t position = Arg_GetInt32(args, 1);
  if (position < 0) {
    DebugConsole->Output("LIST %d index is negative (%d)\n", index, position);
    return;
  }
  list->Set(position, &args[2], nullptr);
}

DS_BUILTIN(ds_list_set_post) {
  DS_NEED_ARGS(3);
  CDS_List* list = ListArg(args);
  if (list == nullptr) return;
  RValue old;
  RValue_InitUnset(&old);
  old.kind = VALUE_UNDEFINED;
  list->Set(Arg_GetInt32(args, 1), &args[2], &old);
  DS_ReturnPlain(result, &old);
  RValue_Free(&old);
}

DS_BUILTIN(ds_list_set_pre) {
  DS_NEED_ARGS(3);
  CDS_List* list = ListArg(args);
  if (list == nullptr) return;
  list->Set(Arg_GetInt32(args, 1), &args[2], nullptr);
  DS_ReturnPlain(result, &args[2]);
}

DS_BUILTIN(ds_list_find_index) {
  DS_NEED_ARGS(2);
  if (CDS_List* list = ListArg(args)) RValue_SetReal(result, list->FindIndex(&args[1]));
}

DS_BUILTIN(ds_list_find_value) {
  DS_NEED_ARGS(2);
  CDS_List* list = ListArg(args);
  if (list == nullptr) return;
  if (const RValue* item = list->ItemAt(Arg_GetInt32(args, 1))) DS_ReturnPlain(result, item);
}

void MarkElement(RValue* result, int argc, RValue* args, uint32_t mark) {
  RValue_SetReal(result, -1.0);
  if (argc < 2) return;
  CDS_List* list = ListArg(args);
  if (list == nullptr) return;
  RValue* item = list->ItemAt(Arg_GetInt32(args, 1));
  if (item == nullptr) return;
  item->kind |= mark;
  DS_ReturnPlain(result, item);
}

DS_BUILTIN(ds_list_mark_as_list) { MarkElement(result, argc, args, VALUE_MARK_DS_LIST); }
DS_BUILTIN(ds_list_mark_as_map) { MarkElement(result, argc, args, VALUE_MARK_DS_MAP); }

DS_BUILTIN(ds_list_sort) {
  DS_NEED_ARGS(2);
  if (CDS_List* list = ListArg(args)) list->Sort(Arg_GetBool(args, 1));
}

DS_BUILTIN(ds_list_shuffle) {
  DS_NEED_ARGS(1);
  if (CDS_List* list = ListArg(args)) list->Shuffle();
}

DS_BUILTIN(ds_list_write) {
  DS_NEED_ARGS(1);
  CDS_List* list = ListArg(args);
  if (list == nullptr) return;
  char* text = list->WriteToString();
  RValue_SetStringTakeText(result, text, static_cast<int32_t>(std::strlen(text)));
}

DS_BUILTIN(ds_list_read) {
  DS_NEED_ARGS(2);
  CDS_List* list = ListArg(args);
  if (list == nullptr) return;
  const bool legacy = argc >= 3 && Arg_GetInt32(args, 2) > 0;
  list->ReadFromString(Arg_GetString(args, 1), legacy);
}

}  // namespace

void DS_RegisterListBuiltins() {
  RegisterBuiltinFunction("ds_list_create", &F_ds_list_create, 0);
  RegisterBuiltinFunction("ds_list_destroy", &F_ds_list_destroy, 1);
  RegisterBuiltinFunction("ds_list_clear", &F_ds_list_clear, 1);
  RegisterBuiltinFunction("ds_list_copy", &F_ds_list_copy, 2);
  RegisterBuiltinFunction("ds_list_size", &F_ds_list_size, 1);
  RegisterBuiltinFunction("ds_list_empty", &F_ds_list_empty, 1);
  RegisterBuiltinFunction("ds_list_add", &F_ds_list_add, -1);
  RegisterBuiltinFunction("ds_list_insert", &F_ds_list_insert, 3);
  RegisterBuiltinFunction("ds_list_replace", &F_ds_list_replace, 3);
  RegisterBuiltinFunction("ds_list_delete", &F_ds_list_delete, 2);
  RegisterBuiltinFunction("ds_list_find_index", &F_ds_list_find_index, 2);
  RegisterBuiltinFunction("ds_list_find_value", &F_ds_list_find_value, 2);
  RegisterBuiltinFunction("ds_list_mark_as_list", &F_ds_list_mark_as_list, 2);
  RegisterBuiltinFunction("ds_list_mark_as_map", &F_ds_list_mark_as_map, 2);
  RegisterBuiltinFunction("ds_list_sort", &F_ds_list_sort, 2);
  RegisterBuiltinFunction("ds_list_shuffle", &F_ds_list_shuffle, 1);
  RegisterBuiltinFunction("ds_list_write", &F_ds_list_write, 1);
  RegisterBuiltinFunction("ds_list_read", &F_ds_list_read, 2);
  RegisterBuiltinFunction("ds_list_set", &F_ds_list_set, 3);
  RegisterBuiltinFunction("ds_list_set_post", &F_ds_list_set_post, 3);
  RegisterBuiltinFunction("ds_list_set_pre", &F_ds_list_set_pre, 3);
}
