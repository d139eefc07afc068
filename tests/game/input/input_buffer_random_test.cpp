// Random use of the input buffer against a model kept beside it: entries of two players, every
// action and kind, values that are 0, fractional or negative, extra delays before and after the
// clock, the global delay changed between adds, and a clock that may stand still or land exactly
// on a due time. After every update each reader and each delay check of every player and action
// must give the model's answer, and the buffer and its lookup lists must hold the model's entries.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <vector>

#include "tests/game/input/InputGame.h"

namespace xyl::test {
namespace input_buffer_random_test {

struct Entry {
  int player;
  int action;
  int kind;
  double value;
  double due;
  bool ready = false;
};

class InputBufferRandomTest : public InputGameTest {
 protected:
  std::vector<Entry> model;
  double clock = 1000;
  double delay = 0;

  void Pass() {
    for (size_t i = 0; i < model.size(); ++i) {
      if (model[i].ready) {
        model.erase(model.begin() + static_cast<std::ptrdiff_t>(i));
        --i;
      } else if (model[i].due < clock - 0.00001 || model[i].due == -1) {
        model[i].ready = true;
      }
    }
  }
  double Read(int player, int action, int kind) const {
    for (const Entry& e : model) {
      if (e.player == player && e.action == action && e.ready && (kind < 0 || e.kind == kind)) return e.value;
    }
    return 0;
  }
};

TEST_F(InputBufferRandomTest, EveryUpdateAgreesWithTheModel) {
  LoadGame(false, false);
  game.RunScript("input_ini", {2, 0.3, 12});
  std::mt19937 rng(20270105);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const double values[] = {0, 1, 7, 0.25, 0.5, 0.75, -3, 42.5};
  const char* const readers[] = {"input_buffer_get", "input_buffer_get_pressed", "input_buffer_get_held",
                                 "input_buffer_get_released"};
  const char* const delayChecks[] = {"input_action_check_delay", "input_action_check_pressed_delay", nullptr,
                                     "input_action_check_released_delay"};
  game.SetCurrentTime(clock);
  for (int round = 0; round < 400; ++round) {
    std::ostringstream where;
    where << "round " << round;
    for (int adds = pick(0, 3); adds > 0; --adds) {
      if (pick(0, 5) == 0) {
        delay = pick(0, 3) * 10;
        game.RunScript("input_buffer_delay", {delay});
      }
      Entry e{pick(0, 1), pick(0, 11), pick(0, 2), values[pick(0, 7)], 0};
      const double extra = pick(-2, 6) * 8.5;
      e.due = clock + extra + delay;
      game.RunScript("input_buffer_add", {e.player, e.action, e.kind, e.value, extra});
      model.push_back(e);
    }
    // The clock stands still, lands on a due time, or moves on by a step or so.
    const int move = pick(0, 4);
    if (move == 0 && !model.empty()) {
      clock = model[static_cast<size_t>(pick(0, static_cast<int>(model.size()) - 1))].due;
    } else if (move != 1) {
      clock += pick(1, 40);
    }
    game.SetCurrentTime(clock);
    game.RunScript("input_update");
    Pass();

    ASSERT_EQ(game.ListItems(game.Global("Input_Buffer")).size(), model.size()) << where.str();
    const std::vector<Value> references = game.ListItems(game.Global("Input_Buffer_Reference"));
    size_t filed = 0;
    for (int p = 0; p < 2; ++p) {
      for (int a = 0; a < 12; ++a) {
        filed += game.ListItems(game.MapGet(references[static_cast<size_t>(p)], a)).size();
        for (int kind = -1; kind < 3; ++kind) {
          const double expected = Read(p, a, kind);
          ASSERT_EQ(Run(readers[kind + 1], {p, a}), expected) << where.str() << " " << readers[kind + 1] << p << a;
          if (const char* check = delayChecks[kind + 1]) {
            ASSERT_EQ(Run(check, {p, a}), expected > 0.5 ? expected : 0) << where.str() << " " << check << p << a;
          }
        }
      }
    }
    ASSERT_EQ(filed, model.size()) << where.str() << ": every entry in exactly one lookup list";
  }
}

}  // namespace input_buffer_random_test
}  // namespace xyl::test
