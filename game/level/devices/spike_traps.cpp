// The spike traps: floor plates that run off, warning and on, shock the player standing on them
// through a damage volume at most every half second, and crackle with bolts and a glow. Timed
// traps cycle for ever; triggered ones wait for the player. The _bk twins differ in their sprites
// (and the triggered twin reads its floor depth once).
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(pause, targetting, sound_volume);
KW_INSTANCE_VARS(damage, damage_flag, activate_flag, activate_index, activate_threshold, activate_almost_threshold,
                 activate_time, sprite_on, sprite_off, sprite_almost, shock_alpha, exp_light, creator, enemy_type,
                 character, weapon, designation, enemy_em, sound_volume, sound_list_shock, sound_list_melee_impact,
                 damage_obj, lethal, spawn_blood, layer_tile_floor_depth);
KW_BUILTIN_VARS(x, y, id, depth, room_speed, alarm, sprite_index, sprite_width, sprite_height, image_alpha,
                image_xscale, image_yscale);
KW_FUNCTIONS(instance_create_layer, instance_exists, layer_get_id, layer_get_depth, audio_emitter_create,
             audio_emitter_position, audio_emitter_falloff, audio_emitter_gain, audio_falloff_set_model,
             audio_play_sound_on, audio_emitter_free, ds_list_create, ds_list_add, ds_list_destroy, ds_list_size,
             ds_list_find_value, irandom_range, point_distance, draw_self);
KW_SCRIPTS(scr_draw_lightning);
KW_OBJECTS(obj_Aura_Fast_Light_Turret, obj_player_parent, obj_damage);

