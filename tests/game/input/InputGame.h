#pragma once
// The input library's test game: the input object in one room, the keyboard and mouse through the
// runner's own input tables, and gamepads as stand-ins for the runner's gamepad built-ins that
// answer from FakePad records (buttons with their previous step, axes through the pad's dead zone
// as the runner rescales them, hats).
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "runner/IO/IO_Input.h"
#include "runner/Object/Object.h"
#include "runner/Platform/AsyncRequests.h"
#include "testkit/GameHarness.h"

namespace xyl::test {

struct FakePad {
  bool connected = true;
  std::string description = "Test Pad";
  double deadzone = 0;           // what gamepad_set_axis_deadzone gave the pad
  std::map<int, bool> down;      // buttons held
  std::map<int, bool> polled;    // ... as the runner read them at its last update
  std::map<int, bool> before;    // ... and at the update before that
  std::map<int, double> raw;     // axis positions before the dead zone
  std::vector<double> hats;
};

class InputGameTest : public GameTest {
 protected:
  // Loads the game (with the persistent controller when the key name maps are needed) and makes
  // the input object unless asked not to.
  void LoadGame(bool withPersist = false, bool createInput = true) {
    ResetKeyboardAndMouse();
    game.AddObject({"obj_input", "", true});
    if (withPersist) {
      game.AddObject({"obj_persist", "", true});
      game.AddObject({"obj_Particle_Controller"});
    }
    ASSERT_TRUE(game.Load());
    game.Start();
    StandInPads();
    if (withPersist) {
      // What the start-up road sets before the controller's settings step: the settings store,
      // the save queue and the desktop's save folder.
      game.RunScript("game_settings_ini");
      game.RunScript("buffer_async_ini");
      game.SetGlobal("UserId", -1);
      game.Create("obj_persist");
    }
    if (createInput) input = game.Create("obj_input");
  }

  // Nothing held. The runner takes a reset in at its next update, which would also drop what is
  // posted before it: that update is made here.
  void ResetKeyboardAndMouse() {
    IO_ResetAll();
    IO_UpdateStep();
  }

  void StandInPads() {
    game.StandIn("gamepad_is_connected", [this](const std::vector<Value>& a) {
      const FakePad* pad = Pad(a[0]);
      return Value(pad != nullptr && pad->connected);
    });
    game.StandIn("gamepad_get_description", [this](const std::vector<Value>& a) {
      const FakePad* pad = Pad(a[0]);
      return pad != nullptr && pad->connected ? Value(pad->description.c_str()) : Value("");
    });
    game.StandIn("gamepad_set_axis_deadzone", [this](const std::vector<Value>& a) {
      if (FakePad* pad = Pad(a[0])) pad->deadzone = a[1].real();
      return Value(0);
    });
    game.StandIn("gamepad_button_check", [this](const std::vector<Value>& a) {
      return Value(Button(a, false));
    });
    game.StandIn("gamepad_button_check_pressed", [this](const std::vector<Value>& a) {
      return Value(Button(a, false) && !Button(a, true));
    });
    game.StandIn("gamepad_button_check_released", [this](const std::vector<Value>& a) {
      return Value(!Button(a, false) && Button(a, true));
    });
    game.StandIn("gamepad_axis_value", [this](const std::vector<Value>& a) {
      const FakePad* pad = Pad(a[0]);
      if (pad == nullptr || !pad->connected) return Value(0.0);
      const auto it = pad->raw.find(a[1].int32());
      const double raw = it == pad->raw.end() ? 0.0 : it->second;
      if (std::fabs(raw) < pad->deadzone) return Value(0.0);
      return Value(std::copysign((std::fabs(raw) - pad->deadzone) / (1 - pad->deadzone), raw));
    });
    game.StandIn("gamepad_hat_value", [this](const std::vector<Value>& a) {
      const FakePad* pad = Pad(a[0]);
      const size_t h = static_cast<size_t>(a[1].int32());
      return Value(pad != nullptr && h < pad->hats.size() ? pad->hats[h] : 0.0);
    });
  }

  FakePad* Pad(const Value& slot) {
    const auto it = pads.find(slot.int32());
    return it == pads.end() ? nullptr : &it->second;
  }
  // A button held at the runner's last update, or at the one before.
  bool Button(const std::vector<Value>& a, bool previous) {
    const FakePad* pad = Pad(a[0]);
    if (pad == nullptr || !pad->connected) return false;
    const auto& table = previous ? pad->before : pad->polled;
    const auto it = table.find(a[1].int32());
    return it != table.end() && it->second;
  }

  // The runner reads its pads at the start of each step.
  void Poll() {
    for (auto& [slot, pad] : pads) {
      pad.before = pad.polled;
      pad.polled = pad.down;
    }
  }
  // A whole game step; the pads' previous states move on first, as the runner's do.
  void Step(int count = 1) {
    for (int i = 0; i < count; ++i) {
      Poll();
      game.Step();
    }
  }
  // The start of a step without the events: the runner's tables, then the library's update.
  void Update() {
    Poll();
    IO_UpdateStep();
    game.RunScript("input_update");
  }

  // The runner's system event for a pad, as the input object gets it.
  void PadEvent(const char* type, int slot) {
    const Value map = game.Call("ds_map_create");
    game.Call("ds_map_add", {map, "event_type", type});
    game.Call("ds_map_add", {map, "pad_index", slot});
    Async_SetLoadMap(map.int32());
    game.RunEvent(input, EVENT_OTHER, 75);
    Async_SetLoadMap(-1);
    game.Call("ds_map_destroy", {map});
  }

  double Run(const std::string& script, const std::vector<Value>& arguments = {}) {
    return game.RunScript(script, arguments).real();
  }
  std::vector<double> Items(const Value& list) {
    std::vector<double> out;
    for (const Value& v : game.ListItems(list)) out.push_back(v.real());
    return out;
  }
  std::vector<double> PlayerDevices(int player = 0) {
    return Items(game.MapGet(game.Global("Input_Player_Device"), player));
  }
  std::vector<double> StickStates(int slot) { return Items(game.MapGet(game.Global("Input_Axis_Map"), slot)); }
  void SetPlayerDevices(const std::vector<double>& devices, int player = 0) {
    const Value list = game.MapGet(game.Global("Input_Player_Device"), player);
    game.Call("ds_list_clear", {list});
    for (double d : devices) game.Call("ds_list_add", {list, d});
  }
  // A connected pad in the slot, discovered through the system event.
  FakePad& ConnectPad(int slot) {
    FakePad& pad = pads[slot];
    pad.connected = true;
    PadEvent("gamepad discovered", slot);
    return pad;
  }

  std::map<int, FakePad> pads;
  CInstance* input = nullptr;
};

}  // namespace xyl::test
