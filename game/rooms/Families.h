#pragma once
// The recurring kinds of room creation code. Each family is its fixed statement sequence with
// the parameters the room entries give; an entry calls its family from its body, so the family
// runs with the placed instance as self and under the entry's stack-trace record.
#include <initializer_list>
#include <optional>
#include <utility>

#include "game/framework/Value.h"

namespace xyl {

class InstanceVariable;

// A variable of self that families write by name (dim flags, HUD switches, ability flags, single
// overrides).
InstanceVariable& NamedVariable(const char* name);

// Mouse centring: mouse_set_real at half the window's width and height.
void mouse_centre();

// ds_list_add(message_list, message_item[0], ..., message_item[n - 1]) on self: one call that
// appends the n lines in order, so a list that fails is reported once.
void message_items_add(int n);

// ---- level set-up ------------------------------------------------------------------------------

// A light: colour, alpha, or both in this order; a missing one keeps its Create's default.
void light_tint_setup(const std::optional<Value>& color, const std::optional<Value>& alpha);
// A dust controller: the yellow dust.
void dust_tint_setup();

// The optional last statement of a posted guard.
enum class PostedExtra { None, NoEnergy, Boxing };
// A guard at its placed position facing `angle`, showing idle sprite `idle` of its own list.
void posted_guard_setup(const Value& angle, const Value& idle, PostedExtra extra = PostedExtra::None);

// Where a patrol's optional path position stands: before the return point or after it.
enum class PathPositionAt { BeforeReturn, Last };
struct PatrolGuard {
  Value path{};
  std::optional<Value> position{};
  PathPositionAt at = PathPositionAt::BeforeReturn;
  bool noEnergy = false;
};
// An enemy walking path P at a third of its speed; its return point is the path's first point.
void patrol_guard_setup(const PatrolGuard& patrol);

// A sliding door: the halves' sprites (a half that is noone is skipped) and the frame's.
void door_sprite_setup(const Value& left, const Value& right, const Value& frame);

// One statement on one variable of self, set after its Create ("heal_health" := 0, "damage" := 20).
void instance_override_setup(const char* variable, const Value& value);

// sprite_index := S after the Create (a built-in: the named-variable override cannot reach it).
void sprite_override_setup(const Value& sprite);

// The warm lamp colour the rooms tint their lights with.
Value warm_tint();

// An ability gate: its flags in the entry's own order, then optionally `trigger` := 1.
void ability_gate_setup(std::initializer_list<std::pair<const char*, int>> flags, bool trigger = false);

// ---- room start and flow ----------------------------------------------------------------------

// A room's audio controller. The blocks present are the member's; see room_audio_setup.
struct RoomAudio {
  enum class Music { None, Immediate, FadeIn };
  bool levelFirst = false;     // prologue: current_level := room
  std::optional<Value> act{};        // prologue: current_act
  std::optional<Value> character{};  // prologue: character
  Music music = Music::None;
  Value musicTrack{};
  bool soundBlock = false;
  std::optional<Value> ambience{};  // the ambience track
  bool centre = false;
  bool levelLast = false;      // epilogue: current_level := room
  std::optional<Value> untestedAmbience{};  // the ambience block without the dim_music test
};
// Swaps music and ambience only when the previous room left dim_music at 1.
void room_audio_setup(const RoomAudio& audio);

// A fade, stairs or timer object: the statements present, in the family's order.
struct FadeTimer {
  std::optional<Value> dimSpeed{};
  std::optional<Value> dimDelay{};
  std::optional<Value> alarmTime{};
  std::initializer_list<std::pair<const char*, int>> flags{};  // dim_*_flag := 0 or 1, entry order
  bool healthEnergy = false;
  std::optional<Value> restartGame{};
  bool cancelAlarm0 = false;
};
void fade_timer_setup(const FadeTimer& fade);

// The playable character's start. The hidden form centres the mouse only with keyboard and mouse
// and then hides the character in the stationary state.
void player_start_setup(const Value& angle, bool hidden = false);

// The menu rooms' character.
void character_select_setup(const Value& character);

// ---- text ---------------------------------------------------------------------------------------

struct MessageList {
  bool createList = true;
  std::initializer_list<const char*> items{};
  bool count = true;  // messages_to_write, message, message_length
  std::optional<Value> hideUi{};
  std::initializer_list<std::pair<const char*, int>> hud{};  // q_draw ... menu_draw, entry order
  std::initializer_list<const char*> gamepadItems{};          // replace_text block when not empty
  // A hurt when the box reaches this line: spawn_damage := 1, spawn_damage_section := the line.
  std::optional<Value> spawnDamageAt{};
  // Slide-in box: flag_active 0, both slide rates 0.01, then spawn_tooltip_message := this.
  std::optional<Value> slideInTooltip{};
  const char* portraitName = nullptr;  // portrait_name, then portrait_sprite
  std::optional<Value> portraitSprite{};
  bool clearDims = false;  // dim_music_flag, dim_sound_flag, dim_ambience_flag := 0
  // Conversation-key form: alarm[0] := -1 first, dialogue_trigger := the key last.
  const char* dialogueTrigger = nullptr;
};
void message_list_setup(const MessageList& box);

// A datapad: its Create made and counts the list, so the entry only adds the lines.
struct Datapad {
  Value objectiveRow{};
  std::initializer_list<const char*> items{};
  bool unhideUi = false;
  const char* portraitName = nullptr;
  std::optional<Value> portraitSprite{};
  Value sprite{};
};
void message_list_setup(const Datapad& pad);
// A conversation whose section follows the kill count of the chapter just played.
struct KillCount {
  const char* low;
  const char* medium;
  const char* high;
  Value lowAt = 0;     // section low when the count equals this
  Value mediumUpTo = 4;  // section medium up to this count
};
void kill_count_dialogue_setup(const KillCount& conversation);

// A conversation trigger: the statements present, in the family's order.
struct DialogueTrigger {
  std::optional<Value> objectFollow{};
  std::optional<Value> spawnDim{};
  std::optional<Value> restartGame{};
  bool centre = false;
  std::optional<Value> activateSeconds{};  // activate_time := room_speed x this
  const char* section = "";
  std::optional<Value> spawnTooltip{};
  std::optional<Value> portraitNpc{};
  std::optional<Value> portraitPlayer{};
  const char* npcName = nullptr;
  const char* playerName = nullptr;
  bool clearDims = false;
  std::optional<Value> alarmSeconds{};  // alarm_time := room_speed x this, after the dim flags
};
void dialogue_trigger_setup(const DialogueTrigger& trigger);

// The travel map between chapters: its flags, its wait and its place names, each present or not.
struct TravelText {
  std::optional<Value> musicFlag{};
  std::optional<Value> soundFlag{};
  bool ambienceFlag = false;
  bool wait = false;  // alarm_time := room_speed x 3
  const char* origin = nullptr;
  const char* destination = nullptr;
};
void travel_text_setup(const TravelText& travel);

// A control prompt panel. No id: the movement prompt; otherwise the prompt of that id, built as
// the panel itself rebuilds it when the player enters its area.
struct TutorialTooltip {
  const char* id = nullptr;
  bool killWithPhone = false;
};
void tutorial_tooltip_setup(const TutorialTooltip& prompt);

// A chapter title card: its two lines, then the fade-in music and mouse centring under the test.
void title_card_setup(const char* date, const char* place, const Value& music);

// The cinematic controller of an ending room: its still, the next room, the music of the second
// layer fading in and the ambience, each under its own dim test.
void cinematic_room_setup(const Value& sprite, const Value& nextRoom, const Value& music2, const Value& ambience);

// The player during a chapter-ending cutscene: every HUD panel hidden, then the optional switches.
struct HudHiddenPlayer {
  bool walk = false;      // state := 10
  bool fullClip = false;  // ammo_clip := 99
  bool noCinemaVert = false;  // cinema_vert := 0
};
void hud_hidden_player_setup(const HudHiddenPlayer& player);

// ---- further level set-up ----------------------------------------------------------------------

// A non-enemy on a path at its full walking speed.
void path_follower_setup(const Value& path, const std::optional<Value>& position = std::nullopt,
                         const Value& endAction = 2, const Value& absolute = 1);
// A floor turret: four consecutive sprites from `first`.
void turret_sprite_setup(const Value& first, const std::optional<Value>& rotateIndex = std::nullopt);
// A spike trap's starting activation count.
void trap_activation_setup(const Value& activateIndex);
// A doodad: optionally its sprite, then activate_trigger := 0.
struct TrapDoodad {
  std::optional<Value> sprite{};
};
void trap_activation_setup(const TrapDoodad& doodad);
void uplink_node_setup();
void collision_diagonal_setup();
void player_spawner_setup(const Value& angle);
// A boss with one sprite for every facing.
void boss_sprite_list_setup(const Value& sprite, const Value& body, const Value& death, const Value& shown);
// Marks objective row `row` done at room start; optionally forces Ziv.
void objective_checkpoint_setup(const Value& row, bool ziv = false);

// A lore page: two parts with an empty line between, and its source line.
void lore_excerpt_setup(const char* first, const char* second, const char* title);

}  // namespace xyl
