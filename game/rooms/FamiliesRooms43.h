#pragma once
// Room creation-code families of the later chapters' rooms whose statement sequence differs from
// every family of Families.h.
#include <optional>

#include "game/framework/Value.h"
#include "game/rooms/Families.h"

namespace xyl {

// The mission floors' and apartments' audio: music M at once, sound effects and ambience A fading
// in, and the level record unless the floor keeps the first floor's.
RoomAudio mission_audio(const Value& music, const Value& ambience, bool levelRecord);
// A patrol on path P at a third of the enemy's speed, facing 0, optionally from position Q; it
// keeps no path number and no return point.
void path_patrol_setup(const Value& path, const std::optional<Value>& position = std::nullopt);

// A follower that walks its path at its own given speed: move_speed_def := speed before the path
// starts (absolute, from `position`).
void paced_path_follower_setup(const Value& speed, const Value& path, const Value& endAction, const Value& position);

// rotate_speed := rotate_speed x -1: the instance turns the other way.
void reverse_turning_setup();

// A conversation trigger whose end drives the scene: the statements present, in this order.
struct Conversation {
  std::optional<Value> objectFollow{};
  std::optional<Value> spawnDim{};
  bool cinematic = false;  // cinematic_dialogue := 1
  std::optional<Value> restartGame{};
  const char* section = "";
  std::optional<Value> portraitNpc{};
  std::optional<Value> portraitPlayer{};
  const char* npcName = nullptr;
  const char* playerName = nullptr;
  std::optional<Value> dimFlags{};      // the same value for the music, sound and ambience flags
  std::optional<Value> alarmSeconds{};  // alarm_time := room_speed x this
};
void conversation_setup(const Conversation& conversation);

// A conversation chosen by one chapter's kill count: above `threshold` the high key, else the low.
struct KillThreshold {
  std::optional<Value> objectFollow{};
  std::optional<Value> spawnDim{};
  std::optional<Value> restartGame{};
  int chapterOffset = 0;         // 0: the room's own chapter; -1: the chapter before
  bool noSpawnDialogue = false;  // spawn_dialogue := 0
  Value threshold = 0;
  const char* high = "";
  const char* low = "";
  std::optional<Value> portraitNpc{};
  std::optional<Value> portraitPlayer{};
  const char* npcName = nullptr;
  const char* playerName = nullptr;
  std::optional<Value> alarmSeconds{};
};
void kill_threshold_dialogue_setup(const KillThreshold& conversation);

}  // namespace xyl
