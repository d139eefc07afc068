// The generated game's registries: every number and name the game code relies on as a literal is
// where the code expects it, and the manifest rejects what the loader or the game could not use.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "game/data/GeneratedGame.h"
#include "gamedata/generator/Manifest.h"
#include "testkit/ScratchDir.h"

namespace gamedata {
namespace {

using xyl::test::GameManifest;

// Folder of manifest files on disk. The tests that change a file copy this folder to a scratch
// directory first and load the copy, so the files here stay as they are; the other tests read the
// manifest through GameManifest().
const std::string kManifest = KW_MANIFEST_DIR;

// Object numbers the game code uses as literals ("index name; ...").
constexpr const char* kFixedObjects = R"(
0 obj_blur_effect; 1 obj_charge_target; 2 obj_question; 3 obj_exclamation; 5 obj_damage; 
6 obj_damage_permanent; 7 obj_smoke; 8 obj_smoke_new; 9 obj_smoke2; 12 obj_grenade_effect_parent; 
13 obj_smoke_grenade; 14 obj_frag_grenade; 15 obj_stun_grenade; 16 obj_force_grenade; 
17 obj_grenade_parent; 18 obj_holo; 19 obj_hit_effect; 20 obj_blood; 21 obj_bullet; 
22 obj_sniper_bullet; 23 obj_missile; 24 obj_sparks; 25 obj_charge_dust; 
33 obj_collision_sound_block; 36 obj_collision_block_inner; 37 obj_bullet_collision_block; 
38 obj_tile_wall_block; 39 obj_tile_opaque_block; 42 obj_collision_sight_parent; 
44 obj_collision_parent; 49 obj_door; 53 obj_door_parent; 54 obj_dodor; 55 obj_ziv; 56 obj_spider; 
57 obj_player_parent; 62 obj_player_path; 63 obj_player_hitbox_dodor; 65 obj_player_hitbox_parent; 
67 obj_spider_limb; 91 obj_enemy_spawner; 92 obj_enemy_body; 93 obj_enemy_parent; 
95 obj_enemy_hitbox; 96 obj_enemy_hitbox_parent; 99 obj_bot_melee; 101 obj_bot_big; 
107 obj_electronic_parent; 109 obj_trap_parent; 110 obj_laser_bullet; 111 obj_turret; 
112 obj_turret_floor; 113 obj_turret_gun; 114 obj_turret_body_floor; 115 obj_turret_body_base; 
116 obj_turret_exp; 117 obj_spike_trap_timer; 118 obj_spike_trap; 119 obj_spike_trap_timer_bk; 
120 obj_spike_trap_bk; 121 obj_life_parent; 122 obj_hitbox_parent; 
123 obj_life_shadow; 124 obj_life_shadow_backup; 125 obj_margaret; 126 obj_curtis; 127 obj_clark; 
128 obj_cleaver; 129 obj_mason; 130 obj_zazizov; 131 obj_dozudov; 132 obj_ray; 133 obj_announcer; 
134 obj_announcer_walk; 137 obj_bar_large_1_down; 138 obj_bar_large_2_down; 
139 obj_bar_large_1_side; 140 obj_bar_large_2_side; 141 obj_bar_small_1_down; 
142 obj_bar_small_1_up; 143 obj_bar_small_2_side; 214 obj_main; 215 obj_persist; 
216 obj_marker_controller; 218 obj_player_camera; 219 obj_camera_follow; 220 obj_camera_snap; 
224 obj_targetting_controller; 225 obj_charge_controller; 228 obj_ability_allow; 231 obj_deactivate; 
234 obj_dmg_number; 235 obj_Particle_Controller; 236 obj_dim; 237 obj_body_controller; 245 obj_display_manager; 
247 obj_menu_parent; 248 obj_confirm_menu; 249 obj_pause_menu; 250 obj_settings_menu; 
251 obj_language_menu; 252 obj_audio_menu; 253 obj_video_menu; 254 obj_controls_menu_con; 
255 obj_controls_menu_kbm; 256 obj_level_select_menu; 257 obj_menu_manager; 258 obj_start_menu; 
259 obj_info_menu; 260 obj_objective_menu; 261 obj_map_menu; 262 obj_map_controller; 263 obj_tab_menu_parent; 
264 obj_upgrade_menu; 265 obj_talent_menu; 266 obj_vision_cone; 267 obj_vision_cone_bigbot; 
268 obj_vision_cone_spiderbot_quad; 269 obj_vision_cone_camera; 270 obj_vision_cone_bigbot_1; 
271 obj_sound_source; 272 obj_doodad_parent; 273 obj_doodad_player_parent; 274 obj_ziv_doodad; 
275 obj_vaz_doodad; 276 obj_dodor_doodad; 277 obj_spider_doodad; 285 obj_item_parent; 286 obj_key; 
287 obj_phone; 288 obj_phone_static; 289 obj_phone_doodad; 290 obj_datapad; 291 obj_upgrade_kit; 
292 obj_console; 293 obj_finish; 294 obj_pickup_parent; 295 obj_ammo; 296 obj_energy; 
297 obj_health; 298 obj_lore; 299 obj_dodor_standing; 300 obj_reporter; 301 obj_dialogue_window; 
302 obj_dodor_prologue_text; 303 obj_screen; 304 obj_prologue_text; 305 obj_city_demo; 
306 obj_credits; 307 obj_credits1; 308 obj_thanks; 309 obj_kestrune; 310 obj_demo_thanks; 
311 obj_logo; 312 obj_map_cursor; 313 obj_dodor_getup; 314 obj_ziv_getup; 315 obj_spider_getup; 
316 obj_dodor_bedtime; 317 obj_ziv_bedtime; 318 obj_spider_bedtime; 319 obj_getup_shadow; 
320 obj_bedtime_shadow; 321 obj_ziv_boxing_timer; 322 obj_train_controller; 323 obj_city; 
324 obj_tv; 325 obj_tv1; 326 obj_tv2; 327 o_speech_collide; 328 o_speech_trigger; 
329 o_speech_parent; 330 obj_dialogue; 332 obj_dialogue_tooltip; 333 obj_dialogue_tooltip_demo; 
334 obj_dialogue_tip; 335 obj_text_tutorial; 336 obj_dialogue_parent; 
358 obj_Aura_Checkpoint_Light; 359 obj_Aura_Checkpoint_Light_Dim; 361 obj_Aura_Fast_Light_Circle; 
363 obj_Aura_Fast_Light_Turret; 377 obj_Aura_Fast_Light_Bullet_Laser; 400 obj_generic_light; 
407 obj_light_controller; 408 obj_light_parent; 411 obj_gamepad_test; 412 obj_blank; 
413 map_export; 414 obj_epilogue_1; 415 obj_cinematic_controller)";

// Reads the table above as text: entries are split at ';' and each gives a number and a name.
// Objects are looked up by position, so this also pins the order of the object list, not just its
// content.
TEST(GameManifest, FixedObjectNumbers) {
  const Manifest& m = GameManifest();
  // Fatal on a mismatch, because the loop below indexes the list by position. With 426 objects the
  // highest valid number is 425.
  ASSERT_EQ(m.objects.size(), 426u);
  std::istringstream in(kFixedObjects);
  std::string entry;
  int checked = 0;
  // The last entry has no ';' after it; getline still returns it, since it stops at the end of the
  // text as well. The line breaks inside the table are skipped by >> as white space.
  while (std::getline(in, entry, ';')) {
    std::istringstream fields(entry);
    int index = -1;
    std::string name;
    // A piece without both a number and a name is passed over in silence. The count after the loop
    // is what notices an entry lost this way.
    if (!(fields >> index >> name)) continue;
    ASSERT_LT(index, 426);
    EXPECT_EQ(m.objects[static_cast<size_t>(index)].name, name) << "object " << index;
    ++checked;
  }
  // Has to change together with the table: adding or removing an entry changes this number. It
  // also keeps the test from passing on a table that no longer parses.
  EXPECT_EQ(checked, 191);
  // The name the code builds by hand and the one it looks up that is not an object.
  EXPECT_EQ(m.ObjectIndex("map_export"), 413);
  // -1 is the answer for a name that no object has. Names such as o_speech_collide begin the same
  // way, so this also shows that a partial match does not count.
  EXPECT_EQ(m.ObjectIndex("o_speech"), -1);
}

// A spawner names its enemy by number: the melee and ranged guards of every tier, with their tier
// parents, fill 68 to 90, and the ranged spider robot and the mine sit beside the other robots.
TEST(GameManifest, EnemyObjectNumbers) {
  // Builds the expected names from their parts and compares them with the names found in the
  // number range, both as sets. The order of the guards inside the range is therefore left open.
  const Manifest& m = GameManifest();
  std::set<std::string> guards;
  // Six tiers times four variants give 24 names; the one left out below makes 23, which is exactly
  // the count of numbers from 68 to 90.
  for (const char* tier : {"melee_t1", "melee_t2", "melee_t3", "ranged_t1", "ranged_t2", "ranged_t3"}) {
    for (const char* variant : {"parent", "thug", "security", "hp"}) {
      // Tier 3 has no ranged security guard.
      if (std::string(tier) != "ranged_t3" || std::string(variant) != "security") {
        guards.insert(std::string("obj_enemy_") + tier + "_" + variant);
      }
    }
  }
  // Makes sure the two loops gave as many names as the range has numbers, before the two sets are
  // compared.
  ASSERT_EQ(guards.size(), 23u);
  std::set<std::string> inRange;
  // A set drops repeats, so a name standing twice in the range would leave fewer than 23 entries
  // and fail the comparison, just as a foreign name would.
  for (int32_t i = 68; i <= 90; ++i) inRange.insert(m.objects[static_cast<size_t>(i)].name);
  EXPECT_EQ(inRange, guards);
  // These four follow one another directly, 99 to 102, and are checked one by one because here the
  // exact number of each name matters.
  EXPECT_EQ(m.ObjectIndex("obj_bot_melee"), 99);
  EXPECT_EQ(m.ObjectIndex("obj_bot_ranged"), 100);
  EXPECT_EQ(m.ObjectIndex("obj_bot_big"), 101);
  EXPECT_EQ(m.ObjectIndex("obj_mine"), 102);
}

// The decoration pipes hold one block of numbers, family by family, with their parent and the
// occlusion object just after it.
TEST(GameManifest, PipeObjectNumbers) {
  // The order of the names in this array is the expectation: the first pipe is number 144, and
  // each later one is one higher. Moving a line here changes the number demanded of every pipe
  // between its old and new place.
  const Manifest& m = GameManifest();
  const char* const pipes[] = {
      "obj_warehouse_pipe_fade", "obj_warehouse_pipe_straight", "obj_warehouse_pipe_bump",
      "obj_warehouse_pipe_split_1", "obj_warehouse_pipe_split_2", "obj_warehouse_pipe_curve_outside",
      "obj_warehouse_pipe_curve_inside", "obj_warehouse_pipe_curve_attached", "obj_warehouse_pipe_fade_big",
      "obj_warehouse_pipe_straight_big", "obj_warehouse_pipe_bump_big", "obj_warehouse_pipe_split_big",
      "obj_warehouse_pipe_curve_outside_big", "obj_warehouse_pipe_curve_inside_big",
      "obj_warehouse_pipe_curve_attached_big", "obj_clinic_pipe_fade", "obj_clinic_pipe_vertical",
      "obj_clinic_pipe_horizontal", "obj_clinic_pipe_horizontal_split", "obj_clinic_pipe_curve_left_bottom",
      "obj_pipe_curve_top_right", "obj_pipe_curve_right_bottom", "obj_pipe_curve_top_left",
      "obj_safehouse_pipe_vertical_fade_up", "obj_safehouse_pipe_vertical_fade_down",
      "obj_safehouse_pipe_horizontal_fade_right", "obj_safehouse_pipe_horizontal_fade_left",
      "obj_safehouse_pipe_vertical_1", "obj_safehouse_pipe_vertical_2", "obj_safehouse_pipe_horizontal_1",
      "obj_safehouse_pipe_horizontal_2", "obj_safehouse_pipe_horizontal_3", "obj_safehouse_pipe_horizontal_4",
      "obj_safehouse_pipe_curve_left_bottom", "obj_safehouse_pipe_curve_top_right",
      "obj_safehouse_pipe_curve_right_bottom", "obj_safehouse_pipe_curve_top_left", "obj_pipe_horiz1_lab",
      "obj_pipe_horiz2_lab", "obj_pipe_vert1_lab", "obj_pipe_vert2_lab", "obj_pipe_fade_left_lab",
      "obj_pipe_fade_right_lab", "obj_pipe_fade_up_lab", "obj_pipe_fade_down_lab", "obj_pipe_curve_br_lab",
      "obj_pipe_curve_bl_lab", "obj_pipe_curve_tr_lab", "obj_pipe_curve_tl_lab", "obj_pipe_split_lab",
  };
  // Fifty names starting at 144 run up to 193. A name dropped from the array by accident is
  // reported here instead of as a row of shifted numbers.
  ASSERT_EQ(std::size(pipes), 50u);
  int index = 144;
  for (const char* pipe : pipes) {
    // Looked up by name and then compared, so a failure shows the number the pipe really has, or
    // -1 when there is no such object.
    const int32_t found = m.ObjectIndex(pipe);
    EXPECT_EQ(found, index) << pipe;
    // A missing pipe gives -1, which would turn into a huge index in the cast. The parent is
    // therefore read only for a pipe that was found.
    if (found >= 0) {
      EXPECT_EQ(m.objects[static_cast<size_t>(found)].parent, "obj_pipe_parent") << pipe;
    }
    // Counts on even after a failed check, so one pipe that is missing or misplaced does not shift
    // the number expected of those after it.
    ++index;
  }
  EXPECT_EQ(m.ObjectIndex("obj_occlusion"), 199);
  EXPECT_EQ(m.ObjectIndex("obj_pipe_parent"), 200);
}

// One table covers five kinds of entry. Rooms and scripts are found by their position in the list,
// sprites, fonts and shaders by the index each entry carries; the checks after the table deal with
// single assets the code depends on.
TEST(GameManifest, FixedRoomsScriptsAndAssets) {
  const Manifest& m = GameManifest();
  // One expected pairing. The kind selects which list of the manifest is searched, and a kind not
  // handled in the loop below would leave the found name empty and fail.
  struct Fixed {
    const char* kind;
    int index;
    const char* name;
  };
  const Fixed cases[] = {
      {"room", 0, "rm_display_init"},      {"room", 1, "rm_first_room"},       {"room", 2, "rm_logo"},
      {"room", 3, "rm_logo2"},             {"room", 4, "rm_start_menu"},       {"room", 5, "rm_init"},
      {"room", 6, "rm_1_0_0"},             {"room", 7, "rm_1_0_1"},            {"room", 8, "rm_1_0_2"},
      {"room", 134, "rm_dodor_cinematic"}, {"room", 135, "rm_epilogue_dodor"}, {"room", 136, "rm_ziv_cinematic"},
      {"room", 137, "rm_epilogue_ziv"},    {"room", 138, "rm_spider_cinematic"}, {"room", 139, "rm_epilogue_spider"},
      {"room", 140, "rm_thanks"},          {"room", 143, "rm_reload"},
      {"script", 0, "scr_move_state"},     {"script", 8, "scr_dialogue_state"}, {"script", 13, "scr_stationary_state"},
      {"script", 33, "scr_patrol_state"},  {"script", 36, "scr_enemy_attack_state_list"},
      {"script", 39, "scr_nothing_state_enemy"}, {"script", 58, "scr_macro"}, {"script", 59, "Documentation"},
      {"script", 177, "scr_stunned_state"}, {"script", 178, "scr_nothing_state"},
      {"sprite", 1020, "spr_controller_24"},
      {"font", 1, "fnt_12"},               {"font", 10, "fnt_80"},
      {"shader", 5, "sh_outline"},         {"shader", 7, "sh_aura_soft"},
  };
  for (const Fixed& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.index));
    const std::string kind = c.kind;
    // Stays empty when nothing has the wanted number, so a missing entry fails the comparison at
    // the end of the loop like a wrong name does.
    std::string name;
    // For rooms the number is the position itself. The size is tested first, so a list that is too
    // short gives an empty name and not a read past its end.
    if (kind == "room" && c.index < static_cast<int>(m.rooms.size())) name = m.rooms[c.index].name;
    if (kind == "script" && c.index < static_cast<int>(m.scripts.size())) name = m.scripts[c.index].name;
    // Searches by the index field, so a gap in the numbers does no harm. It is generic because the
    // three lists have different entry types, and it writes straight into the name of the
    // enclosing loop.
    auto find = [&](const auto& list) {
      for (const auto& e : list) {
        if (e.index == c.index) name = e.name;
      }
    };
    if (kind == "sprite") find(m.sprites);
    if (kind == "font") find(m.fonts);
    if (kind == "shader") find(m.shaders);
    EXPECT_EQ(name, c.name);
  }
  // Room 143, the reload room, is the highest room number used in this test, hence at least 144
  // rooms. More may be added behind it without breaking anything here.
  EXPECT_GE(m.rooms.size(), 144u);
  // The sound list states its highest number separately; the loader refuses a sound numbered above
  // it, as the case with 254 in the last test shows.
  EXPECT_EQ(m.highestSound, 255);
  // The restarts pass through the reload room, whose transition object leads back to the level.
  ASSERT_EQ(m.rooms[143].instances.size(), 1u);
  // The room holds this one instance and nothing else, so the object checked here is all that a
  // restart finds there.
  EXPECT_EQ(m.rooms[143].instances[0].object, "obj_transition");
  // The uplink node shows its fill in frames 0 to 6; the step tones and the capture's sound are
  // effects told apart by pitch.
  for (const SpriteEntry& s : m.sprites) {
    // Frames count from 0, so a fill shown in frames 0 to 6 needs seven of them.
    if (s.index == 749) {
      EXPECT_EQ(s.frames, 7);
    }
  }
  int checkpointSounds = 0;
  // The whole condition is one true or false value that is added as 1 or 0. Numbers 211 to 217 are
  // seven sounds, so the total of 7 needs each of them to be present and of kind "effect".
  for (const SoundEntry& s : m.sounds) checkpointSounds += s.index >= 211 && s.index <= 217 && s.kind == "effect";
  EXPECT_EQ(checkpointSounds, 7);
  // The names the datapad compares byte for byte belong to tablet sprites the rooms give their
  // datapads, so those datapads glow.
  const std::map<int, std::string> tablets = {
      {740, "spr_tablet_green"}, {742, "spr_tablet_yellow"}, {743, "spr_tablet_blue"}};
  for (const auto& [index, tablet] : tablets) {
    // -1 stands for a tablet name that no sprite has, which then fails against the expected number
    // and shows up as such in the message.
    int found = -1;
    for (const SpriteEntry& s : m.sprites) found = s.name == tablet ? s.index : found;
    EXPECT_EQ(found, index) << tablet;
  }
  // New assets are numbered above the highest number the code uses.
  for (const SpriteEntry& s : m.sprites) {
    // A tablet name is excused from the number rule only at its own number: spr_tablet_green at
    // 740 passes, but the same name at another low number would go on to the check below.
    const auto tablet = tablets.find(s.index);
    if (tablet != tablets.end() && s.name == tablet->second) continue;
    // A sprite named after its own number, such as spr_747 at 747, may sit anywhere. Apart from
    // the tablets and spr_controller_24, a descriptive name such as spr_key_card needs 1064 or
    // higher, so it cannot take a number the code already uses.
    if (s.name != "spr_" + std::to_string(s.index) && s.name != "spr_controller_24") {
      EXPECT_GT(s.index, 1063) << s.name;
    }
  }
}

