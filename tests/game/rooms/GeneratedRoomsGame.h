#pragma once
// The generated game started on the recording display for tests that enter its rooms as the player
// reaches them: a level room through the level select (a fresh game, the character of the level the
// room belongs to), with every error raised collected under the room's name.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "game/data/GeneratedGame.h"
#include "game/story/EpilogueTexts.h"
#include "gamedata/generator/Localisation.h"
#include "gamedata/generator/Manifest.h"
#include "runner/Code/ErrorState.h"
#include "runner/Function/Function_Math.h"
#include "runner/IO/IO_Input.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "runner/Room/CRoom.h"
#include "testkit/GameHarness.h"
#include "tests/runner/Graphics_API/DisplayTestSupport.h"

namespace xyl::test {

constexpr int kStepsPerRoom = 5;
constexpr int kDsTypeList = 2;
constexpr int kFirstLevelRoom = 5;  // rm_init: the rooms before it are the boot road and the title

// The flags an ability gate carries onto the character it covers.
constexpr const char* kGateCarriedFlags[] = {
    "allow_healthbar", "allow_dodge",  "allow_stealth",  "allow_attack", "allow_pickup",
    "allow_grenade",   "allow_reload", "allow_shoot",    "allow_vision", "allow_targeting",
    "allow_medkit",    "allow_deadeye", "allow_electro", "allow_charge", "allow_stim",
    "allow_holo",      "allow_invis",  "allow_info",     "allow_objective", "allow_battery",
};

// The level select's level starts (room, character object): a room is played by the character of
// the last level that starts at or before it.
struct LevelStart {
  int room;
  int character;
};
constexpr LevelStart kLevelStarts[] = {{5, 54},  {12, 54}, {19, 55}, {30, 55},  {36, 55},  {44, 54},
                                       {52, 54}, {59, 56}, {69, 56}, {76, 56},  {87, 56},  {102, 55},
                                       {106, 54}, {115, 56}, {119, 55}, {123, 56}};
inline int CharacterOf(int room) {
  int character = kLevelStarts[0].character;
  for (const LevelStart& s : kLevelStarts) {
    if (s.room <= room) character = s.character;
  }
  return character;
}

// A report without its frame lines: the object and event, the message and the call stack.
inline std::string Compact(const std::string& report) {
  std::istringstream lines(report);
  std::string out;
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '#' || line[0] == '-') continue;
    out += (out.empty() ? "" : " | ") + line;
  }
  return out;
}

// The generated game started on the recording display (real surfaces and sprites) and out of its
// start-up room; a test may start it again, afresh, on the same display.
// The characters reseed from the clock as they are made: while one of these lives the clock reads
// the same each time, so a run that plays the game makes the same draws every time.
struct FixedRandomizeClock {
  MathClockReading saved = Math_RandomizeClock;
  FixedRandomizeClock() { Math_RandomizeClock = [] { return uint64_t{0x0000000700030001}; }; }
  ~FixedRandomizeClock() { Math_RandomizeClock = saved; }
  FixedRandomizeClock(const FixedRandomizeClock&) = delete;
  FixedRandomizeClock& operator=(const FixedRandomizeClock&) = delete;
};

class EveryGeneratedRoom : public GameTest {
 protected:
  void StartGame() {
    std::string error;
    ASSERT_TRUE(gamedata::LoadManifest(KW_MANIFEST_DIR, &manifest_, &error)) << error;
    // Once a test: a second device made over the first would leave the first one's objects behind.
    if (!screen_.ready) {
      ASSERT_TRUE(screen_.display.Init(0, 480, 270));
      // Nothing here reads the device's call log, and a whole game's worth of draws fills gigabytes.
      screen_.display.Rec().enabled = false;
      screen_.ready = true;
    }
    ASSERT_NO_FATAL_FAILURE(LoadGeneratedGame(game, scratch_.File("data.win")));
    // The start-up objects set the start-up globals themselves (tables, language, platform).
    for (const char* name : {"audio_play_sound_on", "audio_stop_sound", "audio_emitter_gain"}) game.StandIn(name);
    game.Start();
    // The start-up room leaves by itself once the settings and the save are loaded.
    for (int i = 0; i < 30 && CurrentRoomIndex == 0; ++i) game.Step();
    EXPECT_NE(CurrentRoomIndex, 0) << "the start-up room never left";
    Collect(manifest_.rooms.at(0).name);
  }

