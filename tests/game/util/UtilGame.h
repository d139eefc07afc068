#pragma once
// The script utilities' test game: one plain object whose instance runs the scripts as self, text
// measured by a stand-in at a fixed width per character (so widths are known exactly), and the
// calls of stand-in drawing built-ins read back as numbers and texts.
#include <cmath>
#include <string>
#include <vector>

#include "testkit/GameHarness.h"

namespace xyl::test {

// Every character is this many pixels wide in the stand-in measure.
constexpr double kCharWidth = 10;

// Every text made of up to `longest` of `pieces` in a row, the empty one first.
inline std::vector<std::string> TextsOfPieces(const std::vector<std::string>& pieces, size_t longest) {
  std::vector<std::string> texts = {""};
  for (size_t from = 0, length = 0; length < longest; ++length) {
    const size_t to = texts.size();
    for (size_t i = from; i < to; ++i) {
      for (const std::string& p : pieces) texts.push_back(texts[i] + p);
    }
    from = to;
  }
  return texts;
}

class UtilGameTest : public GameTest {
 protected:
  // Stand-ins must be in place before the load binds the names; `extra` adds objects after the
  // drawing object.
  void LoadGame(const std::vector<TestObject>& extra = {}) {
    game.AddObject({"obj_util"});
    for (const TestObject& o : extra) game.AddObject(o);
    ASSERT_TRUE(game.Load());
    game.Start();
    self = game.Create("obj_util");
    ASSERT_NE(self, nullptr);
  }
  // string_width at kCharWidth per character (one byte per character in these tests; line
  // breaks take no width).
  void MeasureByLength() {
    game.StandIn("string_width", [](const std::vector<Value>& a) {
      const char* t = a[0].text();
      double width = 0;
      for (const char* c = t; c != nullptr && *c != '\0'; ++c) {
        if (*c != '\r' && *c != '\n') width += kCharWidth;
      }
      return Value(width);
    });
  }
  Value Run(const std::string& script, const std::vector<Value>& arguments = {}) {
    return game.RunScript(script, arguments, self);
  }
  // The arguments of every recorded call of a stand-in, as numbers (a text gives NaN) ...
  std::vector<std::vector<double>> Numbers(const std::string& builtin) const {
    std::vector<std::vector<double>> out;
    for (const StandInCall& call : game.Calls(builtin)) {
      std::vector<double> row;
      for (const Value& v : call.arguments) row.push_back(v.is_string() ? std::nan("") : v.real());
      out.push_back(row);
    }
    return out;
  }
  // ... and argument `i` of each call as text.
  std::vector<std::string> Texts(const std::string& builtin, size_t i) const {
    std::vector<std::string> out;
    for (const StandInCall& call : game.Calls(builtin)) {
      out.push_back(i < call.arguments.size() && call.arguments[i].is_string() ? call.arguments[i].text() : "");
    }
    return out;
  }

  CInstance* self = nullptr;
};

}  // namespace xyl::test