// Puts the names of seven kinds into one map, so a clash is found between any two of these kinds
// as well as inside a single kind, where the message names the same kind twice.
TEST(GameManifest, AssetNamesAreUniqueAcrossKinds) {
  const Manifest& m = GameManifest();
  std::map<std::string, std::string> seen;
  auto add = [&](const std::string& kind, const std::string& name) {
    // Entries without a name are left out; otherwise the second of them would count as a repeat of
    // the first.
    if (name.empty()) return;
    // emplace keeps the entry that is already there, so on a clash at->second is still the kind
    // that took the name first, and the message can name both sides.
    const auto [at, inserted] = seen.emplace(name, kind);
    EXPECT_TRUE(inserted) << name << " is both a " << at->second << " and a " << kind;
  };
  // The order of these loops decides only which kind is reported as the first owner of a name, not
  // whether a clash is found.
  for (const auto& o : m.objects) add("object", o.name);
  for (const auto& r : m.rooms) add("room", r.name);
  for (const auto& s : m.scripts) add("script", s.name);
  for (const auto& s : m.sprites) add("sprite", s.name);
  for (const auto& s : m.sounds) add("sound", s.name);
  for (const auto& f : m.fonts) add("font", f.name);
  for (const auto& s : m.shaders) add("shader", s.name);
}