namespace {

constexpr int kFalloffLinearDistanceClamped = 4;

// The three sprites a trap switches between. Create_0 fills them by position, so the order is on,
// off, almost.
struct Looks {
  int on, off, almost;
};

void make_light() {
  // Half the sprite's size is added because x and y are the plate's top left corner, as
  // player_on_plate also takes them. The light starts dark and glow sets its strength.
  exp_light = instance_create_layer(x + sprite_width / Value(2), y + sprite_height / Value(2), "lights_small",
                                    obj_Aura_Fast_Light_Turret);
  creator.of(exp_light) = id;
  if (instance_exists(exp_light)) image_alpha.of(exp_light) = 0;
}

void trap_create(double threshold, double almost, Looks looks, bool timed, bool floor_once) {
  damage = 14;
  damage_flag = 0;
  if (floor_once) layer_tile_floor_depth = layer_get_depth(layer_get_id("tile_floor"));
  activate_flag = 0;
  activate_index = 0;
  // threshold is in seconds and almost is a share of it. At a room speed of 60, 1.8 and 0.8 give a
  // switch-on at 108 steps and the warning from 86.4; 2.2 and 0.85 give 132 and 112.2.
  activate_threshold = room_speed * Value(threshold);
  activate_almost_threshold = activate_threshold * Value(almost);
  activate_time = room_speed * Value(2);
  sprite_on = looks.on;
  sprite_off = looks.off;
  sprite_almost = looks.almost;
  shock_alpha = 2;
  if (timed) make_light();
  enemy_type = "";
  character = "enemy";
  weapon = "";
  designation = "enemy";
  enemy_em = audio_emitter_create();
  audio_emitter_position(enemy_em, x, y, 0);
  audio_falloff_set_model(kFalloffLinearDistanceClamped);
  // Full volume up to a distance of 100, silent from 300 on, and a straight fall between: half
  // volume at 200.
  audio_emitter_falloff(enemy_em, 100, 300, 1);
  sound_volume = global::sound_volume;
  audio_emitter_gain(enemy_em, sound_volume);
  sound_list_shock = ds_list_create();
  ds_list_add(sound_list_shock, 241, 242, 243);
  sound_list_melee_impact = ds_list_create();
  for (int s = 146; s <= 153; ++s) ds_list_add(sound_list_melee_impact, s);
  if (!timed) make_light();
}

// The emitter and both sound lists are the trap's own, and it has no Destroy: without this every
// restart of a room would leave them behind.
void trap_clean_up() {
  audio_emitter_free(enemy_em);
  ds_list_destroy(sound_list_shock);
  ds_list_destroy(sound_list_melee_impact);
}

// The world is halted: each running alarm gets back this step's countdown.
bool halted() {
  if (global::targetting != 0 || global::pause != 0) {
    // Alarms count down before Step, so adding one cancels this step's count. An idle alarm stands
    // at -1 and is left out, since adding to it would make it 0.
    if (alarm[0] != -1) alarm[0] = alarm[0] + Value(1);
    if (alarm[1] != -1) alarm[1] = alarm[1] + Value(1);
    return true;
  }
  return false;
}

bool player_on_plate() {
  if (!instance_exists(obj_player_parent)) return false;
  const Value px = x.of(obj_player_parent);
  const Value py = y.of(obj_player_parent);
  // Tests the player's position and not its outline; all four edges of the plate count as on it.
  return x <= px && px <= x + sprite_width && y <= py && py <= y + sprite_height;
}

void switch_on() {
  // Keeps the step functions from calling this again in the same phase, which would restart the
  // sound and alarm[0]. phase_end clears it when activate_time has passed.
  activate_flag = 1;
  sprite_index = sprite_on;
  damage_flag = 0;
  const Value pick = irandom_range(0, ds_list_size(sound_list_shock) - 1);
  audio_play_sound_on(enemy_em, ds_list_find_value(sound_list_shock, pick), false, 100);
  alarm[0] = activate_time;
}

void hurt() {
  // Reads the player's position without a test of its own, so it may be called only after
  // player_on_plate has returned true.
  damage_obj = instance_create_layer(x.of(obj_player_parent), y.of(obj_player_parent), "Instances", obj_damage);
  image_xscale.of(damage_obj) = 3;
  image_yscale.of(damage_obj) = 3;
  damage.of(damage_obj) = damage;
  creator.of(damage_obj) = id;
  lethal.of(damage_obj) = 1;
  spawn_blood.of(damage_obj) = 0;
  // Blocks the next shock until Alarm_1 clears it. At a room speed of 60 that is 30 steps, so a
  // player who stays for the whole 120-step phase is shocked four times.
  damage_flag = 1;
  alarm[1] = room_speed / Value(2);
}

void emitter_upkeep() {
  // Takes the volume afresh each running step, so a changed setting reaches traps already in the
  // room. Both step functions return before this while the world is halted.
  audio_emitter_gain(enemy_em, global::sound_volume);
  audio_emitter_position(enemy_em, x, y, 0);
}

Value floor_depth() { return layer_get_depth(layer_get_id("tile_floor")); }

void timed_step() {
  depth = floor_depth() - Value(1);
  if (halted()) return;
  // The index alone drives the cycle. At 60 steps a second the plate is off for 0 to 86, warns
  // from 87 to 107 and switches on at 108; phase_end then sets it back to 0.
  if (activate_index >= activate_threshold) {
    if (activate_flag == 0) switch_on();
  } else {
    sprite_index = activate_index >= activate_almost_threshold ? sprite_almost.get() : sprite_off.get();
  }
  activate_index += 1;
  // Comes after the switch-on, so a player already on the plate is shocked in that same step.
  if (activate_flag == 1 && damage_flag == 0 && player_on_plate()) hurt();
  emitter_upkeep();
}

void triggered_step(const Value& floor) {
  depth = floor - Value(1);
  if (halted()) return;
  if (player_on_plate()) {
    // Stepping on an idle plate skips straight to the warning. At a room speed of 60 the index
    // jumps to 112.2 and passes 132 twenty steps later, even if the player has left by then.
    if (sprite_index == sprite_off) activate_index = activate_almost_threshold;
    // Tested before the switch-on below, so the first shock comes one step after the plate goes
    // on.
    if (activate_flag == 1 && damage_flag == 0) hurt();
  }
  if (activate_index < activate_threshold) {
    sprite_index = activate_index >= activate_almost_threshold ? sprite_almost.get() : sprite_off.get();
  } else if (activate_flag == 0) {
    switch_on();
  }
  // An idle plate does not count, which is what makes it wait for the player. After phase_end the
  // plate shows its off sprite for at least one step before it can be set off again.
  if (sprite_index == sprite_almost || sprite_index == sprite_on) activate_index += 1;
  emitter_upkeep();
}

void glow() {
  if (instance_exists(exp_light)) {
    // A lit plate has shock_alpha 2, so its light stands at about 0.67; the warning uses a fixed
    // 0.2 instead.
    image_alpha.of(exp_light) = shock_alpha / Value(3);
    if (sprite_index == sprite_almost) image_alpha.of(exp_light) = 0.2;
  }
}

void timed_draw() {
  draw_self();
  if (sprite_index == sprite_off) {
    // From 2 the bolts fade out in about ten draws. The value goes on falling below 0, and the
    // warning sprite changes nothing, so no bolts show before the plate is on again.
    shock_alpha -= 0.2;
  } else if (sprite_index == sprite_on) {
    shock_alpha = 2;
  }
  // Keeps the falling value within bounds over a long wait. Going back to 0 does not bring the
  // bolts back, as they need a value above 0.
  if (shock_alpha > 1000 || shock_alpha < -1000) shock_alpha = 0;
  // Bolts are drawn only with a player nearer than 470, which spares the work for distant plates.
  if (shock_alpha > 0 && instance_exists(obj_player_parent) &&
      point_distance(x, y, x.of(obj_player_parent), y.of(obj_player_parent)) < 470) {
    for (int r : {8, 15, 22}) scr_draw_lightning(x + 4, y + r, x + 25, y + r, 1, 8, 2, 10, 3, 1, shock_alpha);
  }
  glow();
}

void triggered_draw() {
  draw_self();
  if (sprite_index == sprite_on) {
    shock_alpha = 2;
  } else {
    // Here the warning sprite fades the value as well, unlike in timed_draw.
    shock_alpha -= 0.2;
  }
  if (shock_alpha > 1000 || shock_alpha < -1000) shock_alpha = 0;
  if (shock_alpha > 0) {
    scr_draw_lightning(x + 5, y + 5, x + 25, y + 25, 1, 10, 2, 10, 3, 1, shock_alpha);
    scr_draw_lightning(x + 25, y + 5, x + 5, y + 25, 1, 10, 2, 10, 3, 1, shock_alpha);
  }
  glow();
}

// Run by alarm[0] when the on phase is over. With the index at 0, the next running step shows the
// off sprite.
void phase_end() {
  activate_index = 0;
  activate_flag = 0;
}

}  // namespace

