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
};
void message_list_setup(const MessageList& box);

// A conversation whose section follows the kill count of the chapter just played.
struct KillCount {
  const char* low;
  const char* medium;
  const char* high;
  Value lowAt = 0;     // section low when the count equals this
  Value mediumUpTo = 4;  // section medium up to this count
};
void kill_count_dialogue_setup(const KillCount& conversation);

// A lore page: two parts with an empty line between, and its source line.
void lore_excerpt_setup(const char* first, const char* second, const char* title);

}  // namespace xyl
