// Random play against a model of the library kept beside it: pads discovered, lost (one event for
// one or two pads, or none yet), buttons and sticks moved, keys and mouse buttons pressed, steps of
// the input object. After each step the model's device list, player 0's devices, stick direction
// states and last used device must match the library's, and so must every check of player 0 and
// the pressed-input query of every listed device. The keyboard and mouse answers are the runner's
// own; the pads are the fixture's fakes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/game/input/InputGame.h"

namespace xyl::test {
namespace input_random_play_test {

// Each seed feeds the library and a small model the same random events and compares the two after
// each step. Events reach the fakes or the runner first; a pad that comes or goes with an event is
// then passed to Discovered or Lost. Step moves the library, BeginStep then moves the model, and
// Differences puts the same questions to both. The model stores the listed devices, the stick
// states by slot, player 0's devices in the order they were handed over, and the last used device.
// Buttons, axes, keys and mouse are read afresh from the fakes and the runner.
class InputRandomPlayTest : public InputGameTest {
 protected:
  // The model.
  std::vector<int> listed{-1};
  // By slot, the directions up, down, left and right of the left stick, then the same of the
  // right: 0 at rest, 1 just pushed, 2 held, 3 just let go.
  std::map<int, std::vector<int>> states;
  // A lost pad stays in here after it has left listed and states, so a reader of states must test
  // Listed first.
  std::vector<int> owned;
  int lastUsed = 0;
  static constexpr double kThreshold = 0.3;

  // lastUsed is left as it is: the model expects Gamepad_Main to carry over from the seed before.
  void Reset() {
    game.RunScript("input_ini", {1, kThreshold, 12});
    pads.clear();
    ResetKeyboardAndMouse();
    listed = {-1};
    states.clear();
    owned.clear();
  }

  bool Connected(int slot) {
    const FakePad* pad = Pad(slot);
    return pad != nullptr && pad->connected;
  }
  double Axis(int slot, int axis) {
    const FakePad* pad = Pad(slot);
    if (pad == nullptr || !pad->connected) return 0;
    const auto it = pad->raw.find(axis);
    const double raw = it == pad->raw.end() ? 0 : it->second;
    if (std::fabs(raw) < pad->deadzone) return 0;
    // What lies past the dead zone is stretched to the range 0 to 1, sign kept. With a dead zone
    // of 0.3, a raw -0.75 reads as -0.45 / 0.7, about -0.643, and a raw 0.5 as about 0.286, short
    // of kThreshold.
    return std::copysign((std::fabs(raw) - pad->deadzone) / (1 - pad->deadzone), raw);
  }
  // edge 0 asks whether the button is down, 1 whether it has just gone down, 2 whether it has just
  // come up. Check indexes its function names with the same numbers.
  bool Edge(int slot, int button, int edge) {
    const bool now = Button({slot, button}, false);
    const bool before = Button({slot, button}, true);
    return edge == 0 ? now : edge == 1 ? now && !before : !now && before;
  }
  bool Owned(int d) { return std::find(owned.begin(), owned.end(), d) != owned.end(); }
  bool Listed(int d) { return std::find(listed.begin(), listed.end(), d) != listed.end(); }
  bool Runner(const char* function, double code) { return game.Call(function, {code}).real() > 0.5; }
  static int EntryAxis(int k) {
    static const int axes[8] = {32786, 32786, 32785, 32785, 32788, 32788, 32787, 32787};
    return axes[k];
  }

  // Returns 0 for no input. Buttons go before sticks, and a stick answers for as long as it is off
  // centre, not just when it first moves; it has to pass 0.00001, not kThreshold.
  int AnyPressed(int device) {
    if (device != -1) {
      for (int b = 32769; b < 32785; ++b) {
        if (Edge(device, b, 1)) return b;
      }
      // The code for the negative side of each axis from 32785 on; the positive side is the next
      // number. Axis 32787 at 0.5 gives 200006 + 1 = 200007.
      static const int negative[4] = {200002, 200000, 200006, 200004};
      for (int a = 0; a < 4; ++a) {
        const double v = Axis(device, 32785 + a);
        if (std::fabs(v) > 0.00001) return negative[a] + (v > 0 ? 1 : 0);
      }
      return 0;
    }
    const int last = IO_GetLastKey();
    // Code 1 asks for any key and -1, below, for any mouse button. A last key from 195 to 218 is
    // not reported, but the mouse is still asked.
    if (Runner("keyboard_check_pressed", 1) && !(last >= 195 && last <= 218)) return last;
    if (Runner("mouse_check_button_pressed", -1)) return IO_GetLastMouseButton(0);
    return 0;
  }

