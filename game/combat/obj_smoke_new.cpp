// obj_smoke_new: Dodor's smoke cloud. It grows, holds for his grenade's duration and fades; while
// it is there it hurts the enemies and turrets in it on a tick, blinds each of them once (they
// lose track of the player and the room's alarms quieten), and draws its partner in front of it.
#include "game/combat/SmokeCloud.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(dodor_f2_flag, blind_text);
KW_INSTANCE_VARS(fade, image_alpha_max, damage, damage_threshold, damage_counter, scale_factor, scale_now, enemy_list,
                 creator, character, hp, hit_by_smoke, aggro_sound, first_smoke, x_prev, y_prev, move_angle,
                 sprite_list_idle, has_shot, shoot_sprite_index, shoot_sprite_flag, state, inv_steps, investigating,
                 see_time, height, aggro, activate_aggro, ammo_clip, ammo_clip_size, collision, type, permanent, active,
                 create_id);
KW_BUILTIN_VARS(alarm, image_alpha, mask_index, sprite_index, image_speed, image_blend, image_xscale, image_yscale,
                room_speed, x, y, id);
KW_FUNCTIONS(make_colour_rgb, ds_list_create, ds_list_destroy, ds_list_find_index, ds_list_add, ds_list_find_value,
             instance_exists, instance_destroy, path_end, random_range);
KW_SCRIPTS(scr_spawn_mark);
KW_OBJECTS(obj_question, obj_exclamation, obj_sound_source);

namespace {

constexpr int kOther = -2;
constexpr int kPatrol = 33;
constexpr int kInvestigate = 34;
constexpr int kAggro = 35;
constexpr int kAttack = 36;
constexpr int kStunned = 177;
constexpr int kAlertingNoise = 2;
constexpr int kInvestigatingNoise = 3;

// The idle sprite of a standing enemy, by the sector its last move pointed in.
void face_idle_sprite() {
  int facing = -1;
  if ((move_angle >= 325 && move_angle < 360) || (move_angle >= 0 && move_angle < 35)) facing = 0;
  else if (move_angle >= 35 && move_angle < 145) facing = 1;
  else if (move_angle >= 145 && move_angle < 215) facing = 2;
  else if (move_angle >= 215 && move_angle < 325) facing = 3;
  if (facing >= 0) sprite_index = ds_list_find_value(sprite_list_idle, facing);
}

// Run as the owner: the room forgets the alarm this enemy raised.
void alert_clean_up() {
  const Value owner = id;
  with (obj_sound_source) {
    if (type == kAlertingNoise && permanent == 0) {
      instance_destroy();
    } else if (type == kAlertingNoise && permanent && instance_exists(creator) && active.of(creator)) {
      type = kInvestigatingNoise;
    }
  }
  with (obj_exclamation) {
    if (create_id == owner) instance_destroy();
  }
}

// Run as the owner: the label and the timers every blinded enemy and turret gets.
void blind_label_and_timers() {
  const Value label = smoke_label(id, global::blind_text);
  collision.of(label) = 0;
  alarm[8] = room_speed / 4;
  first_smoke = 1;
}

void question_mark() { scr_spawn_mark(id, obj_question, height, 180, 1); }

void forget_into_investigation() {
  inv_steps = random_range(20, 40);
  question_mark();
  investigating = 0;
  state = kInvestigate;
  aggro_sound = 0;
}

void blind_enemy() {
  blind_label_and_timers();
  if (x == x_prev && y == y_prev) face_idle_sprite();
  aggro_sound = 0;
  has_shot = 0;
  shoot_sprite_index = 0;
  shoot_sprite_flag = 0;
  if (state == kInvestigate || state == kPatrol) {
    path_end();
    forget_into_investigation();
  } else if (state == kAggro || state == kAttack) {
    forget_into_investigation();
    see_time = 0;
    alert_clean_up();
  } else if (state == kStunned) {
    question_mark();
    alert_clean_up();
  }
}

void blind_turret() {
  blind_label_and_timers();
  if (aggro == 1 || activate_aggro == 1 || state == kStunned) {
    see_time = 0;
    aggro = 0;
    has_shot = 0;
    ammo_clip = ammo_clip_size;
    aggro_sound = 0;
    alert_clean_up();
  }
}

}  // namespace

KW_EVENT(obj_smoke_new, Create_0) {
  fade = 0;
  image_alpha = 1;
  image_alpha_max = 1;
  alarm[0] = smoke_dodor_value(DodorGrenade::Duration);
  mask_index = sprite_index;
  image_speed = 2.75;
  damage = smoke_dodor_value(DodorGrenade::Damage);
  damage_threshold = smoke_dodor_value(DodorGrenade::DamageThreshold);
  damage_counter = 0;
  if (global::dodor_f2_flag == 1) image_blend = make_colour_rgb(109, 255, 172);
  image_xscale = 0;
  image_yscale = 0;
  scale_factor = 0;
  scale_now = 0;
  enemy_list = ds_list_create();
  alarm[1] = room_speed;
}

KW_EVENT(obj_smoke_new, Alarm_0) { fade = 1; }

KW_EVENT(obj_smoke_new, Alarm_1) {}

KW_EVENT(obj_smoke_new, Step_0) { smoke_cloud_step(true, 0.02); }

KW_EVENT(obj_smoke_new, Collision_9c16b8bd_40e1_4fbf_be79_935e41619590) {
  const Value owner = creator.of(kOther);
  if (!instance_exists(owner)) return;
  const bool turret = character.of(owner) == "turret";
  if (!turret) hit_by_smoke.of(owner) = 1;
  // Without Dodor's values there is no tick schedule: no ticks rather than a division by zero.
  if (damage_threshold > 0 && damage_counter % damage_threshold == 0 &&
      !(damage_counter - damage_threshold == smoke_dodor_value(DodorGrenade::Duration))) {
    hp.of(owner) = hp.of(owner) - damage;
    if (damage > 0) smoke_label(owner, damage);
  }
  if (!(alarm[1] == -1)) aggro_sound.of(owner) = 0;
  if (ds_list_find_index(enemy_list, id.of(owner)) == -1) {
    ds_list_add(enemy_list, id.of(owner));
    with (owner) {
      if (turret) {
        blind_turret();
      } else {
        blind_enemy();
      }
    }
  }
}

KW_EVENT(obj_smoke_new, Collision_4771216e_27e2_40f7_9328_407f985cd668) { smoke_bring_other_forward(); }

KW_EVENT(obj_smoke_new, CleanUp_0) { ds_list_destroy(enemy_list); }

}  // namespace xyl
