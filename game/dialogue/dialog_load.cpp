// Conversation node loading: the conversation copies one node of its section into its variables.
#include "game/framework/GameCode.h"
#include "game/platform/Localisation.h"

namespace xyl {

KW_GLOBALS(Dialogue_Map, language_index);
KW_INSTANCE_VARS(dia_dest, message, dia_numanswers, dia_answer, dia_req1, dia_req2, dia_req3, dia_trigger1,
                 dia_trigger2, dia_trigger3, n, slide_in);
KW_FUNCTIONS(ds_map_find_value, ds_grid_create, ds_grid_read, ds_grid_get, ds_grid_destroy, ds_exists,
             show_debug_message, string);
KW_SCRIPTS(dialog_load, string_contains);
KW_CONSTANTS(ds_type_map);

namespace {

// The grid text of a node, or undefined when the database lacks the section or the node.
Value NodeText(const Value& section, const Value& node_key) {
  if (!ds_exists(global::Dialogue_Map, ds_type_map)) return Value();
  const Value map = ds_map_find_value(global::Dialogue_Map, section);
  if (map.is_undefined() || map.is_string() || !ds_exists(map, ds_type_map)) return Value();
  const Value text = ds_map_find_value(map, node_key);
  return text.is_string() ? text : Value();
}

// A key the database does not hold ends the conversation as an exit node would, instead of
// decoding undefined as a grid.
void EndAtMissingNode(const Value& section, const Value& node_key) {
  show_debug_message("Dialogue node not found: \"" + string(section) + "\" / \"" + string(node_key) +
                     "\": the conversation ends");
  slide_in = 0;
}

}  // namespace

KW_SCRIPT(dialog_init) {
  const Value& section = argument[1];
  const Value text = NodeText(section, "Init");
  if (text.is_undefined()) {
    EndAtMissingNode(section, "Init");
    return 0;
  }
  const Value grid = ds_grid_create(25, 9);
  ds_grid_read(grid, text);
  dia_dest[0] = ds_grid_get(grid, 2, 0);
  ds_grid_destroy(grid);
  dialog_load(argument[0], section, dia_dest[0]);
  return 0;
}

KW_SCRIPT(dialog_load) {
  const Value& section = argument[1];
  const Value& node_key = argument[2];
  const Value text = NodeText(section, node_key);
  if (text.is_undefined()) {
    EndAtMissingNode(section, node_key);
    return 0;
  }
  const Value grid = ds_grid_create(25, 9);
  ds_grid_read(grid, text);
  if (string_contains(node_key, "Exit")) {
    slide_in = 0;
  } else if (string_contains(node_key, "Message")) {
    message = ds_grid_get(grid, 0, 0);
    dia_numanswers = ds_grid_get(grid, 1, 0);
    n = 0;
    while (n < 10) {
      dia_answer[n] = ds_grid_get(grid, n, 1);
      dia_dest[n] = ds_grid_get(grid, n, 8);
      dia_req1[n] = ds_grid_get(grid, n, 2);
      dia_req2[n] = ds_grid_get(grid, n, 3);
      dia_req3[n] = ds_grid_get(grid, n, 4);
      dia_trigger1[n] = ds_grid_get(grid, n, 5);
      dia_trigger2[n] = ds_grid_get(grid, n, 6);
      dia_trigger3[n] = ds_grid_get(grid, n, 7);
      if (global::language_index != 0) dia_answer[n] = local_csv_translate(dia_answer[n]);
      n += 1;
    }
  }
  ds_grid_destroy(grid);
  return 0;
}

}  // namespace xyl
