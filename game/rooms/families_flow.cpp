// The room start, flow and text families of room creation code: the room's audio, fades and
// timers, the player's start, the menu rooms' character and the message, conversation and lore
// texts.
#include <algorithm>
#include <vector>

#include "game/dialogue/MessageBox.h"
#include "game/rooms/Families.h"
#include "game/rooms/RoomAudioBlocks.h"
#include "game/framework/GameCode.h"

namespace xyl {

// Applies a room entry's parameters to self and to the global audio and progress state. Optional
// parameters that are absent leave their variable untouched, and statement order matters wherever
// a later line reads what an earlier one wrote. Room audio hangs on the dim flags left by the
// previous room, while the text families fill message_item first and then pass the lines to the
// list through message_items_add.
KW_GLOBALS(current_level, current_act, character, dim_music, dim_sound, dim_ambience, controller, kills_list);
KW_INSTANCE_VARS(dim_speed, dim_delay, alarm_time, health_energy_flag, restart_game, move_angle, sprite_list_idle,
                 state, image_speed_def, message_list, message_item, messages_to_write, message, message_length,
                 hide_ui, replace_text, replace_text_length, message_replace_item, section, _string_1, _string_2,
                 _string_3, _string, _title, flag_active, slide_rate_in, slide_rate_out,
                 spawn_tooltip_message, portrait_name, portrait_sprite, dialogue_trigger, objective_y, unhide_ui, spawn_damage,
                 spawn_damage_section);
KW_BUILTIN_VARS(room, alarm, sprite_index, visible, image_speed);
KW_FUNCTIONS(ds_list_find_value, ds_list_add, ds_list_size, string_length, room_get_name, string_char_at, real);

void message_items_add(int n) {
  // A call takes at most kMaxCallArguments arguments; every holder has far fewer lines than that.
  constexpr int kPerCall = static_cast<int>(kMaxCallArguments) - 1;
  // Sends the lines in batches, with one argument slot kept for the list itself. If the limit were
  // 16, 20 lines would go as 15 and then 5; with n = 0 no call is made.
  for (int first = 0; first < n; first += kPerCall) {
    const int count = std::min(kPerCall, n - first);
    std::vector<Value> values{message_list.get()};
    for (int i = first; i < first + count; ++i) values.push_back(message_item[i].get());
    // Pointers are taken only once values is complete, because a push_back that reallocates would
    // leave earlier pointers dangling.
    std::vector<const Value*> arguments;
    for (const Value& v : values) arguments.push_back(&v);
    ds_list_add.Call(arguments.data(), count + 1, __LINE__);
  }
}

void room_audio_setup(const RoomAudio& audio) {
  // The level is recorded outside the dim_music test, here or at the end, so a room that keeps its
  // music still becomes the current one.
  if (audio.levelFirst) global::current_level = room;
  if (audio.act) global::current_act = *audio.act;
  if (audio.character) global::character = *audio.character;
  // The ambience-only form replaces the ambience on every start, whatever dim_music holds.
  if (audio.untestedAmbience) {
    ambience_from_silence(*audio.untestedAmbience);
    global::dim_ambience = 0;
  }
  // Coming back to a room whose music already plays leaves it alone.
  if (global::dim_music == 1) {
    if (audio.music == RoomAudio::Music::Immediate) music_full(audio.musicTrack);
    if (audio.music == RoomAudio::Music::FadeIn) music_from_silence(audio.musicTrack);
    if (audio.soundBlock) sound_from_silence();
    if (audio.ambience) ambience_from_silence(*audio.ambience);
    // Only the immediate form clears the flag here, since music_from_silence clears it itself. The
    // test above is made once, so clearing it midway does not cut the rest of the block short.
    if (audio.music == RoomAudio::Music::Immediate) global::dim_music = 0;
    if (audio.soundBlock) global::dim_sound = 0;
    if (audio.ambience) global::dim_ambience = 0;
    if (audio.centre) mouse_centre();
  }
  if (audio.levelLast) global::current_level = room;
}

void fade_timer_setup(const FadeTimer& fade) {
  if (fade.dimSpeed) dim_speed = *fade.dimSpeed;
  if (fade.dimDelay) dim_delay = *fade.dimDelay;
  if (fade.alarmTime) alarm_time = *fade.alarmTime;
  // The names arrive as strings, so each is resolved on self at run time; a name listed twice
  // keeps its last value.
  for (const auto& [name, value] : fade.flags) NamedVariable(name) = value;
  if (fade.healthEnergy) health_energy_flag = 1;
  if (fade.restartGame) restart_game = *fade.restartGame;
  if (fade.cancelAlarm0) alarm[0] = -1;
}

void player_start_setup(const Value& angle, bool hidden) {
  move_angle = angle;
  // The idle list is indexed by quarter turn: 180 / 90 picks entry 2. It must already be filled
  // when this runs.
  sprite_index = ds_list_find_value(sprite_list_idle, angle / 90);
  if (!hidden) {
    mouse_centre();
    return;
  }
  if (global::controller == 0) mouse_centre();
  visible = 0;
  state = 13;
  image_speed = image_speed_def;
}

void character_select_setup(const Value& who) { global::character = who; }

void message_list_setup(const MessageList& box) {
  // Setting the alarm to -1 stops a pending countdown before the box is filled.
  if (box.dialogueTrigger != nullptr) alarm[0] = -1;
  if (box.createList) message_list = message_box_room_code_list();
  int n = 0;
  // The array is filled before the call below, which reads message_item[0] to message_item[n - 1]
  // back from self.
  for (const char* item : box.items) message_item[n++] = item;
  message_items_add(n);
  if (box.count) {
    // This is the size of the whole list, so when createList is false, lines already on it count
    // too. The message comes from message_item[0], which has to hold a line by now.
    messages_to_write = ds_list_size(message_list);
    message = message_item[0];
    message_length = string_length(message);
  }
  if (box.hideUi) hide_ui = *box.hideUi;
  for (const auto& [name, value] : box.hud) NamedVariable(name) = value;
  if (box.gamepadItems.size() > 0) {
    replace_text = 1;
    replace_text_length = static_cast<int>(box.gamepadItems.size());
    int m = 0;
    for (const char* item : box.gamepadItems) message_replace_item[m++] = item;
  }
  if (box.spawnDamageAt) {
    spawn_damage = 1;
    spawn_damage_section = *box.spawnDamageAt;
  }
  if (box.slideInTooltip) {
    flag_active = 0;
    slide_rate_in = 0.01;
    slide_rate_out = 0.01;
    spawn_tooltip_message = *box.slideInTooltip;
  }
  if (box.portraitName != nullptr) portrait_name = box.portraitName;
  if (box.portraitSprite) portrait_sprite = *box.portraitSprite;
  if (box.clearDims) {
    NamedVariable("dim_music_flag") = 0;
    NamedVariable("dim_sound_flag") = 0;
    NamedVariable("dim_ambience_flag") = 0;
  }
  if (box.dialogueTrigger != nullptr) dialogue_trigger = box.dialogueTrigger;
}

// The pad counts its list itself on its first step.
void message_list_setup(const Datapad& pad) {
  objective_y = pad.objectiveRow;
  int n = 0;
  for (const char* item : pad.items) message_item[n++] = item;
  message_items_add(n);
  if (pad.unhideUi) unhide_ui = 1;
  if (pad.portraitName != nullptr) portrait_name = pad.portraitName;
  if (pad.portraitSprite) portrait_sprite = *pad.portraitSprite;
  sprite_index = pad.sprite;
}

// The chapter just played is the room name's chapter digit less one.
void kill_count_dialogue_setup(const KillCount& conversation) {
  // String positions start at 1, so this reads the fourth character of the room name, which must
  // be a digit. A 5 there gives index 4 in kills_list.
  Value level = real(string_char_at(room_get_name(room), 4)) - 1;
  Value kills = ds_list_find_value(global::kills_list, level);
  // Equality is tested first, then the upper bound. With the defaults, 0 kills picks low, 1 to 4
  // medium and 5 or more high; a count below a raised lowAt would fall to medium.
  if (kills == conversation.lowAt) {
    section = conversation.low;
  } else if (kills <= conversation.mediumUpTo) {
    section = conversation.medium;
  } else {
    section = conversation.high;
  }
}

void lore_excerpt_setup(const char* first, const char* second, const char* title) {
  _string_1 = first;
  _string_2 = "\n \n";
  _string_3 = second;
  // The parts are joined through the instance variables, because C++ cannot add two raw char
  // pointers. The middle part puts a line holding one space between the two texts.
  _string = _string_1 + _string_2 + _string_3;
  _title = title;
}

}  // namespace xyl
