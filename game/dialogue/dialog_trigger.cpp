// What a chosen answer does: every trigger word found in its text takes effect, in a fixed order.
#include <string>

#include "game/framework/GameCode.h"

namespace xyl {

// Turns the text of a chosen answer into game effects by testing it for one word after another.
// Player-related words write variables on obj_player_parent, focus words redirect the instances of
// o_speech_parent, and the remaining ones record a choice, pick a character or place new
// instances. Apart from the room change and the choice record, effects that reach into other
// instances run only after a check that those instances exist, so a word whose target is absent
// does nothing.
KW_GLOBALS(choices_list, character, pause);
KW_INSTANCE_VARS(dialogue_kill_shoot, dialogue_shoot_target_x, dialogue_shoot_target_y, state, has_melee, has_shot,
                 dialogue_kill, join_malik, object_follow, hitbox, cinematic_dialogue, portrait_sprite_npc,
                 portrait_sprite_player, npc_name, player_name, speech, section, spawn_tooltip_message, spawn_dim,
                 restart_game, dim_music_flag, dim_sound_flag, dim_ambience_flag, message_item, message_list,
                 cinematic_flag);
KW_BUILTIN_VARS(x, y, id, view_camera, view_xport, view_yport);
KW_FUNCTIONS(room_goto_next, instance_exists, instance_create_layer, instance_destroy, camera_get_view_x,
             camera_get_view_y, camera_get_view_width, camera_get_view_height, string_pos, string_copy, real,
             application_get_position, display_get_gui_width, display_get_gui_height, ds_list_set, ds_list_write,
             ds_list_add, show_debug_message, variable_instance_exists);
KW_SCRIPTS(string_contains, game_save_write, game_save_save, achievement_set, mouse_set);
KW_OBJECTS(obj_player_parent, o_speech_parent, o_speech_trigger, obj_dodor_doodad, obj_ziv_doodad, obj_ziv,
           obj_spider_doodad, obj_vaz_doodad, obj_phone_static, obj_phone, obj_clark, obj_datapad);

namespace {

// The speaker's hitbox instance, or noone when nothing of what the conversation follows exists,
// the speaker has no hitbox (a figure's doodad) or its hitbox names no instance.
Value SpeakerHitbox() {
  // object_follow belongs to the instance running the script and may hold an object rather than a
  // single instance, since Focus stores objects there.
  if (!instance_exists(object_follow)) return -4;
  Value box = -4;
  with (object_follow) {
    if (variable_instance_exists(id, "hitbox")) box = hitbox;
    // Stops after the first instance; without it, an object with several instances would leave the
    // last one's hitbox in box.
    break;
  }
  if (box.is_undefined() || box.is_string()) return -4;
  return instance_exists(box) ? box : Value(-4);
}

// Looks up the hitbox before writing anything, so a speaker without one leaves the player and the
// pause state untouched.
void KillSpeaker() {
  const Value box = SpeakerHitbox();
  if (box == -4) {
    show_debug_message("Dialogue trigger \"kill\": the speaker has no hitbox, nothing happens");
    return;
  }
  dialogue_kill_shoot.of(obj_player_parent) = 1;
  const Value pos = application_get_position();
  const Value bx = x.of(box);
  const Value by = y.of(box);
  // Converts the room position to a pointer position: the share of the camera view, scaled to the
  // GUI size, plus the offsets of the application surface and the view port. With the camera at
  // 200, a view 640 wide, a GUI 1280 wide and bx 520, the middle term is 320 / 640 * 1280 = 640.
  const Value gx = pos.at(0) +
                   (bx - camera_get_view_x(view_camera[0])) / camera_get_view_width(view_camera[0]) *
                       display_get_gui_width() +
                   view_xport[0];
  const Value gy = pos.at(1) +
                   (by - camera_get_view_y(view_camera[0])) / camera_get_view_height(view_camera[0]) *
                       display_get_gui_height() +
                   view_yport[0];
  // The target is kept in room coordinates, while mouse_set gets the converted ones.
  dialogue_shoot_target_x.of(obj_player_parent) = bx;
  dialogue_shoot_target_y.of(obj_player_parent) = by;
  mouse_set(gx, gy);
  state.of(obj_player_parent) = 5;
  has_melee.of(obj_player_parent) = 0;
  has_shot.of(obj_player_parent) = 1;
  dialogue_kill.of(obj_player_parent) = 1;
  global::pause = 0;
}

// A field of a choice record: digits, a slot field possibly after spaces.
bool NumberField(const Value& field) {
  const char* text = field.text();
  if (text == nullptr) return false;
  while (*text == ' ') ++text;
  // Empty or all spaces is no number. A space after the digits also fails in the loop below, so "
  // 7" passes and "7 " does not.
  if (*text == '\0') return false;
  for (; *text != '\0'; ++text) {
    if (*text < '0' || *text > '9') return false;
  }
  return true;
}

void RecordChoice(const Value& trigger) {
  // Positions count from 1. For "@c16=2", p is 1, the slot is the two characters from 3 ("16") and
  // the value the single character from 6 ("2"). A one-digit slot therefore needs padding: "@c5=1"
  // gives "5=" and is rejected.
  const Value p = string_pos("@c", trigger);
  const Value slot_text = string_copy(trigger, p + 2, 2);
  const Value value_text = string_copy(trigger, p + 5, 1);
  // A record the runtime could not read as numbers is left out rather than stopping the game.
  if (!NumberField(slot_text) || !NumberField(value_text)) {
    show_debug_message("Dialogue trigger \"" + trigger + "\": not a choice record, nothing recorded");
    return;
  }
  const Value slot = real(slot_text);
  const Value value = real(value_text);
  // Compares the whole text, unlike the substring tests in dialog_trigger: a record with further
  // words beside it is still stored but unlocks no achievement.
  if (trigger == "@c16=0") {
    achievement_set("no_good_to_me_dead");
  } else if (trigger == "@c16=1") {
    achievement_set("better_off_dead");
  } else if (trigger == "@c16=2") {
    achievement_set("undeniable_logic");
  } else if (trigger == "@c16=3") {
    achievement_set("amusing_convictions");
  }
  // The list must change before ds_list_write turns it into text, or the save would miss this
  // choice.
  ds_list_set(global::choices_list, slot, value);
  game_save_write("choices_list", ds_list_write(global::choices_list));
  game_save_save();
}

// Writes through o_speech_parent, so the caller must first make sure an instance of it exists.
void Focus(const Value& portrait, const Value& follow, const char* name) {
  portrait_sprite_npc.of(o_speech_parent) = portrait;
  object_follow.of(o_speech_parent) = follow;
  npc_name.of(o_speech_parent) = name;
}

void VazCalls() {
  speech = instance_create_layer(100, 100, "Instances", o_speech_trigger);
  // Inside this block the names refer to the new trigger instance, so section and the portraits of
  // the running conversation stay as they are.
  with (speech) {
    section = "level12_start_4";
    spawn_tooltip_message = 0;
    portrait_sprite_npc = 892;
    portrait_sprite_player = 887;
    npc_name = "Vaz";
    player_name = "Ziv";
    spawn_dim = 1;
    restart_game = 0;
    dim_music_flag = 0;
    dim_sound_flag = 0;
    dim_ambience_flag = 0;
  }
  // The position is read from obj_phone_static, so the new phone has to be created before that
  // object is destroyed. Once it is gone, the check in dialog_trigger keeps a repeated
  // "phone_ring" from starting a second call.
  instance_create_layer(x.of(obj_phone_static), y.of(obj_phone_static), "Instances", obj_phone);
  instance_destroy(obj_phone_static);
}

void PlaceDatapad() {
  const Value d = instance_create_layer(1176, 947, "Instances", obj_datapad);
  with (d) {
    message_item[0] =
        "\"Hmm... I'll have to trace Zovivod's signal through the Underweb if I want to find out who he is.\"";
    message_item[1] = "\"Only problem is I have no idea how to do that. Maybe I'll give Vaz a call...\"";
    // Queues the same two lines in the same order as the array. The list itself is not made here,
    // so message_list must already hold one when the instance has been created.
    ds_list_add(message_list, message_item[0], message_item[1]);
    cinematic_flag = 1;
  }
}

}  // namespace

KW_SCRIPT(dialog_trigger) {
  const Value trigger = argument[0];
  if (trigger == "") return 0;
  // The room changes only when the current event ends, so the tests below still run for the same
  // text.
  if (string_contains(trigger, "next level")) room_goto_next();
  if (string_contains(trigger, "kill") && instance_exists(obj_player_parent)) KillSpeaker();
  if (string_contains(trigger, "@c")) RecordChoice(trigger);
  // The names are matched anywhere in the text and the last match wins: "char_pick dodor
  // focus_ziv" ends with 55, not 54.
  if (string_contains(trigger, "char_pick")) {
    if (string_contains(trigger, "dodor")) global::character = 54;
    if (string_contains(trigger, "ziv")) global::character = 55;
    if (string_contains(trigger, "spider")) global::character = 56;
  }
  // Set on the instance running the script; the player is only required to exist.
  if (string_contains(trigger, "leave") && instance_exists(obj_player_parent)) cinematic_dialogue = 1;
  if (string_contains(trigger, "join malik") && instance_exists(obj_player_parent)) {
    join_malik.of(obj_player_parent) = 1;
  }
  if (string_contains(trigger, "ignore malik") && instance_exists(obj_player_parent)) {
    join_malik.of(obj_player_parent) = 0;
  }
  if (instance_exists(o_speech_parent)) {
    if (string_contains(trigger, "focus_dodor")) Focus(885, obj_dodor_doodad, "Dodor");
    if (string_contains(trigger, "focus_ziv")) {
      portrait_sprite_npc.of(o_speech_parent) = 887;
      // obj_ziv is tested second, so it wins over the doodad when both exist. With neither, the
      // portrait and name still change but object_follow keeps its former target.
      if (instance_exists(obj_ziv_doodad)) object_follow.of(o_speech_parent) = obj_ziv_doodad;
      if (instance_exists(obj_ziv)) object_follow.of(o_speech_parent) = obj_ziv;
      npc_name.of(o_speech_parent) = "Ziv";
    }
    if (string_contains(trigger, "focus_spider")) Focus(886, obj_spider_doodad, "Vudodu");
    if (string_contains(trigger, "focus_vaz")) Focus(892, obj_vaz_doodad, "Vaz");
  }
  if (string_contains(trigger, "phone_ring") && instance_exists(obj_phone_static)) VazCalls();
  if (string_contains(trigger, "datapad") && instance_exists(obj_clark)) PlaceDatapad();
  return 0;
}

}  // namespace xyl
