// The five audio channels: sound effects, three music layers and ambience. Each is an emitter, a
// volume, a level and a scalar (the target volume is scalar x level), a dim flag that fades it out
// and a fade-in flag that raises it to the target. The rest of the game drives a channel only
// through these globals; the persistent controller's Step carries out the fades.
#include <initializer_list>

#include "game/framework/GameCode.h"
#include "game/state/PersistSections.h"

namespace xyl {

KW_GLOBALS(sound_em, music_em, music_em_2, music_em_3, ambience_em,
           sound_volume, music_volume, music_volume_2, music_volume_3, ambience_volume,
           sound_volume_def, music_volume_def, music_volume_def_2, music_volume_def_3, ambience_volume_def,
           sound_volume_scalar, music_volume_scalar, ambience_volume_scalar,
           sound_fade_in, music_fade_in, music_fade_in_2, music_fade_in_3, ambience_fade_in,
           dim_sound, dim_music, dim_music_2, dim_music_3, dim_ambience,
           music_track, music_track_2, music_track_3, ambience_track, dim_speed);
KW_INSTANCE_VARS(fade_flag);
KW_BUILTIN_VARS(x, y, room, alarm);
KW_FUNCTIONS(audio_emitter_create, audio_emitter_exists, audio_emitter_gain, audio_emitter_position,
             audio_listener_position, instance_exists, window_get_width, window_get_height, room_get_name, clamp);
KW_OBJECTS(obj_player_parent, obj_pause_menu, obj_start_menu);

namespace {

struct Channel {
  GlobalVariable &emitter, &volume, &level, &scalar, &fadeIn, &dim;
  bool music;
  Value target() const { return scalar * level; }
};

// In the order the step dims and fades them in.
const Channel kMusic1{global::music_em, global::music_volume, global::music_volume_def, global::music_volume_scalar,
                      global::music_fade_in, global::dim_music, true};
const Channel kMusic2{global::music_em_2, global::music_volume_2, global::music_volume_def_2,
                      global::music_volume_scalar, global::music_fade_in_2, global::dim_music_2, true};
const Channel kMusic3{global::music_em_3, global::music_volume_3, global::music_volume_def_3,
                      global::music_volume_scalar, global::music_fade_in_3, global::dim_music_3, true};
const Channel kSound{global::sound_em, global::sound_volume, global::sound_volume_def, global::sound_volume_scalar,
                     global::sound_fade_in, global::dim_sound, false};
const Channel kAmbience{global::ambience_em, global::ambience_volume, global::ambience_volume_def,
                        global::ambience_volume_scalar, global::ambience_fade_in, global::dim_ambience, false};

bool RoomIs(std::initializer_list<const char*> names) {
  const Value name = room_get_name(room);
  for (const char* n : names) {
    if (name == Value(n)) return true;
  }
  return false;
}

// The rooms of the last chapter, the epilogues and the closing screens fade three times slower.
bool SlowFadeRoom() {
  return RoomIs({"rm_16_1", "rm_16_2", "rm_16_3", "rm_epilogue_dodor", "rm_epilogue_ziv", "rm_epilogue_spider",
                 "rm_epilogue_news", "rm_thanks", "rm_dodor_cinematic", "rm_ziv_cinematic", "rm_spider_cinematic"});
}

// A menu leaving its screen: every dim goes at twice the base rate.
bool MenuExit() {
  if (instance_exists(obj_pause_menu)) {
    Value timer = -1;
    with (obj_pause_menu) {
      timer = alarm[3];
      break;
    }
    if (timer != Value(-1)) return true;
  }
  return instance_exists(obj_start_menu) && fade_flag.of(obj_start_menu) == Value(1);
}

void Place(const Value& px, const Value& py) {
  for (const Channel* c : {&kMusic1, &kMusic2, &kMusic3, &kAmbience, &kSound}) {
    audio_emitter_position(c->emitter, px, py, 0);
  }
  audio_listener_position(px, py, 0);
}

void Dim(const Channel& c) {
  if (!(c.dim == Value(1))) return;
  if (c.music) c.fadeIn = 0;
  const bool menuExit = MenuExit();
  const bool slow = !menuExit && c.music && SlowFadeRoom();
  if (menuExit) {
    c.volume -= global::dim_speed * Value(2);
  } else if (slow) {
    c.volume -= global::dim_speed / Value(3);
  } else {
    c.volume -= global::dim_speed / Value(1.25);
  }
  audio_emitter_gain(c.emitter, c.volume);
  if (!slow) return;
  // Only the first two layers end their own dims, and only in their rooms.
  if (&c == &kMusic1 && RoomIs({"rm_16_2", "rm_epilogue_dodor", "rm_epilogue_ziv", "rm_epilogue_spider",
                                "rm_epilogue_news", "rm_dodor_cinematic", "rm_ziv_cinematic", "rm_spider_cinematic"}) &&
      global::music_volume <= Value(0)) {
    global::dim_music = 0;
  }
  if (&c == &kMusic2 && RoomIs({"rm_16_3"}) && global::music_volume_2 <= Value(0)) global::dim_music_2 = 0;
  // The third layer tests a room that never fades slowly, so this never ends its dim.
  if (&c == &kMusic3 && RoomIs({"rm_16_4"}) && global::music_volume_3 <= Value(0)) global::dim_music_3 = 0;
}

void FadeIn(const Channel& c) {
  if (!(c.fadeIn == Value(1))) return;
  if (c.music && SlowFadeRoom()) {
    c.volume += global::dim_speed / Value(3);
  } else if (&c == &kAmbience && room == Value(4)) {
    c.volume += global::dim_speed / Value(6);
  } else {
    c.volume += global::dim_speed;
  }
  audio_emitter_gain(c.emitter, c.volume);
  if (c.volume >= c.target()) c.fadeIn = 0;
}

// The emitter follows the clamp: otherwise a muted channel keeps the gain of its first fade-in
// step and a finished dim its last non-negative gain (the audio layer ignores a negative one).
void Clamp(const Channel& c) {
  const Value before = c.volume;
  const Value clamped = clamp(before, 0, c.target());
  c.volume = clamped;
  if (clamped.real() != before.real()) audio_emitter_gain(c.emitter, clamped);
}

}  // namespace

// Section 13, once (guard "sound_em").
void persist_audio_channels() {
  global::sound_em = audio_emitter_create();
  global::music_em = audio_emitter_create();
  global::music_em_2 = audio_emitter_create();
  global::music_em_3 = audio_emitter_create();
  global::ambience_em = audio_emitter_create();
  global::music_fade_in = 0;
  global::music_fade_in_2 = 0;
  global::music_fade_in_3 = 0;
  global::sound_fade_in = 0;
  global::ambience_fade_in = 0;
  global::music_track = 179;
  global::music_track_2 = 179;
  global::music_track_3 = 179;
  global::ambience_track = 220;
  for (const Channel* c : {&kSound, &kMusic1, &kMusic2, &kMusic3, &kAmbience}) c->level = 1;
  for (const Channel* c : {&kSound, &kMusic1, &kMusic2, &kMusic3, &kAmbience}) c->volume = c->target();
  for (const Channel* c : {&kSound, &kMusic1, &kMusic2, &kMusic3, &kAmbience}) audio_emitter_gain(c->emitter, c->volume);
  for (const Channel* c : {&kMusic1, &kMusic2, &kMusic3, &kAmbience, &kSound}) audio_emitter_position(c->emitter, 0, 0, 0);
  for (const Channel* c : {&kMusic1, &kMusic2, &kMusic3, &kSound, &kAmbience}) c->dim = 0;
  global::dim_speed = 0.005;
}

// Section 13 on a later run, when the guard keeps the channels: a restart of the game ran Game End,
// which freed two emitters, but kept the globals. A channel without a live emitter gets a new one
// at its volume, or it would stay silent and share its number with the next emitter made.
void persist_audio_emitters_renewed() {
  for (const Channel* c : {&kSound, &kMusic1, &kMusic2, &kMusic3, &kAmbience}) {
    if (audio_emitter_exists(c->emitter)) continue;
    c->emitter = audio_emitter_create();
    audio_emitter_gain(c->emitter, c->volume);
    audio_emitter_position(c->emitter, 0, 0, 0);
  }
}

// The Step event's audio half, after the input upkeep.
void persist_audio_upkeep() {
  // The emitters and the listener stand at one point: the player's, else the window's centre.
  if (instance_exists(obj_player_parent)) {
    Place(x.of(obj_player_parent), y.of(obj_player_parent));
  } else {
    Place(window_get_width() / Value(2), window_get_height() / Value(2));
  }
  for (const Channel* c : {&kMusic1, &kMusic2, &kMusic3, &kSound, &kAmbience}) Dim(*c);
  for (const Channel* c : {&kMusic1, &kMusic2, &kMusic3, &kSound, &kAmbience}) FadeIn(*c);
  for (const Channel* c : {&kSound, &kMusic1, &kMusic2, &kMusic3, &kAmbience}) Clamp(*c);
}

}  // namespace xyl