// Rooms do not list layers themselves; each names a layer set, and the set is searched. One faulty
// set is therefore reported for every room that uses it.
TEST(GameManifest, RoomLayersHoldWhatTheCodeCreatesOn) {
  const Manifest& m = GameManifest();
  // Layers the game code creates instances on or reads, by room kind.
  const std::vector<std::string> everywhere = {"Instances", "controllers"};
  // Asked only of rooms whose set is "gameplay". Rooms with another set, such as boot or travel,
  // need just the two layers above.
  const std::vector<std::string> gameplay = {"tile_floor3", "tile_shadows", "lights_point", "lights_big",
                                             "lights_small", "doors", "tile_walls_offset", "tile_map"};
  for (const RoomEntry& room : m.rooms) {
    // at() throws for a set name that does not exist, which ends the test as a failure; operator[]
    // would not work on the const manifest.
    const std::vector<LayerEntry>& set = m.layerSets.at(room.layerSet);
    // Compares the full name with upper and lower case kept apart. The check against "Controllers"
    // below relies on this, since every set has to hold "controllers".
    auto has = [&set](const std::string& name) {
      for (const LayerEntry& l : set) {
        if (l.name == name) return true;
      }
      return false;
    };
    for (const std::string& name : everywhere) EXPECT_TRUE(has(name)) << room.name << " lacks " << name;
    // The set's name makes the difference here, not what is placed in the room.
    if (room.layerSet == "gameplay") {
      for (const std::string& name : gameplay) EXPECT_TRUE(has(name)) << room.name << " lacks " << name;
    }
    EXPECT_FALSE(has("Controllers")) << "only the lower-case spelling is generated";
    EXPECT_FALSE(has("blood_splat")) << "made at run time";
  }
  // Rooms 5 and 8, rm_init and rm_1_0_2, are pinned to the gameplay set, so the longer layer list
  // above is sure to be applied to them.
  EXPECT_EQ(m.rooms[5].layerSet, "gameplay");
  EXPECT_EQ(m.rooms[8].layerSet, "gameplay");
  EXPECT_EQ(m.rooms[8].width, 960);
}