  // The game with its localisation tables beside the data file, as it ships.
  void StartTranslatedGame() {
    std::string error;
    gamedata::Manifest manifest;
    ASSERT_TRUE(gamedata::LoadManifest(KW_MANIFEST_DIR, &manifest, &error)) << error;
    std::vector<gamedata::TextFile> tables;
    ASSERT_TRUE(gamedata::BuildLocalisation(manifest, &tables, &error)) << error;
    for (const gamedata::TextFile& t : tables) std::ofstream(scratch_.File(t.name), std::ios::binary) << t.text;
    ASSERT_NO_FATAL_FAILURE(StartGame());
  }

  // A fresh game at the room's level, as the level select builds one, entered on the next step.
  void StartLevelAt(int room) { ASSERT_NO_FATAL_FAILURE(StartLevelThroughSelect(game, room, CharacterOf(room))); }

  // The room entered as the player reaches it: a level room through the level select, a room before
  // them directly; its first step runs.
  void Enter(int room) {
    if (room >= kFirstLevelRoom) {
      ASSERT_NO_FATAL_FAILURE(StartLevelAt(room));
    } else {
      game.Call("room_goto", {room});
    }
    game.Step();
  }

  // The object index of the menu in control, or -1.
  int MenuInControl() {
    int object = -1;
    for (CInstance* m : game.Instances("obj_menu_parent")) {
      if (game.Get(m, "active").real() == 1) object = m->object_index;
    }
    return object;
  }

  // The row of `text` in column `column` of the localisation table (-1: none).
  double RowIn(int column, const std::string& text) {
    return game
        .Call("ds_grid_value_y", {game.Global("local_csv"), column, 0, column, game.Global("local_csv_height"),
                                  text.c_str()})
        .real();
  }
  std::string Cell(int column, double row) {
    const Value cell = game.Call("ds_grid_get", {game.Global("local_csv"), column, row});
    return cell.is_string() ? cell.text() : "<no text>";
  }

  // A key pressed for one step.
  void Tap(int key) {
    IO_PostKeyDown(key, false);
    game.Step();
    IO_PostKeyUp(key);
  }

  // A key held down or let go (nothing is posted when it already is).
  void Hold(int key, bool down) {
    if (held_[key] == down) return;
    held_[key] = down;
    if (down) {
      IO_PostKeyDown(key, false);
    } else {
      IO_PostKeyUp(key);
    }
  }
  void LetGo() {
    for (int key : {'W', 'A', 'S', 'D'}) Hold(key, false);
  }
  // Holds the movement keys that lead the player towards (tx, ty); true once it stands there.
  bool WalkTowards(CInstance* player, double tx, double ty) {
    constexpr double kNear = 6;
    const double dx = tx - player->x, dy = ty - player->y;
    Hold('D', dx > kNear);
    Hold('A', dx < -kNear);
    Hold('S', dy > kNear);
    Hold('W', dy < -kNear);
    return std::abs(dx) <= kNear && std::abs(dy) <= kNear;
  }

  // Walks the character into a conversation that opens on contact, for at most `steps` steps, and
  // lets go of the keys; true once the conversation is open.
  bool WalkIntoConversation(CInstance* player, CInstance* talk, int steps = 900) {
    const auto open = [&] { return game.Get(talk, "flag_active").real() == 1; };
    for (int i = 0; i < steps && !open(); ++i) {
      WalkTowards(player, (talk->bbox_left + talk->bbox_right) / 2.0, (talk->bbox_top + talk->bbox_bottom) / 2.0);
      game.Step();
    }
    LetGo();
    return open();
  }

  // A global read as a number.

  // The pointer moved onto a GUI point (the GUI is stretched over the application surface, which
  // the window shows), from ten window pixels to its left first so that the menus take the pointer.
  void PointAtGui(double x, double y) {
    const int wx = static_cast<int>(x * G("AppWidth") / G("gui_width"));
    const int wy = static_cast<int>(y * G("AppHeight") / G("gui_height"));
    IO_PostMouseMove(wx - 10, wy);
    game.Step();
    IO_PostMouseMove(wx, wy);
    game.Step();
  }
  // A left click: down for one step, up for the next.
  void Click() {
    IO_PostMouseDown(1, 0, 0);
    game.Step();
    IO_PostMouseUp(1, 0, 0);
    game.Step();
  }

