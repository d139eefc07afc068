// Room creation code of chapter 13's ending (rm_13_3): Dodor back home, where the choice recorded
// in slot 2 of the choice list makes him call Zudez or Malik, or puts the phone away.
#include "game/dialogue/MessageBox.h"
#include "game/rooms/Families.h"
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(choices_list);
KW_INSTANCE_VARS(section, portrait_sprite_npc, npc_name, spawn_dialogue, message_list, message_item,
                 messages_to_write, message, message_length, portrait_name, portrait_sprite);
KW_BUILTIN_VARS(room_speed);
KW_FUNCTIONS(make_colour_rgb, real, ds_list_find_value, ds_list_add, ds_list_size, string_length,
             instance_exists, instance_destroy);
KW_OBJECTS(obj_phone);

namespace {
const char* const kGoodNight = "\"I had better get some sleep. I wonder how Ziv and Vudodu are doing.\"";

Value Choice() { return real(ds_list_find_value(global::choices_list, 2)); }
void LampLight() { light_tint_setup(warm_tint(), std::nullopt); }
}  // namespace

// The level and the act are recorded on every entry, before the fade test.
KW_ROOM_CREATE(rm_13_3, 0) {
  room_audio_setup({.levelFirst = true,
                    .act = 8,
                    .music = RoomAudio::Music::Immediate,
                    .musicTrack = 179,
                    .soundBlock = true,
                    .ambience = 220,
                    .centre = true});
}
KW_ROOM_CREATE(rm_13_3, 1) { fade_timer_setup({.dimDelay = room_speed}); }
KW_ROOM_CREATE(rm_13_3, 2) { LampLight(); }
KW_ROOM_CREATE(rm_13_3, 3) { LampLight(); }
KW_ROOM_CREATE(rm_13_3, 4) { LampLight(); }
KW_ROOM_CREATE(rm_13_3, 5) { LampLight(); }
KW_ROOM_CREATE(rm_13_3, 6) { dust_tint_setup(); }
KW_ROOM_CREATE(rm_13_3, 7) { dust_tint_setup(); }
KW_ROOM_CREATE(rm_13_3, 8) { player_start_setup(270); }
KW_ROOM_CREATE(rm_13_3, 9) { fade_timer_setup({.cancelAlarm0 = true}); }

// The call of the recorded choice (none for 2: the object's own conversation stays), and the line
// about sleep that the box shows once the call ends.
KW_ROOM_CREATE(rm_13_3, 10) {
  const Value choice = Choice();
  if (choice == 0) {
    section = "level13_end_zudez";
    portrait_sprite_npc = 889;
    npc_name = "Zudez";
  }
  if (choice == 1) {
    section = "level13_end_malik";
    portrait_sprite_npc = 901;
    npc_name = "Malik";
  }
  message_list_setup(MessageList{.items = {kGoodNight}, .portraitName = "Dodor", .portraitSprite = 885});
  spawn_dialogue = 1;
}

// What Dodor means to do; with choice 2 the phones leave the room and he goes to sleep.
KW_ROOM_CREATE(rm_13_3, 11) {
  const Value choice = Choice();
  // The box's own list, which goes with it: room code runs again at every restart.
  message_list = message_box_room_code_list();
  if (choice == 0) message_item[0] = "\"I'd better call Zudez.\"";
  if (choice == 1) message_item[0] = "\"I'd better call Malik.\"";
  if (choice == 2) {
    if (instance_exists(obj_phone)) instance_destroy(obj_phone);
    message_item[0] = kGoodNight;
  }
  // Only a hand-edited save holds another choice: the box's Create gives it no line to show.
  if (!(choice == 0 || choice == 1 || choice == 2)) message_item[0] = kGoodNight;
  ds_list_add(message_list, message_item[0]);
  messages_to_write = ds_list_size(message_list);
  message = message_item[0];
  message_length = string_length(message);
  for (const char* hud : {"q_draw", "e_draw", "f_draw", "p_draw", "gun_draw", "menu_draw"}) NamedVariable(hud) = 0;
  portrait_name = "Dodor";
  portrait_sprite = 885;
}

}  // namespace xyl
