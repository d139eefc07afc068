// The event-action built-ins of motion, paths, instances, rooms, timing, the game, score, lives
// and health, and the tests. Each is a thin adapter over the runner's own operation; "relative"
// adds the current value (or self's position) to what the action sets.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runner/Base/Random.h"
#include "runner/Code/Arguments.h"
#include "runner/Code/CountedArray.h"
#include "runner/Code/Error.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Code/ValueCompare.h"
#include "runner/Code/ValueText.h"
#include "runner/Code/Variable_Registry.h"
#include "runner/Function/Function_Action.h"
#include "runner/Function/Function_Instance.h"
#include "runner/Function/Function_Motion.h"
#include "runner/Graphics/WindowGeometry.h"
#include "runner/Graphics_API/Frame.h"
#include "runner/IO/IO_Input.h"
#include "runner/Motion/Motion.h"
#include "runner/Motion/MotionPlan.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/EventRunCode.h"
#include "runner/Object/Object.h"
#include "runner/Object/PerformEvent.h"
#include "runner/Path/Path.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Room/CRoom.h"
#include "runner/Room/CollisionQuery.h"
#include "runner/Run/Run_Instance.h"
#include "runner/Run/Run_Requests.h"
#include "runner/Run/Run_Score.h"
#include "runner/Run/SaveGame.h"
#include "runner/Runner/Dialogs.h"
#include "runner/Runner/RoomDraw.h"
#include "runner/Script/Script.h"
#include "runner/Support/GameFile.h"
#include "runner/Support/RunState.h"
#include "runner/Support/TextHelpers.h"
#include "runner/Support/Timing.h"
#include "runner/Variable/Variable_BuiltIn.h"

