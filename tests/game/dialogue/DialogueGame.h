#pragma once
// The dialogue scripts' test game: a plain object whose instance runs the scripts as self, and
// small databases made in the test from node grids written by the runtime's own grid writer.
#include <string>
#include <utility>
#include <vector>

#include "testkit/GameHarness.h"

namespace xyl::test {

struct TestAnswer {
  std::string text;
  std::string req[3];
  std::string trigger[3];
  std::string dest;
};

// Node grid texts in the database's three layouts, written by the runtime's own grid writer, and
// Dialogue_Map made of them (shared by the dialogue scripts' and the conversation's tests).
struct DialogueNodes {
  GameHarness& game;
  std::string Write(const Value& grid) {
    const Value text = game.Call("ds_grid_write", {grid});
    game.Call("ds_grid_destroy", {grid});
    return text.text();
  }
  std::string InitNode(const Value& first) {
    const Value grid = game.Call("ds_grid_create", {3, 1});
    game.Call("ds_grid_set", {grid, 0, 0, -100});
    game.Call("ds_grid_set", {grid, 1, 0, 20});
    game.Call("ds_grid_set", {grid, 2, 0, first});
    return Write(grid);
  }
  std::string ExitNode(int number) {
    const Value grid = game.Call("ds_grid_create", {3, 1});
    game.Call("ds_grid_set", {grid, 0, 0, 500});
    game.Call("ds_grid_set", {grid, 1, 0, 20});
    game.Call("ds_grid_set", {grid, 2, 0, number});
    return Write(grid);
  }
  std::string MessageNode(const std::string& message, const std::vector<TestAnswer>& answers) {
    const Value grid = game.Call("ds_grid_create", {25, 9});
    game.Call("ds_grid_set", {grid, 0, 0, message.c_str()});
    game.Call("ds_grid_set", {grid, 1, 0, static_cast<int>(answers.size())});
    game.Call("ds_grid_set", {grid, 2, 0, ""});
    for (int x = 0; x < 25; ++x) {
      const bool real = x < static_cast<int>(answers.size());
      const TestAnswer a = real ? answers[x] : TestAnswer{"Enter an answer here", {}, {}, ""};
      game.Call("ds_grid_set", {grid, x, 1, a.text.c_str()});
      for (int i = 0; i < 3; ++i) {
        game.Call("ds_grid_set", {grid, x, 2 + i, a.req[i].c_str()});
        game.Call("ds_grid_set", {grid, x, 5 + i, a.trigger[i].c_str()});
      }
      game.Call("ds_grid_set", {grid, x, 8, real ? Value(a.dest.c_str()) : Value(0)});
    }
    return Write(grid);
  }
  // Dialogue_Map of sections of (node key, grid text).
  using Section = std::pair<std::string, std::vector<std::pair<std::string, std::string>>>;
  void SetDatabase(const std::vector<Section>& sections) {
    std::string json = "{";
    for (size_t s = 0; s < sections.size(); ++s) {
      json += (s > 0 ? ",\"" : "\"") + sections[s].first + "\":{";
      for (size_t n = 0; n < sections[s].second.size(); ++n) {
        json += (n > 0 ? ",\"" : "\"") + sections[s].second[n].first + "\":\"" + sections[s].second[n].second + "\"";
      }
      json += "}";
    }
    json += "}";
    game.SetGlobal("Dialogue_Map", game.Call("json_decode", {json.c_str()}));
  }
};

class DialogueGameTest : public GameTest {
 protected:
  void LoadGame(const std::vector<TestObject>& extra = {}) {
    game.AddObject({"obj_dialogue_probe"});
    for (const TestObject& o : extra) game.AddObject(o);
    ASSERT_TRUE(game.Load());
    game.Start();
    self = game.Create("obj_dialogue_probe");
    ASSERT_NE(self, nullptr);
  }
  Value Run(const std::string& script, const std::vector<Value>& arguments = {}) {
    return game.RunScript(script, arguments, self);
  }

  std::string Write(const Value& grid) { return DialogueNodes{game}.Write(grid); }
  std::string InitNode(const Value& first) { return DialogueNodes{game}.InitNode(first); }
  std::string ExitNode(int number) { return DialogueNodes{game}.ExitNode(number); }
  std::string MessageNode(const std::string& message, const std::vector<TestAnswer>& answers) {
    return DialogueNodes{game}.MessageNode(message, answers);
  }
  using Section = DialogueNodes::Section;
  void SetDatabase(const std::vector<Section>& sections) { DialogueNodes{game}.SetDatabase(sections); }
  // Element i of an array variable of self.
  Value At(const std::string& name, int i) { return game.Get(self, name).at(i); }

  CInstance* self = nullptr;
};

}  // namespace xyl::test
