// Actions: each player's numbered actions bound to lists of input codes, and the checks that ask
// an action instead of one input (held, pressed, released, the stick forms and the buffer forms).
#include "game/framework/GameCode.h"

namespace xyl {

// Keeps a map from player to a second map, from action number to a list of input codes, and
// answers questions about an action by walking its list. The scripts at the bottom only pick an
// edge or a stick state and hand over to three shared helpers. Those get the list through
// input_action_get_key and ask the single-input checks about each code, or read the input buffer.
// The checks and helpers answer 0 while Input_Ignore is set, but bindings can still be changed
// then.
KW_GLOBALS(Input_Ignore, Input_Action_Map);
KW_FUNCTIONS(ds_map_exists, ds_map_set, ds_map_add, ds_map_create, ds_map_find_value, ds_list_create, ds_list_add,
             ds_list_size, ds_list_find_value, ds_list_find_index, ds_list_delete, ds_list_clear, abs, sign);
KW_SCRIPTS(input_action_get_key, input_check, input_check_pressed, input_check_released, input_check_axis,
           input_check_axis_pressed, input_check_axis_held, input_check_axis_released, input_buffer_get,
           input_buffer_get_pressed, input_buffer_get_released);

namespace {

// Selects which family of input and buffer scripts a shared helper calls.
enum class Edge { Held, Pressed, Released };

// Two codes for each stick axis, one per side; 200000 is the left stick pushed up.
bool is_stick_code(const Value& code) { return code >= 200000 && code <= 200007; }

// No binding list: undefined, or -1 as a caller may store.
bool has_list(const Value& list) { return !list.is_undefined() && list != -1; }

// The bindings come first and the first active one answers 1, so the buffer is read only when none
// is active or the action has no list. A buffered answer is passed on as it is, so callers should
// test for truth rather than compare with 1.
Value check_action(Edge edge, const Value& player, const Value& action) {
  if (global::Input_Ignore) return 0;
  const Value list = input_action_get_key(player, action);
  if (has_list(list)) {
    for (int i = 0; Value(i) < ds_list_size(list); ++i) {
      const Value code = ds_list_find_value(list, i);
      Value answer;
      if (edge == Edge::Held) {
        // Stick codes need no separate branch here, because input_check itself accepts a stick
        // that is newly pushed or already held.
        answer = input_check(player, code);
      } else if (edge == Edge::Pressed) {
        answer = is_stick_code(code) ? input_check_axis_pressed(player, code) : input_check_pressed(player, code);
      } else {
        answer = is_stick_code(code) ? input_check_axis_released(player, code) : input_check_released(player, code);
      }
      if (answer) return 1;
    }
  }
  const Value buffered = edge == Edge::Held      ? input_buffer_get(player, action)
                         : edge == Edge::Pressed ? input_buffer_get_pressed(player, action)
                                                 : input_buffer_get_released(player, action);
  if (buffered) return buffered;
  return 0;
}

// The stick state forms: 1 when a bound code's direction is in the state.
Value check_action_stick(int state, const Value& player, const Value& action) {
  if (global::Input_Ignore) return 0;
  const Value list = input_action_get_key(player, action);
  if (!has_list(list)) return 0;
  for (int i = 0; Value(i) < ds_list_size(list); ++i) {
    const Value code = ds_list_find_value(list, i);
    // The numbers 1, 2 and 3 are the states stored per stick direction. Key and button codes in
    // the list are harmless: they match no direction and answer 0.
    const Value answer = state == 1   ? input_check_axis_pressed(player, code)
                         : state == 2 ? input_check_axis_held(player, code)
                                      : input_check_axis_released(player, code);
    if (answer) return 1;
  }
  return 0;
}

// The buffer forms read only the buffer.
Value check_action_delay(Edge edge, const Value& player, const Value& action) {
  // The binding list is not consulted, so an input that is down right now counts only if the
  // buffer reports it.
  if (global::Input_Ignore) return 0;
  const Value buffered = edge == Edge::Held      ? input_buffer_get(player, action)
                         : edge == Edge::Pressed ? input_buffer_get_pressed(player, action)
                                                 : input_buffer_get_released(player, action);
  if (buffered) return buffered;
  return 0;
}

}  // namespace

// ---- bindings ----------------------------------------------------------------------------------

KW_SCRIPT(input_action_assign_key) {
  const Value player = argument.at(0);
  const Value action = argument.at(1);
  // The player's map has to exist before the lookup below; it is made on the first binding, as is
  // the action's list further down.
  if (!ds_map_exists(global::Input_Action_Map, player)) ds_map_set(global::Input_Action_Map, player, ds_map_create());
  const Value actions = ds_map_find_value(global::Input_Action_Map, player);
  Value list;
  if (ds_map_exists(actions, action)) {
    list = ds_map_find_value(actions, action);
  } else {
    list = ds_list_create();
    ds_map_add(actions, action, list);
  }
  // Codes are appended to those already bound and duplicates are kept, so a second call adds
  // alternatives instead of replacing the first.
  for (int i = 2; i < argument.count(); ++i) ds_list_add(list, argument[i]);
  return 1;
}

// Returns the handle of the stored list, not a copy, so the removing scripts change the binding
// itself. An unknown player or action gives undefined, which callers must test before using the
// list.
KW_SCRIPT(input_action_get_key) {
  const Value player = argument.at(0);
  const Value action = argument.at(1);
  const Value actions = ds_map_find_value(global::Input_Action_Map, player);
  if (actions.is_undefined()) return Value::Undefined();
  return ds_map_find_value(actions, action);
}

KW_SCRIPT(input_action_remove_key) {
  const Value list = input_action_get_key(argument.at(0), argument.at(1));
  if (!has_list(list)) return 0;
  for (int i = 2; i < argument.count(); ++i) {
    // Finds the first match only, so a code bound twice stays bound once after a single removal. A
    // code that is not bound gives -1 and is skipped.
    const Value position = ds_list_find_index(list, argument[i]);
    if (position != -1) ds_list_delete(list, position);
  }
  return 0;
}

KW_SCRIPT(input_action_remove_all) {
  const Value list = input_action_get_key(argument.at(0), argument.at(1));
  // The list is emptied but stays in the map, so the next assignment appends to the same one.
  if (has_list(list)) ds_list_clear(list);
  return 0;
}

// ---- checks ------------------------------------------------------------------------------------

KW_SCRIPT(input_action_check) { return check_action(Edge::Held, argument[0], argument[1]); }
KW_SCRIPT(input_action_check_pressed) { return check_action(Edge::Pressed, argument[0], argument[1]); }
KW_SCRIPT(input_action_check_released) { return check_action(Edge::Released, argument[0], argument[1]); }

// Gives a signed push: up and left are negative, down and right positive.
KW_SCRIPT(input_action_check_axis) {
  if (global::Input_Ignore) return 0;
  Value sum = 0;
  const Value list = input_action_get_key(argument[0], argument[1]);
  if (has_list(list)) {
    // Codes that are not stick directions add 0. An action bound to both sticks adds up their
    // readings, so 0.25 on each makes 0.5, which then becomes 1.
    for (int i = 0; Value(i) < ds_list_size(list); ++i) sum += input_check_axis(argument[0], ds_list_find_value(list, i));
  }
  // Beyond 0.4 (by the runtime's comparison, so more than 0.00001 past it) counts as a full push.
  if (abs(sum) > 0.4) sum = sign(sum);
  // A reading of 0.3 comes back unchanged, while -0.7 comes back as -1.
  return sum;
}

// These three skip the buffer, and the number must agree with the states that
// input_check_axis_pressed, _held and _released look for.
KW_SCRIPT(input_action_check_axis_pressed) { return check_action_stick(1, argument[0], argument[1]); }
KW_SCRIPT(input_action_check_axis_held) { return check_action_stick(2, argument[0], argument[1]); }
KW_SCRIPT(input_action_check_axis_released) { return check_action_stick(3, argument[0], argument[1]); }

// The edge chosen here decides which of the three buffer scripts is read.
KW_SCRIPT(input_action_check_delay) { return check_action_delay(Edge::Held, argument[0], argument[1]); }
KW_SCRIPT(input_action_check_pressed_delay) { return check_action_delay(Edge::Pressed, argument[0], argument[1]); }
KW_SCRIPT(input_action_check_released_delay) { return check_action_delay(Edge::Released, argument[0], argument[1]); }

}  // namespace xyl