// A room the player walks: it places doors, checkpoints, guards, speech triggers or ability
// gates. rm_init, the level select's start, places a guard too but nobody plays it.
bool GameplayRoom(const RoomEntry& room) {
  // Has to come before the loop: the guard placed in rm_init would otherwise make it a gameplay
  // room, and the test below would demand a character there.
  if (room.name == "rm_init") return false;
  for (const PlacedEntry& p : room.instances) {
    const std::string& o = p.object;
    // rfind with position 0 can match only at the very start, so these are prefix tests.
    // "obj_enemy_" takes in the guards of every tier, while robots such as obj_bot_melee do not
    // make a room count.
    if (o == "obj_door" || o == "obj_checkpoint" || o == "obj_ability_allow" || o.rfind("obj_enemy_", 0) == 0 ||
        o.rfind("o_speech_", 0) == 0)
      return true;
  }
  return false;
}

// Sorts the placed instances into characters the room brings itself and the spawner and camera
// added to it. A gameplay room must have either its own character and no added spawner, or exactly
// one added spawner with one added camera.
TEST(GameManifest, EveryGameplayRoomMakesThePlayedCharacterOnce) {
  const Manifest& m = GameManifest();
  // Counts the rooms that depend on an added spawner. The fixed total at the end notices a floor
  // that gained or lost one: 15 chapters with 2 each and one with 3 make 33.
  int spawned = 0;
  for (const RoomEntry& room : m.rooms) {
    SCOPED_TRACE(room.name);
    int characters = 0, spawners = 0, cameras = 0;
    for (const PlacedEntry& p : room.instances) {
      // The prefix ends in an underscore, so it matches the spawners made for one character but
      // not plain obj_player_spawner, whose meaning depends on its creation code.
      const bool character = p.object == "obj_dodor" || p.object == "obj_ziv" || p.object == "obj_spider" ||
                             p.object.rfind("obj_player_spawner_", 0) == 0;
      // A general spawner with an entry is the room's own; the added ones have none.
      if (character || (p.object == "obj_player_spawner" && p.creationCode)) ++characters;
      // From here on only the general spawner and the camera matter. One with creation code
      // belongs to the room and was dealt with above where it counts, so the next line passes over
      // it.
      if (p.object != "obj_player_spawner" && p.object != "obj_player_camera") continue;
      if (p.creationCode) continue;
      // The conditional picks one of the two counters itself, not a copy of it, so the increment
      // lands in spawners or cameras.
      ++(p.object == "obj_player_spawner" ? spawners : cameras);
      EXPECT_EQ(p.layer, p.object == "obj_player_spawner" ? "Instances" : "controllers") << p.object;
      // Strictly inside the room: a position of 0 is refused along with one on the far edge, so an
      // added instance left at the default corner would be noticed.
      EXPECT_TRUE(p.x > 0 && p.x < room.width && p.y > 0 && p.y < room.height) << p.object;
    }
    // A room nobody walks must not get an added spawner. Its cameras are not judged here.
    if (!GameplayRoom(room)) {
      EXPECT_EQ(spawners, 0);
      continue;
    }
    // No character of its own, so the added pair must supply one. A second spawner fails as surely
    // as none at all, and so does a spawner without its camera.
    if (characters == 0) {
      EXPECT_EQ(spawners, 1);
      EXPECT_EQ(cameras, 1);
      ++spawned;
    } else {
      EXPECT_EQ(spawners, 0) << "a second character";
    }
  }
  // The mission floors: two in each of chapters 1 to 15, three in chapter 16.
  EXPECT_EQ(spawned, 33);
}

