// The dialogue database: built from its rows into one JSON text and decoded once at start-up.
#include <string>

#include "game/dialogue/DialogueDatabase.h"
#include "game/dialogue/DialogueRows.h"
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(Dialogue_Map);
KW_CONSTANTS(ds_type_map);
KW_FUNCTIONS(ds_exists, ds_map_size, ds_map_exists, ds_grid_create, ds_grid_set, ds_grid_write, ds_grid_destroy, json_decode,
             show_error);

namespace {

constexpr const char* kPlaceholderAnswer = "Enter an answer here";

int AnswerCount(const DialogueMessageRow& row) {
  int count = 0;
  while (count < 4 && row.answers[count].text != nullptr) ++count;
  return count;
}

// The ds_grid_write text of a grid, made by the runtime's own grid writer; the grid is released.
std::string WrittenGrid(const Value& grid) {
  const Value text = ds_grid_write(grid);
  ds_grid_destroy(grid);
  return text.text();
}

// Init: canvas place and the first node's key (or the number 0). Exit: canvas place and its number.
std::string ShortNodeText(DialogueCanvas canvas, const Value& last) {
  const Value grid = ds_grid_create(3, 1);
  ds_grid_set(grid, 0, 0, canvas.x);
  ds_grid_set(grid, 1, 0, canvas.y);
  ds_grid_set(grid, 2, 0, last);
  return WrittenGrid(grid);
}

std::string MessageNodeText(const DialogueMessageRow& row, DialogueCanvas canvas) {
  const int answers = AnswerCount(row);
  const Value grid = ds_grid_create(25, 9);
  ds_grid_set(grid, 0, 0, row.text);
  ds_grid_set(grid, 1, 0, answers);
  ds_grid_set(grid, 2, 0, "");
  ds_grid_set(grid, 3, 0, canvas.x);
  ds_grid_set(grid, 4, 0, canvas.y);
  ds_grid_set(grid, 5, 0, row.number);
  for (int x = 6; x < 25; ++x) ds_grid_set(grid, x, 0, 0);
  for (int x = 0; x < 25; ++x) {
    const DialogueAnswerRow* a = x < answers ? &row.answers[x] : nullptr;
    ds_grid_set(grid, x, 1, a != nullptr ? a->text : kPlaceholderAnswer);
    for (int y = 2; y <= 5; ++y) ds_grid_set(grid, x, y, "");
    ds_grid_set(grid, x, 6, a != nullptr ? a->trigger2 : "");
    ds_grid_set(grid, x, 7, a != nullptr ? a->trigger3 : "");
    ds_grid_set(grid, x, 8, a != nullptr ? Value(a->dest) : Value(0));
  }
  return WrittenGrid(grid);
}

void AddNode(std::string& json, bool first, const std::string& key, const std::string& text) {
  json += first ? "" : ",";
  json += "\r\n        \"" + key + "\": \"" + text + "\"";
}

}  // namespace

Value dialogue_database_text() {
  std::string json = "{";
  bool first_section = true;
  for (const DialogueSectionRow& section : DialogueDatabaseSections()) {
    json += first_section ? "" : "\r\n    },";
    first_section = false;
    json += "\r\n    \"" + std::string(section.key) + "\": {";
    AddNode(json, true, "Init",
            ShortNodeText(section.init_canvas, section.first != nullptr ? Value(section.first) : Value(0)));
    // Message nodes in a row, every other one a little lower, in the order the table lists them.
    int column = 0;
    for (const DialogueMessageRow& row : section.messages) {
      const DialogueCanvas canvas = {section.init_canvas.x + 300 * (column + 1), section.init_canvas.y + 150 * (column % 2)};
      AddNode(json, false, "Message" + std::to_string(row.number), MessageNodeText(row, canvas));
      ++column;
    }
    for (int exit = 1; exit <= section.exits; ++exit) {
      const DialogueCanvas canvas = {section.exit_canvas.x, section.exit_canvas.y + 200 * (exit - 1)};
      AddNode(json, false, "Exit" + std::to_string(exit), ShortNodeText(canvas, exit));
    }
  }
  if (!first_section) json += "\r\n    }";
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
