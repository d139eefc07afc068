// One queue for every asynchronous file save and load of the game. Only the head request is
// handed to the runner; the others wait in order of arrival. A save never writes its file
// directly: it writes "<name>_temp" and, once the runner reports it written, copies that over the
// file, so a failed save leaves the previous file whole. A failed load falls back to the
// temporary file. Outcomes go into a global whose name the caller passes: 1 success, -1 failure.
//
// Request record (a ds_map with the keys 0 to 7):
//   0 save: the request's own copy of the bytes (a grow buffer, freed with the record);
//     load: the caller's destination buffer
//   1 file name (a save's ends in "_temp"; a load's gains "_temp" when it falls back)
//   2 save group (the save area's folder; saves only)
//   3 byte count (saves: the whole caller's buffer at the call; loads: -1, the whole file)
//   4 attempts so far    5 1 save, 0 load    6 outcome global's name
//   7 loads: a missing file is a final answer
// Buffer_Async_Pointers holds, beside each record, the id of the runner request that carries it
// (-1 while waiting); only element 0 is ever issued.
#include "game/state/BufferAsyncQueue.h"

#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(Buffer_Async_List, Buffer_Async_Pointers, Buffer_Async_Queued);
KW_BUILTIN_VARS(async_load);
KW_FUNCTIONS(ds_list_create, ds_list_add, ds_list_clear, ds_list_size, ds_list_find_value, ds_list_find_index,
             ds_list_set, ds_list_delete, ds_map_create, ds_map_set, ds_map_find_value, ds_map_exists, ds_map_destroy,
             buffer_create, buffer_get_size, buffer_tell, buffer_copy, buffer_seek, buffer_delete, buffer_save_async,
             buffer_load_async, buffer_async_group_begin, buffer_async_group_end, file_copy, show_debug_message,
             variable_global_set, variable_global_exists, ds_exists, string_length, string_copy);
KW_SCRIPTS(buffer_async_queue);
KW_CONSTANTS(buffer_grow, buffer_seek_start, ds_type_list);

namespace {

// A request is tried at most four times: the first issue and this many retries.
constexpr int kRetries = 3;
constexpr int kTempLength = 5;

Value Key(const Value& record, int key) { return ds_map_find_value(record, key); }
void SetKey(const Value& record, int key, const Value& value) { ds_map_set(record, key, value); }

bool EndsInTemp(const Value& name) {
  return string_copy(name, string_length(name) - (kTempLength - 1), kTempLength) == Value("_temp");
}
Value WithoutTemp(const Value& name) { return string_copy(name, 1, string_length(name) - kTempLength); }

void SetSaveKeys(const Value& record, const Value& copy, const Value& file, const Value& group, const Value& size,
                 const Value& flag) {
  SetKey(record, 0, copy);
  SetKey(record, 1, file + "_temp");
  SetKey(record, 2, group);
  SetKey(record, 3, size);
  SetKey(record, 4, 0);
  SetKey(record, 5, 1);
  SetKey(record, 6, flag);
}

void SetLoadKeys(const Value& record, const Value& buffer, const Value& file, const Value& flag,
                 const Value& missingIsFinal) {
  SetKey(record, 0, buffer);
  SetKey(record, 1, file);
  SetKey(record, 4, 0);
  SetKey(record, 5, 0);
  SetKey(record, 6, flag);
  SetKey(record, 7, missingIsFinal);
  SetKey(record, 3, -1);
}

void Append(const Value& id, const Value& record) {
  ds_list_add(global::Buffer_Async_Pointers, id);
  ds_list_add(global::Buffer_Async_List, record);
}

void Remove(const Value& index) {
  ds_list_delete(global::Buffer_Async_List, index);
  ds_list_delete(global::Buffer_Async_Pointers, index);
}

// The request leaves the queue for good: outcome written, record destroyed (a save's private
// copy with it).
void Finish(const Value& index, const Value& record, int outcome) {
  Remove(index);
  if (Key(record, 5)) buffer_delete(Key(record, 0));
  variable_global_set(Key(record, 6), outcome);
  ds_map_destroy(record);
}

void DoesNotExist(const Value& record) { show_debug_message("File, \"" + Key(record, 1) + "\" does not exist."); }

}  // namespace

void buffer_async_forget_all() {
  const Value n = ds_list_size(global::Buffer_Async_List);
  for (int i = 0; Value(i) < n; ++i) {
    const Value record = ds_list_find_value(global::Buffer_Async_List, i);
    if (Key(record, 5)) buffer_delete(Key(record, 0));
    ds_map_destroy(record);
  }
  ds_list_clear(global::Buffer_Async_List);
  ds_list_clear(global::Buffer_Async_Pointers);
}

// The extension's init runs again at every game restart. A queue that exists already is kept: new
// lists would drop the requests still queued at the restart (their files never written, their
// records never freed) along with the result of the one being carried out.
KW_SCRIPT(buffer_async_ini) {
  if (variable_global_exists("Buffer_Async_List") && ds_exists(global::Buffer_Async_List, ds_type_list)) return 0;
  global::Buffer_Async_List = ds_list_create();
  global::Buffer_Async_Pointers = ds_list_create();
  global::Buffer_Async_Queued = false;
  return 0;
}

