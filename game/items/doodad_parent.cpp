// The doodads' two bases. obj_doodad_parent: props that are outlined within reach and open one
// message box of their own lines when used, usable again once the box has gone.
// obj_doodad_player_parent: figures that lead into a conversation, waking one placed in the room or
// making one from their own settings, held while a phone rings, and able to frame the camera
// between the player and themselves.
#include "game/dialogue/MessageBox.h"
#include "game/items/ItemBoxes.h"

#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(pickup_range, draw_outline, picked_up, spawned_dialogue, dialogue, height, activate_trigger, create_snap,
                 first_step, spawn_trigger_dialogue, section, portrait_sprite_npc, portrait_sprite_player, npc_name,
                 player_name, message_list, message_item, portrait_name, portrait_sprite, message, unhide_ui,
                 messages_to_write, message_length, hide_ui, q_draw, e_draw, f_draw, p_draw, gun_draw, menu_draw,
                 flag_active, speech_trigger, snap, snap_x, snap_y);
KW_BUILTIN_VARS(x, y, depth, image_alpha, image_index, image_number, image_speed);
KW_FUNCTIONS(instance_create_layer, instance_exists, instance_destroy, instance_place, distance_to_object,
             random_range, irandom_range, ds_list_size, ds_list_destroy, ds_exists, string_length, make_colour_rgb,
             draw_self);
KW_SCRIPTS(outline_init, outline_start, outline_end);
KW_OBJECTS(obj_player_parent, obj_dialogue, obj_checkpoint_auto, obj_phone, o_speech_trigger, obj_camera_snap,
           obj_player_camera);
KW_CONSTANTS(ds_type_list);

Value open_own_message_box(const Value& unhide) {
  const Value box = instance_create_layer(x.of(obj_player_parent), y.of(obj_player_parent), "Instances", obj_dialogue);
  const Value list = message_list;
  message_list.of(box) = list;
  message.of(box) = message_item[0];
  unhide_ui.of(box) = unhide;
  portrait_name.of(box) = portrait_name;
  portrait_sprite.of(box) = portrait_sprite;
  for (Value i = 0; i < ds_list_size(list); i += 1) message_item.of(box)[i] = message_item[i];
  with (box) {
    messages_to_write = ds_list_size(message_list);
    message_length = string_length(message);
    hide_ui = 1;
    q_draw = 0;
    e_draw = 0;
    f_draw = 0;
    p_draw = 0;
    gun_draw = 0;
    menu_draw = 0;
  }
  return box;
}

void draw_with_reach_outline() {
  if (draw_outline == 1) outline_start(1, make_colour_rgb(250, 189, 47));
  draw_self();
  outline_end();
}

namespace {

// The framing point halfway between the doodad's and the player's bodies: one anchor for the
// camera, and every player camera pinned there each step.
void frame_camera() {
  if (create_snap != 1 || !instance_exists(obj_player_parent)) return;
  snap_x = (x + x.of(obj_player_parent)) / Value(2);
  snap_y = (y + height + y.of(obj_player_parent) + height.of(obj_player_parent)) / Value(2);
  if (!instance_exists(obj_camera_snap)) snap = instance_create_layer(snap_x, snap_y, "Instances", obj_camera_snap);
  if (instance_exists(obj_player_camera)) {
    x.of(obj_player_camera) = snap_x;
    y.of(obj_player_camera) = snap_y;
  }
}

void start_own_conversation() {
  const Value key = section;
  const Value npcPortrait = portrait_sprite_npc;
  const Value playerPortrait = portrait_sprite_player;
  const Value npc = npc_name;
  const Value player = player_name;
  speech_trigger = instance_create_layer(x, y, "Instances", o_speech_trigger);
  with (speech_trigger) {
    section = key;
    portrait_sprite_npc = npcPortrait;
    portrait_sprite_player = playerPortrait;
    npc_name = npc;
    player_name = player;
    flag_active = 1;
  }
}

}  // namespace

void doodad_frame_camera() { frame_camera(); }

KW_EVENT(obj_doodad_parent, PreCreate_0) { event_inherited(); }

KW_EVENT(obj_doodad_parent, Create_0) {
  outline_init();
  pickup_range = 32;
  image_speed = random_range(0.3, 0.5);
  draw_outline = 0;
  picked_up = 0;
  spawned_dialogue = 0;
  dialogue = noone;
  height = 40;
  activate_trigger = 1;
  create_snap = 0;
  first_step = 1;
  spawn_trigger_dialogue = 0;
  section = "";
  portrait_sprite_npc = 902;
  portrait_sprite_player = 886;
  npc_name = "";
  player_name = "";
  const Value checkpoint = instance_place(x, y, obj_checkpoint_auto);
  if (checkpoint != noone) instance_destroy(checkpoint);
}

KW_EVENT(obj_doodad_parent, Step_0) {
  image_alpha = 1;
  depth = -y;
  const Value d = distance_to_object(obj_player_parent);
  draw_outline = d < pickup_range ? 1 : 0;
  if (picked_up == 1 && spawned_dialogue == 0) {
    dialogue = open_own_message_box(0);
    spawned_dialogue = 1;
  }
  if (spawned_dialogue == 1 && !instance_exists(dialogue)) {
    picked_up = 0;
    spawned_dialogue = 0;
  }
}

KW_EVENT(obj_doodad_parent, Draw_0) { draw_with_reach_outline(); }

// The doodad's own list of lines goes with it; a box it opened that still shows them takes them
// over, and lets them go when it goes itself.
KW_EVENT(obj_doodad_parent, CleanUp_0) {
  if (!message_list.is_set()) return;
  const Value list = message_list;
  message_list = -1;
  if (!ds_exists(list, ds_type_list)) return;
  if (dialogue.is_set() && instance_exists(dialogue) && message_list.of(dialogue) == list) {
    message_box_take_over(dialogue, list);
    return;
  }
  ds_list_destroy(list);
}

KW_EVENT(obj_doodad_player_parent, PreCreate_0) { event_inherited(); }

KW_EVENT(obj_doodad_player_parent, Step_0) {
  image_alpha = 1;
  depth = -y;
  if (first_step == 1) {
    image_index = irandom_range(0, image_number - Value(1));
    first_step = 0;
  }
  if (activate_trigger == 1) {
    if (instance_exists(obj_phone)) {
      picked_up = 0;
    } else {
      const Value d = distance_to_object(obj_player_parent);
      if (spawn_trigger_dialogue == 0) {
        const bool waiting = instance_exists(o_speech_trigger) && flag_active.of(o_speech_trigger) == 0;
        draw_outline = d < pickup_range && waiting ? 1 : 0;
        if (picked_up == 1 && instance_exists(o_speech_trigger)) {
          with (o_speech_trigger) flag_active = 1;
        }
      } else {
        draw_outline = d < pickup_range ? 1 : 0;
        if (picked_up == 1) {
          start_own_conversation();
          activate_trigger = 0;
          draw_outline = 0;
        }
      }
    }
  }
  if (activate_trigger != 1) picked_up = 0;
  frame_camera();
}

}  // namespace xyl