// Each guard and figure of a room has a spot of its own: two laid out on one spot start inside each
// other. A guard that walks another guard's round stands where that round has it at the start.
TEST(GameManifest, NoTwoOfARoomsFiguresAreLaidOutOnOneSpot) {
  // Whether an object is a figure is decided by its ancestors, not by its name, so a new guard
  // type is covered as soon as its parent chain leads to one of the two parents named below.
  const Manifest& m = GameManifest();
  std::map<std::string, std::string> parents;
  for (const ObjectEntry& o : m.objects) parents[o.name] = o.parent;
  // Walks from the object up through its parents until one of the two is met or the chain ends in
  // an empty name. A name not in the map gets an empty parent from operator[] and ends the walk
  // too. The limit of 32 steps stops a chain that loops back on itself.
  const auto figure = [&parents](std::string name) {
    for (int depth = 0; depth < 32 && !name.empty(); ++depth, name = parents[name]) {
      if (name == "obj_enemy_parent" || name == "obj_npc_parent") return true;
    }
    return false;
  };
  int figures = 0;
  for (const RoomEntry& room : m.rooms) {
    // Made anew for each room, since the same coordinates in two rooms are no clash.
    std::map<std::pair<int32_t, int32_t>, std::string> spots;
    for (const PlacedEntry& p : room.instances) {
      if (!figure(p.object)) continue;
      ++figures;
      // The first figure on a spot stays in the map. A later one is not inserted, and the message
      // gives both objects and the place. Only equal coordinates count; figures a pixel apart
      // pass.
      const auto [at, placed] = spots.emplace(std::pair{p.x, p.y}, p.object);
      EXPECT_TRUE(placed) << room.name << ": " << p.object << " and " << at->second << " at (" << p.x << ", " << p.y
                          << ")";
    }
  }
  // Guards against a test that passes because it looked at nothing, for instance after a parent
  // was renamed and no object counts as a figure any more.
  EXPECT_GT(figures, 1000);
}