namespace {

// Passed where the planning steps and Instance_PlaceEmpty take an object, so that instances of
// every object are tested.
constexpr int32_t kAllInstances = -3;
// Sub-event numbers under EVENT_OTHER. F_action_set_life and F_action_set_health raise them when
// the count runs out.
constexpr int32_t kOtherNoMoreLives = 6;
constexpr int32_t kOtherNoMoreHealth = 9;
// Upper limit on the attempts handed to Instance_MoveRandom, so a crowded room cannot keep it
// searching without end.
constexpr int32_t kMoveRandomTries = 99;

// One global flag serves all the actions. F_action_set_relative writes it, and no action below
// clears it after use, so a setting holds for later actions until it is written again.
bool Relative() { return ActionRelativeFlag != 0; }
// The global object (room creation code, the game-end scripts) or a plain object (with) as self is
// no instance: the actions on self take it as none, so they do nothing or act relative to nothing.
float RelX(CInstance* self, float x) { return Relative() && self != nullptr ? x + self->x : x; }
float RelY(CInstance* self, float y) { return Relative() && self != nullptr ? y + self->y : y; }
// Test actions answer with a real 1 or 0 rather than a boolean value.
void Real(RValue* result, double d) { RValue_SetReal(result, d); }

// Comparison actions: 1 smaller, 2 larger, anything else equal (exact).
template <typename T>
bool Compare(T quantity, T value, int32_t operation) {
  if (operation == 1) return quantity < value;
  if (operation == 2) return quantity > value;
  // Both sides share the type T: lives are compared as int32_t, while score, health and instance
  // counts are compared as doubles without a tolerance.
  return quantity == value;
}

// ---- relative flag and motion -------------------------------------------------------------------

KW_BUILTIN(F_action_set_relative) {
  KW_NEED_ARGS(1);
  // Stored as exactly 0 or 1. It must run before the action it is meant for, since that action
  // reads the flag when it is called.
  ActionRelativeFlag = Arg_GetBool(args, 0) ? 1 : 0;
}

// The keypad layout of the nine-direction mask, bottom row first; -1 stops.
constexpr float kMoveDirections[9] = {225, 270, 315, 180, -1, 0, 135, 90, 45};

// Picks one of the marked squares of a nine-character mask at random and moves that way. The mask
// "000001010" has marks at 5 and 7, which the table turns into 0 or 90 degrees.
KW_BUILTIN(F_action_move) {
  KW_NEED_ARGS(2);
  self = Variable_AsInstance(self);
  const char* mask = Arg_GetString(args, 0);
  // The length must be exactly 9, because the random index below reaches up to 8. This is checked
  // before self, so a bad mask is reported even when there is no instance to move.
  if (mask == nullptr || std::strlen(mask) != 9) {
    Error_ReportRuntime("Wrong argument to action_move().", false);
    return;
  }
  // A mask without a '1' has to leave here: the draw below repeats until it hits one and would not
  // end.
  if (self == nullptr || std::strchr(mask, '1') == nullptr) return;
  float speed = Arg_GetFloat(args, 1);
  // Relative affects the speed only; the direction drawn from the mask replaces the old one.
  if (Relative()) speed += self->speed;
  Motion_SetSpeed(self, speed);
  uint32_t pick = 0;
  // Drawing again until a marked square comes up gives the marked squares equal chances. The
  // number of random draws used therefore varies with the mask.
  do {
    pick = Random_IntBelow(9);
  } while (mask[pick] != '1');
  // The centre square, index 4, holds the table's one negative entry. It means stop, so the speed
  // set above is overridden with 0.
  if (kMoveDirections[pick] < 0) {
    Motion_SetDirection(self, 0);
    Motion_SetSpeed(self, 0);
  } else {
    Motion_SetDirection(self, kMoveDirections[pick]);
  }
}

KW_BUILTIN(F_action_set_motion) {
  KW_NEED_ARGS(2);
  self = Variable_AsInstance(self);
  if (self == nullptr) return;
  const float direction = Arg_GetFloat(args, 0), speed = Arg_GetFloat(args, 1);
  // Relative hands direction and speed over together as one motion to be added. It does not add to
  // the two fields separately, as F_action_set_gravity does.
  if (Relative()) {
    Motion_AddMotion(self, direction, speed);
  } else {
    Motion_SetDirection(self, direction);
    Motion_SetSpeed(self, speed);
  }
}

KW_BUILTIN(F_action_set_hspeed) {
  KW_NEED_ARGS(1);
  self = Variable_AsInstance(self);
  // The old hspeed is read before the setter runs. Speed changes go through the Motion functions,
  // whereas gravity and friction are plain field writes.
  if (self != nullptr) Motion_SetHspeed(self, Arg_GetFloat(args, 0) + (Relative() ? self->hspeed : 0));
}

KW_BUILTIN(F_action_set_vspeed) {
  KW_NEED_ARGS(1);
  self = Variable_AsInstance(self);
  if (self != nullptr) Motion_SetVspeed(self, Arg_GetFloat(args, 0) + (Relative() ? self->vspeed : 0));
}

KW_BUILTIN(F_action_set_gravity) {
  KW_NEED_ARGS(2);
  self = Variable_AsInstance(self);
  if (self == nullptr) return;
  float direction = Arg_GetFloat(args, 0), amount = Arg_GetFloat(args, 1);
  // Direction and amount are summed each on its own, not as vectors: 270 with 0.5 plus a relative
  // 90 with 0.5 gives 360 with 1, not a cancelled pull. The direction is not wrapped here.
  if (Relative()) {
    direction += self->gravity_direction;
    amount += self->gravity;
  }
  self->gravity_direction = direction;
  self->gravity = amount;
}

KW_BUILTIN(F_action_set_friction) {
  KW_NEED_ARGS(1);
  self = Variable_AsInstance(self);
  if (self != nullptr) self->friction = Arg_GetFloat(args, 0) + (Relative() ? self->friction : 0);
}

KW_BUILTIN(F_action_move_point) {
  KW_NEED_ARGS(3);
  self = Variable_AsInstance(self);
  if (self == nullptr) return;
  // Relative shifts the target point only; the third argument is the speed as given.
  Instance_MoveTowardsPoint(self, RelX(self, Arg_GetFloat(args, 0)), RelY(self, Arg_GetFloat(args, 1)),
                            Arg_GetFloat(args, 2));
}

KW_BUILTIN(F_action_move_to) {
  KW_NEED_ARGS(2);
  self = Variable_AsInstance(self);
  if (self != nullptr) self->SetPosition(RelX(self, Arg_GetFloat(args, 0)), RelY(self, Arg_GetFloat(args, 1)));
}

KW_BUILTIN(F_action_move_start) {
  self = Variable_AsInstance(self);
  // Goes back to the stored start position whatever the relative flag says.
  if (self != nullptr) self->SetPosition(self->xstart, self->ystart);
}

KW_BUILTIN(F_action_move_random) {
  KW_NEED_ARGS(2);
  self = Variable_AsInstance(self);
  if (self != nullptr) Instance_MoveRandom(self, Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), kMoveRandomTries);
}

KW_BUILTIN(F_action_snap) {
  KW_NEED_ARGS(2);
  self = Variable_AsInstance(self);
  if (self != nullptr) Instance_Snap(self, Arg_GetFloat(args, 0), Arg_GetFloat(args, 1));
}

KW_BUILTIN(F_action_wrap) {
  KW_NEED_ARGS(1);
  self = Variable_AsInstance(self);
  if (self == nullptr) return;
  const int32_t mode = Arg_GetInt32(args, 0);
  // Modes outside 0 to 2 do nothing. Mode 0 sets only the first flag below, mode 1 only the
  // second, and mode 2 both; the margin is 0 in all three.
  if (mode < 0 || mode > 2) return;
  Instance_WrapMargin(self, mode != 1, mode != 0, 0);
}