  // The played character; null when the room holds none.
  CInstance* Player() {
    const std::vector<CInstance*> players = game.Instances("obj_player_parent");
    return players.empty() ? nullptr : players[0];
  }

  // The first guard walking its patrol round (state 33, on a path); null when none is.
  CInstance* GuardOnItsRound() {
    for (CInstance* e : game.Instances("obj_enemy_parent")) {
      if (game.Get(e, "state").real() == 33 && game.Get(e, "path_index").real() != -1) return e;
    }
    return nullptr;
  }

  // The hitbox of `family` that `owner` made; null when it has none.
  CInstance* HitboxOf(CInstance* owner, const char* family = "obj_enemy_hitbox") {
    for (CInstance* h : game.Instances(family)) {
      if (game.Get(h, "creator").real() == owner->id) return h;
    }
    return nullptr;
  }
  // A stun bolt of `shooter` on the guard's hitbox, doing `damage`; it strikes in the next step.
  void StunBolt(CInstance* shooter, CInstance* guard, double damage) {
    CInstance* hitbox = HitboxOf(guard);
    ASSERT_NE(hitbox, nullptr);
    CInstance* bolt = game.Create("obj_bullet", hitbox->x, hitbox->y);
    ASSERT_NE(bolt, nullptr);
    game.Set(bolt, "creator", shooter->id);
    game.Set(bolt, "lethal", 0);
    game.Set(bolt, "damage", damage);
    game.Step();
  }
  // A guard that notices no one: only what is done to it, or what it hears, decides what it does.
  void Blind(CInstance* guard) {
    for (const char* radius : {"detection_rad_normal", "detection_rad_normal_def", "detection_rad_hidden",
                               "detection_rad_hidden_def", "detection_rad_smoke_def"}) {
      game.Set(guard, radius, 0);
    }
  }
  // An enemy taken out of the room without leaving a body.
  void RemoveEnemy(CInstance* enemy) {
    game.Set(enemy, "body_flag", 0);
    game.Call("instance_destroy", {enemy->id});
  }

  // The floor's turrets taken out, where they would shoot at the player meanwhile.
  void RemoveTurrets() {
    for (CInstance* t : game.Instances("obj_turret")) game.Call("instance_destroy", {t->id});
    game.Step();
  }
  // The floor's first turret, its others taken out (the test steps before they are gone); null when
  // the floor has none.
  CInstance* KeepOneTurret() {
    const std::vector<CInstance*> turrets = game.Instances("obj_turret");
    if (turrets.empty()) return nullptr;
    for (size_t i = 1; i < turrets.size(); ++i) game.Call("instance_destroy", {turrets[i]->id});
    return turrets[0];
  }
  // The floor's ability gates, conversation triggers and open conversations taken out, so that
  // nothing of the floor's own holds the character (the test steps before they are gone).
  void ClearTheWay() {
    for (const char* held : {"obj_ability_allow", "o_speech_collide", "obj_dialogue"}) {
      for (CInstance* t : game.Instances(held)) game.Call("instance_destroy", {t->id});
    }
  }

  // The floor entered as the level select enters it, with none of its own guards left.
  void EnterEmptied(const char* name) {
    ASSERT_NO_FATAL_FAILURE(Enter(game.Call("asset_get_index", {name}).int32()));
    game.Step(3);
    RemoveGuardsWithoutBodies(game);
    game.Step(2);
    ASSERT_TRUE(game.Instances("obj_enemy_parent").empty());
  }

  // The live instance that runs entry `entry` of the running room's creation code; null when gone.
  CInstance* EntryInstance(const gamedata::RoomEntry& room, int entry) {
    const CRoomClass* records = Room_Get(room.index);
    if (records == nullptr || records->instanceRecords.size() != room.instances.size()) return nullptr;
    int n = 0;
    for (size_t i = 0; i < room.instances.size(); ++i) {
      if (!room.instances[i].creationCode || n++ != entry) continue;
      for (CInstance* live : game.Instances(room.instances[i].object)) {
        if (live->id == records->instanceRecords[i].id) return live;
      }
    }
    return nullptr;
  }

