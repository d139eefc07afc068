// The input library's state: set-up, the switches, the once-a-step update of the stick direction
// states and hat values, the mute until the next update, and the input buffer.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(Input_Device_List, Input_Player_Device, Input_Device_Hats, Input_Data_List, Input_Axis_Map,
           Input_Axis_Directional_Deadzone, Input_Player_Limit, Input_Bypass_Device_Lock, Input_Debug, Input_Ignore,
           Input_Max_Players, Input_Axis_Deadzone, Input_Axis_Deadzone_Player, Input_Action_Map, Input_Buffer,
           Input_Buffer_Reference, Input_Buffer_Delay);
KW_BUILTIN_VARS(current_time);
KW_FUNCTIONS(ds_list_create, ds_list_add, ds_list_size, ds_list_find_value, ds_list_find_index, ds_list_set,
             ds_list_delete, ds_list_destroy, ds_map_create, ds_map_set, ds_map_add, ds_map_find_value, ds_map_size,
             ds_map_find_first, ds_map_find_next, ds_map_destroy, ds_exists, variable_global_exists, array_create,
             gamepad_hat_value, gamepad_axis_value);
KW_CONSTANTS(gp_axislh, gp_axislv, gp_axisrh, gp_axisrv, ds_type_list, ds_type_map);

namespace {

// Entry k of a pad's stick state list reads this axis; even entries the negative side.
const Constant* const kEntryAxis[8] = {&gp_axislv, &gp_axislv, &gp_axislh, &gp_axislh,
                                       &gp_axisrv, &gp_axisrv, &gp_axisrh, &gp_axisrh};

// The buffer entry's fields.
constexpr int kEntryPlayer = 0;
constexpr int kEntryAction = 2;
constexpr int kEntryKind = 3;
constexpr int kEntryValue = 4;
constexpr int kEntryDue = 5;
constexpr int kEntryReady = 6;

// The first player 0 .. Input_Player_Limit - 1 whose device list holds the device; -1 for none.
int device_owner(const Value& device) {
  for (int p = 0; Value(p) < global::Input_Player_Limit; ++p) {
    if (ds_list_find_index(ds_map_find_value(global::Input_Player_Device, p), device) != -1) return p;
  }
  return -1;
}

Value next_stick_state(const Value& state, bool beyond) {
  if (state == 0) return beyond ? 1 : 0;
  if (state == 1) return beyond ? 2 : 0;
  if (state == 2) return beyond ? 2 : 3;
  return beyond ? 1 : 0;  // released
}

// The lookup list of one player and action; undefined when the action has none.
Value buffer_lookup_list(const Value& player, const Value& action) {
  return ds_map_find_value(ds_list_find_value(global::Input_Buffer_Reference, player), action);
}

// The first ready entry's value passing the kind filter (any kind when kind < 0), else 0.
Value buffer_read(const Value& player, const Value& action, int kind) {
  const Value lookup = buffer_lookup_list(player, action);
  if (lookup.is_undefined()) return 0;
  const Value size = ds_list_size(lookup);
  for (int i = 0; Value(i) < size; ++i) {
    const Value entry = ds_list_find_value(lookup, i);
    if (!ds_list_find_value(entry, kEntryReady)) continue;
    if (kind >= 0 && ds_list_find_value(entry, kEntryKind) != kind) continue;
    return ds_list_find_value(entry, kEntryValue);
  }
  return 0;
}

// Marks entries whose due time has passed; deletes the ones marked at the pass before.
void buffer_pass() {
  for (int i = 0; Value(i) < ds_list_size(global::Input_Buffer); ++i) {
    const Value entry = ds_list_find_value(global::Input_Buffer, i);
    if (ds_list_find_value(entry, kEntryReady)) {
      const Value lookup =
          buffer_lookup_list(ds_list_find_value(entry, kEntryPlayer), ds_list_find_value(entry, kEntryAction));
      const Value position = lookup.is_undefined() ? Value(-1) : ds_list_find_index(lookup, entry);
      if (position != -1) ds_list_delete(lookup, position);
      ds_list_destroy(entry);
      ds_list_delete(global::Input_Buffer, i);
      --i;  // the entry that moved into place i is looked at next
    } else {
      const Value due = ds_list_find_value(entry, kEntryDue);
      if (due < current_time || due == -1) ds_list_set(entry, kEntryReady, 1);
    }
  }
}

void destroy_list(const Value& list) {
  if (list.is_number() && ds_exists(list, ds_type_list)) ds_list_destroy(list);
}

// The values of a map (lists, or maps of lists when `nested`), then the map itself.
void destroy_map_of_lists(const Value& map, bool nested) {
  if (!map.is_number() || !ds_exists(map, ds_type_map)) return;
  Value key = ds_map_find_first(map);
  for (int i = 0; Value(i) < ds_map_size(map); ++i, key = ds_map_find_next(map, key)) {
    const Value value = ds_map_find_value(map, key);
    if (nested) {
      destroy_map_of_lists(value, false);
    } else {
      destroy_list(value);
    }
  }
  ds_map_destroy(map);
}

// The state a set-up made before: the input object is made again at every game restart, and
// nothing else holds the library's lists and maps. Each buffer entry is in two lists; it goes once.
void free_state() {
  if (!variable_global_exists("Input_Device_List")) return;
  destroy_list(global::Input_Device_List);
  destroy_map_of_lists(global::Input_Player_Device, false);
  destroy_map_of_lists(global::Input_Device_Hats, false);
  destroy_list(global::Input_Data_List);
  destroy_map_of_lists(global::Input_Axis_Map, false);
  destroy_map_of_lists(global::Input_Action_Map, true);
  const Value buffer = global::Input_Buffer;
  if (buffer.is_number() && ds_exists(buffer, ds_type_list)) {
    for (int i = 0; Value(i) < ds_list_size(buffer); ++i) destroy_list(ds_list_find_value(buffer, i));
    ds_list_destroy(buffer);
  }
  const Value reference = global::Input_Buffer_Reference;
  if (reference.is_number() && ds_exists(reference, ds_type_list)) {
    for (int i = 0; Value(i) < ds_list_size(reference); ++i) destroy_map_of_lists(ds_list_find_value(reference, i), false);
    ds_list_destroy(reference);
  }
}

}  // namespace

