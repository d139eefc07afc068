// The generated object table: solid flags, sprites, masks and parent links, written by the
// generator from objects.json and read back through the runner's own loader. The level's
// geometry relies on them: the player stops only at solid instances, the blocks' arithmetic
// assumes their sprites' sizes, and enemies, lights and perception find the blocks by parent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/data/GeneratedGame.h"
#include "game/framework/EntryNames.h"
#include "gamedata/generator/GameData.h"
#include "gamedata/generator/Manifest.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "runner/Sprite/Sprite.h"
#include "testkit/GameHarness.h"
#include "testkit/ScratchDir.h"
#include "testkit/StartUpGlobals.h"
#include "tools/datafile/DataFile.h"

namespace gamedata {
namespace {

using xyl::test::GameManifest;

ObjectEntry& Entry(Manifest& m, const std::string& name) { return m.objects.at(static_cast<size_t>(m.ObjectIndex(name))); }

TEST(GameManifest, ObjectSpritesAreFoundByTheirRegistryOrFillerName) {
  const Manifest& m = GameManifest();
  struct Case {
    const char* name;
    int32_t index;
  };
  const Case cases[] = {
      {"spr_phone", 1065},  // a registry name
      {"spr_1063", 1063},   // a registry entry named by its number
      {"spr_90", 90},       // a filler
      {"spr_0", 0},
      {"spr_1065", -1},     // the number has a name of its own
      {"spr_090", -1},      // not the filler's spelling
      {"spr_99999", -1},    // above the highest number
      {"spr_", -1},
      {"spr_1x", -1},
      {"spr_99999999999999", -1},
      {"", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(m.SpriteIndex(c.name), c.index) << c.name;
}

TEST(GeneratedData, ObjectRecordsCarryTheSolidFlagSpriteAndMask) {
  Manifest m = GameManifest();
  ObjectEntry& block = Entry(m, "obj_logo");
  block.solid = true;
  block.sprite = "spr_phone";
  block.mask = "spr_hitbox";
  Entry(m, "obj_main").sprite = "spr_90";
  BuildReport report;
  const std::vector<datafile::ObjectDef> defs = ObjectDefs(m, {}, &report);
  struct Expect {
    const char* object;
    bool solid;
    int32_t sprite, mask;
  };
  const Expect cases[] = {
      {"obj_logo", true, 1065, 1069},
      {"obj_main", false, 90, -1},
      {"obj_dim", false, -1, -1},
  };
  for (const Expect& e : cases) {
    SCOPED_TRACE(e.object);
    const datafile::ObjectDef& d = defs.at(static_cast<size_t>(m.ObjectIndex(e.object)));
    EXPECT_EQ(d.solid, e.solid);
    EXPECT_EQ(d.sprite, e.sprite);
    EXPECT_EQ(d.mask, e.mask);
  }
}

// The game's own file, loaded by the runner.
class GeneratedObjects : public xyl::test::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    BuildReport report;
    const datafile::DataFile file = BuildGameData(GameManifest(), xyl::GameCode_SortedNames(), &report);
    ASSERT_TRUE(file.ok()) << file.error;
    std::string error;
    ASSERT_TRUE(datafile::WriteFile(scratch_.File("data.win"), file.bytes, &error)) << error;
    ASSERT_TRUE(game.LoadFile(scratch_.File("data.win"))) << game.LastError();
  }
  static CObjectClass* Object(const std::string& name) {
    const int32_t index = Object_FindByName(name.c_str());
    EXPECT_GE(index, 0) << name;
    return index < 0 ? nullptr : Object_FindByIndex(index);
  }
  // The first room entered, with the layers the mission rooms give the devices; simple lighting
  // makes no light surfaces.
  void StartWithDeviceLayers() {
    xyl::test::SetStartUpGlobals(game);
    game.Start();
    for (const char* layer :
         {"Instances", "controllers", "lights_point", "lights_small", "tile_floor", "tile_floor2"}) {
      if (!game.Call("layer_exists", {layer})) game.Call("layer_create", {0, layer});
    }
    for (const char* global : {"aura_active", "pause", "targetting"}) game.SetGlobal(global, 0);
    game.SetGlobal("sound_em", 1);
  }
  double Read(const xyl::Value& id, const char* name) {
    return game.Call("variable_instance_get", {id, name}).real();
  }
  void Write(const xyl::Value& id, const char* name, const xyl::Value& v) {
    game.Call("variable_instance_set", {id, name, v});
  }
  static bool DescendsFrom(const std::string& name, const std::string& ancestor) {
    CObjectClass* o = Object(name);
    for (CObjectClass* p = o == nullptr ? nullptr : o->parent; p != nullptr; p = p->parent) {
      if (ancestor == p->name) return true;
    }
    return false;
  }
  testkit::ScratchDir scratch_{"objects"};
};

TEST_F(GeneratedObjects, ThePlayerStopsAtTheWallBlocksAndNotAtThePiecesTheyBuild) {
  struct Case {
    const char* object;
    bool solid;
  };
  const Case cases[] = {
      // the blocks the room editor places over walls, furniture and low obstacles
      {"obj_collision_block_auto", true},
      {"obj_collision_block_bottom_auto", true},
      {"obj_collision_block_table_auto", true},
      {"obj_collision_block_auto_no_shadow", true},
      {"obj_low_collision_block_auto", true},
      {"obj_low_collision_block", true},
      {"obj_low_collision_block_auto_no_shadow", true},
      // the box that keeps characters out of a moving crate
      {"obj_crate_collision", true},
      // the walls along a played room's edges
      {"obj_collision_sound_block", true},
      // a shut door's leaves
      {"obj_door_left", true},
      {"obj_door_right", true},
      {"obj_door_left_tutorial", true},
      {"obj_door_right_tutorial", true},
      // what they build lies over floor that characters walk on
      {"obj_bullet_collision_block", false},
      {"obj_shadow", false},
      {"obj_collision_block_inner", false},
      {"obj_warehouse_door_shadow", false},
      {"obj_shadow_spawner", false},
      {"obj_shadow_spawner_exact", false},
      {"obj_wall_fade", false},
      {"obj_tile_wall_block", false},
      {"obj_tile_opaque_block", false},
      // the parents only group the blocks
      {"obj_collision_parent", false},
      {"obj_collision_sight_parent", false},
      {"obj_collision_sight_sub_parent", false},
  };
  for (const Case& c : cases) {
    CObjectClass* o = Object(c.object);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ((o->flags & OBJECT_SOLID) != 0, c.solid) << c.object;
  }
  // Nothing else in the game is solid: every other obstacle is found by object, not by the flag.
  int solid = 0;
  for (int32_t i = 0; i < Object_Count(); ++i) solid += (Object_FindByIndex(i)->flags & OBJECT_SOLID) != 0 ? 1 : 0;
  EXPECT_EQ(solid, 13);
}

TEST_F(GeneratedObjects, GeometryAndDoorsHangFromTheParentsTheCodeAddresses) {
  struct Case {
    const char* object;
    const char* parent;
  };
  const Case direct[] = {
      {"obj_collision_parent", "obj_Aura_ShadowCaster_Parent"},  // the lights find casters only there
      {"obj_collision_sight_parent", "obj_collision_parent"},    // so its blocks reach the grid and caster code
      {"obj_collision_sight_sub_parent", "obj_collision_parent"},
      {"obj_collision_block_auto", "obj_collision_sight_parent"},  // the four that stop the drawn cone stop sight
      {"obj_collision_block_bottom_auto", "obj_collision_sight_parent"},
      {"obj_collision_block_table_auto", "obj_collision_sight_parent"},
      {"obj_collision_block_auto_no_shadow", "obj_collision_sight_parent"},
      {"obj_low_collision_block_auto", "obj_collision_sight_sub_parent"},  // sight passes over low blocks
      {"obj_low_collision_block", "obj_collision_sight_sub_parent"},
      {"obj_low_collision_block_auto_no_shadow", "obj_collision_sight_sub_parent"},
      {"obj_warehouse_door_shadow", "obj_shadow"},  // counted by the hidden test
      {"obj_door", "obj_door_parent"},
      {"obj_door_tutorial", "obj_door_parent"},
      {"obj_door_left", "obj_collision_parent"},  // obstacles in the guards' grid until the door has opened
      {"obj_door_right", "obj_collision_parent"},
      {"obj_door_left_tutorial", "obj_collision_parent"},
      {"obj_door_right_tutorial", "obj_collision_parent"},
      {"obj_tile_bee", "obj_tile_animation"},
      {"obj_tile_spider_computer_1", "obj_tile_animation"},
      {"obj_tile_bk_facility_1", "obj_tile_anim_parent"},
      {"obj_tile_bk_facility_5", "obj_tile_anim_parent"},
      {"obj_warehouse_pipe_fade", "obj_pipe_parent"},
      {"obj_pipe_split_lab", "obj_pipe_parent"},
      {"obj_safehouse_pipe_curve_top_left", "obj_pipe_parent"},
      {"obj_clinic_pipe_vertical", "obj_pipe_parent"},
      {"obj_pipe_curve_top_right", "obj_pipe_parent"},
  };
  for (const Case& c : direct) {
    CObjectClass* o = Object(c.object);
    ASSERT_NE(o, nullptr);
    ASSERT_NE(o->parent, nullptr) << c.object;
    EXPECT_STREQ(o->parent->name, c.parent) << c.object;
  }
  // The player's interaction and the checkpoints take every door-parent instance for a controller;
  // the leaves stay box shadow casters that slide.
  for (const char* half : {"obj_door_left", "obj_door_right", "obj_door_left_tutorial", "obj_door_right_tutorial"}) {
    EXPECT_FALSE(DescendsFrom(half, "obj_door_parent")) << half;
    EXPECT_TRUE(DescendsFrom(half, "obj_Aura_ShadowCaster_Parent")) << half;
  }
  // Fifty pipe pieces, all drawn by the pipe parent.
  int pipes = 0;
  for (int32_t i = 0; i < Object_Count(); ++i) {
    CObjectClass* o = Object_FindByIndex(i);
    if (o->parent != nullptr && std::string(o->parent->name) == "obj_pipe_parent") ++pipes;
  }
  EXPECT_EQ(pipes, 50);
}

TEST_F(GeneratedObjects, ObjectsTheGameNamesAsChildrenHaveTheirParents) {
  struct Case {
    std::vector<const char*> children;
    const char* parent;
  };
  const Case cases[] = {
      {{"obj_dodor", "obj_ziv", "obj_spider"}, "obj_player_parent"},
      {{"obj_player_parent", "obj_npc_parent", "obj_enemy_parent"}, "obj_life_parent"},
      {{"obj_margaret", "obj_curtis", "obj_clark", "obj_cleaver", "obj_mason", "obj_zazizov", "obj_dozudov", "obj_ray",
        "obj_announcer", "obj_bar_large_1_down", "obj_bar_large_2_down", "obj_bar_large_1_side", "obj_bar_large_2_side",
        "obj_bar_small_1_down", "obj_bar_small_1_up", "obj_bar_small_2_side", "obj_announcer_walk"},
       "obj_npc_parent"},
      {{"obj_npc_hitbox"}, "obj_hitbox_parent"},  // hits reach the NPC through its hitbox
      {{"obj_confirm_menu", "obj_pause_menu", "obj_settings_menu", "obj_language_menu", "obj_audio_menu", "obj_video_menu",
        "obj_controls_menu_con", "obj_controls_menu_kbm", "obj_level_select_menu", "obj_start_menu"},
       "obj_menu_parent"},
      {{"obj_dialogue"}, "obj_dialogue_parent"},
      {{"o_speech_collide", "o_speech_trigger"}, "o_speech_parent"},
      {{"obj_ammo", "obj_energy", "obj_health"}, "obj_pickup_parent"},
      {{"obj_doodad_player_parent"}, "obj_doodad_parent"},
      {{"obj_generic_light"}, "obj_light_parent"},
  };
  for (const Case& c : cases) {
    for (const char* child : c.children) {
      CObjectClass* o = Object(child);
      ASSERT_NE(o, nullptr);
      ASSERT_NE(o->parent, nullptr) << child;
      EXPECT_STREQ(o->parent->name, c.parent) << child;
    }
  }
}

TEST_F(GeneratedObjects, PiecesHaveTheSpriteSizesTheirArithmeticAssumes) {
  struct Case {
    const char* object;
    int32_t width, height, xOrigin, yOrigin;
  };
  const Case cases[] = {
      {"obj_collision_block_auto", 32, 32, 0, 0},   // blocks: 32 x 32 from the top-left corner
      {"obj_low_collision_block", 32, 32, 0, 0},
      {"obj_collision_block_inner", 32, 32, 0, 0},
      {"obj_shadow_spawner", 32, 32, 0, 0},
      {"obj_bullet_collision_block", 16, 16, 0, 0},  // the pieces: 16 x 16
      {"obj_shadow", 16, 16, 0, 0},
      {"obj_shadow_spawner_exact", 16, 16, 0, 0},    // the same size as the area it builds
      {"obj_wall_fade", 16, 16, 0, 0},
      {"obj_tile_wall_block", 16, 16, 0, 0},         // one tile cell per unit of scale
      {"obj_tile_opaque_block", 16, 16, 0, 0},
      {"obj_door_left", 32, 96, 0, 0},               // a leaf drawn seamlessly over its bottom strip
      {"obj_door_right_tutorial", 32, 96, 0, 0},
      {"obj_dodor_getup", 64, 64, 32, 60},           // drawn by default drawing: it needs its own sprite
      {"obj_text_tutorial", 32, 32, 0, 0},           // a prompt's area, scaled by its placement (none: no area)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.object);
    CObjectClass* o = Object(c.object);
    ASSERT_NE(o, nullptr);
    int32_t w = 0, h = 0, ox = -1, oy = -1;
    ASSERT_TRUE(Sprite_GetGeometry(o->sprite, &w, &h, &ox, &oy));
    EXPECT_EQ(std::vector<int32_t>({w, h, ox, oy}), std::vector<int32_t>({c.width, c.height, c.xOrigin, c.yOrigin}));
  }
  // Areas and pieces without a Draw of their own would be drawn by the runner: they are not visible.
  for (const char* hidden : {"obj_bullet_collision_block", "obj_shadow", "obj_shadow_spawner", "obj_shadow_spawner_exact",
                             "obj_wall_fade", "obj_ability_draw_block", "obj_blood_collision1", "obj_npc_hitbox",
                             "obj_finish", "obj_text_trigger"}) {
    EXPECT_EQ(Object(hidden)->flags & OBJECT_VISIBLE, 0u) << hidden;
  }
}

TEST_F(GeneratedObjects, PlacedObjectsWithCollisionHandlersHaveAMask) {
  // A collision event runs only where two masks meet: these are placed or made without a sprite
  // of their code's choosing, so the object's own sprite is their mask.
  for (const char* name : {"obj_wall_fade", "obj_tile_opaque_block", "obj_ability_draw_block", "obj_blood_collision1",
                           "obj_door", "obj_door_tutorial", "obj_ammo", "obj_energy", "obj_health", "obj_finish",
                           "obj_text_trigger", "obj_dialogue"}) {
    CObjectClass* o = Object(name);
    ASSERT_NE(o, nullptr);
    const int32_t mask = o->mask >= 0 ? o->mask : o->sprite;
    int32_t w = 0, h = 0, ox = 0, oy = 0;
    EXPECT_TRUE(Sprite_GetGeometry(mask, &w, &h, &ox, &oy)) << name;
    EXPECT_GT(w * h, 0) << name;
  }
}

// A character fades a tile wall while drawn behind it: his wall hitbox, which carries his sprite
// and depth, is the partner of one of the wall trigger's depth-tested collision events.
TEST_F(GeneratedObjects, TheCharactersWallHitboxIsAPartnerOfTheWallTrigger) {
  CObjectClass* trigger = Object("obj_wall_fade");
  ASSERT_NE(trigger, nullptr);
  EXPECT_TRUE(trigger->HasEvent(EVENT_COLLISION, Object_FindByName("obj_player_hitbox_wall")));
  EXPECT_EQ(GameManifest().collisionGuids.at("cca0e39f_cb19_4f49_b6c9_30b60d308982"), "obj_player_hitbox_wall");
}

// The characters' sprites change size and origin with every animation: a mask that followed them
// would grow into a wall the character had stopped at, and every direction would then be blocked.
TEST_F(GeneratedObjects, TheCharactersCollideWithOneMaskWhateverTheirSprite) {
  for (const char* name : {"obj_dodor", "obj_ziv", "obj_spider"}) {
    CObjectClass* o = Object(name);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->mask, Sprite_Find("spr_hitbox")) << name;
  }
}

// The hatch's Step raises the turret from frame 10 of the opening to 12 pixels at its last frame
// (15) and lowers its body from frame 10 of the closing; the body turns over rotate_max frames.
TEST_F(GeneratedObjects, TheTurretRisesOverItsHatchsSixteenFramesAndTurnsOverTwentySix) {
  StartWithDeviceLayers();
  CInstance* turret = game.Create("obj_turret", 200, 200);
  ASSERT_NE(turret, nullptr);
  const xyl::Value id = turret->id;
  const double hatchId = Read(id, "turret_floor");
  CInstance* hatch = nullptr;
  for (CInstance* h : game.Instances("obj_turret_floor")) hatch = h->id == hatchId ? h : hatch;
  ASSERT_NE(hatch, nullptr);
  // Every frame of the hatch's animation in turn, each followed by the hatch's Step.
  auto play = [&](double sprite) {
    EXPECT_EQ(Read(hatchId, "sprite_index"), sprite);
    EXPECT_EQ(Read(hatchId, "image_number"), 16) << sprite;
    for (int frame = 0; frame < static_cast<int>(Read(hatchId, "image_number")); ++frame) {
      Write(hatchId, "image_index", frame);
      game.RunEvent(hatch, EVENT_STEP, 0);
      if (sprite == 531 && frame == 12) {
        EXPECT_EQ(Read(id, "y"), 194) << "6 pixels up at frame 12";
      }
    }
  };
  Write(id, "activate_aggro", 1);
  game.RunEvent(turret, EVENT_STEP, 0);
  play(531);
  EXPECT_EQ(Read(id, "y"), 188) << "risen by 12 at the end of the opening";
  EXPECT_EQ(Read(id, "turret_body"), 523);
  Write(id, "activate_aggro", 0);
  game.RunEvent(turret, EVENT_STEP, 0);
  play(532);
  EXPECT_EQ(Read(id, "turret_body"), 521) << "lowered at the end of the closing";
  EXPECT_GT(Read(id, "y"), 188);
  const int turn = static_cast<int>(Read(id, "rotate_max"));
  for (int body = 521; body <= 524; ++body) EXPECT_EQ(Sprite_GetFrameCount(body), turn) << body;
  EXPECT_EQ(game.LastError(), "");
}

// The turret's smoke test looks for a cloud at its point (x, cy): standing in one it is drawn in
// front of the cloud, at 0.8, also with no player in the room to draw a line to.
TEST_F(GeneratedObjects, ATurretWhosePointLiesInACloudIsDrawnThroughIt) {
  StartWithDeviceLayers();
  struct Case {
    float cloudX;
    double inSmoke, alpha, depth;
  };
  // A full-grown cloud's mask reaches 80 pixels either side of its centre.
  const Case cases[] = {{300, 1, 0.8, -300 - 9999}, {370, 1, 0.8, -300 - 9999}, {400, 0, 1, -300}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cloudX);
    CInstance* turret = game.Create("obj_turret", 300, 300);
    CInstance* cloud = game.Create("obj_smoke_new", c.cloudX, 300);
    for (const char* scale : {"image_xscale", "image_yscale"}) Write(cloud->id, scale, 1);  // grown to full size
    game.RunEvent(turret, EVENT_STEP, 0);
    EXPECT_EQ(Read(turret->id, "in_smoke"), c.inSmoke);
    EXPECT_NEAR(Read(turret->id, "image_alpha"), c.alpha, 1e-6);
    EXPECT_EQ(Read(turret->id, "depth"), c.depth);
    for (CInstance* made : {turret, cloud}) game.Call("instance_destroy", {made->id});
  }
  EXPECT_EQ(game.LastError(), "");
}