// (buffer, file name, save group, outcome name). The whole buffer is copied now, so the caller
// may change or reuse it at once; its read/write position is kept.
KW_SCRIPT(buffer_async_save) {
  const Value buffer = argument[0];
  const Value file = argument[1];
  const Value group = argument[2];
  const Value flag = argument[3];
  const Value size = buffer_get_size(buffer);
  const Value position = buffer_tell(buffer);
  const Value record = ds_map_create();
  const Value copy = buffer_create(size, buffer_grow, 1);
  buffer_copy(buffer, 0, size, copy, 0);
  buffer_seek(buffer, buffer_seek_start, 0);
  if (ds_list_size(global::Buffer_Async_Pointers) > 0) {
    Append(-1, record);
    SetSaveKeys(record, copy, file, group, size, flag);
    show_debug_message("Adding \"" + Key(record, 1) + "\" to queue");
  } else {
    show_debug_message("Attempting to save \"" + file + "\"");
    buffer_async_group_begin(group);
    buffer_save_async(buffer, file + "_temp", 0, size);
    Append(buffer_async_group_end(), record);
    SetSaveKeys(record, copy, file, group, size, flag);
  }
  buffer_seek(buffer, buffer_seek_start, position);
  return 0;
}

// (buffer, file name, outcome name, missing-is-final): the whole file into the buffer at 0.
KW_SCRIPT(buffer_async_load) {
  const Value buffer = argument[0];
  const Value file = argument[1];
  const Value flag = argument[2];
  const Value missingIsFinal = argument[3];
  if (ds_list_size(global::Buffer_Async_Pointers) > 0) {
    const Value record = ds_map_create();
    Append(-1, record);
    SetLoadKeys(record, buffer, file, flag, missingIsFinal);
    show_debug_message("Adding \"" + Key(record, 1) + "\" to queue");
  } else {
    show_debug_message("Attempting to load \"" + file + "\"");
    const Value record = ds_map_create();
    Append(buffer_load_async(buffer, file, 0, -1), record);
    SetLoadKeys(record, buffer, file, flag, missingIsFinal);
  }
  return 0;
}

// Issues the head while Buffer_Async_Queued is set. An already issued head is issued again and
// its older request id is forgotten: the result carrying that id then finds no record.
KW_SCRIPT(buffer_async_queue) {
  if (!global::Buffer_Async_Queued) return 0;
  if (ds_list_size(global::Buffer_Async_Pointers) >= 1) {
    const Value record = ds_list_find_value(global::Buffer_Async_List, 0);
    if (Key(record, 5)) {
      buffer_async_group_begin(Key(record, 2));
      buffer_save_async(Key(record, 0), Key(record, 1), 0, Key(record, 3));
      ds_list_set(global::Buffer_Async_Pointers, 0, buffer_async_group_end());
    } else {
      ds_list_set(global::Buffer_Async_Pointers, 0, buffer_load_async(Key(record, 0), Key(record, 1), 0, Key(record, 3)));
    }
  }
  global::Buffer_Async_Queued = false;
  return 0;
}

// The result of one runner request, inside the asynchronous save/load event. 1 when it completed
// a save, else 0.
//
// A request that fails for the last time leaves the queue with outcome -1, its private copy freed.
// Kept at the head instead, it would be issued again every step and hold every later save and
// load behind it for as long as it keeps failing. The previous file of a failed save is intact:
// only its temporary file was written.
KW_SCRIPT(buffer_async_process) {
  // Results of other kinds of request are not this queue's, and do not kick it.
  if (ds_map_exists(async_load, "type")) return 0;
  const Value index = ds_list_find_index(global::Buffer_Async_Pointers, ds_map_find_value(async_load, "id"));
  if (index != -1) {
    const Value record = ds_list_find_value(global::Buffer_Async_List, index);
    const Value status = ds_map_find_value(async_load, "status");
    if (Key(record, 5)) {
      if (status) {
        // Written: the temporary file over the target file. The temporary file stays.
        const Value group = Key(record, 2);
        const Value temp = Key(record, 1);
        Finish(index, record, 1);
        file_copy(group + "/" + temp, group + "/" + WithoutTemp(temp));
        return 1;
      }
      if (Key(record, 4) < kRetries) {
        SetKey(record, 4, Key(record, 4) + 1);
      } else {
        Finish(index, record, -1);
      }
    } else if (status) {
      if (Key(record, 7)) show_debug_message("File, \"" + Key(record, 1) + "\" exist.");
      const Value file = Key(record, 1);
      Finish(index, record, 1);
      // Found only as its temporary twin: that file is copied over the target; nothing is deleted.
      if (EndsInTemp(file)) {
        show_debug_message("Copying temp file to actual file location");
        file_copy(file, WithoutTemp(file));
      }
    } else if (Key(record, 4) < kRetries) {
      if (Key(record, 7)) {
        DoesNotExist(record);
        if (!EndsInTemp(Key(record, 1))) {
          show_debug_message("Didn't find the file, checking temp file " + Key(record, 1) + "_temp");
          SetKey(record, 1, Key(record, 1) + "_temp");
        } else {
          Finish(index, record, -1);
        }
      } else {
        SetKey(record, 4, Key(record, 4) + 1);
        if (!EndsInTemp(Key(record, 1))) SetKey(record, 1, Key(record, 1) + "_temp");
      }
    } else {
      if (Key(record, 7)) DoesNotExist(record);
      Finish(index, record, -1);
    }
  }
  // Issue the retried head or the next waiting request.
  if (ds_list_size(global::Buffer_Async_Pointers) > 0) {
    global::Buffer_Async_Queued = true;
    buffer_async_queue();
  }
  return 0;
}

}  // namespace xyl
