// The miscellaneous family's registration, and the game-speed built-ins.
#include "runner/Function/Function_Misc.h"

#include "runner/Function/Function_External.h"
#include "runner/Support/RunState.h"

#include "runner/Code/Arguments.h"
#include "runner/Code/Error.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Runner/FrameLoop.h"

namespace {

constexpr double kMicrosecondsPerSecond = 1000000.0;

// type 0: frames per second; any other type: microseconds per frame. 0 while free-running.
KW_BUILTIN(F_game_get_speed) {
  KW_NEED_ARGS(1);
  const int32_t type = Arg_GetInt32(args, 0);
  const double speed = g_GameClock.speed;
  if (speed <= 0) {
    RValue_SetReal(result, 0.0);
  } else {
    RValue_SetReal(result, type == 0 ? speed : kMicrosecondsPerSecond / speed);
  }
}

KW_BUILTIN(F_game_set_speed) {
  KW_NEED_ARGS(2);
  const double value = Arg_GetReal(args, 0);
  const int32_t type = Arg_GetInt32(args, 1);
  if (value < 0) {
    Error_Show("game_set_speed() - game time can't run backwards", false);
    return;
  }
  if (value == 0) {
    g_GameClock.SetSpeed(0);
  } else if (type == 0) {
    g_GameClock.SetSpeed(value);
  } else if (type == 1) {
    g_GameClock.SetSpeed(kMicrosecondsPerSecond / value);
  }
}

const BuiltinRow kGameSpeedRows[] = {
    {"game_set_speed", F_game_set_speed, 2},
    {"game_get_speed", F_game_get_speed, 2},
};

}  // namespace

void Misc_RegisterGameSpeedBuiltins() { RegisterBuiltinRows(kGameSpeedRows); }

// The external calls, window, clipboard, GIF, date and extension rows of this family belong to
// their own modules and register there; these keep the family's relative order.
void Misc_RegisterBuiltins() {
  Misc_RegisterEventBuiltins();
  // "-steam" or the data file's Steam flag locks the external calls out.
  if (!g_CommandLine.steam) External_RegisterBuiltins();
  Misc_RegisterDebugBuiltins();
  Misc_RegisterAlarmBuiltins();
  Misc_RegisterVariableBuiltins();
  Misc_RegisterGameSpeedBuiltins();
  ExtensionOption_RegisterBuiltins();
}
