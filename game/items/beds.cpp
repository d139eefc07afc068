// The beds (obj_bed_dodor, obj_bed_spider, obj_bed_ziv): the way on from a room where a character
// sleeps. A use walks the character to the bed's figure-in-bed marker and fades to black into the
// next room of the level, or, in the last room of a chapter, to the end of the level. While a phone
// rings the bed is neither drawn nor usable.
#include "game/flow/ChapterEnds.h"
#include "game/items/ItemBoxes.h"

#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(pickup_range, draw_outline, picked_up, spawned_dim, dialogue, dim_music_flag, dim_ambience_flag,
                 player_path, bed_path, move_speed_def, move_angle, has_shot, dim_speed, dim_alpha, alarm_time,
                 next_location, dim_delay, start_dim);
KW_BUILTIN_VARS(x, y, depth, image_alpha, image_speed, sprite_index, room, room_speed);
KW_FUNCTIONS(instance_create_layer, instance_exists, distance_to_object, path_add, path_add_point, path_start,
             draw_sprite_ext, room_get_name);
KW_SCRIPTS(outline_init);
KW_OBJECTS(obj_player_parent, obj_player_path, obj_phone, obj_dim, obj_dodor_bedtime, obj_spider_bedtime,
           obj_ziv_bedtime);

namespace {

void bed_create(int fadeMusicAndAmbience) {
  outline_init();
  pickup_range = 32;
  image_speed = 0.6;
  draw_outline = 0;
  picked_up = 0;
  spawned_dim = 0;
  dialogue = noone;
  dim_music_flag = fadeMusicAndAmbience;
  dim_ambience_flag = fadeMusicAndAmbience;
}

// The walk from the player to the marker and the fade, both started in the step of the use.
void go_to_bed(const Value& marker) {
  const Value px = x.of(obj_player_parent);
  const Value py = y.of(obj_player_parent);
  const Value facing = move_angle.of(obj_player_parent);
  const Value bedX = x.of(marker);
  const Value bedY = y.of(marker);
  player_path = instance_create_layer(px, py, "Instances", obj_player_path);
  with (player_path) {
    bed_path = path_add();
    path_add_point(bed_path, px, py, 100);
    path_add_point(bed_path, bedX, bedY, 100);
    path_start(bed_path, move_speed_def, 0, 1);
    move_angle = facing;
    has_shot = 0;
  }
  const Value music = dim_music_flag;
  const Value ambience = dim_ambience_flag;
  const Value speed = room_speed;
  // Ending the level there settles the chapter: its kills, flags and achievements.
  const Value next = chapter_ended_in(room_get_name(room)) != 0 ? "level" : "room";
  const Value fade = instance_create_layer(0, 0, "controllers", obj_dim);
  with (fade) {
    dim_speed = -0.01;
    dim_alpha = 0;
    alarm_time = speed * Value(2);
    dim_music_flag = music;
    dim_ambience_flag = ambience;
    next_location = next;
    dim_delay = speed * Value(3);
    start_dim = 0;
  }
}

void bed_step(const Value& marker) {
  if (instance_exists(obj_phone)) {
    picked_up = 0;
    return;
  }
  image_alpha = 1;
  depth = -y;
  draw_outline = distance_to_object(obj_player_parent) < pickup_range && !instance_exists(obj_player_path) ? 1 : 0;
  if (picked_up == 1 && spawned_dim == 0) {
    go_to_bed(marker);
    spawned_dim = 1;
  }
}

void bed_draw() {
  if (instance_exists(obj_phone)) return;
  draw_sprite_ext(sprite_index, 0, x, y + Value(1), 1, 1, 0, 0, 0.25);
  draw_with_reach_outline();
}

}  // namespace

KW_EVENT(obj_bed_dodor, PreCreate_0) { event_inherited(); }
KW_EVENT(obj_bed_dodor, Create_0) { bed_create(1); }
KW_EVENT(obj_bed_dodor, Step_0) { bed_step(obj_dodor_bedtime); }
KW_EVENT(obj_bed_dodor, Draw_0) { bed_draw(); }

KW_EVENT(obj_bed_spider, PreCreate_0) { event_inherited(); }
KW_EVENT(obj_bed_spider, Create_0) { bed_create(0); }
KW_EVENT(obj_bed_spider, Step_0) { bed_step(obj_spider_bedtime); }
KW_EVENT(obj_bed_spider, Draw_0) { bed_draw(); }

KW_EVENT(obj_bed_ziv, PreCreate_0) { event_inherited(); }
KW_EVENT(obj_bed_ziv, Create_0) { bed_create(0); }
KW_EVENT(obj_bed_ziv, Step_0) { bed_step(obj_ziv_bedtime); }
KW_EVENT(obj_bed_ziv, Draw_0) { bed_draw(); }

}  // namespace xyl