KW_SCRIPT(input_ini) {
  const Value max_players = argument[0];
  const Value axis_deadzone = argument[1];
  const Value buffer_actions = argument[2];
  free_state();
  global::Input_Device_List = ds_list_create();
  global::Input_Player_Device = ds_map_create();
  global::Input_Device_Hats = ds_map_create();
  global::Input_Data_List = ds_list_create();
  global::Input_Axis_Map = ds_map_create();
  global::Input_Axis_Directional_Deadzone = 0.4;
  global::Input_Player_Limit = max_players;
  global::Input_Bypass_Device_Lock = 0;
  global::Input_Debug = 0;
  global::Input_Ignore = 0;
  global::Input_Max_Players = max_players;
  global::Input_Axis_Deadzone = axis_deadzone;
  global::Input_Axis_Deadzone_Player = array_create(max_players, axis_deadzone);
  for (int i = 0; Value(i) < global::Input_Max_Players; ++i) ds_map_set(global::Input_Player_Device, i, ds_list_create());
  ds_list_add(global::Input_Device_List, -1);
  global::Input_Action_Map = ds_map_create();
  global::Input_Buffer = ds_list_create();
  global::Input_Buffer_Reference = ds_list_create();
  global::Input_Buffer_Delay = 0;
  const int64_t players = max_players.int64();
  for (int64_t p = 0; p < players; ++p) {
    const Value m = ds_map_create();
    ds_list_add(global::Input_Buffer_Reference, m);
    for (int j = 0; Value(j) < buffer_actions; ++j) ds_map_add(m, j, ds_list_create());
  }
  return 0;
}

KW_SCRIPT(input_device_locking_set) {
  global::Input_Bypass_Device_Lock = argument[0];
  return 0;
}

KW_SCRIPT(input_device_locking_get) { return global::Input_Bypass_Device_Lock; }

KW_SCRIPT(input_debug_set) {
  global::Input_Debug = argument[0];
  return 0;
}

KW_SCRIPT(input_debug_get) { return global::Input_Debug; }

KW_SCRIPT(input_axis_deadzone) {
  global::Input_Axis_Deadzone_Player[argument[0]] = argument[1];
  return 0;
}

KW_SCRIPT(input_update) {
  global::Input_Ignore = 0;
  const Value devices = global::Input_Device_List;
  const Value size = ds_list_size(devices);
  for (int i = 0; Value(i) < size; ++i) {
    const Value device = ds_list_find_value(devices, i);
    const int player = device_owner(device);
    if (player < 0) continue;  // nobody's: its state stays as it is
    const Value hats = ds_map_find_value(global::Input_Device_Hats, device);
    if (!hats.is_undefined()) {
      for (int h = 0; Value(h) < ds_list_size(hats); ++h) ds_list_set(hats, h, gamepad_hat_value(device, h));
    }
    const Value deadzone = global::Input_Axis_Deadzone_Player[player];
    if (device >= 0) {
      const Value states = ds_map_find_value(global::Input_Axis_Map, device);
      for (int k = 0; k < 8; ++k) {
        const Value v = gamepad_axis_value(device, *kEntryAxis[k]);
        const bool beyond = (k % 2 == 0) ? v <= -deadzone : v >= deadzone;
        const Value now = ds_list_find_value(states, k);
        const Value next = next_stick_state(now, beyond);
        if (next != now) ds_list_set(states, k, next);
      }
    }
  }
  buffer_pass();
  return 0;
}

KW_SCRIPT(input_clear) {
  global::Input_Ignore = 1;
  return 0;
}

// ---- the input buffer ------------------------------------------------------------------------

KW_SCRIPT(input_buffer_add) {
  const Value player = argument[0];
  const Value action = argument[1];
  const Value entry = ds_list_create();
  ds_list_add(entry, player, 0, action, argument[2], argument[3],
              current_time + argument[4] + global::Input_Buffer_Delay, 0);
  ds_list_add(global::Input_Buffer, entry);
  ds_list_add(buffer_lookup_list(player, action), entry);
  return 0;
}

KW_SCRIPT(input_buffer_delay) {
  global::Input_Buffer_Delay = argument[0];
  return 0;
}

KW_SCRIPT(input_buffer_get) { return buffer_read(argument[0], argument[1], -1); }
KW_SCRIPT(input_buffer_get_pressed) { return buffer_read(argument[0], argument[1], 0); }
KW_SCRIPT(input_buffer_get_held) { return buffer_read(argument[0], argument[1], 1); }
KW_SCRIPT(input_buffer_get_released) { return buffer_read(argument[0], argument[1], 2); }

}  // namespace xyl