KW_BUILTIN(F_action_reverse_xdir) {
  self = Variable_AsInstance(self);
  // Turns the horizontal part round and leaves the vertical part to the setter, so 4 becomes -4.
  if (self != nullptr) Motion_SetHspeed(self, -self->hspeed);
}

KW_BUILTIN(F_action_reverse_ydir) {
  self = Variable_AsInstance(self);
  if (self != nullptr) Motion_SetVspeed(self, -self->vspeed);
}

KW_BUILTIN(F_action_move_contact) {
  KW_NEED_ARGS(3);
  self = Variable_AsInstance(self);
  if (self != nullptr) Instance_MoveContact(self, Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), Arg_GetBool(args, 2));
}

KW_BUILTIN(F_action_bounce) {
  KW_NEED_ARGS(2);
  self = Variable_AsInstance(self);
  if (self != nullptr) Instance_Bounce(self, Arg_GetBool(args, 0), Arg_GetBool(args, 1));
}

// ---- paths and motion planning ------------------------------------------------------------------

KW_BUILTIN(F_action_path) {
  KW_NEED_ARGS(4);
  self = Variable_AsInstance(self);
  if (self == nullptr) return;
  // The arguments change places: the end action, argument 2, goes last, and argument 3 is passed
  // on negated because Path_Start takes the opposite sense. The relative flag plays no part here.
  Path_Start(self, Arg_GetInt32(args, 0), Arg_GetFloat(args, 1), 1.0f, 0, !Arg_GetBool(args, 3),
             Arg_GetInt32(args, 2));
}

KW_BUILTIN(F_action_path_end) {
  self = Variable_AsInstance(self);
  // A path is ended by starting path -1 at speed 0, so starting and ending share one routine.
  if (self != nullptr) Path_Start(self, -1, 0, 1.0f, 0, false, 0);
}

// A path or time-line field plus, when relative, its current value (`missing` without a block).
void SetBlockField(CInstance* self, PathField field, double value, double missing) {
  // Reads the old value only if the instance already has a path block. Path fields count from 0
  // without one, time-line fields from -1, so a relative time-line position of 5 then becomes 4.
  if (Relative()) value += self->pathState != nullptr ? Path_GetInstanceField(self->pathState, field) : missing;
  Path_SetInstanceField(self, field, value);
}

KW_BUILTIN(F_action_path_position) {
  KW_NEED_ARGS(1);
  self = Variable_AsInstance(self);
  if (self != nullptr) SetBlockField(self, kPathField_Position, Arg_GetFloat(args, 0), 0);
}

KW_BUILTIN(F_action_path_speed) {
  KW_NEED_ARGS(1);
  self = Variable_AsInstance(self);
  if (self != nullptr) SetBlockField(self, kPathField_Speed, Arg_GetFloat(args, 0), 0);
}

KW_BUILTIN(F_action_linear_step) {
  KW_NEED_ARGS(4);
  self = Variable_AsInstance(self);
  if (self == nullptr) return;
  // Only the goal is shifted by relative; the step size in argument 2 is used as given.
  MotionPlan_LinearStep(self, RelX(self, Arg_GetFloat(args, 0)), RelY(self, Arg_GetFloat(args, 1)),
                        Arg_GetFloat(args, 2), kAllInstances, Arg_GetBool(args, 3));
}

KW_BUILTIN(F_action_potential_step) {
  KW_NEED_ARGS(4);
  self = Variable_AsInstance(self);
  if (self == nullptr) return;
  // The last argument is read as an integer and must be above zero, so -1 counts as off here.
  MotionPlan_PotentialStep(self, RelX(self, Arg_GetFloat(args, 0)), RelY(self, Arg_GetFloat(args, 1)),
                           Arg_GetFloat(args, 2), kAllInstances, Arg_GetInt32(args, 3) > 0);
}

// ---- instances ----------------------------------------------------------------------------------

KW_BUILTIN(F_action_kill_object) { Instance_Destroy(Variable_AsInstance(self)); }

KW_BUILTIN(F_action_create_object) {
  KW_NEED_ARGS(3);
  self = Variable_AsInstance(self);
  // There is no early return for a missing self: RelX and RelY then leave the coordinates alone,
  // so room creation code can still create instances at absolute positions.
  Instance_Create(Arg_GetInt32(args, 0), RelX(self, Arg_GetFloat(args, 1)), RelY(self, Arg_GetFloat(args, 2)));
}

KW_BUILTIN(F_action_create_object_motion) {
  KW_NEED_ARGS(5);
  self = Variable_AsInstance(self);
  // Arguments 3 and 4 set the new instance's motion and are not affected by relative; only its
  // position is.
  Instance_CreateMoving(Arg_GetInt32(args, 0), RelX(self, Arg_GetFloat(args, 1)), RelY(self, Arg_GetFloat(args, 2)),
                        Arg_GetFloat(args, 3), Arg_GetFloat(args, 4));
}

