// The dialogue database: built from its rows into one JSON text and decoded once at start-up.
#include <string>

#include "game/dialogue/DialogueDatabase.h"
#include "game/dialogue/DialogueRows.h"
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(Dialogue_Map);
KW_CONSTANTS(ds_type_map);
KW_FUNCTIONS(ds_exists, ds_map_size, ds_map_exists, ds_grid_create, ds_grid_set, ds_grid_write, ds_grid_destroy, json_decode, show_error, real,
             string_digits);

namespace {

constexpr const char* kPlaceholderAnswer = "Enter an answer here";

int AnswerCount(const DialogueNodeRow& row) {
  int count = 0;
  while (count < 4 && row.answers[count].text != nullptr) ++count;
  return count;
}

// The ds_grid_write text of one node, made by the runtime's own grid writer.
Value NodeGridText(const DialogueNodeRow& row) {
  const bool message = row.kind == DialogueNodeKind::Message;
  const Value grid = message ? ds_grid_create(25, 9) : ds_grid_create(3, 1);
  if (!message) {
    ds_grid_set(grid, 0, 0, row.canvas_x);
    ds_grid_set(grid, 1, 0, row.canvas_y);
    if (row.kind == DialogueNodeKind::Init) {
      ds_grid_set(grid, 2, 0, row.text != nullptr ? Value(row.text) : Value(0));
    } else {
      ds_grid_set(grid, 2, 0, real(string_digits(row.key)));
    }
  } else {
    const int answers = AnswerCount(row);
    ds_grid_set(grid, 0, 0, row.text);
    ds_grid_set(grid, 1, 0, answers);
    ds_grid_set(grid, 2, 0, "");
    ds_grid_set(grid, 3, 0, row.canvas_x);
    ds_grid_set(grid, 4, 0, row.canvas_y);
    ds_grid_set(grid, 5, 0, real(string_digits(row.key)));
    for (int x = 6; x < 25; ++x) ds_grid_set(grid, x, 0, 0);
    for (int x = 0; x < 25; ++x) {
      const DialogueAnswerRow* a = x < answers ? &row.answers[x] : nullptr;
      ds_grid_set(grid, x, 1, a != nullptr ? a->text : kPlaceholderAnswer);
      for (int y = 2; y <= 5; ++y) ds_grid_set(grid, x, y, "");
      ds_grid_set(grid, x, 6, a != nullptr ? a->trigger2 : "");
      ds_grid_set(grid, x, 7, a != nullptr ? a->trigger3 : "");
      ds_grid_set(grid, x, 8, a != nullptr ? Value(a->dest) : Value(0));
    }
  }
  const Value text = ds_grid_write(grid);
  ds_grid_destroy(grid);
  return text;
}

}  // namespace

Value dialogue_database_text() {
  // Rows of a section stand together, so each section is one object.
  std::string json = "{";
  const char* open_section = nullptr;
  for (const DialogueNodeRow& row : DialogueDatabaseRows()) {
    if (open_section == nullptr || std::string(open_section) != row.section) {
      if (open_section != nullptr) json += "\r\n    },";
      json += "\r\n    \"" + std::string(row.section) + "\": {";
      open_section = row.section;
    } else {
      json += ",";
    }
    json += "\r\n        \"" + std::string(row.key) + "\": \"" + NodeGridText(row).text() + "\"";
  }
  if (open_section != nullptr) json += "\r\n    }";
  json += "\r\n}";
  return Value(json.c_str());
}

void dialogue_map_decode(const Value& text) {
  const Value map = json_decode(text);
  // The decoder gives -1, an empty map or a map of the one key "default" for a text that is not a
  // JSON object.
  const bool decoded = map != -1 && ds_exists(map, ds_type_map) && ds_map_size(map) > 0 &&
                       !(ds_map_size(map) == 1 && ds_map_exists(map, "default"));
  if (!decoded) {
    show_error("The dialogue database text does not parse: no conversation can be played", true);
    return;
  }
  global::Dialogue_Map = map;
}

KW_SCRIPT(dialogue_map_generate) {
  dialogue_map_decode(dialogue_database_text());
  return 0;
}

}  // namespace xyl
