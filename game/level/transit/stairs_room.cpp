// obj_stairs_room, the exit to the next room of a level: the first contact nothing holds up sends the
// character up the stairs behind a fade to black and on to the next room; while a story object
// still waits (a speech trigger, a bed, Ziv's terminal, an epilogue's ringing phone) the stairs
// refuse with one message box, a line the character says by the room, and push the character back.
// obj_stairs_doodad is stairs that are only drawn.
#include "game/level/transit/StairsSteps.h"
#include "game/platform/Localisation.h"

#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(dim_sound, language_index);
KW_INSTANCE_VARS(player_collide, spawn_dim, alarm_time, dim_music_flag, dim_music_flag_2, dim_music_flag_3,
                 dim_ambience_flag, dim_sound_flag, text, health_energy_flag, next_location, message_item,
                 portrait_name, portrait_sprite);
KW_BUILTIN_VARS(x, y, depth, alarm, room);
KW_FUNCTIONS(instance_exists, instance_create_layer, room_get_name, draw_self);
KW_SCRIPTS(scr_next_room);
KW_OBJECTS(obj_player_parent, obj_dialogue, obj_phone, o_speech_trigger, obj_bed_dodor, obj_bed_spider,
           obj_ziv_datapad, obj_dodor, obj_ziv, obj_spider);

namespace {

constexpr int kDodorPortrait = 885;
constexpr int kZivPortrait = 887;
constexpr int kVudoduPortrait = 886;

// Spoken lines: the quotation marks are part of the text and of its localisation key.
constexpr const char* kTerminal = "\"I should answer my terminal.\"";
constexpr const char* kZudezBeforeLeaving = "\"I should call Zudez before leaving.\"";
constexpr const char* kCallZudez = "\"I should call Zudez.\"";
constexpr const char* kSleep = "\"I'd better get some sleep before going back out.\"";
constexpr const char* kVazCall = "\"I should give Vaz a call.\"";
constexpr const char* kCallVaz = "\"I should call Vaz.\"";
constexpr const char* kWaitForVaz = "\"I should lay down for a bit and wait to hear from Vaz again.\"";
constexpr const char* kBackToSleep = "\"I'm going back to sleep.\"";
constexpr const char* kZivsTerminal = "\"I should check out Ziv's terminal.\"";
constexpr const char* kTalkToZiv = "\"I should talk to Ziv.\"";

bool exists(const Value& object) { return instance_exists(object) > Value(0.5); }

// The room's line while a story object holds the stairs; nullptr where the room has none.
const char* room_line(const Value& name) {
  const bool phone = exists(obj_phone);
  const auto is = [&name](const char* room) { return name == Value(room); };
  if (is("rm_1_0_2")) return kTerminal;
  if (is("rm_2_0")) return kZudezBeforeLeaving;
  if (is("rm_3_0")) return phone ? kCallZudez : kSleep;
  if (is("rm_2_3")) return kZudezBeforeLeaving;
  if (is("rm_4_0") || is("rm_5_0_1")) return kVazCall;
  if (is("rm_6_0_0")) return phone ? kCallVaz : kWaitForVaz;
  if (is("rm_7_0_0")) return kSleep;
  if (is("rm_8_0_1") || is("rm_8_0_2")) return phone ? kTerminal : kBackToSleep;
  if (is("rm_8_0_3")) return kTerminal;
  if (is("rm_8_0_4")) {
    if (exists(obj_ziv_datapad)) return kZivsTerminal;
    if (exists(o_speech_trigger)) return kTalkToZiv;
    return nullptr;
  }
  if (is("rm_10_0_4")) return phone ? kTerminal : nullptr;
  if (is("rm_13_3")) return phone ? kTerminal : kSleep;
  return nullptr;
}

void speaker_portrait() {
  if (exists(obj_dodor)) {
    portrait_name = "Dodor";
    portrait_sprite = kDodorPortrait;
  } else if (exists(obj_ziv)) {
    portrait_name = "Ziv";
    portrait_sprite = kZivPortrait;
  } else if (exists(obj_spider)) {
    portrait_name = "Vudodu";
    portrait_sprite = kVudoduPortrait;
  }
}

// One box at a time: a box these stairs opened and that still shows is refilled.
void refuse(const char* line) {
  bool fresh = false;
  if (!exists(text)) {
    text = instance_create_layer(x.of(obj_player_parent), y.of(obj_player_parent), "Instances", obj_dialogue);
    fresh = true;
  }
  with (text) {
    // A refill releases the list of the last fill.
    stairs_steps::new_box_list();
    speaker_portrait();
    if (line != nullptr) {
      message_item[0] = line;
    } else if (fresh) {
      message_item[0] = "";
    }
    if (global::language_index != 0) message_item[0] = local_csv_translate(message_item[0]);
    stairs_steps::fill_box();
  }
  stairs_steps::step_back();
}

void accept() {
  if (spawn_dim) {
    const Value fade = stairs_steps::start_fade();
    dim_music_flag_2.of(fade) = dim_music_flag_2;
    dim_music_flag_3.of(fade) = dim_music_flag_3;
    next_location.of(fade) = "room";
    health_energy_flag.of(fade) = health_energy_flag;
  } else {
    alarm[0] = alarm_time;
  }
  stairs_steps::climb();
  player_collide = 1;
  global::dim_sound = 1;
}

}  // namespace

KW_EVENT(obj_stairs_room, Create_0) {
  player_collide = 0;
  spawn_dim = 1;
  alarm_time = 1;
  dim_music_flag = 0;
  dim_music_flag_2 = 0;
  dim_music_flag_3 = 0;
  dim_ambience_flag = 0;
  dim_sound_flag = 1;
  text = -4;
  health_energy_flag = 0;
}

KW_EVENT(obj_stairs_room, Step_0) { stairs_steps::keep_on_top(); }

KW_EVENT(obj_stairs_room, Step_2) { stairs_steps::hide_cursor_while_leaving(); }

KW_EVENT(obj_stairs_room, Collision_e0e95724_74ce_45b9_b194_08049127678d) {
  const Value name = room_get_name(room);
  if ((name == Value("rm_epilogue_dodor") || name == Value("rm_epilogue_spider")) && exists(obj_phone)) {
    refuse(kTerminal);
    return;
  }
  const bool blocked =
      exists(o_speech_trigger) || exists(obj_bed_dodor) || exists(obj_bed_spider) || exists(obj_ziv_datapad);
  // In these two rooms the story objects never hold the stairs.
  const bool unblockable = name == Value("rm_12_0_6") || name == Value("rm_13_0_2");
  if ((!player_collide && !blocked) || unblockable) {
    if (!player_collide) accept();
  } else if (blocked) {
    refuse(room_line(name));
  }
}

KW_EVENT(obj_stairs_room, Alarm_0) { scr_next_room(); }

KW_EVENT(obj_stairs_room, Draw_0) { draw_self(); }

KW_EVENT(obj_stairs_room, Draw_64) {}

// Sorted with the characters by its foot.
KW_EVENT(obj_stairs_doodad, Step_0) { depth = -y; }

}  // namespace xyl
