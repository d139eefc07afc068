// The interaction block of the player's Step. During the death delay the interact key restarts
// from the last checkpoint. Otherwise the press acts on the first kind of thing in reach, in this
// order: an item, a door, an electronic device, a body, a doodad; while a body is carried it puts
// the body down. A success closes allow_interact, which keeps the later kinds (and the next steps)
// from acting until the player's GUI event opens it again. The things acted on do the rest
// themselves when their flag changes.
#include "game/player/PlayerStep.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(sound_em);
KW_INSTANCE_VARS(interact_key, allow_interact, state, stored_state, pickup_body, shoot_height, pickup_range,
                 picked_up, door_right, door_left, open, clickable, interact, on, creator, pickupable);
KW_BUILTIN_VARS(x, y, alarm, image_index);
KW_FUNCTIONS(instance_number, instance_find, instance_nearest, distance_to_object, audio_play_sound_on);
KW_SCRIPTS(scr_reset_checkpoint);
KW_OBJECTS(obj_item_parent, obj_door_parent, obj_electronic_parent, obj_body_controller, obj_doodad_parent);

namespace {

constexpr int kStealthState = 3;  // scr_stealth_state
constexpr int kAttackState = 4;   // scr_attack_state
constexpr int kPickupState = 7;   // scr_pickup_state
constexpr int kItemSound = 162;
constexpr int kDeviceOffSound = 176;
constexpr int kBodyUpSound = 77;
constexpr int kBodyDownSound = 78;

void play(int sound) { audio_play_sound_on(global::sound_em, sound, 0, 10); }

// Every instance of the family is tested, also after a success: each one that passes acts again.
template <typename Test>
void walk(const Value& family, Test test) {
  const Value count = instance_number(family);
  for (Value i = 0; i < count; i = i + 1) test(instance_find(family, i));
}

void take_items() {
  walk(obj_item_parent, [](const Value& inst) {
    if (distance_to_object(inst) < pickup_range.of(inst) && picked_up.of(inst) == 0) {
      play(kItemSound);
      const Value nearest = instance_nearest(x, y, obj_item_parent);
      picked_up.of(nearest) = 1;
      allow_interact = 0;
    }
  });
}

void open_doors() {
  walk(obj_door_parent, [](const Value& inst) {
    const bool in_reach = distance_to_object(door_right.of(inst)) < pickup_range.of(inst) ||
                          distance_to_object(door_left.of(inst)) < pickup_range.of(inst);
    if (in_reach && open.of(inst) == 0) {
      clickable.of(inst) = 0;
      interact.of(inst) = 1;
      allow_interact = 0;
    }
  });
}

// Only a device above the hands on screen can be reached.
void switch_off_devices() {
  walk(obj_electronic_parent, [](const Value& inst) {
    if (distance_to_object(inst) < pickup_range.of(inst) && y - shoot_height > Value(y.of(inst))) {
      const Value nearest = instance_nearest(x, y, obj_electronic_parent);
      if (on.of(nearest) == 1) {
        on.of(nearest) = 0;
        clickable.of(nearest) = 0;
        allow_interact = 0;
        play(kDeviceOffSound);
      }
    }
  });
}

void pick_up_bodies() {
  walk(obj_body_controller, [](const Value& inst) {
    const Value body = creator.of(inst);
    if (distance_to_object(inst) < pickup_range.of(body) && pickupable.of(body) == 1 && state != kPickupState) {
      play(kBodyUpSound);
      pickup_body = instance_nearest(x, y, obj_body_controller);
      picked_up.of(pickup_body) = 1;
      stored_state = state;
      state = kPickupState;
      allow_interact = 0;
    }
  });
}

void take_doodads() {
  walk(obj_doodad_parent, [](const Value& inst) {
    if (distance_to_object(inst) < pickup_range.of(inst) && picked_up.of(inst) == 0) {
      const Value nearest = instance_nearest(x, y, obj_doodad_parent);
      picked_up.of(nearest) = 1;
      allow_interact = 0;
    }
  });
}

void put_body_down() {
  play(kBodyDownSound);
  picked_up.of(pickup_body) = 0;
  pickup_body = -1;
  state = stored_state == kStealthState ? kStealthState : 0;
}

}  // namespace

void player_interact_block() {
  if (!interact_key) return;
  if (alarm[7] != -1) {
    scr_reset_checkpoint();
    return;
  }
  if (state == 0 || state == kStealthState || (state == kAttackState && image_index > 4)) {
    if (allow_interact) take_items();
    if (allow_interact) open_doors();
    if (allow_interact) switch_off_devices();
    if (allow_interact) pick_up_bodies();
    if (allow_interact) take_doodads();
  } else if (state == kPickupState) {
    put_body_down();
  }
}

}  // namespace xyl