// Takes the order in which the room's file lists its instances as the boot order. The whole list
// is compared, so an additional instance fails as well as two that have changed places.
TEST(GameManifest, BootOrderOfTheStartUpRoom) {
  const Manifest& m = GameManifest();
  std::vector<std::string> order;
  for (const PlacedEntry& p : m.rooms[0].instances) order.push_back(p.object);
  EXPECT_EQ(order, (std::vector<std::string>{"obj_display_manager", "obj_input", "obj_startup", "obj_persist"}));
  for (const char* persistent : {"obj_display_manager", "obj_input", "obj_persist", "obj_steam", "obj_buffer_async",
                                 "obj_Particle_Controller"})
    EXPECT_TRUE(m.objects[static_cast<size_t>(m.ObjectIndex(persistent))].persistent) << persistent;
  // The counterpart to the list above: obj_startup stands in the same room as the persistent
  // objects but must not be persistent itself.
  EXPECT_FALSE(m.objects[static_cast<size_t>(m.ObjectIndex("obj_startup"))].persistent);
  EXPECT_FALSE(m.objects[static_cast<size_t>(m.ObjectIndex("obj_dust_controller"))].visible);
}

// Puts `to` in place of the first `from` in the file.
void Replace(const std::string& path, const std::string& from, const std::string& to);

// The cells of a room's "tile_map" layer, as room pixel corners.
std::set<std::pair<int32_t, int32_t>> MapCells(const Manifest& m, const RoomEntry& room) {
  // A set, so the order of the tiles in the file does not matter and the result can be compared
  // directly with an expected set of corners.
  std::set<std::pair<int32_t, int32_t>> cells;
  for (const PlacedTile& t : room.tiles) {
    // The lookup gives a null pointer for an unknown tile set number, hence the test for it before
    // the name is read. Of the map tiles only tile 1 of ts_map counts as floor; everything else on
    // the layer is left out.
    const TilesetEntry* set = m.Tileset(t.tileset);
    if (t.layer == "tile_map" && set != nullptr && set->name == "ts_map" && t.tile == 1) cells.insert({t.x, t.y});
  }
  return cells;
}

// A room that places the map controller has its floor on the map layer, every 32-pixel cell of a
// room laid out without floor tiles; any other room has an empty map layer.
TEST(GameManifest, TheMapControllersRoomsHaveTheirFloorOnTheMapLayer) {
  // Looks at every room from both sides: the controller demands a full map, and no controller
  // demands an empty one.
  const Manifest& m = GameManifest();
  int mapped = 0;
  for (const RoomEntry& room : m.rooms) {
    int controllers = 0;
    for (const PlacedEntry& p : room.instances) controllers += p.object == "obj_map_controller" ? 1 : 0;
    const std::set<std::pair<int32_t, int32_t>> cells = MapCells(m, room);
    if (controllers == 0) {
      EXPECT_TRUE(cells.empty()) << room.name;
      continue;
    }
    ++mapped;
    EXPECT_EQ(controllers, 1) << room.name;
    // Reading the last instance is valid here because at least one controller was counted, so the
    // list cannot be empty.
    EXPECT_EQ(room.instances.back().object, "obj_map_controller") << room.name << ": not its last instance";
    // The expected cells start at 0 and stay below the room's size. A width of 960, for example,
    // gives 30 columns with corners at 0, 32 and so on up to 928.
    std::set<std::pair<int32_t, int32_t>> whole;
    for (int32_t x = 0; x < room.width; x += 32) {
      for (int32_t y = 0; y < room.height; y += 32) whole.insert({x, y});
    }
    // Set equality catches both a hole in the floor and a cell outside the room.
    EXPECT_EQ(cells, whole) << room.name;
  }
  // Without this the test would also pass if no room placed a controller at all.
  EXPECT_GT(mapped, 30);
}