KW_EVENT(obj_spike_trap_timer, Create_0) { trap_create(1.8, 0.8, {511, 509, 510}, true, false); }
KW_EVENT(obj_spike_trap_timer, Step_0) { timed_step(); }
KW_EVENT(obj_spike_trap_timer, Alarm_0) { phase_end(); }
KW_EVENT(obj_spike_trap_timer, Alarm_1) { damage_flag = 0; }
KW_EVENT(obj_spike_trap_timer, Draw_0) { timed_draw(); }
KW_EVENT(obj_spike_trap_timer, CleanUp_0) { trap_clean_up(); }

KW_EVENT(obj_spike_trap_timer_bk, Create_0) { trap_create(1.8, 0.8, {517, 515, 516}, true, false); }
KW_EVENT(obj_spike_trap_timer_bk, Step_0) { timed_step(); }
KW_EVENT(obj_spike_trap_timer_bk, Alarm_0) { phase_end(); }
KW_EVENT(obj_spike_trap_timer_bk, Alarm_1) { damage_flag = 0; }
KW_EVENT(obj_spike_trap_timer_bk, Draw_0) { timed_draw(); }
KW_EVENT(obj_spike_trap_timer_bk, CleanUp_0) { trap_clean_up(); }

KW_EVENT(obj_spike_trap, Create_0) { trap_create(2.2, 0.85, {508, 506, 507}, false, false); }
KW_EVENT(obj_spike_trap, Step_0) { triggered_step(floor_depth()); }
KW_EVENT(obj_spike_trap, Alarm_0) { phase_end(); }
KW_EVENT(obj_spike_trap, Alarm_1) { damage_flag = 0; }
KW_EVENT(obj_spike_trap, Draw_0) { triggered_draw(); }
KW_EVENT(obj_spike_trap, CleanUp_0) { trap_clean_up(); }

KW_EVENT(obj_spike_trap_bk, Create_0) { trap_create(2.2, 0.85, {514, 512, 513}, false, true); }
// Uses the depth stored by Create_0, so a later change to the floor layer's depth does not reach
// this trap. The other three look it up each step.
KW_EVENT(obj_spike_trap_bk, Step_0) { triggered_step(layer_tile_floor_depth); }
KW_EVENT(obj_spike_trap_bk, Alarm_0) { phase_end(); }
KW_EVENT(obj_spike_trap_bk, Alarm_1) { damage_flag = 0; }
KW_EVENT(obj_spike_trap_bk, Draw_0) { triggered_draw(); }
KW_EVENT(obj_spike_trap_bk, CleanUp_0) { trap_clean_up(); }

}  // namespace xyl
