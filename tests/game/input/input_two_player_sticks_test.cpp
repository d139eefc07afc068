// Random stick play of two players against a model: three pads, each player's device list edited
// at random (a pad may stand in both lists while locking is off), each player's threshold changed,
// one pad lost and found again. After every update each pad's direction states, and every player's
// stick checks and bound action checks, must give the model's answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <sstream>
#include <vector>

#include "tests/game/input/InputGame.h"

namespace xyl::test {
namespace input_two_player_sticks_test {

// Keeps a small reference model beside the game: the pads that are present, eight direction states
// per pad, and each player's device list and threshold. ModelUpdate advances the states, while
// StateCheck and AxisCheck answer queries from them. Any change made to the game must also be made
// here, or the two drift apart.
class InputTwoPlayerSticksTest : public InputGameTest {
 protected:
  // The -1 entry can stand in a player's list but has no stick states, so the model's loops skip
  // negative devices.
  std::vector<int> listed{-1};
  std::map<int, std::vector<int>> states;
  std::vector<int> devices[2];
  double threshold[2] = {0.3, 0.3};

  // Two neighbouring entries share an axis: even k is its negative direction, odd k its positive
  // one.
  static int EntryAxis(int k) {
    static const int axes[8] = {32786, 32786, 32785, 32785, 32788, 32788, 32787, 32787};
    return axes[k];
  }
  double Value_(int slot, int axis) { return game.Call("gamepad_axis_value", {slot, axis}).real(); }
  bool Holds(int player, int d) {
    return std::find(devices[player].begin(), devices[player].end(), d) != devices[player].end();
  }
  // Must run exactly once per game update, since each call moves every owned pad's states one
  // step.
  void ModelUpdate() {
    for (int d : listed) {
      int owner = -1;
      for (int p = 0; p < 2 && owner < 0; ++p) {
        // When both players list a pad, player 0 owns it and only that player's threshold counts.
        if (Holds(p, d)) owner = p;
      }
      // A pad in nobody's list is not stepped; its states stay frozen until someone lists it
      // again.
      if (owner < 0 || d < 0) continue;
      for (int k = 0; k < 8; ++k) {
        const double v = Value_(d, EntryAxis(k));
        const double dz = threshold[owner];
        const bool beyond = k % 2 == 0 ? v <= -dz + 0.00001 : v >= dz - 0.00001;
        int& s = states[d][static_cast<size_t>(k)];
        // States are 0 idle, 1 pressed, 2 held, 3 released. Two updates beyond the threshold and
        // two back give 1, 2, 3, 0; a single one beyond gives 1, then 0, with no release.
        s = s == 0 ? (beyond ? 1 : 0) : s == 1 ? (beyond ? 2 : 0) : s == 2 ? (beyond ? 2 : 3) : (beyond ? 1 : 0);
      }
    }
  }
  int StateCheck(int player, int k, int state) {
    for (int d : devices[player]) {
      // A lost pad stays in the players' lists while its states are erased, so without the search
      // in listed the next line would index an empty vector.
      if (d < 0 || std::find(listed.begin(), listed.end(), d) == listed.end()) continue;
      if (states[d][static_cast<size_t>(k)] == state) return 1;
    }
    return 0;
  }
  double AxisCheck(int player, int k) {
    for (int d : devices[player]) {
      if (d < 0) continue;
      const double v = Value_(d, EntryAxis(k));
      // The first device in list order that leans this way wins, with its signed value; the
      // player's threshold plays no part.
      if (k % 2 == 0 ? v < -0.00001 : v > 0.00001) return v;
    }
    return 0;
  }
  void PushDevices() {
    for (int p = 0; p < 2; ++p) {
      std::vector<double> list(devices[p].begin(), devices[p].end());
      SetPlayerDevices(list, p);
    }
  }
};

TEST_F(InputTwoPlayerSticksTest, EveryUpdateAgreesWithTheModel) {
  LoadGame();
  game.RunScript("input_ini", {2, 0.3, 12});
  // Player 1 moves on the right stick: up, and down the other way, on one action.
  game.RunScript("input_action_assign_key", {1, 0, 200004, 200001, 87});
  for (int slot = 0; slot < 3; ++slot) {
    ConnectPad(slot);
    listed.push_back(slot);
    states[slot] = std::vector<int>(8, 0);
  }
  // The fixed seed repeats the same rounds, so a failing round number can be replayed. Adding or
  // removing a pick shifts every later choice.
  std::mt19937 rng(5012027);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const double raws[] = {0, 0.2, -0.2, 0.51, -0.51, 0.6, -0.6, 1, -1, 0.79, -0.79};
  const double thresholds[] = {0.1, 0.3, 0.5, 0.3};
  const int axes[4] = {32785, 32786, 32787, 32788};
  for (int round = 0; round < 300; ++round) {
    std::ostringstream where;
    where << "round " << round;
    for (auto& [slot, pad] : pads) {
      for (int axis : axes) {
        // Each axis changes in about one round of three, so values often last several updates and
        // reach the held state.
        if (pick(0, 2) == 0) pad.raw[axis] = raws[pick(0, 10)];
      }
    }
    if (pick(0, 4) == 0) {
      std::vector<int>& list = devices[pick(0, 1)];
      const int d = pick(-1, 2);
      const auto at = std::find(list.begin(), list.end(), d);
      // Toggles the device, so no list holds it twice; a re-added one goes to the end, which
      // matters to AxisCheck.
      if (at == list.end()) {
        list.push_back(d);
      } else {
        list.erase(at);
      }
      PushDevices();
    }
    if (pick(0, 9) == 0) {
      const int p = pick(0, 1);
      threshold[p] = thresholds[pick(0, 3)];
      game.RunScript("input_axis_deadzone", {p, threshold[p]});
    }
    if (pick(0, 19) == 0) {
      FakePad& pad = pads[2];
      if (pad.connected) {
        pad.connected = false;
        PadEvent("gamepad lost", 2);
        listed.erase(std::find(listed.begin(), listed.end(), 2));
        states.erase(2);
      } else {
        ConnectPad(2);
        listed.push_back(2);
        // A returning pad starts idle, so a stick already pushed over counts as newly pressed.
        states[2] = std::vector<int>(8, 0);
      }
    }
    Update();
    ModelUpdate();

    for (int slot : listed) {
      if (slot < 0) continue;
      std::vector<double> expected(states[slot].begin(), states[slot].end());
      ASSERT_EQ(StickStates(slot), expected) << where.str() << " pad " << slot;
    }
    for (int p = 0; p < 2; ++p) {
      for (int k = 0; k < 8; ++k) {
        const int code = 200000 + k;
        const int pressed = StateCheck(p, k, 1);
        const int held = StateCheck(p, k, 2);
        const int released = StateCheck(p, k, 3);
        ASSERT_EQ(Run("input_check_axis_pressed", {p, code}), pressed) << where.str() << " " << p << k;
        ASSERT_EQ(Run("input_check_axis_held", {p, code}), held) << where.str() << " " << p << k;
        ASSERT_EQ(Run("input_check_axis_released", {p, code}), released) << where.str() << " " << p << k;
        const bool anyDevice = !devices[p].empty();
        ASSERT_EQ(Run("input_check", {p, code}), anyDevice && (pressed || held) ? 1 : 0) << where.str() << p << k;
        ASSERT_EQ(Run("input_check_pressed", {p, code}), anyDevice ? pressed : 0) << where.str() << p << k;
        ASSERT_EQ(Run("input_check_released", {p, code}), anyDevice ? released : 0) << where.str() << p << k;
        ASSERT_EQ(Run("input_check_axis", {p, code}), AxisCheck(p, k)) << where.str() << " " << p << k;
      }
    }
    // Player 1's action: right stick up and left stick down, summed and snapped beyond 0.4.
    double sum = AxisCheck(1, 4) + AxisCheck(1, 1);
    // Values of -0.2 and 0.51 sum to 0.31 and stay; -1 and 0.51 sum to -0.49 and become -1.
    if (std::fabs(sum) - 0.4 > 0.00001) sum = sum > 0 ? 1 : -1;
    ASSERT_NEAR(Run("input_action_check_axis", {1, 0}), sum, 1e-12) << where.str();
    const bool anyDevice = !devices[1].empty();
    const int pressed = anyDevice && (StateCheck(1, 4, 1) || StateCheck(1, 1, 1));
    ASSERT_EQ(Run("input_action_check_pressed", {1, 0}), pressed) << where.str();
    ASSERT_EQ(Run("input_action_check_axis_held", {1, 0}), StateCheck(1, 4, 2) || StateCheck(1, 1, 2))
        << where.str();
  }
}

}  // namespace input_two_player_sticks_test
}  // namespace xyl::test
