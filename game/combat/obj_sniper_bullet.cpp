// obj_sniper_bullet: a sniper's hitscan beam. It stands still, cut at the first wall when fired;
// in its first two steps the first crossing of the player's hitbox hurts and stuns the character,
// and the beam fades out over 30 drawn frames.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(sound_em);
KW_INSTANCE_VARS(creator_id, creator, damage, _draw_alpha, hit_yet, bullet_shake, lethal, sound_list_impact_flesh,
                 hp, armor, hit, hit_rect_flag, height, shoot_height, life_type, shake, bullet_stun_duration);
KW_BUILTIN_VARS(x, y, depth, direction, image_angle, image_xscale, image_yscale, alarm, room_speed);
KW_FUNCTIONS(instance_exists, instance_create_layer, instance_destroy, collision_line, lengthdir_x, lengthdir_y,
             ds_list_create, ds_list_add, ds_list_destroy, ds_list_size, ds_list_find_value, irandom_range,
             audio_play_sound_on, make_colour_rgb, clamp, draw_sprite_ext, draw_set_alpha, draw_line_width_color);
KW_SCRIPTS(scr_spawn_blood, scr_spawn_effect, scr_stunned);
KW_OBJECTS(obj_player_hitbox_dodor, obj_player_parent, obj_player_camera, obj_ziv, obj_dmg_number, obj_hit_effect);

namespace {

constexpr int kBeamSprite = 949;
constexpr int kWhite = 16777215;
// Colours are packed as blue * 65536 + green * 256 + red, so full blue and green make 16776960.
constexpr int kCyan = 16776960;

// The character the player's hitbox belongs to, read afresh each time as the hit does.
Value hit_character() { return creator.of(obj_player_hitbox_dodor); }

Value red() { return make_colour_rgb(251, 73, 52); }

// Armour counts only while obj_ziv exists; otherwise the full damage goes to health. hit_rect_flag
// needs damage above 1 and, with armour, a hit that gets through it.
void hurt(const Value& who) {
  if (instance_exists(obj_ziv)) {
    // Armour takes the hit first; only the rest reaches health.
    if (armor.of(who) < damage && damage > 1) hit_rect_flag.of(who) = 1;
    // Worked out before armour is reduced, as it needs the old value. Damage 30 against armour 10
    // takes 20 health and leaves armour 0; against armour 50 it takes no health and leaves 20. The
    // clamp stops surplus armour from healing.
    const Value through = clamp(damage - armor.of(who), 0, 1000);
    hp.of(who) = hp.of(who) - through;
    armor.of(who) = armor.of(who) - damage;
    armor.of(who) = clamp(armor.of(who), 0, 1000);
  } else {
    hp.of(who) = hp.of(who) - damage;
    if (damage > 1) hit_rect_flag.of(who) = 1;
  }
}

}  // namespace

KW_EVENT(obj_sniper_bullet, Create_0) {
  creator_id = noone;
  // Its shooter names itself right after; until then it has none.
  creator = noone;
  damage = 1;
  // Copied once. The hit test and the drawing both read image_angle, so a maker that changes
  // direction afterwards must set image_angle too.
  image_angle = direction;
  // An upper limit of four seconds. The fade normally ends the beam sooner, but it advances only
  // when Draw runs.
  alarm[0] = room_speed * 4;
  // Closes the hit window: when it fires, hit_yet becomes 1 even if nobody was struck.
  alarm[1] = 2;
  _draw_alpha = 1.5;
  hit_yet = 0;
  bullet_shake = 4;
  // image_xscale doubles as the beam's length in room units, so at 0.1 it reaches practically
  // nothing until its maker sets the real length.
  image_xscale = 0.1;
  image_yscale = 0.1;
  lethal = 1;
  sound_list_impact_flesh = ds_list_create();
  for (int sound = 146; sound <= 153; ++sound) ds_list_add(sound_list_impact_flesh, sound);
}