  // The sounds started so far (the rooms' sound calls are stood in for).
  size_t SoundsStarted() { return game.Calls("audio_play_sound_on").size(); }

  // How many of the sounds started after the first `since` are one of `sounds`, on `emitter` when
  // one is given.
  int StartedSince(size_t since, const std::vector<Value>& sounds, double emitter = -1) {
    const std::vector<StandInCall> calls = game.Calls("audio_play_sound_on");
    int n = 0;
    for (size_t i = since; i < calls.size(); ++i) {
      if (emitter != -1 && calls[i].arguments.at(0).real() != emitter) continue;
      for (const Value& s : sounds) n += calls[i].arguments.at(1).real() == s.real() ? 1 : 0;
    }
    return n;
  }

  // Adds what was raised since the last call, under `label`: each error dialog's text, or the last
  // error when there was no dialog.
  void Collect(const std::string& label) {
    const auto& dialogs = game.errors().Dialogs();
    std::string last = game.LastError();
    for (; dialogsSeen_ < dialogs.size(); ++dialogsSeen_) {
      failures_ += label + ": " + Compact(dialogs[dialogsSeen_].text) + "\n";
      last.clear();
    }
    if (!last.empty()) failures_ += label + ": " + Compact(last) + "\n";
    Error_SetLastString(nullptr);
    g_ErrorState.endingByError = false;  // the recorded abort did not end the process
  }

  // Whether the room places an instance of an object that `is` picks by name.
  template <typename Pick>
  static bool Places(const gamedata::RoomEntry& room, Pick is) {
    for (const gamedata::PlacedEntry& p : room.instances) {
      if (is(p.object)) return true;
    }
    return false;
  }

  // Enters each room that `holds` picks and checks the texts that the instances of `object` hold in
  // `fields` against the master table; `report` gets "room: text" for each one without a row and
  // `seen` counts the instances.
  template <typename Holds>
  void CheckTextsHaveRows(Holds holds, const char* object, std::initializer_list<const char*> fields, int* seen,
                          std::string* report) {
    const std::set<std::string> master(manifest_.masterTexts.begin(), manifest_.masterTexts.end());
    std::set<std::string> missing;
    for (const gamedata::RoomEntry& room : manifest_.rooms) {
      if (!holds(room)) continue;
      ASSERT_NO_FATAL_FAILURE(Enter(room.index));
      for (CInstance* holder : game.Instances(object)) {
        ++*seen;
        for (const char* field : fields) {
          const Value text = game.Get(holder, field);
          if (!text.is_string()) {
            missing.insert(room.name + ": no " + field);
          } else if (master.count(text.text()) == 0) {
            missing.insert(room.name + ": " + std::string(text.text()).substr(0, 60));
          }
        }
      }
      Collect(room.name);
    }
    for (const std::string& m : missing) *report += m + "\n";
  }

  // An instance's bounding box, edges included.
  struct Box {
    double left, top, right, bottom;
  };
  static bool Overlap(const Box& a, const Box& b) {
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
  }
  static Box BoxOf(const CInstance* i) {
    return {double(i->bbox_left), double(i->bbox_top), double(i->bbox_right), double(i->bbox_bottom)};
  }
  // The instance's mask about its position.
  static Box MaskOf(const CInstance* i) {
    return {i->bbox_left - i->x, i->bbox_top - i->y, i->bbox_right - i->x, i->bbox_bottom - i->y};
  }

  // The boxes of the running room's solid instances: what the character's moves stop at.
  std::vector<Box> Solids() const {
    std::vector<Box> solids;
    for (const gamedata::ObjectEntry& o : manifest_.objects) {
      if (!o.solid) continue;
      for (CInstance* i : game.Instances(o.name)) {
        if (i->object_index == o.index) solids.push_back(BoxOf(i));
      }
    }
    return solids;
  }

