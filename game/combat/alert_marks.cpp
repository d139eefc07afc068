// The alert marks: a question or exclamation mark that follows a guard or turret, half see-through
// in smoke, and lasts until its owner goes or, when not permanent, for a number of steps.
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(create_id, height, duration, permanent, toggle_alarm, mark);
KW_BUILTIN_VARS(x, y, depth, alarm, image_alpha);
KW_FUNCTIONS(instance_exists, instance_create_layer, instance_destroy, place_meeting);
KW_OBJECTS(obj_smoke_new);

namespace {

constexpr double kMarkDepth = -9999;

}  // namespace

// scr_spawn_mark(target, mark object, height, duration, permanent): the caller's `mark` is the new one.
KW_SCRIPT(scr_spawn_mark) {
  const Value target = argument.at(0);
  const Value object = argument.at(1);
  const Value mark_height = argument.at(2);
  const Value mark_duration = argument.at(3);
  const Value mark_permanent = argument.at(4);
  if (!instance_exists(target)) return 0;
  mark = instance_create_layer(x.of(target), y.of(target) - mark_height, "controllers", object);
  create_id.of(mark) = target;
  height.of(mark) = mark_height;
  duration.of(mark) = mark_duration;
  permanent.of(mark) = mark_permanent;
  return 0;
}

KW_EVENT(obj_mark_parent, Create_0) {
  depth = kMarkDepth;
  permanent = 0;
  duration = 1;
  toggle_alarm = 1;
}

KW_EVENT(obj_mark_parent, Step_2) {
  if (instance_exists(create_id)) {
    x = x.of(create_id);
    y = y.of(create_id) - height;
  } else {
    instance_destroy();
  }
  image_alpha = place_meeting(x, y, obj_smoke_new) ? 0.5 : 1;
  // The timer starts only now, once the spawner has set duration and permanence.
  if (permanent == 0 && toggle_alarm == 1) {
    // A time already up (the spent alarm of a fading hologram) ends the mark at the next alarm:
    // an alarm set to 0 or below never fires, and the mark would stay for good.
    alarm[0] = duration < 1 ? Value(1) : duration;
    toggle_alarm = 0;
  }
}

KW_EVENT(obj_mark_parent, Alarm_0) { instance_destroy(); }

// An exclamation mark over the same spot replaces the question.
KW_EVENT(obj_question, Collision_bd79664f_8c3c_47d6_887d_d3f694894323) { instance_destroy(); }

}  // namespace xyl