KW_EVENT(obj_sniper_bullet, Step_0) {
  // Once the shooter is gone the beam keeps the last depth it copied.
  if (instance_exists(creator)) depth = depth.of(creator);
}

KW_EVENT(obj_sniper_bullet, Step_2) {
  if (!(hit_yet == 0 && instance_exists(obj_player_hitbox_dodor))) return;
  // With image_xscale 300, angle 0 ends the beam at x + 300 and angle 90 at y - 300, since y grows
  // downwards.
  const Value end_x = x + lengthdir_x(image_xscale, image_angle);
  const Value end_y = y + lengthdir_y(image_xscale, image_angle);
  if (collision_line(x, y, end_x, end_y, obj_player_hitbox_dodor, false, false) == noone) return;
  // Leaving here, or on a miss above, does not set hit_yet, so the next End Step may still score
  // while the window is open.
  if (creator_id == noone) return;

  const Value sound = ds_list_find_value(sound_list_impact_flesh,
                                         irandom_range(0, ds_list_size(sound_list_impact_flesh) - 1));
  audio_play_sound_on(global::sound_em, sound, 0, 10);
  const Value number = instance_create_layer(x.of(hit_character()), y.of(hit_character()) - height.of(hit_character()),
                                             "Instances", obj_dmg_number);
  creator.of(number) = hit_character();
  damage.of(number) = damage;
  hurt(hit_character());
  // lethal affects only the blood and the effect colour; the damage has been dealt either way.
  if (lethal == 1 && life_type.of(hit_character()) == "human") {
    scr_spawn_blood(x.of(hit_character()), y.of(hit_character()), red());
  }
  shake.of(obj_player_camera) = bullet_shake;
  // Runs as the struck character, so hit and the stun land on it and not on the beam. The stun
  // length comes from obj_player_parent; without one the character is marked hit but not stunned.
  with (hit_character()) {
    hit = 1;
    if (instance_exists(obj_player_parent)) scr_stunned(bullet_stun_duration.of(obj_player_parent));
  }
  const Value colour = lethal == 1 ? make_colour_rgb(153, 0, 0) : Value(kCyan);
  scr_spawn_effect(x.of(hit_character()), y.of(hit_character()) - shoot_height.of(hit_character()), 4, 20, 10,
                   obj_hit_effect, depth.of(obj_player_hitbox_dodor) - 10, colour);
  // Uses up the beam: every later End Step returns at its first test, so one shot cannot hurt
  // twice.
  hit_yet = 1;
}

KW_EVENT(obj_sniper_bullet, Alarm_0) { instance_destroy(); }

KW_EVENT(obj_sniper_bullet, Alarm_1) { hit_yet = 1; }

KW_EVENT(obj_sniper_bullet, Draw_0) {
  draw_sprite_ext(kBeamSprite, 0, x - 2, y - 1, image_xscale, 1, image_angle, red(), _draw_alpha);
  // The alpha starts at 1.5, falls to 1 after ten draws and fades to nothing over the next twenty.
  // It is global drawing state, so it is set back to 1 below to keep other objects from fading
  // along.
  draw_set_alpha(_draw_alpha);
  const Value from_x = x - 3;
  const Value from_y = y - 1;
  draw_line_width_color(from_x, from_y, from_x + lengthdir_x(image_xscale, image_angle),
                        from_y + lengthdir_y(image_xscale, image_angle), 2, kWhite, kWhite);
  draw_set_alpha(1);
  _draw_alpha -= 0.05;
  if (_draw_alpha <= 0) instance_destroy();
}

KW_EVENT(obj_sniper_bullet, Other_0) { instance_destroy(); }

// Clean Up runs however the beam ends, whether by fading, by alarm 0 or by leaving the room, so
// the list is released in this one place.
KW_EVENT(obj_sniper_bullet, CleanUp_0) { ds_list_destroy(sound_list_impact_flesh); }

}  // namespace xyl
