// obj_stun and obj_force: Vudodu's stun pulse and Ziv's force field, left where their grenades go
// off. Each hits every enemy hitbox it covers once, in its first step, makes a noise that guards
// hear, and goes when its life time has run.
#include "game/framework/GameCode.h"

namespace xyl {

// Both effects share one life cycle: Create sizes the effect, starts its alarm and makes the
// noise, Begin Step counts steps, and Step holds the alarm while the world is held. Collisions go
// through strike_hitbox_owner, which uses the step count to strike only once. The alarm then
// removes the noise together with the effect. The stun pulse differs in also changing the enemy's
// state, and in leaving its picture to a separate explosion object.
KW_GLOBALS(spider_f1_flag, spider_f2_flag, ziv_f2_flag, targetting, pause, stun_text);
KW_INSTANCE_VARS(damage, step_count, explosion_obj, lightning_scale, grenade_index, pulse_noise, shake, creator, hp,
                 height, blood_flag, attacked, prev_state, state, hit, x_mod, y_mod, collision, draw_stun_numbers,
                 grenade_stun_duration, taser_hit, base_state, investigating);
KW_BUILTIN_VARS(alarm, x, y, id, depth, image_xscale, image_yscale, sprite_index, room_speed);
KW_FUNCTIONS(instance_exists, instance_create_layer, instance_destroy, draw_self, draw_sprite_ext, sprite_get_number,
             floor);
KW_SCRIPTS(scr_create_sound, scr_stunned);
KW_OBJECTS(obj_explosion, obj_player_camera, obj_dmg_number, obj_spider);

namespace {

constexpr int kOther = -2;
constexpr double kEffectDepth = -9995;
constexpr double kUpgradeScale = 1.25;
constexpr int kAggro = 35;
constexpr int kAttack = 36;
constexpr int kInvestigate = 34;
constexpr int kStunned = 177;
constexpr int kFieldSprite = 1057;
constexpr int kWhite = 16777215;

void make_blast_noise() { pulse_noise = scr_create_sound(175, x, y, 3, id, 1, 1); }

void hold_life_time() {
  // Alarms lose one each step, so adding one back freezes the life time: 7 drops to 6 and returns
  // to 7. An alarm no longer above 0 is left alone, so it is not started again.
  if ((global::targetting == 1 || global::pause == 1) && alarm[0] > 0) alarm[0] = alarm[0] + 1;
  depth = kEffectDepth;
}

Value damage_number(const Value& owner, const Value& shown) {
  const Value number = instance_create_layer(x.of(owner), y.of(owner) - height.of(owner), "Instances", obj_dmg_number);
  creator.of(number) = owner;
  damage.of(number) = shown;
  return number;
}

// Run as the struck enemy.
void stun_struck_enemy() {
  const Value label = damage_number(id, global::stun_text);
  x_mod.of(label) = 0;
  y_mod.of(label) = 0;
  collision.of(label) = 0;
  draw_stun_numbers = 1;
  attacked = 0;
  prev_state = state;
  state = kStunned;
  scr_stunned(grenade_stun_duration.of(obj_spider));
  shake.of(obj_player_camera) = 4;
  hit = 1;
  taser_hit = 1;
}

void strike_hitbox_owner(bool stuns) {
  const Value owner = creator.of(kOther);
  // Create leaves the count at 0 and Begin Step raises it before collisions are tested, so it is 1
  // for a single step. Enemies that walk in later are not struck.
  if (!(step_count == 1 && instance_exists(owner))) return;
  Value amount = damage;
  // A stun picks its own amount, 15 or 25 with the upgrade, while the force field uses the damage
  // set in its Create, 40 or 55.
  if (stuns) amount = global::spider_f1_flag == 1 ? 25 : 15;
  damage_number(owner, amount);
  hp.of(owner) = hp.of(owner) - amount;
  blood_flag.of(owner) = 0;
  attacked.of(owner) = 0;
  prev_state.of(owner) = state.of(owner);
  shake.of(obj_player_camera) = 4;
  hit.of(owner) = 1;
  if (stuns) {
    with (owner) stun_struck_enemy();
  }
  // A chase or an attack resumes after the effect; anything else turns to searching.
  if (!(prev_state.of(owner) == kAggro) && !(prev_state.of(owner) == kAttack)) {
    base_state.of(owner) = kInvestigate;
    investigating.of(owner) = 0;
  } else {
    base_state.of(owner) = kAggro;
  }
}

void end_effect() {
  // The noise may have gone before the effect, so it is checked first.
  if (instance_exists(pulse_noise)) instance_destroy(pulse_noise);
  instance_destroy();
}

}  // namespace

KW_EVENT(obj_stun, Create_0) {
  alarm[0] = 10;
  damage = 15;
  step_count = 0;
  // The scaling must come before the explosion is made, since the explosion copies the finished
  // scale.
  if (global::spider_f2_flag) {
    image_xscale = image_xscale * kUpgradeScale;
    image_yscale = image_yscale * kUpgradeScale;
  }
  explosion_obj = instance_create_layer(x, y, "Instances", obj_explosion);
  image_xscale.of(explosion_obj) = image_xscale;
  image_yscale.of(explosion_obj) = image_yscale;
  sprite_index.of(explosion_obj) = sprite_index;
  lightning_scale.of(explosion_obj) = 40;
  make_blast_noise();
}

KW_EVENT(obj_stun, Step_1) { step_count += 1; }
KW_EVENT(obj_stun, Step_0) { hold_life_time(); }
KW_EVENT(obj_stun, Collision_9c16b8bd_40e1_4fbf_be79_935e41619590) { strike_hitbox_owner(true); }

KW_EVENT(obj_stun, Alarm_0) {
  shake.of(obj_player_camera) = 4;
  end_effect();
}

KW_EVENT(obj_stun, Draw_0) { draw_self(); }

KW_EVENT(obj_force, Create_0) {
  // As many steps as the room runs in a second, so the field lasts one second of unheld time.
  alarm[0] = room_speed;
  damage = 40;
  grenade_index = 0;
  shake.of(obj_player_camera) = 5;
  if (global::ziv_f2_flag) {
    damage = 55;
    image_xscale = image_xscale * kUpgradeScale;
    image_yscale = image_yscale * kUpgradeScale;
  }
  step_count = 0;
  make_blast_noise();
}

KW_EVENT(obj_force, Step_1) { step_count += 1; }
KW_EVENT(obj_force, Step_0) { hold_life_time(); }
KW_EVENT(obj_force, Collision_9c16b8bd_40e1_4fbf_be79_935e41619590) { strike_hitbox_owner(false); }
KW_EVENT(obj_force, Alarm_0) { end_effect(); }

KW_EVENT(obj_force, Draw_0) {
  // The picture is drawn from a fixed sprite, so the upgrade's scale is applied here again to
  // match the enlarged instance.
  const double scale = global::ziv_f2_flag ? kUpgradeScale : 1;
  draw_sprite_ext(kFieldSprite, floor(grenade_index), x, y, scale, scale, 0, kWhite, 1);
  // The field's animation plays once and stays on its last frame.
  if (grenade_index < sprite_get_number(kFieldSprite) - 1) grenade_index += 0.75;
}

}  // namespace xyl