// Draws among four object arguments until it finds one that exists. With 5, -1, 5 and 8, where
// only 5 and 8 exist, object 5 is created two times in three, since a repeated entry keeps its
// extra weight.
KW_BUILTIN(F_action_create_object_random) {
  KW_NEED_ARGS(6);
  self = Variable_AsInstance(self);
  int32_t objects[4];
  bool any = false;
  for (int i = 0; i < 4; ++i) {
    objects[i] = Arg_GetInt32(args, i);
    // Once one object is found the remaining ones are no longer looked up, but their numbers are
    // still stored for the draw.
    any = any || Object_Exists(objects[i]);
  }
  // Without at least one existing object the loop below would go on forever.
  if (!any) return;
  int32_t object = -1;
  do {
    object = objects[Random_IntBelow(4)];
  } while (!Object_Exists(object));
  Instance_Create(object, RelX(self, Arg_GetFloat(args, 4)), RelY(self, Arg_GetFloat(args, 5)));
}

KW_BUILTIN(F_action_change_object) {
  KW_NEED_ARGS(2);
  self = Variable_AsInstance(self);
  Instance_ChangeObject(self, Arg_GetInt32(args, 0), Arg_GetBool(args, 1));
}

KW_BUILTIN(F_action_kill_position) {
  KW_NEED_ARGS(2);
  self = Variable_AsInstance(self);
  // Works without an instance as self too; the point is then taken as absolute.
  Instance_DestroyAtPosition(RelX(self, Arg_GetFloat(args, 0)), RelY(self, Arg_GetFloat(args, 1)));
}

// ---- rooms, timing and the game -----------------------------------------------------------------

KW_BUILTIN(F_action_another_room) {
  KW_NEED_ARGS(1);
  Room_RequestGoto(Arg_GetInt32(args, 0));
}
KW_BUILTIN(F_action_current_room) { Room_RequestRestart(); }
KW_BUILTIN(F_action_previous_room) { Room_GotoPrevious(); }
KW_BUILTIN(F_action_next_room) { Room_GotoNext(); }
// Tells whether there is a room before this one by comparing indexes: 0 in the first room, 1 in
// the others. It does not change the room.
KW_BUILTIN(F_action_if_previous_room) { Real(result, CurrentRoomIndex != Room_First() ? 1 : 0); }
KW_BUILTIN(F_action_if_next_room) { Real(result, CurrentRoomIndex != Room_Last() ? 1 : 0); }

KW_BUILTIN(F_action_set_alarm) {
  KW_NEED_ARGS(2);
  self = Variable_AsInstance(self);
  if (self == nullptr) return;
  int64_t steps = Arg_GetInt32(args, 0);
  const int32_t alarm = Arg_GetInt32(args, 1);
  // An alarm number out of range is ignored, which keeps GetAlarm and SetAlarm within the
  // instance's alarms.
  if (alarm < 0 || alarm >= kInstanceAlarmCount) return;
  // A negative value means the alarm is off, and relative then does not add to it: 30 steps on an
  // alarm at -1 gives 30, not 29. On an alarm at 10 it gives 40.
  const int32_t current = self->GetAlarm(alarm);
  // Added wide and held at the int32 range: a wrapped sum would switch the alarm off.
  if (Relative() && current >= 0) steps = std::min<int64_t>(steps + current, INT32_MAX);
  self->SetAlarm(alarm, static_cast<int32_t>(steps));
}

KW_BUILTIN(F_action_sleep) {
  KW_NEED_ARGS(2);
  const double ms = Arg_GetReal(args, 0);
  // The redraw comes before the length check, so a wait of 0 still shows the room. DrawRoom fills
  // the open frame, End_Frame finishes it, and Start_Frame opens a new one for the drawing that
  // follows the action.
  if (Arg_GetBool(args, 1)) {
    DrawRoom();
    End_Frame(true);
    Start_Frame();
  }
  // Refuses NaN and infinity as well as zero and negative waits, so lrint below gets a usable
  // number. A wait of 16.5 milliseconds becomes 16500 microseconds.
  if (!std::isfinite(ms) || ms <= 0) return;
  // The precise wait caps at three seconds; keep the product inside lrint's range.
  Timing_SleepMicroseconds(ms >= 3.0e6 ? 3000000 : std::lrint(ms * 1000));
}

KW_BUILTIN(F_action_set_timeline) {
  KW_NEED_ARGS(2);
  self = Variable_AsInstance(self);
  if (self == nullptr) return;
  Path_SetInstanceField(self, kPathField_TimelineIndex, Arg_GetInt32(args, 0));
  Path_SetInstanceField(self, kPathField_TimelinePosition, Arg_GetFloat(args, 1));
  // The running state is a bit in instanceFlags, apart from the index and position fields, so it
  // must be set as well. The loop bit and the time-line speed stay as they were.
  self->instanceFlags |= INSTANCE_TIMELINE_RUNNING;
}