  // The places of the running room the character can walk to from where it stands, a cell of
  // kWalkCell pixels each: those where its mask, about the cell's middle, lies inside the room and
  // clear of every solid. Empty when it starts in a wall.
  static constexpr int kWalkCell = 4;
  struct Walkable {
    int columns = 0;
    std::vector<char> cells;  // by row, 1 where walkable
    Box mask{};
    bool Empty() const { return std::find(cells.begin(), cells.end(), 1) == cells.end(); }
    // The mask standing on cell n.
    Box At(size_t n) const {
      const double x = static_cast<double>(n % static_cast<size_t>(columns)) * kWalkCell + kWalkCell / 2.0;
      const double y = static_cast<double>(n / static_cast<size_t>(columns)) * kWalkCell + kWalkCell / 2.0;
      return {x + mask.left, y + mask.top, x + mask.right, y + mask.bottom};
    }
    // Whether the mask, standing on some walkable cell, comes within `reach` of the target's box.
    bool Touches(const CInstance* target, double reach = 0) const {
      Box t = BoxOf(target);
      t = {t.left - reach, t.top - reach, t.right + reach, t.bottom + reach};
      for (size_t n = 0; n < cells.size(); ++n) {
        if (cells[n] != 0 && Overlap(At(n), t)) return true;
      }
      return false;
    }
  };
  // `avoided`: boxes the walk keeps out of as if they were solid.
  Walkable WalkableFrom(const gamedata::RoomEntry& room, const CInstance* player,
                        const std::vector<Box>& avoided = {}) const {
    std::vector<Box> solids = Solids();
    solids.insert(solids.end(), avoided.begin(), avoided.end());
    Walkable w;
    w.mask = MaskOf(player);
    w.columns = room.width / kWalkCell;
    const int rows = room.height / kWalkCell;
    const auto clear = [&](int cx, int cy) {
      const double x = cx * kWalkCell + kWalkCell / 2.0, y = cy * kWalkCell + kWalkCell / 2.0;
      const Box me{x + w.mask.left, y + w.mask.top, x + w.mask.right, y + w.mask.bottom};
      if (me.left < 0 || me.top < 0 || me.right >= room.width || me.bottom >= room.height) return false;
      return std::none_of(solids.begin(), solids.end(), [&](const Box& s) { return Overlap(me, s); });
    };
    w.cells.assign(static_cast<size_t>(w.columns) * static_cast<size_t>(rows), 0);
    const int sx = static_cast<int>(player->x) / kWalkCell, sy = static_cast<int>(player->y) / kWalkCell;
    if (sx < 0 || sy < 0 || sx >= w.columns || sy >= rows || !clear(sx, sy)) return w;
    std::vector<std::pair<int, int>> open = {{sx, sy}};
    w.cells[static_cast<size_t>(sy) * w.columns + sx] = 1;
    while (!open.empty()) {
      const auto [cx, cy] = open.back();
      open.pop_back();
      for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
        const int nx = cx + dx, ny = cy + dy;
        if (nx < 0 || ny < 0 || nx >= w.columns || ny >= rows) continue;
        char& cell = w.cells[static_cast<size_t>(ny) * w.columns + nx];
        if (cell != 0 || !clear(nx, ny)) continue;
        cell = 1;
        open.push_back({nx, ny});
      }
    }
    return w;
  }

  struct OnRecordingDisplay {
    disptest::RecordingDisplay display;
    bool ready = false;
    OnRecordingDisplay() { display.Start(); }
    ~OnRecordingDisplay() { display.Stop(); }
  } screen_;
  testkit::ScratchDir scratch_{"every_room"};
  gamedata::Manifest manifest_;
  std::string failures_;
  size_t dialogsSeen_ = 0;
  std::map<int, bool> held_;
};

// A mission floor: rm_<chapter>_<floor> with a floor number of 1 or more (rm_2_0 is a hub, rm_3_0_5
// a story room).
inline bool MissionFloor(const std::string& name) {
  if (name.rfind("rm_", 0) != 0) return false;
  const std::string rest = name.substr(3);
  const size_t sep = rest.find('_');
  if (sep == std::string::npos || sep == 0) return false;
  const std::string chapter = rest.substr(0, sep), floor = rest.substr(sep + 1);
  const auto digits = [](const std::string& s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
  };
  return digits(chapter) && digits(floor) && floor[0] != '0';
}

}  // namespace xyl::test
