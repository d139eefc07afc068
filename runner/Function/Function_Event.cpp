// Events run by hand (event_inherited, event_perform, event_perform_object, event_user) and the
// alarm built-ins.
#include "runner/Code/Arguments.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Code/Variable_Registry.h"
#include "runner/Function/Function_Misc.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "runner/Object/PerformEvent.h"

namespace {

// User event n is Other event n + 10 for any n; the sum wraps instead of overflowing.
int32_t UserEventNumber(int32_t n) { return static_cast<int32_t>(static_cast<uint32_t>(n) + 10u); }

KW_BUILTIN(F_event_perform) {
  KW_NEED_ARGS(2);
  const int32_t type = Arg_GetInt32(args, 0);
  const int32_t number = Arg_GetInt32(args, 1);
  Native_event_perform(self, other, type, number);
}

KW_BUILTIN(F_event_perform_object) {
  KW_NEED_ARGS(3);
  const int32_t object = Arg_GetInt32(args, 0);
  const int32_t type = Arg_GetInt32(args, 1);
  const int32_t number = Arg_GetInt32(args, 2);
  PerformEventChecked(self, other, object, type, number);
}

KW_BUILTIN(F_event_user) {
  KW_NEED_ARGS(1);
  Native_event_user(self, other, Arg_GetInt32(args, 0));
}

KW_BUILTIN(F_alarm_get) {
  KW_NEED_ARGS(1);
  const int32_t index = Arg_GetInt32(args, 0);
  // Code without an instance (room creation code of an empty room) has no alarms to read.
  CInstance* owner = Variable_AsInstance(self);
  RValue_SetReal(result, owner != nullptr ? owner->GetAlarm(index) : -1.0);
}

KW_BUILTIN(F_alarm_set) {
  KW_NEED_ARGS(2);
  const int32_t index = Arg_GetInt32(args, 0);
  const int32_t value = Arg_GetInt32(args, 1);
  if (CInstance* owner = Variable_AsInstance(self)) owner->SetAlarm(index, value);
}

const BuiltinRow kEventRows[] = {
    {"event_inherited", F_event_inherited, 0},
    {"event_perform", F_event_perform, 2},
    {"event_user", F_event_user, 1},
    {"event_perform_object", F_event_perform_object, 3},
};

const BuiltinRow kAlarmRows[] = {
    {"alarm_set", F_alarm_set, 2},
    {"alarm_get", F_alarm_get, 1},
};

}  // namespace

void Native_event_inherited(CInstance* self, CInstance* other) { Event_Inherited(self, other); }

// Self's own object's event: a self that is no instance has none, so nothing runs.
void Native_event_perform(CInstance* self, CInstance* other, int32_t type, int32_t number) {
  PerformEventForInstance(Variable_AsInstance(self), other, type, number);
}

void Native_event_user(CInstance* self, CInstance* other, int32_t number) {
  PerformEventForInstance(Variable_AsInstance(self), other, EVENT_OTHER, UserEventNumber(number));
}

void Misc_RegisterEventBuiltins() { RegisterBuiltinRows(kEventRows); }
void Misc_RegisterAlarmBuiltins() { RegisterBuiltinRows(kAlarmRows); }