KW_BUILTIN(F_action_set_timeline_position) {
  KW_NEED_ARGS(1);
  self = Variable_AsInstance(self);
  if (self != nullptr) SetBlockField(self, kPathField_TimelinePosition, Arg_GetFloat(args, 0), -1);
}

KW_BUILTIN(F_action_set_timeline_speed) {
  KW_NEED_ARGS(1);
  self = Variable_AsInstance(self);
  if (self != nullptr) SetBlockField(self, kPathField_TimelineSpeed, Arg_GetFloat(args, 0), -1);
}

KW_BUILTIN(F_action_timeline_set) {
  KW_NEED_ARGS(4);
  self = Variable_AsInstance(self);
  if (self == nullptr) return;
  Path_SetInstanceField(self, kPathField_TimelineIndex, Arg_GetInt32(args, 0));
  Path_SetInstanceField(self, kPathField_TimelinePosition, Arg_GetFloat(args, 1));
  // The sense is inverted: 0 starts the time line, and any other number leaves it stopped at the
  // new position.
  if (Arg_GetInt32(args, 2) == 0) {
    self->instanceFlags |= INSTANCE_TIMELINE_RUNNING;
  } else {
    self->instanceFlags &= ~INSTANCE_TIMELINE_RUNNING;
  }
  // Only exactly 1 turns looping on; other values, 2 included, clear the bit. Both bits are
  // written either way, so nothing is left over from an earlier time line.
  if (Arg_GetInt32(args, 3) == 1) {
    self->instanceFlags |= INSTANCE_TIMELINE_LOOP;
  } else {
    self->instanceFlags &= ~INSTANCE_TIMELINE_LOOP;
  }
}

KW_BUILTIN(F_action_timeline_start) {
  self = Variable_AsInstance(self);
  // Leaves the position alone, so a time line that was paused goes on from where it stood.
  if (self != nullptr) self->instanceFlags |= INSTANCE_TIMELINE_RUNNING;
}

KW_BUILTIN(F_action_timeline_pause) {
  self = Variable_AsInstance(self);
  if (self != nullptr) self->instanceFlags &= ~INSTANCE_TIMELINE_RUNNING;
}

KW_BUILTIN(F_action_timeline_stop) {
  self = Variable_AsInstance(self);
  if (self == nullptr) return;
  // Stopping differs from pausing by this rewind: a later start begins at position 0. The
  // time-line index is kept.
  Path_SetInstanceField(self, kPathField_TimelinePosition, 0);
  self->instanceFlags &= ~INSTANCE_TIMELINE_RUNNING;
}

KW_BUILTIN(F_action_end_game) { Game_EndWithCode(false, 0); }
KW_BUILTIN(F_action_restart_game) { Game_RequestRestart(); }

KW_BUILTIN(F_action_save_game) {
  KW_NEED_ARGS(1);
  Game_SaveToFile(Arg_GetString(args, 0));
}

KW_BUILTIN(F_action_load_game) {
  KW_NEED_ARGS(1);
  Game_LoadFromFile(Arg_GetString(args, 0));
}

// ---- score, lives and health --------------------------------------------------------------------

KW_BUILTIN(F_action_set_score) {
  KW_NEED_ARGS(1);
  // The sum is made in 64 bits so that it cannot overflow, then cut back to 32 bits when stored.
  int64_t score = Arg_GetInt32(args, 0);
  // The score is kept as a double, and its fraction is dropped before adding: 10.7 with a relative
  // 5 gives 15.
  if (Relative()) score += static_cast<int32_t>(g_RunnerGlobals.score);
  g_RunnerGlobals.score = static_cast<double>(static_cast<int32_t>(score));
}

KW_BUILTIN(F_action_set_life) {
  KW_NEED_ARGS(1);
  // The old count must be taken before the global is overwritten, because the event below depends
  // on passing from at least 1 to 0 or less.
  const int32_t before = static_cast<int32_t>(g_RunnerGlobals.lives);
  int64_t lives = Arg_GetInt32(args, 0);
  if (Relative()) lives += before;
  const int32_t after = static_cast<int32_t>(lives);
  // Stored before the event is raised, so the handlers see the new count and may set lives again
  // themselves.
  g_RunnerGlobals.lives = after;
  // Fires on the crossing only: 3 lives with a relative -3 raise it, while a further -1 from 0
  // does not.
  if (before >= 1 && after <= 0) PerformEventForAll(EVENT_OTHER, kOtherNoMoreLives);
}

KW_BUILTIN(F_action_set_health) {
  KW_NEED_ARGS(1);
  const double before = g_RunnerGlobals.health;
  double health = Arg_GetReal(args, 0);
  if (Relative()) health += before;
  g_RunnerGlobals.health = health;
  // Unlike lives, health keeps its fraction, so going from 0.5 to 0 counts as a crossing. The
  // value is not held to a range: 20 with a relative -50 is stored as -30.
  if (before > 0 && health <= 0) PerformEventForAll(EVENT_OTHER, kOtherNoMoreHealth);
}

