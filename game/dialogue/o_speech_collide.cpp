// o_speech_collide, the conversation the player walks into: contact holds the character and arms
// the opening delay once; the delay opens the conversation; its end gives control back or hands
// over to a fade to black.
#include "game/framework/GameCode.h"

namespace xyl {

// Runs a conversation from first contact to its end by steering the player's state from the
// conversation's side. The collision event arms alarm 1 once and holds the character still on
// every step of contact; when the alarm raises flag_active, the same event moves the character
// from the stationary to the dialogue state. The destroy event then either lifts the pause or,
// with spawn_dim set, leaves it on and passes its settings to a new obj_dim. The flags it relies
// on, such as alarm_1_flag and spawn_dim, are not given a value here, so they have to be in place
// from the inherited Create event.
KW_GLOBALS(pause, cursor_show);
KW_INSTANCE_VARS(activate_time, cinematic_dialogue, alarm_time, alarm_1_flag, flag_active, q_draw, e_draw, f_draw,
                 p_draw, gun_draw, menu_draw, health_draw, dialogue_kill, has_shot, has_melee, state,
                 sprite_list_walk, sprite_list_run, sprite_list_cinema_walk, sprite_list_base_shoot,
                 sprite_list_run_shoot, sprite_list_base_melee, sprite_list_walk_melee, sprite_list_idle, spawn_dim,
                 restart_game, dim_speed, dim_music_flag, dim_sound_flag, dim_ambience_flag, dim, dim_alpha,
                 dialogue_flag, start_dim, dim_delay);
KW_BUILTIN_VARS(alarm, room, room_speed, visible, hspeed, vspeed, sprite_index, id, x, y);
KW_FUNCTIONS(instance_exists, instance_create_layer, room_get_name, ds_list_find_value);
KW_OBJECTS(obj_player_parent, obj_announcer_walk, obj_player_camera, obj_dim);

namespace {

// GameMaker's number for the keyword other, which in a collision event is the instance that was
// hit.
constexpr int kOther = -2;
constexpr int kMoveState = 0;
constexpr int kDialogueState = 8;
constexpr int kCinematicWalkState = 10;
constexpr int kStationaryState = 13;
constexpr int kFacingDownSprite = 80;

// Swaps a moving or attacking sprite for the idle one at the same position in its list, so entry k
// must mean the same pose in every list. A sprite at position 2 of the run list becomes entry 2 of
// the idle list. A sprite found in none of them stays as it is. It must run inside a with block on
// the character, since sprite_index and the lists are read from the current instance.
void idle_pose() {
  for (int k = 0; k < 4; ++k) {
    const InstanceVariable* lists[] = {&sprite_list_walk,      &sprite_list_run,        &sprite_list_cinema_walk,
                                       &sprite_list_base_shoot, &sprite_list_run_shoot, &sprite_list_base_melee,
                                       &sprite_list_walk_melee};
    bool match = false;
    for (const InstanceVariable* list : lists) {
      if (sprite_index == ds_list_find_value(list->get(), k)) {
        match = true;
        break;
      }
    }
    // This one sprite counts as position 3 even when no list holds it there.
    if (!match && k == 3 && sprite_index == kFacingDownSprite) match = true;
    if (match) sprite_index = ds_list_find_value(sprite_list_idle, k);
  }
}

}  // namespace

KW_EVENT(o_speech_collide, PreCreate_0) { event_inherited(); }

KW_EVENT(o_speech_collide, Create_0) {
  event_inherited();
  // Alarms count in steps, so one second is room_speed steps: 60 at a room speed of 60.
  activate_time = room_speed * 1;
  cinematic_dialogue = 0;
  alarm_time = 1;
}

// GameMaker runs this on every step in which the two instances overlap, so everything here except
// arming the alarm is repeated for as long as contact lasts.
KW_EVENT(o_speech_collide, Collision_e0e95724_74ce_45b9_b194_08049127678d) {
  // Without this guard each step of contact would set the alarm back to its full delay, and the
  // conversation would never open while the character stood in it.
  if (alarm_1_flag == 0) {
    alarm[1] = activate_time;
    alarm_1_flag = 1;
  }
  // Copied to locals because inside the with block the same names refer to the player's own
  // variables.
  const Value q = q_draw, e = e_draw, f = f_draw, p = p_draw, gun = gun_draw, menu = menu_draw, health = health_draw;
  with (obj_player_parent) {
    q_draw = q;
    e_draw = e;
    f_draw = f;
    p_draw = p;
    gun_draw = gun;
    menu_draw = menu;
    health_draw = health;
  }
  // Both ids are taken before the with block, where id and other change their meaning.
  const Value conversation = id;
  const Value character = id.of(kOther);
  with (character) {
    // A character with dialogue_kill set is left alone: break leaves the with block before the
    // pause, the state or the pose is touched. The alarm and the draw flags above have already
    // been handled by then.
    if (dialogue_kill != 0) break;
    global::pause = 1;
    // In this one room the character keeps has_shot and has_melee as they are.
    if (!(room_get_name(room) == "rm_10_0_2")) {
      has_shot = 0;
      has_melee = 0;
    }
    // Here visible is the character's, while flag_active is read from the conversation. With a
    // delay of 60 steps, a visible character waits in state 13 until the alarm has run, then gets
    // state 8 at the next contact. An invisible one stays in 13 throughout.
    state = (visible == 1 && flag_active.of(conversation) == 1) ? kDialogueState : kStationaryState;
    hspeed = 0;
    vspeed = 0;
    idle_pose();
  }
}

// Only raises the flag; the collision event acts on it the next time it runs.
KW_EVENT(o_speech_collide, Alarm_1) { flag_active = 1; }

// Two endings are possible. With spawn_dim at 0 the cursor comes back, the pause ends and the
// player can move again; at 1 the pause is left on and a fade object takes over.
KW_EVENT(o_speech_collide, Destroy_0) {
  if (spawn_dim == 0) global::cursor_show = 1;
  if (spawn_dim == 0) {
    global::pause = 0;
    // While obj_announcer_walk exists the pause still ends, but the player's state is left
    // untouched.
    if (instance_exists(obj_player_parent) && !instance_exists(obj_announcer_walk)) {
      with (obj_player_parent) state = kMoveState;
    }
  }
  if (instance_exists(obj_player_camera)) dialogue_flag.of(obj_player_camera) = 0;
  if (spawn_dim == 1) {
    dim = instance_create_layer(x, y, "Instances", obj_dim);
    // Names followed by .of(fade) belong to the new object, the bare ones to this conversation.
    // The settings are copied across because this instance is on its way out and can't be asked
    // for them later.
    const Value fade = dim;
    restart_game.of(fade) = restart_game;
    dim_alpha.of(fade) = 0;
    dim_speed.of(fade) = dim_speed;
    dim_music_flag.of(fade) = dim_music_flag;
    dim_sound_flag.of(fade) = dim_sound_flag;
    dim_ambience_flag.of(fade) = dim_ambience_flag;
    alarm_time.of(fade) = alarm_time;
    // When the player was killed in the dialogue, the fade gets start_dim at 0 and a dim_delay of
    // two seconds, which is 120 steps at a room speed of 60.
    if (instance_exists(obj_player_parent) && dialogue_kill.of(obj_player_parent) == 1) {
      start_dim.of(fade) = 0;
      dim_delay.of(fade) = room_speed * 2;
    }
    // Create sets cinematic_dialogue to 0, so this applies only where something has changed it
    // since. It is reached only together with a fade.
    if (cinematic_dialogue == 1 && instance_exists(obj_player_parent)) {
      with (obj_player_parent) state = kCinematicWalkState;
    }
  }
}

}  // namespace xyl
