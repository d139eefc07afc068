// Room creation-code families of chapter 16 and the ending (see FamiliesRooms47.h).
#include "game/rooms/FamiliesRooms47.h"
#include "game/flow/ChapterKills.h"
#include "game/rooms/Families.h"
#include "game/rooms/RoomAudioBlocks.h"
#include "game/framework/GameCode.h"

namespace xyl {

// Sets up the audio, title cards, patrols and dialogue of the last rooms. Music runs in three
// layers, each with its own track, emitter, volume, fade-in flag and dim flag, and
// LayerFromSilence restarts whichever layer it is handed. The character global (54, 55 or 56)
// chooses portrait, name, dialogue section and epilogue order. epilogue_order_setup stores that
// order and epilogue_exit_setup compares it later, so the first must have run before the second.
KW_GLOBALS(current_level, character, epilogue_order, dim_music, dim_music_2, dim_music_3, dim_sound,
           dim_ambience, music_track, music_em, music_volume, music_fade_in, music_track_2, music_em_2, music_volume_2,
           music_fade_in_2, music_track_3, music_em_3, music_volume_3, music_fade_in_3);
KW_INSTANCE_VARS(text1, text2, first_room, cinema_sprite, next_location, move_speed_def, move_angle, _sprite_index,
                 _character, section, portrait_sprite_npc, portrait_sprite_player, npc_name, player_name,
                 spawn_trigger_dialogue, object_follow, spawn_dim, restart_game, spawn_dialogue, alarm_time,
                 cinematic, dialogue_teleport, dodor_end, dim_ambience_flag, dim_music_flag, dim_music_flag_2);
KW_BUILTIN_VARS(room, room_speed, alarm, path_position);
KW_FUNCTIONS(audio_stop_sound, audio_play_sound_on, audio_emitter_gain, path_start,
             instance_exists, instance_destroy);
KW_SCRIPTS(game_save_write, game_save_save);
KW_OBJECTS(obj_epilogue_1);

namespace {

// One music layer restarted from silence; its fade-in flag lets the persistent controller raise it.
void LayerFromSilence(auto& track, auto& emitter, auto& volume, auto& fadeIn, const Value& music) {
  // The parameters are references to one layer's globals: stop reads the old track before the next
  // line replaces it. Mixing the emitter of one layer with the volume of another would fade the
  // wrong music.
  audio_stop_sound(track);
  track = music;
  audio_play_sound_on(emitter, track, 1, 300);
  volume = 0;
  audio_emitter_gain(emitter, volume);
  fadeIn = 1;
}

// dim_music itself stays set: the persistent controller clears it once layer 1 is silent.
void CinematicAudio(const Value& music, const Value& ambience, bool clearDim3) {
  // Layer 1's flag triggers the restart, yet it is layer 2 that starts, so the new track can rise
  // while layer 1 goes down.
  if (global::dim_music == 1) {
    LayerFromSilence(global::music_track_2, global::music_em_2, global::music_volume_2, global::music_fade_in_2, music);
    global::dim_sound = 0;
    global::dim_music_2 = 0;
    if (clearDim3) global::dim_music_3 = 0;
  }
  // Tested apart from the music, so the ambience can change while the music plays on.
  if (global::dim_ambience == 1) {
    ambience_from_silence(ambience);
    global::dim_ambience = 0;
  }
}

void LayerAudio(const Value& layer, const Value& music) {
  // Any of the three flags is enough, whichever layer is asked for.
  if (!(global::dim_music == 1 || global::dim_music_2 == 1 || global::dim_music_3 == 1)) return;
  if (layer == 1) {
    LayerFromSilence(global::music_track, global::music_em, global::music_volume, global::music_fade_in, music);
  } else if (layer == 2) {
    LayerFromSilence(global::music_track_2, global::music_em_2, global::music_volume_2, global::music_fade_in_2, music);
  } else {
    // Any layer other than 1 or 2 lands on the third; the flag choice below must branch in the
    // same way.
    LayerFromSilence(global::music_track_3, global::music_em_3, global::music_volume_3, global::music_fade_in_3, music);
  }
  global::dim_sound = 0;
  // The request is dropped without starting an ambience, so a block run afterwards won't restart
  // it either.
  global::dim_ambience = 0;
  // Just the flag of the restarted layer is lowered. With layer 2 and dim_music at 1, layer 2
  // restarts, dim_music_2 becomes 0 and dim_music stays 1.
  if (layer == 1) {
    global::dim_music = 0;
  } else if (layer == 2) {
    global::dim_music_2 = 0;
  } else {
    global::dim_music_3 = 0;
  }
  mouse_centre();
}

}  // namespace

void room_audio_setup(const EndingAudio& audio) {
  switch (audio.shape) {
    case EndingAudio::Shape::Layer:
      LayerAudio(audio.layer, audio.music);
      break;
    case EndingAudio::Shape::Cinematic:
      CinematicAudio(audio.music, audio.ambience, audio.clearDim3);
      break;
    case EndingAudio::Shape::Epilogue:
      // Centring the mouse and recording the level don't depend on any flag here, unlike the audio
      // that follows.
      mouse_centre();
      global::current_level = room;
      CinematicAudio(audio.music, audio.ambience, audio.clearDim3);
      break;
    case EndingAudio::Shape::LevelSelect:
      // Starts nothing itself; it raises the request for a block that tests dim_music later.
      global::dim_music = 1;
      break;
  }
}

// The card's own music start is off (first_room 0): the room's music is this entry's.
void title_card_timed_setup(const char* date, const char* place, const Value& music) {
  text1 = date;
  text2 = place;
  first_room = 0;
  if (global::dim_music == 1) {
    music_full(music);
    global::dim_music = 0;
    global::dim_sound = 0;
    global::dim_ambience = 0;
    mouse_centre();
  }
  // Alarms count steps: at a room_speed of 60 these are 150 and 180, so alarm 4 fires half a
  // second before alarm 0. Both are set even when the music isn't restarted.
  alarm[4] = room_speed * 2.5;
  alarm[0] = room_speed * 3;
}

void cinematic_room_setup(const CinematicRoom& cinematic) {
  cinema_sprite = cinematic.sprite;
  next_location = cinematic.nextRoom;
  CinematicAudio(cinematic.music, cinematic.ambience, cinematic.clearDim3);
}

void patrol_guard_setup(const Value& path, const Value& position) {
  path_start(path, move_speed_def / 3, 2, 1);
  move_angle = 0;
  // Must follow path_start, which resets the position. Unlike path_patrol_setup, this form needs a
  // position each time.
  path_position = position;
}

// Each chapter's count is taken apart, then summed left to right.
void kill_count_dialogue_setup(const HubKillCount& c) {
  _sprite_index = c.sprite;
  _character = c.character;
  // Separate statements fix the order of the calls, because C++ leaves the order of operands
  // within a sum open. c.chapters must hold at least five entries.
  const Value k1 = chapter_kills(c.chapters[0]);
  const Value k2 = chapter_kills(c.chapters[1]);
  const Value k3 = chapter_kills(c.chapters[2]);
  const Value k4 = chapter_kills(c.chapters[3]);
  const Value k5 = chapter_kills(c.chapters[4]);
  const Value total = k1 + k2 + k3 + k4 + k5;
  // Both bounds belong to the lower group: 10 is low, 11 to 25 are medium and 26 is high.
  if (total <= 10) {
    section = c.low;
  } else if (total <= 25) {
    section = c.medium;
  } else {
    section = c.high;
  }
  portrait_sprite_npc = c.portrait;
  npc_name = c.name;
  // Any other character keeps the portrait and name already set. closing_dialogue_setup repeats
  // the same numbers and names, so change both together.
  if (global::character == 54) {
    portrait_sprite_player = 885;
    player_name = "Dodor";
  } else if (global::character == 55) {
    portrait_sprite_player = 887;
    player_name = "Ziv";
  } else if (global::character == 56) {
    portrait_sprite_player = 886;
    player_name = "Vudodu";
  }
  spawn_trigger_dialogue = 1;
}

void closing_dialogue_setup() {
  object_follow = 129;
  spawn_dim = 1;
  restart_game = 0;
  spawn_dialogue = 0;
  portrait_sprite_npc = 899;
  npc_name = "Zirozu";
  if (global::character == 54) {
    portrait_sprite_player = 885;
    player_name = "Dodor";
    section = "level16_end_1_dodor";
  }
  if (global::character == 55) {
    portrait_sprite_player = 887;
    player_name = "Ziv";
    section = "level16_end_1_ziv";
  }
  if (global::character == 56) {
    portrait_sprite_player = 886;
    player_name = "Vudodu";
    // The section ends in spider while the name shown is Vudodu; neither is derived from the
    // other.
    section = "level16_end_1_spider";
  }
  // Three seconds in steps, 180 at a room_speed of 60.
  alarm_time = room_speed * 3;
}

// Saved before the conversation runs, so a reload of the end scene keeps the same ending.
void epilogue_order_setup() {
  cinematic = 1;
  // 54, 55 and 56 become 0, 1 and 2. For another character the order keeps its old value, and that
  // is what gets saved below.
  if (global::character == 54) {
    global::epilogue_order = 0;
  } else if (global::character == 55) {
    global::epilogue_order = 1;
  } else if (global::character == 56) {
    global::epilogue_order = 2;
  }
  // The value is written before the save call, so the save made next includes it.
  game_save_write("epilogue_order", global::epilogue_order);
  game_save_save();
}

// The epilogue message builder's variant 8 is Dodor's own closing, which needs no call.
void phone_removal_setup() {
  dialogue_teleport = 1;
  // The existence test must come first: && then skips reading dodor_end when there is no
  // obj_epilogue_1 to read it from.
  if (instance_exists(obj_epilogue_1) && dodor_end.of(obj_epilogue_1) == 8) instance_destroy();
}

void epilogue_exit_setup(const Value& lastOrder, bool keepFirstLayer) {
  alarm_time = room_speed * 2;
  dim_ambience_flag = 1;
  // When false, the flag keeps the value it had; it is not set to 1.
  if (keepFirstLayer) dim_music_flag = 0;
  if (global::epilogue_order == lastOrder) {
    // One step, not one second: the last epilogue leaves almost at once, where the others wait 120
    // steps at a room_speed of 60. It also asks for layer 2 to be dimmed.
    alarm_time = 1;
    dim_music_flag_2 = 1;
  }
}

}  // namespace xyl