KW_BUILTIN(F_action_if_score) {
  KW_NEED_ARGS(2);
  Real(result, Compare(g_RunnerGlobals.score, Arg_GetReal(args, 0), Arg_GetInt32(args, 1)) ? 1 : 0);
}

KW_BUILTIN(F_action_if_life) {
  KW_NEED_ARGS(2);
  // Lives are cut to a whole number before the comparison, so a stored 2.9 equals 2 here; score
  // and health are compared with their fractions.
  Real(result,
       Compare(static_cast<int32_t>(g_RunnerGlobals.lives), Arg_GetInt32(args, 0), Arg_GetInt32(args, 1)) ? 1 : 0);
}

KW_BUILTIN(F_action_if_health) {
  KW_NEED_ARGS(2);
  Real(result, Compare(g_RunnerGlobals.health, Arg_GetReal(args, 0), Arg_GetInt32(args, 1)) ? 1 : 0);
}

KW_BUILTIN(F_action_set_caption) {
  KW_NEED_ARGS(6);
  g_RunnerGlobals.showScore = Arg_GetBool(args, 0);
  Runner_SetText(&g_RunnerGlobals.captionScore, Arg_GetString(args, 1));
  g_RunnerGlobals.showLives = Arg_GetBool(args, 2);
  Runner_SetText(&g_RunnerGlobals.captionLives, Arg_GetString(args, 3));
  g_RunnerGlobals.showHealth = Arg_GetBool(args, 4);
  Runner_SetText(&g_RunnerGlobals.captionHealth, Arg_GetString(args, 5));
  // Raised on every call that gets this far, even if the flags and texts are the same as before.
  g_RunnerGlobals.captionChanged = true;
}

KW_BUILTIN(F_action_highscore_clear) { Highscore_Clear(); }

// ---- tests --------------------------------------------------------------------------------------

KW_BUILTIN(F_action_if) {
  KW_NEED_ARGS(1);
  // Hands the value on with its own kind instead of turning it into 1 or 0; judging its truth is
  // left to whoever reads the result.
  RValue_Assign(result, &args[0]);
}

// A nonzero `all` makes any instance count as an obstacle; zero leaves the choice to
// Instance_PlaceFree, which looks at solid ones.
bool Empty(CInstance* self, float x, float y, int32_t all) {
  return all != 0 ? Instance_PlaceEmpty(self, x, y, kAllInstances) : Instance_PlaceFree(self, x, y);
}

KW_BUILTIN(F_action_if_empty) {
  KW_NEED_ARGS(3);
  self = Variable_AsInstance(self);
  // Without an instance the result is left untouched, neither 1 nor 0 being written.
  // F_action_if_collision, F_action_if_object and F_action_if_aligned do the same.
  if (self == nullptr) return;
  Real(result, Empty(self, RelX(self, Arg_GetFloat(args, 0)), RelY(self, Arg_GetFloat(args, 1)), Arg_GetInt32(args, 2))
                   ? 1
                   : 0);
}

KW_BUILTIN(F_action_if_collision) {
  KW_NEED_ARGS(3);
  self = Variable_AsInstance(self);
  if (self == nullptr) return;
  // Same arguments and same query as F_action_if_empty with the answer turned round, so a change
  // to Empty affects both.
  Real(result, Empty(self, RelX(self, Arg_GetFloat(args, 0)), RelY(self, Arg_GetFloat(args, 1)), Arg_GetInt32(args, 2))
                   ? 0
                   : 1);
}

KW_BUILTIN(F_action_if_object) {
  KW_NEED_ARGS(3);
  self = Variable_AsInstance(self);
  if (self == nullptr) return;
  Real(result,
       Instance_PlaceMeeting(self, Arg_GetInt32(args, 0), RelX(self, Arg_GetFloat(args, 1)),
                             RelY(self, Arg_GetFloat(args, 2)))
           ? 1
           : 0);
}

KW_BUILTIN(F_action_if_number) {
  KW_NEED_ARGS(3);
  // As instance_number counts, self (-1) and other (-2) included.
  const double count = Native_instance_number(self, other, Arg_GetInt32(args, 0));
  Real(result, Compare(count, Arg_GetReal(args, 1), Arg_GetInt32(args, 2)) ? 1 : 0);
}

KW_BUILTIN(F_action_if_question) {
  KW_NEED_ARGS(1);
  // Kept in a named string because the dialog is given a pointer into it, which must stay valid
  // until the dialog closes.
  const std::string text = Action_TextForm(&args[0], true);
  Real(result, Dialog_QuestionModal(Window_GetCaption(), text.c_str()) ? 1 : 0);
  // The modal dialog has taken over the input in the meantime; clearing it keeps a key or button
  // held before the question from still counting as held afterwards.
  IO_Clear();
}

