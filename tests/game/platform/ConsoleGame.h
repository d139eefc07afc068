#pragma once
// The start-up test game with the input object and fake gamepads, on a console's os_type. Console
// built-ins are stood in for, so that every call is recorded.
#include <sstream>
#include <string>
#include <vector>

#include "game/input/InputGame.h"
#include "game/platform/PlatformGame.h"
#include "runner/Object/CInstance.h"

namespace xyl::test {

class ConsoleGameTest : public InputGameTest {
 protected:
  void LoadConsoleGame(int osType) {
    ResetKeyboardAndMouse();
    game.SetOsType(osType);
    game.AddObject({"obj_input", "", true});
    AddPlatformGame(game);
    ASSERT_TRUE(game.Load());
    game.Start();
    StandInPads();
    input = game.Create("obj_input");
    game.console().Clear();
  }
  // Records every call of these built-ins, answering `answer`.
  void StandInAll(const std::vector<const char*>& names, const Value& answer = Value(-1)) {
    for (const char* name : names) game.StandIn(name, [answer](const std::vector<Value>&) { return answer; });
  }
  std::vector<std::string> CallNames() {
    std::vector<std::string> names;
    for (const StandInCall& call : game.Calls()) names.push_back(call.name);
    return names;
  }
  // Console calls only (the fake pads' calls are left out).
  std::vector<std::string> ConsoleCalls() {
    std::vector<std::string> names;
    for (const StandInCall& call : game.Calls()) {
      if (call.name.rfind("gamepad_", 0) != 0) names.push_back(call.name);
    }
    return names;
  }
  std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    std::istringstream in(game.console().Main());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  int Room() { return game.RunScript("platform_test_room").int32(); }
  int Count(const char* object) { return static_cast<int>(game.Instances(object).size()); }
  Value PointerNull() { return game.RunScript("platform_test_pointer_null"); }
  double Flag(const char* name) { return game.GlobalExists(name) ? game.Global(name).real() : -1000; }
  static std::string Text(const Value& v) { return v.text() != nullptr ? v.text() : "<not a text>"; }
  // Whole steps. The persistent input object is carried into a new room as a new record.
  void Step(int count = 1) {
    InputGameTest::Step(count);
    input = game.Instances("obj_input").at(0);
  }
  // Goes to the room and runs its first step.
  void GoTo(int room) {
    game.Call("room_goto", {room});
    Step();
  }
};

}  // namespace xyl::test