// A trap places its glow at the middle of its plate as its sprite at Create measures it: the
// object's own sprite, the plate's off look, which the first Step shows.
TEST_F(GeneratedObjects, ASpikeTrapsGlowStandsInTheMiddleOfItsPlate) {
  StartWithDeviceLayers();
  struct Case {
    const char* trap;
    double off;
  };
  const Case cases[] = {{"obj_spike_trap", 506}, {"obj_spike_trap_bk", 512}, {"obj_spike_trap_timer", 509},
                        {"obj_spike_trap_timer_bk", 515}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trap);
    CInstance* trap = game.Create(c.trap, 400, 400);
    EXPECT_EQ(Read(trap->id, "sprite_index"), c.off);
    EXPECT_EQ(Read(trap->id, "sprite_off"), c.off);
    const double light = Read(trap->id, "exp_light");
    int32_t w = 0, h = 0, ox = 0, oy = 0;
    ASSERT_TRUE(Sprite_GetGeometry(static_cast<int32_t>(c.off), &w, &h, &ox, &oy));
    EXPECT_EQ(Read(light, "x"), 400 + w / 2.0);
    EXPECT_EQ(Read(light, "y"), 400 + h / 2.0);
  }
  EXPECT_EQ(game.LastError(), "");
}

// The rain and dust controllers emit over their sprite box, scaled as the room placed them: the
// 32-pixel area sprite, which the room's full-screen dust scales to twice the base resolution.
TEST_F(GeneratedObjects, TheRainAndDustControllersEmitOverTheirScaledAreaSprite) {
  StartWithDeviceLayers();
  game.StandIn("part_emitter_region");
  CInstance* dust = game.Create("obj_dust_controller", 64, 64, "controllers");
  for (const char* scale : {"image_xscale", "image_yscale"}) Write(dust->id, scale, 4);  // as rm_1_0_2 places them
  game.RunEvent(dust, EVENT_STEP, 0);
  CInstance* rain = game.Create("obj_rain_controller", 100, 20, "controllers");
  const std::vector<xyl::test::StandInCall> regions = game.Calls("part_emitter_region");
  ASSERT_EQ(regions.size(), 2u);
  auto bounds = [](const xyl::test::StandInCall& call) {
    std::vector<double> b;
    for (size_t i = 2; i < 6; ++i) b.push_back(call.arguments[i].real());
    return b;
  };
  EXPECT_EQ(bounds(regions[0]), (std::vector<double>{64, 192, 64, 192}));
  EXPECT_EQ(bounds(regions[1]), (std::vector<double>{100, 132, 20, 20}));
  for (const char* name : {"obj_dust_controller", "obj_dust_controller_full_1", "obj_rain_controller"}) {
    int32_t w = 0, h = 0, ox = -1, oy = -1;
    ASSERT_TRUE(Sprite_GetGeometry(Object(name)->sprite, &w, &h, &ox, &oy)) << name;
    EXPECT_EQ(std::vector<int32_t>({w, h, ox, oy}), std::vector<int32_t>({32, 32, 0, 0})) << name;
  }
  // Without a Draw of their own they would show their area.
  for (CInstance* controller : {dust, rain}) EXPECT_FALSE(controller->HasFlag(INSTANCE_VISIBLE));
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace
}  // namespace gamedata