KW_BUILTIN(F_action_if_dice) {
  KW_NEED_ARGS(1);
  const double sides = Arg_GetReal(args, 0);
  // Written as a negation so that NaN lands here too. One side or fewer is a certain yes, and no
  // random number is drawn.
  if (!(sides > 1)) {
    Real(result, 1);
    return;
  }
  // Beyond the 32-bit range the draw is taken modulo the largest count the generator offers.
  const double scaled = sides * 1000;
  // Working in thousandths lets a fractional number of sides count: 2.5 sides give a range of
  // 2500.
  const int32_t n = scaled >= 2147483647.0 ? 2147483647 : static_cast<int32_t>(std::lrint(scaled));
  // The draw runs from 0 to n - 1, and 0 to 1000 means yes. With 6 sides that is 1001 cases out of
  // 6000, about one in six.
  Real(result, Random_IntBelow(n) < 1001u ? 1 : 0);
}

KW_BUILTIN(F_action_if_mouse) {
  KW_NEED_ARGS(1);
  const int32_t button = Arg_GetInt32(args, 0);
  bool yes = false;
  if (button >= 1 && button <= 3) {
    // A release counts as well as a held button, so a click that has just ended is still noticed.
    yes = IO_MouseButtonDown(button, 0) || IO_MouseButtonReleased(button, 0);
  } else {
    // Any number outside 1 to 3 asks the reverse question: the answer is yes when no button is
    // reported.
    yes = IO_GetMouseButton(0) == 0;
  }
  Real(result, yes ? 1 : 0);
}

KW_BUILTIN(F_action_if_aligned) {
  KW_NEED_ARGS(2);
  self = Variable_AsInstance(self);
  if (self == nullptr) return;
  const double hsnap = Arg_GetReal(args, 0), vsnap = Arg_GetReal(args, 1);
  const float x = self->x, y = self->y;
  double aligned = 0;
  // Measures the distance to the nearest multiple of the snap, allowing just under 0.001. With a
  // snap of 16, x = 48 is aligned, while 50 is 2 away from 48 and is not. A snap of zero or less
  // leaves that axis out, and y is looked at only when x passes.
  if (!(hsnap > 0 && std::fabs(x - std::lrint(x / hsnap) * hsnap) >= 0.001)) {
    aligned = vsnap > 0 ? (std::fabs(y - std::lrint(y / vsnap) * vsnap) < 0.001 ? 1 : 0) : 1;
  }
  Real(result, aligned);
}

KW_BUILTIN(F_action_if_variable) {
  KW_NEED_ARGS(3);
  // One comparison serves all the operators through the sign of c. Numbers closer than the epsilon
  // give 0, so they pass as equal and also satisfy codes 3 and 4.
  const int c = RValue_Compare(&args[0], &args[1], RValue_CompareEpsilon, false);
  bool yes = false;
  switch (Arg_GetInt32(args, 2)) {
    case 1: yes = c < 0; break;
    case 2: yes = c > 0; break;
    case 3: yes = c <= 0; break;
    case 4: yes = c >= 0; break;
    // Code 0 and unknown codes test for equality.
    default: yes = c == 0; break;
  }
  Real(result, yes ? 1 : 0);
}

KW_BUILTIN(F_action_execute_script) {
  KW_NEED_ARGS(6);
  constexpr int kArgs = 5;
  // The script works on its own copies, so assigning to its arguments does not change the caller's
  // values.
  RValue copies[kArgs];
  for (int i = 0; i < kArgs; ++i) {
    RValue_InitUnset(&copies[i]);
    RValue_CopyConstruct(&copies[i], &args[i + 1]);
  }
  // The row only borrows the local array and is valid just for this call; nothing else releases
  // its items, hence the loop after the script has run.
  ArrayRow row{kArgs, copies};
  // Argument 0 is the script and the other five are its arguments. self is passed as it came, not
  // through Variable_AsInstance, so the script may also run with the global object as self.
  Script_Execute(Arg_GetInt32(args, 0), self, other, kArgs, result, &row);
  for (RValue& v : copies) RValue_Free(&v);
}

KW_BUILTIN(F_action_inherited) { Event_Inherited(self, other); }

// Kept for old games: these actions do nothing at run time.
KW_BUILTIN(F_action_nothing) {}