// With floor tiles the map holds the cells they cover; a room's own map tiles are kept as they are.
TEST(GameManifest, TheMapLayerFollowsTheFloorTilesOrTheRoomsOwnMap) {
  // The tiles are JSON text that is pasted into a room file as it stands; the cells are what
  // MapCells must return after loading.
  struct Case {
    const char* tiles;
    std::set<std::pair<int32_t, int32_t>> cells;
  };
  // In the first case the floor tiles at (32, 64) and (48, 80) fall into the same 32-pixel cell,
  // (32, 64), while (80, 96) rounds down to (64, 96); the wall at (320, 320) adds nothing. In the
  // second case the room brings a map tile of its own, so only (928, 512) remains and the floor
  // tile at (32, 64) adds no cell.
  const Case cases[] = {
      {R"([{"layer": "tile_floor", "tileset": 1, "x": 32, "y": 64, "tile": 1},
           {"layer": "tile_floor", "tileset": 1, "x": 48, "y": 80, "tile": 2},
           {"layer": "tile_floor2", "tileset": 1, "x": 80, "y": 96, "tile": 1},
           {"layer": "tile_walls", "tileset": 1, "x": 320, "y": 320, "tile": 1}])",
       {{32, 64}, {64, 96}}},
      {R"([{"layer": "tile_map", "tileset": 2, "x": 928, "y": 512, "tile": 1},
           {"layer": "tile_floor", "tileset": 1, "x": 32, "y": 64, "tile": 1}])",
       {{928, 512}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tiles);
    // Each case gets a directory of its own, so the change made for one case cannot reach the
    // next.
    testkit::ScratchDir scratch("manifest");
    const std::string copy = scratch.File("manifest");
    std::filesystem::copy(kManifest, copy, std::filesystem::copy_options::recursive);
    // The shaders' sources lie beside the manifest folder.
    std::filesystem::copy(kManifest + "/../shaders", scratch.File("shaders"));
    // Keeps the "layers" entry and puts a "tiles" entry right behind it. The comma added at the
    // end keeps the JSON valid for whatever follows.
    Replace(copy + "/rooms/rm_1_1.json", R"("layers": "gameplay",)",
            std::string(R"("layers": "gameplay", "tiles": )") + c.tiles + ",");
    Manifest m;
    std::string error;
    // Fatal, because the rooms are searched next; the loader's own message is printed as the
    // reason.
    ASSERT_TRUE(LoadManifest(copy, &m, &error)) << error;
    const RoomEntry* room = nullptr;
    // Keeps the pointer found so far unless this room has the wanted name. It points into m.rooms,
    // so it is good only while m lives and its rooms are not changed.
    for (const RoomEntry& r : m.rooms) room = r.name == "rm_1_1" ? &r : room;
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(MapCells(m, *room), c.cells);
  }
}

// ---- a manifest the game could not use is refused -----------------------------------------------

void Replace(const std::string& path, const std::string& from, const std::string& to) {
  // Reads the whole file into memory before anything is written, since the same path is opened
  // again for output at the end.
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  std::string s = text.str();
  const size_t at = s.find(from);
  // The text must be there, or the case would load an unchanged manifest and test nothing. A fatal
  // assertion leaves only this function, which is also why it has to return void; the failure is
  // recorded and the file is not written.
  ASSERT_NE(at, std::string::npos) << from;
  s.replace(at, from.size(), to);
  // The stream is a temporary, so it is flushed and closed at the end of this statement. The
  // loader, which runs right after, therefore sees the complete new text.
  std::ofstream(path, std::ios::trunc) << s;
}

