// The timeline_* built-ins.
#include "runner/Code/Arguments.h"
#include "runner/Code/Console.h"
#include "runner/Code/Error.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Function/Function_Resource.h"
#include "runner/Timeline/Timeline.h"

namespace {

// Gives null for an index without a time line. Convert the other arguments before calling this,
// since the pointer does not survive script code that deletes the time line.
CTimeLine* TimeLineArg(RValue* args) { return TimeLine_Get(Arg_GetInt32(args, 0)); }

KW_BUILTIN(F_timeline_add) { RValue_SetReal(result, TimeLine_Add()); }

KW_BUILTIN(F_timeline_delete) {
  KW_NEED_ARGS(1);
  const int32_t index = Arg_GetInt32(args, 0);
  // Tested first so that a missing time line is reported; a TimeLine_Delete that fails gives 0
  // without a message.
  if (!TimeLine_Exists(index)) {
    Error_ReportRuntime("Trying to delete non-existing timeline.", false);
    RValue_SetReal(result, 0);
    return;
  }
  RValue_SetReal(result, TimeLine_Delete(index) ? 1 : 0);
}

KW_BUILTIN(F_timeline_exists) {
  KW_NEED_ARGS(1);
  RValue_SetReal(result, TimeLine_Exists(Arg_GetInt32(args, 0)) ? 1 : 0);
}

KW_BUILTIN(F_timeline_get_name) {
  KW_NEED_ARGS(1);
  RValue_SetString(result, TimeLine_GetName(Arg_GetInt32(args, 0)));
}

KW_BUILTIN(F_timeline_clear) {
  KW_NEED_ARGS(1);
  CTimeLine_Clear(TimeLineArg(args));
}

KW_BUILTIN(F_timeline_moment_clear) {
  KW_NEED_ARGS(2);
  // The step before the time line: an object's valueOf is script code that may delete it.
  const int32_t step = Arg_GetInt32(args, 1);
  CTimeLine* t = TimeLineArg(args);
  if (t != nullptr) CTimeLine_DeleteMoment(t, step);
}

KW_BUILTIN(F_timeline_moment_add_script) {
  KW_NEED_ARGS(3);
  const int32_t step = Arg_GetInt32(args, 1);
  const int32_t script = Arg_GetInt32(args, 2);
  CTimeLine* t = TimeLineArg(args);
  if (t == nullptr) return;
  // A step holds one moment: when it already has one its script is replaced, so adding at step 30
  // twice leaves the second script.
  if (CTimeLine_FindMoment(t, step) == -1) {
    CTimeLine_AddMomentScript(t, step, script);
  } else {
    CTimeLine_SetMomentScript(t, step, script);
  }
}

// Prints a notice and ignores its arguments; no moment is added.
KW_BUILTIN(F_timeline_moment_add) { DebugConsole->Output("timeline_moment_add :: deprecated function\n"); }

KW_BUILTIN(F_timeline_size) {
  KW_NEED_ARGS(1);
  const CTimeLine* t = TimeLineArg(args);
  // -1 marks a missing time line, which keeps it apart from an existing one with 0 moments.
  RValue_SetReal(result, t != nullptr ? CTimeLine_GetMomentCount(t) : -1);
}

KW_BUILTIN(F_timeline_max_moment) {
  KW_NEED_ARGS(1);
  const CTimeLine* t = TimeLineArg(args);
  if (t == nullptr) {
    RValue_SetReal(result, -1);
    return;
  }
  const int32_t count = CTimeLine_GetMomentCount(t);
  // Takes the time of the last moment as the largest, so it relies on moments being kept in
  // ascending order. With moments at 0, 30 and 90 the count is 3 and index 2 gives 90. An empty
  // time line gives 0, which also avoids asking for index -1.
  RValue_SetReal(result, count > 0 ? CTimeLine_GetMomentTime(t, count - 1) : 0);
}

// timeline_name and timeline_get_name are two names for one routine.
const BuiltinRow kRows[] = {
    {"timeline_add", F_timeline_add, 0},
    {"timeline_delete", F_timeline_delete, 1},
    {"timeline_exists", F_timeline_exists, 1},
    {"timeline_get_name", F_timeline_get_name, 1},
    {"timeline_name", F_timeline_get_name, 1},
    {"timeline_clear", F_timeline_clear, 1},
    {"timeline_moment_clear", F_timeline_moment_clear, 2},
    {"timeline_moment_add_script", F_timeline_moment_add_script, 3},
    {"timeline_moment_add", F_timeline_moment_add, 3},
    {"timeline_size", F_timeline_size, 1},
    {"timeline_max_moment", F_timeline_max_moment, 1},
};

}  // namespace

void TimelineResource_RegisterBuiltins() { RegisterBuiltinRows(kRows); }