// Name as looked up by game code, function, and argument count. The count matches the KW_NEED_ARGS
// of the function where it has one, so change both together. The last two names share the empty
// function, which keeps calls to them resolvable.
const BuiltinRow kRows[] = {
    {"action_set_relative", F_action_set_relative, 1},
    {"action_move", F_action_move, 2},
    {"action_set_motion", F_action_set_motion, 2},
    {"action_set_hspeed", F_action_set_hspeed, 1},
    {"action_set_vspeed", F_action_set_vspeed, 1},
    {"action_set_gravity", F_action_set_gravity, 2},
    {"action_set_friction", F_action_set_friction, 1},
    {"action_move_point", F_action_move_point, 3},
    {"action_move_to", F_action_move_to, 2},
    {"action_move_start", F_action_move_start, 0},
    {"action_move_random", F_action_move_random, 2},
    {"action_snap", F_action_snap, 2},
    {"action_wrap", F_action_wrap, 1},
    {"action_reverse_xdir", F_action_reverse_xdir, 0},
    {"action_reverse_ydir", F_action_reverse_ydir, 0},
    {"action_move_contact", F_action_move_contact, 3},
    {"action_bounce", F_action_bounce, 2},
    {"action_path", F_action_path, 4},
    {"action_path_end", F_action_path_end, 0},
    {"action_path_position", F_action_path_position, 1},
    {"action_path_speed", F_action_path_speed, 1},
    {"action_linear_step", F_action_linear_step, 4},
    {"action_potential_step", F_action_potential_step, 4},
    {"action_kill_object", F_action_kill_object, 0},
    {"action_create_object", F_action_create_object, 3},
    {"action_create_object_motion", F_action_create_object_motion, 5},
    {"action_create_object_random", F_action_create_object_random, 6},
    {"action_change_object", F_action_change_object, 2},
    {"action_kill_position", F_action_kill_position, 2},
    {"action_another_room", F_action_another_room, 1},
    {"action_current_room", F_action_current_room, 0},
    {"action_previous_room", F_action_previous_room, 0},
    {"action_next_room", F_action_next_room, 0},
    {"action_if_previous_room", F_action_if_previous_room, 0},
    {"action_if_next_room", F_action_if_next_room, 0},
    {"action_set_alarm", F_action_set_alarm, 2},
    {"action_sleep", F_action_sleep, 2},
    {"action_set_timeline", F_action_set_timeline, 2},
    {"action_set_timeline_position", F_action_set_timeline_position, 1},
    {"action_set_timeline_speed", F_action_set_timeline_speed, 1},
    {"action_timeline_set", F_action_timeline_set, 4},
    {"action_timeline_start", F_action_timeline_start, 0},
    {"action_timeline_pause", F_action_timeline_pause, 0},
    {"action_timeline_stop", F_action_timeline_stop, 0},
    {"action_end_game", F_action_end_game, 0},
    {"action_restart_game", F_action_restart_game, 0},
    {"action_save_game", F_action_save_game, 1},
    {"action_load_game", F_action_load_game, 1},
    {"action_set_score", F_action_set_score, 1},
    {"action_set_life", F_action_set_life, 1},
    {"action_set_health", F_action_set_health, 1},
    {"action_if_score", F_action_if_score, 2},
    {"action_if_life", F_action_if_life, 2},
    {"action_if_health", F_action_if_health, 2},
    {"action_set_caption", F_action_set_caption, 6},
    {"action_highscore_clear", F_action_highscore_clear, 0},
    {"action_if", F_action_if, 1},
    {"action_if_empty", F_action_if_empty, 3},
    {"action_if_collision", F_action_if_collision, 3},
    {"action_if_object", F_action_if_object, 3},
    {"action_if_number", F_action_if_number, 3},
    {"action_if_question", F_action_if_question, 1},
    {"action_if_dice", F_action_if_dice, 1},
    {"action_if_mouse", F_action_if_mouse, 1},
    {"action_if_aligned", F_action_if_aligned, 2},
    {"action_if_variable", F_action_if_variable, 3},
    {"action_execute_script", F_action_execute_script, 6},
    {"action_inherited", F_action_inherited, 0},
    {"action_path_old", F_action_nothing, 3},
    {"action_highscore", F_action_nothing, 0},
};

}  // namespace

// Turns a value into text for dialogs, with '#' made into line breaks if hashBreaks is set.
std::string Action_TextForm(const RValue* value, bool hashBreaks) {
  size_t capacity = 16;
  char* start = static_cast<char*>(MemAlloc(capacity));
  // Ends the buffer at once, so it holds a valid empty text before anything is written.
  start[0] = '\0';
  char* position = start;
  // Takes the addresses of the buffer, write position and capacity so that it can grow the buffer
  // beyond 16 bytes. Afterwards only start is certain to point at the text; an older copy of it
  // could be stale.
  RValue_ToText(&position, &start, &capacity, value);
  if (hashBreaks) Dialog_HashToNewline(start, g_GameFile.secondGeneration);
  // Copied out before the buffer is freed; the returned string owns its text and the caller has
  // nothing to release.
  std::string text = start;
  MemFree(start);
  return text;
}

// The actions cannot be found by name until this has run, so it belongs before any code that looks
// them up.
void ActionWorld_RegisterBuiltins() { RegisterBuiltinRows(kRows); }
