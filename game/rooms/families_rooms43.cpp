// The later chapters' own room creation-code families: the short patrol, the reversed turn, the
// scene-driving conversation and the conversation chosen by a kill-count threshold.
#include "game/rooms/FamiliesRooms43.h"
#include "game/rooms/Families.h"
#include "game/framework/GameCode.h"

namespace xyl {

// Fills in instance variables and audio records for room creation code. Most functions write
// straight to the instance they run on, while mission_audio returns a record for room_audio_setup
// to act on. Optional fields and null names leave the variable as it was, so values set earlier
// stand as defaults. Times come in seconds and are stored in steps by multiplying with room_speed.
KW_GLOBALS(kills_list);
KW_INSTANCE_VARS(move_speed_def, move_angle, rotate_speed, object_follow, spawn_dim, cinematic_dialogue, restart_game,
                 section, portrait_sprite_npc, portrait_sprite_player, npc_name, player_name, alarm_time,
                 spawn_dialogue);
KW_BUILTIN_VARS(path_position, room, room_speed);
KW_FUNCTIONS(make_colour_rgb, path_start, room_get_name, string_char_at, real, ds_list_find_value);

// Builds the record and plays nothing itself; the sound changes once the result goes to
// room_audio_setup.
RoomAudio mission_audio(const Value& music, const Value& ambience, bool levelRecord) {
  return {.music = RoomAudio::Music::Immediate,
          .musicTrack = music,
          .soundBlock = true,
          .ambience = ambience,
          .centre = true,
          .levelLast = levelRecord};
}

void path_patrol_setup(const Value& path, const std::optional<Value>& position) {
  // The patrol runs at a third of move_speed_def, so that must be set first. The 2 makes the path
  // go on from where it ended, and the 1 uses the path's own room coordinates.
  path_start(path, move_speed_def / 3, 2, 1);
  move_angle = 0;
  // path_start puts the instance at the start of the path, so the position (0 to 1) has to be
  // written after it.
  if (position) path_position = *position;
}

void paced_path_follower_setup(const Value& speed, const Value& path, const Value& endAction, const Value& position) {
  // Set before the call, so that the new speed is in place when path_follower_setup runs.
  move_speed_def = speed;
  path_follower_setup(path, position, endAction);
}

// Flips the sign of the present value, so a second call undoes the first and 0 stays 0.
void reverse_turning_setup() { rotate_speed = rotate_speed * -1; }

void conversation_setup(const Conversation& c) {
  if (c.objectFollow) object_follow = *c.objectFollow;
  if (c.spawnDim) spawn_dim = *c.spawnDim;
  if (c.cinematic) cinematic_dialogue = 1;
  if (c.restartGame) restart_game = *c.restartGame;
  section = c.section;
  if (c.portraitNpc) portrait_sprite_npc = *c.portraitNpc;
  if (c.portraitPlayer) portrait_sprite_player = *c.portraitPlayer;
  // Null keeps the current name; an empty string would replace it.
  if (c.npcName != nullptr) npc_name = c.npcName;
  if (c.playerName != nullptr) player_name = c.playerName;
  // One value drives all three flags, so they can't be set apart here.
  if (c.dimFlags) {
    NamedVariable("dim_music_flag") = *c.dimFlags;
    NamedVariable("dim_sound_flag") = *c.dimFlags;
    NamedVariable("dim_ambience_flag") = *c.dimFlags;
  }
  // At a room_speed of 60, 2 seconds give 120 steps.
  if (c.alarmSeconds) alarm_time = room_speed * *c.alarmSeconds;
}

// The level index is the room name's chapter digit (rm_<digit>...), moved by the offset.
void kill_threshold_dialogue_setup(const KillThreshold& c) {
  if (c.objectFollow) object_follow = *c.objectFollow;
  if (c.spawnDim) spawn_dim = *c.spawnDim;
  if (c.restartGame) restart_game = *c.restartGame;
  const Value name = room_get_name(room);
  // string_char_at counts from 1, so "rm_7_x" gives "7", and with an offset of -1 list index 6 is
  // read. One character is taken: "rm_12" gives "1", and the offset has to make up the rest.
  const Value digit = string_char_at(name, 4);
  const Value kills = ds_list_find_value(global::kills_list, real(digit) + c.chapterOffset);
  if (c.noSpawnDialogue) spawn_dialogue = 0;
  // A count equal to the threshold is low: with a threshold of 10, 10 kills pick low and 11 pick
  // high.
  if (kills <= c.threshold) {
    section = c.low;
  } else if (kills > c.threshold) {
    section = c.high;
  }
  if (c.portraitNpc) portrait_sprite_npc = *c.portraitNpc;
  if (c.portraitPlayer) portrait_sprite_player = *c.portraitPlayer;
  if (c.npcName != nullptr) npc_name = c.npcName;
  if (c.playerName != nullptr) player_name = c.playerName;
  if (c.alarmSeconds) alarm_time = room_speed * *c.alarmSeconds;
}

}  // namespace xyl