// Each case breaks a good manifest in a single place and expects the load to fail with one exact
// message, so the table doubles as a list of the rules the loader enforces.
TEST(GameManifest, RefusesWhatTheGameCouldNotUse) {
  // The file is given relative to the manifest folder. Only the first place where the old text
  // occurs is changed, so that text must be long enough to hit the intended entry: the first
  // "spr_hitbox" followed by a closing brace belongs to obj_player_hitbox_dodor, which the
  // expected message then names.
  struct Case {
    const char* file;
    const char* from;
    const char* to;
    const char* error;
  };
  // Several cases mark the two ends of a range. ts_walls has a count of 4, and tiles 0 and 4 are
  // both refused, so a room can place tiles 1 to 3. Path 519 lies beyond the highest number, while
  // 41 is within it but already taken. An edit to the manifest's wording or spacing can make an
  // old text here impossible to find.
  const Case cases[] = {
      {"objects.json", R"({"index": 5, "name": "obj_damage",)", R"({"index": 6, "name": "obj_damage",)",
       "objects.json: entry 5 has index 6"},
      {"objects.json", R"({"index": 1, "name": "obj_charge_target"})", R"({"index": 1, "name": "obj_blur_effect"})",
       "objects.json: missing or repeated name at 1"},
      {"layer_sets.json", R"({"name": "controllers", "kind": "instances", "depth": -100})",
       R"({"name": "Instances", "kind": "instances", "depth": -100})", "layer_sets.json: set boot repeats layer Instances"},
      {"layer_sets.json", R"("sprite": "spr_train", )", R"("sprite": "spr_99999", )",
       "layer_sets.json: layer train of travel has an unknown sprite spr_99999"},
      {"layer_sets.json", R"("sprite": "spr_train", )", "", "layer_sets.json: background layer train names no sprite"},
      {"rooms/rm_1_train.json", R"("obj_train_controller", "layer": "controllers")",
       R"("obj_train_controller", "layer": "train")",
       "rm_1_train: obj_train_controller is placed on train, which is not an instance layer of the room"},
      {"rooms/rm_logo.json", R"("layer": "Instances")", R"("layer": "tile_floor")",
       "rm_logo: obj_logo is placed on tile_floor, which is not an instance layer of the room"},
      {"rooms/rm_logo.json", R"("object": "obj_logo")", R"("object": "obj_logo_missing")",
       "rooms/rm_logo.json: unknown object obj_logo_missing"},
      {"collision_guids.json", R"("obj_player_parent")", R"("obj_nobody")", "collision_guids.json: unknown object obj_nobody"},
      {"objects.json", R"("name": "obj_shadow", "visible": false, "sprite": "spr_cell")",
       R"("name": "obj_shadow", "visible": false, "sprite": "spr_99999")", "objects.json: obj_shadow has an unknown sprite spr_99999"},
      {"objects.json", R"("sprite": "spr_hitbox"})", R"("sprite": "spr_hitbox", "mask": "spr_1065"})",
       "objects.json: obj_player_hitbox_dodor has an unknown mask spr_1065"},
      {"sprites.json", R"("shape": "radial", "role": "datapad light")", R"("shape": "star", "role": "datapad light")",
       "sprites.json: spr_747 has an unknown shape star"},
      {"sprites.json", R"("colour": "green", "inset": 2)", R"("colour": "green", "inset": 8)",
       "sprites.json: spr_key_card has an inset that leaves no shape"},
      {"sprites.json", R"("name": "spr_phone", "width": 32, "height": 32, "frames": 2)",
       R"("name": "spr_phone", "width": 32, "height": 32, "frames": 0)", "sprites.json: spr_phone has no pixels or frames"},
      {"sounds.json", R"("name": "snd_179", "kind": "music")", R"("name": "snd_179", "kind": "song")",
       "sounds.json: snd_179 has an unknown kind song"},
      {"sounds.json", R"("highest": 255)", R"("highest": 254)", "sounds.json: snd_255 lies above \"highest\""},
      {"fonts.json", R"("name": "fnt_16", "face": "DejaVu Sans")", R"("name": "fnt_16", "face": "DejaVu Serif")",
       "fonts.json: fnt_16 uses the face DejaVu Serif, which \"faces\" does not list"},
      {"fonts.json", R"("name": "fnt_18", "face": "DejaVu Sans", "size": 18, "ranges": "latin+cyrillic")",
       R"("name": "fnt_18", "face": "DejaVu Sans", "size": 18, "ranges": "greek")", "fonts.json: fnt_18 has unknown ranges greek"},
      {"fonts.json", R"("name": "fnt_20", "face": "DejaVu Sans", "size": 20)", R"("name": "fnt_20", "face": "DejaVu Sans", "size": 0)",
       "fonts.json: fnt_20 needs a face and a size of 1 to 200"},
      {"fonts.json", R"({"index": 12, "name": "fnt_lang_tc_front")", R"({"index": 17, "name": "fnt_lang_tc_front")",
       "fonts.json: the fonts are not numbered 0, 1, 2, ... in order"},
      {"fonts.json", R"({"name": "NotoSansTC-Regular.otf")", R"({"name": "../NotoSansTC-Regular.otf")",
       "fonts.json: the file ../NotoSansTC-Regular.otf needs a plain file name and a face that \"faces\" lists"},
      {"rooms/rm_1_1.json", R"("layers": "gameplay",)", R"("layers": "gameplay", "tiles": [{"layer": "Instances", "tileset": 1, "x": 0, "y": 16, "tile": 1}],)",
       "rm_1_1: the tile at (0, 16) on Instances: not a tile layer of the room"},
      {"rooms/rm_1_1.json", R"("layers": "gameplay",)", R"("layers": "gameplay", "tiles": [{"layer": "tile_walls", "tileset": 3, "x": 0, "y": 16, "tile": 1}],)",
       "rm_1_1: the tile at (0, 16) on tile_walls: unknown tile set 3"},
      {"rooms/rm_1_1.json", R"("layers": "gameplay",)", R"("layers": "gameplay", "tiles": [{"layer": "tile_walls", "tileset": 1, "x": 8, "y": 16, "tile": 1}],)",
       "rm_1_1: the tile at (8, 16) on tile_walls: not the corner of a cell inside the room"},
      {"rooms/rm_1_1.json", R"("layers": "gameplay",)", R"("layers": "gameplay", "tiles": [{"layer": "tile_walls", "tileset": 1, "x": 960, "y": 16, "tile": 1}],)",
       "rm_1_1: the tile at (960, 16) on tile_walls: not the corner of a cell inside the room"},
      {"rooms/rm_1_1.json", R"("layers": "gameplay",)", R"("layers": "gameplay", "tiles": [{"layer": "tile_walls", "tileset": 1, "x": 0, "y": 16, "tile": 4}],)",
       "rm_1_1: the tile at (0, 16) on tile_walls: no tile 4 in ts_walls"},
      {"rooms/rm_1_1.json", R"("layers": "gameplay",)", R"("layers": "gameplay", "tiles": [{"layer": "tile_walls", "tileset": 1, "x": 0, "y": 16, "tile": 0}],)",
       "rm_1_1: the tile at (0, 16) on tile_walls: no tile 0 in ts_walls"},
      {"tilesets.json", R"("count": 4)", R"("count": 1)",
       "tilesets.json: ts_walls needs tiles of 1 to 2048 pixels and 2 or more of them in a row of at most 2048"},
      {"paths.json", R"({"index": 11,)", R"({"index": 519,)", "paths.json: path 519: not a number from 0 to \"highest\""},
      {"paths.json", R"({"index": 11,)", R"({"index": 41,)", "paths.json: path 41: listed twice"},
      {"paths.json", R"([[752, 48, 100], [784, 48, 100], [784, 80, 100], [752, 80, 100]])", R"([[752, 48, 100]])",
       "paths.json: path 11: needs two points or more"},
      {"paths.json", R"([[752, 48, 100], [784, 48, 100],)", R"([[752, 48], [784, 48, 100],)",
       "paths.json: path 11: a point needs x, y and speed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    testkit::ScratchDir scratch("manifest");
    const std::string copy = scratch.File("manifest");
    std::filesystem::copy(kManifest, copy, std::filesystem::copy_options::recursive);
    Replace(copy + "/" + c.file, c.from, c.to);
    // A new manifest and an empty message for every case, so nothing from an earlier load can
    // satisfy the checks.
    Manifest m;
    std::string error;
    EXPECT_FALSE(LoadManifest(copy, &m, &error));
    // The full text is compared, not just the failure. A load that is refused for a different
    // reason than the one meant, or a message that names the wrong entry, fails the case.
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
}  // namespace gamedata