  // Directions move before a device is handed over, so a stick that wins its pad for player 0 in
  // this step starts its states in the next one.
  void BeginStep() {
    for (int d : listed) {
      if (!Owned(d) || d < 0) continue;
      std::vector<int>& list = states.at(d);
      for (int k = 0; k < 8; ++k) {
        // A pad that is unplugged but still listed reads 0 here, so its held directions are let go
        // like those of a centred stick.
        const double v = Axis(d, EntryAxis(k));
        const bool beyond = k % 2 == 0 ? v <= -kThreshold + 0.00001 : v >= kThreshold - 0.00001;
        // The row is the present state, the column whether the stick is beyond the threshold:
        // pushed, pushed, back, back gives 1, 2, 3, 0. A push of one step goes from 1 straight to
        // 0, without a release.
        static const int next[4][2] = {{0, 1}, {0, 2}, {3, 2}, {0, 1}};
        list[k] = next[list[k]][beyond ? 1 : 0];
      }
    }
    // The first listed device with input ends the search, so the keyboard, at the front, goes
    // before the pads. It becomes the last used one even if player 0 already had it.
    for (int d : listed) {
      if (AnyPressed(d) == 0) continue;
      if (!Owned(d) && (d == -1 || Connected(d))) owned.push_back(d);
      lastUsed = d;
      break;
    }
  }
  void Discovered(int slot) {
    if (!Connected(slot)) return;
    // A slot announced again while listed gets a second entry and eight more states. BeginStep
    // then visits it twice a step, so a push takes its direction from 0 through 1 to 2 at once;
    // the added eight stay 0.
    listed.push_back(slot);
    states[slot].resize(states[slot].size() + 8, 0);
  }
  void Lost() {
    // The sweep drops each disconnected pad, not just the one the event named. After an erase the
    // index steps back, because the next device has moved into the gap.
    for (size_t i = 0; i < listed.size(); ++i) {
      if (listed[i] == -1 || Connected(listed[i])) continue;
      states.erase(listed[i]);
      listed.erase(listed.begin() + static_cast<long>(i));
      --i;
    }
  }

  int State(int code, int state) {
    for (int d : owned) {
      if (d != -1 && Listed(d) && states.at(d)[code - 200000] == state) return 1;
    }
    return 0;
  }
  int Check(int edge, int input) {
    static const char* const mouse[3] = {"mouse_check_button", "mouse_check_button_pressed",
                                         "mouse_check_button_released"};
    static const char* const keys[3] = {"keyboard_check", "keyboard_check_pressed", "keyboard_check_released"};
    for (int d : owned) {
      if (d != -1 && input >= 32769 && input <= 32788 && Edge(d, input, edge)) return 1;
      // Direction codes are settled at the first owned device, even the keyboard, because State
      // itself goes through the owned pads. With no owned device the answer stays 0.
      if (input >= 200000 && input <= 200007) {
        if (edge == 1) return State(input, 1);
        if (edge == 2) return State(input, 3);
        return State(input, 1) || State(input, 2);
      }
      // Code -1 would ask the mouse for any button, and code 1, the left button, would ask the
      // keyboard for any key, so each is kept from that device.
      if (d == -1 && input != -1 && Runner(mouse[edge], input)) return 1;
      if (d == -1 && input != 1 && Runner(keys[edge], input)) return 1;
    }
    return 0;
  }
  // The first owned pad deflected that way (code), or away from the centre (axis).
  double Deflection(int axis, int side) {
    for (int d : owned) {
      if (d == -1) continue;
      const double v = Axis(d, axis);
      if (side < 0 ? v < -0.00001 : side > 0 ? v > 0.00001 : std::fabs(v) > 0.00001) return v;
    }
    return 0;
  }

  std::string Differences() {
    std::ostringstream out;
    auto compare = [&out](const std::string& what, double got, double want) {
      if (std::fabs(got - want) > 1e-9) out << what << ": " << got << ", the model " << want << "\n";
    };
    auto numbers = [](const std::vector<int>& v) { return std::vector<double>(v.begin(), v.end()); };
    if (Items(game.Global("Input_Device_List")) != numbers(listed)) out << "the device list\n";
    if (PlayerDevices() != numbers(owned)) out << "player 0's devices\n";
    for (const auto& [slot, list] : states) {
      if (StickStates(slot) != numbers(list)) out << "the stick states of pad " << slot << "\n";
    }
    compare("Gamepad_Main", game.Global("Gamepad_Main").real(), lastUsed);
    for (int code : {32769, 32770, 32775, 32784, 32785, 32786, 200000, 200001, 200002, 200003, 200006, 200007, -1, 1, 2,
                     3, 16, 65, 87, 200, 32, 5}) {
      const std::string c = std::to_string(code);
      compare("input_check " + c, Run("input_check", {0, code}), Check(0, code));
      compare("input_check_pressed " + c, Run("input_check_pressed", {0, code}), Check(1, code));
      compare("input_check_released " + c, Run("input_check_released", {0, code}), Check(2, code));
    }
    for (int k = 0; k < 8; ++k) {
      compare("input_check_axis " + std::to_string(200000 + k), Run("input_check_axis", {0, 200000 + k}),
              Deflection(EntryAxis(k), k % 2 == 0 ? -1 : 1));
    }
    for (int axis = 32785; axis < 32789; ++axis) {
      compare("input_check_axis_raw " + std::to_string(axis), Run("input_check_axis_raw", {0, axis}), Deflection(axis, 0));
    }
    for (int d : listed) {
      compare("input_device_check_any_pressed " + std::to_string(d), Run("input_device_check_any_pressed", {d}),
              AnyPressed(d));
    }
    return out.str();
  }
};

TEST_F(InputRandomPlayTest, EveryStepAgreesWithTheModel) {
  LoadGame();
  const int keys[] = {65, 87, 16, 200, 32};
  const double positions[] = {0, 0.2, -0.2, 0.3, -0.4, 0.5, -0.75, 0.75, 1, -1, 0.000005};
  int failures = 0;
  for (unsigned seed = 1; seed <= 120 && failures < 3; ++seed) {
    // The generator's sequence is fixed by the standard and the draws use a plain remainder, so a
    // reported seed replays the same play. Adding or moving a draw changes what each seed plays.
    std::mt19937 rng(seed);
    Reset();
    std::map<int, bool> keyDown;
    std::map<int, bool> mouseDown;
    for (int step = 0; step < 60 && failures < 3; ++step) {
      std::string events;
      for (int n = static_cast<int>(rng() % 4); n > 0; --n) {
        // 0 connects a pad, 1 unplugs one, 2 to 4 toggle a button, 5 and 6 move a stick, 7 is a
        // key and 8 a mouse button. Button and stick draws for a slot that never had a pad do
        // nothing.
        const int kind = static_cast<int>(rng() % 9);
        const int slot = static_cast<int>(rng() % 3);
        if (kind == 0) {
          pads[slot].connected = true;
          PadEvent("gamepad discovered", slot);
          Discovered(slot);
          events += "pad " + std::to_string(slot) + " discovered; ";
        } else if (kind == 1) {
          // The pad is disconnected before the event goes out, since Lost judges by the
          // connection. Without the event it stays listed until a later loss sweeps it out.
          if (pads.count(slot) != 0) pads[slot].connected = false;
          const bool told = rng() % 2 != 0;
          if (told) {
            PadEvent("gamepad lost", slot);
            Lost();
          }
          events += "pad " + std::to_string(slot) + (told ? " lost; " : " unplugged; ");
        } else if (kind <= 4 && pads.count(slot) != 0) {
          bool& down = pads[slot].down[32769 + static_cast<int>(rng() % 16)];
          down = !down;
        } else if (kind <= 6 && pads.count(slot) != 0) {
          pads[slot].raw[32785 + static_cast<int>(rng() % 4)] = positions[rng() % 11];
        } else if (kind == 7) {
          const int key = keys[rng() % 5];
          if (keyDown[key]) {
            IO_PostKeyUp(key);
          } else {
            IO_PostKeyDown(key, false);
          }
          keyDown[key] = !keyDown[key];
        } else if (kind == 8) {
          const int button = 1 + static_cast<int>(rng() % 2);
          if (mouseDown[button]) {
            IO_PostMouseUp(button, 0, 0);
          } else {
            IO_PostMouseDown(button, 0, 0);
          }
          mouseDown[button] = !mouseDown[button];
        }
      }
      Step();
      // The model moves after the library's step so that both judge the same input.
      BeginStep();
      const std::string differences = Differences();
      if (!differences.empty() || !game.LastError().empty()) {
        ++failures;
        ADD_FAILURE() << "seed " << seed << ", step " << step << " (" << events << ")\n"
                      << differences << game.LastError();
      }
    }
  }
}

}  // namespace input_random_play_test
}  // namespace xyl::test
