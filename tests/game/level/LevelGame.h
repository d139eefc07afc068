#pragma once
// The level test game: one room with the layers the level geometry and the doors create on and
// read, sized sprites (blocks 32 x 32 with the origin at the top-left corner, the pieces and
// partners 16 x 16, door halves 32 x 96), the level objects with their game code, and stand-ins
// (no handlers of their own) for the neighbours they read: players, guards, the message box, the
// keycard, smoke, items and the free-look target. Drawing, shaders and audio are recorded.
#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "testkit/GameHarness.h"

namespace xyl::test {

class LevelGameTest : public GameTest {
 protected:
  // A GUID of a collision handler and the stand-in partner the test game gives it.
  static std::string PartnerOf(const std::string& guid) { return "obj_partner_" + guid.substr(0, 8); }

  void LoadLevelGame(std::vector<std::string> layers = {"Instances", "collisions", "bullet_collisions",
                                                        "wall_collisions", "doors", "tile_walls_offset",
                                                        "tile_floor3", "tile_walls3", "tile_walls4"},
                     int roomSpeed = 60) {
    for (const char* name : {"draw_self", "draw_sprite_ext", "draw_set_alpha", "draw_rectangle_color",
                             "draw_sprite_part", "draw_tile", "shader_set", "shader_reset", "shader_set_uniform_f",
                             "sprite_get_texture", "texture_get_texel_width", "texture_get_texel_height",
                             "audio_falloff_set_model", "audio_emitter_falloff", "audio_emitter_gain",
                             "audio_emitter_position", "audio_emitter_free", "audio_play_sound_on"}) {
      game.StandIn(name);
    }
    game.StandIn("shader_get_uniform", [](const std::vector<Value>&) { return Value(3); });
    game.StandIn("audio_emitter_create", [this](const std::vector<Value>&) { return Value(nextEmitter++); });
    game.StandIn("sprite_get_uvs", [](const std::vector<Value>&) {
      Value uvs;
      for (int i = 0; i < 4; ++i) uvs.set_at(i, 0);
      return uvs;
    });
    if (fakeTilemaps) StandInTilemaps();
    game.AddSprite("spr_block", 1, 32, 32);
    game.AddSprite("spr_small", 1, 16, 16);
    game.AddSprite("spr_half", 1, 32, 96);
    game.AddSprite("spr_prompt", 1, 64, 96);
    auto add = [this](const std::string& name, const std::string& parent, const std::string& sprite, bool code = true) {
      objectNames.push_back(name);
      TestObject o(name, parent, false, code);
      o.sprite = sprite;
      game.AddObject(o);
    };
    add("obj_Aura_ShadowCaster_Parent", "", "");
    add("obj_collision_parent", "obj_Aura_ShadowCaster_Parent", "spr_block");
    add("obj_collision_sight_parent", "obj_collision_parent", "spr_block");
    add("obj_collision_sight_sub_parent", "obj_collision_parent", "spr_block");
    for (const char* name : {"obj_collision_block_auto", "obj_collision_block_bottom_auto",
                             "obj_collision_block_table_auto", "obj_collision_block_auto_no_shadow"}) {
      add(name, "obj_collision_sight_parent", "spr_block");
    }
    for (const char* name : {"obj_low_collision_block_auto", "obj_low_collision_block",
                             "obj_low_collision_block_auto_no_shadow"}) {
      add(name, "obj_collision_sight_sub_parent", "spr_block");
    }
    add("obj_collision_block_inner", "", "spr_block");
    add("obj_bullet_collision_block", "", "spr_small");
    add("obj_shadow", "", "spr_small");
    add("obj_warehouse_door_shadow", "", "spr_small");
    add("obj_shadow_spawner", "", "spr_block");
    add("obj_shadow_spawner_exact", "", "spr_small");
    add("obj_wall_fade", "", "spr_small");
    add("obj_tile_wall_block", "", "spr_small");
    add("obj_tile_opaque_block", "", "spr_small");
    add("obj_ability_draw_block", "", "spr_block");
    add("obj_blood_collision1", "", "spr_small");
    add("obj_pipe_parent", "", "spr_small");
    add("obj_warehouse_pipe_fade", "obj_pipe_parent", "spr_small");
    add("obj_tile_animation", "", "spr_small");
    add("obj_tile_anim_parent", "", "spr_small");
    add("obj_tile_bee", "obj_tile_animation", "spr_small");
    add("obj_tile_bk_facility_1", "obj_tile_anim_parent", "spr_small");
    add("obj_door_parent", "", "spr_prompt");
    add("obj_door", "obj_door_parent", "spr_prompt");
    add("obj_door_tutorial", "obj_door_parent", "spr_prompt");
    for (const char* name : {"obj_door_left", "obj_door_right", "obj_door_left_tutorial", "obj_door_right_tutorial"}) {
      add(name, "obj_Aura_ShadowCaster_Parent", "spr_half");
    }
    // Neighbours, as stand-ins.
    add("obj_enemy_grid", "", "", false);
    add("obj_life_parent", "", "", false);
    add("obj_player_parent", "obj_life_parent", "spr_small", false);
    add("obj_dodor", "obj_player_parent", "spr_small", false);
    add("obj_ziv", "obj_player_parent", "spr_small", false);
    add("obj_spider", "obj_player_parent", "spr_small", false);
    add("obj_enemy_parent", "obj_life_parent", "spr_small", false);
    add("level_test_dialogue", "", "");
    add("obj_dialogue", "level_test_dialogue", "", false);
    add("obj_key", "", "spr_small", false);
    add("obj_smoke_new", "", "spr_block", false);
    add("obj_item_parent", "", "spr_small", false);
    add("obj_camera_follow", "", "", false);
    for (const std::string& guid : kPartnerGuids) {
      add(PartnerOf(guid), "", "spr_small", false);
      game.AddCollisionPartner(guid, PartnerOf(guid));
    }
    game.AddCollisionPartner("e0e95724_74ce_45b9_b194_08049127678d", "obj_player_parent");
    game.AddCollisionPartner("00c28512_22e1_4ecf_950e_67648216ce10", "obj_enemy_parent");
    TestRoom room("rm_level_test", placed, std::move(layers));
    room.speed = roomSpeed;
    game.AddRoom(room);
    ASSERT_TRUE(game.Load());
    game.Start();
    game.Call("game_set_speed", {roomSpeed, 0});
    game.SetGlobal("key_temp", 0);
    game.SetGlobal("sound_volume", 0.5);
    game.SetGlobal("in_mission", 1);
    game.SetGlobal("controller", 0);
  }

  // The partners of the wall trigger, the opaque block and the doors (the GUIDs the game code names).
  static inline const std::vector<std::string> kPartnerGuids = {
      "607573a0_48ec_4d24_9fe0_58f660d854b2", "2be976c1_3037_4559_b67a_640ab7780a37",
      "3af20b98_2445_42ee_89e5_ed5c7b657e4e", "4771216e_27e2_40f7_9328_407f985cd668",
      "9e1c0dba_4fb6_4f89_b180_802a6ab8b83b", "90c2880a_fc9e_4eb8_a025_9be6b20ee532",
      "ccd2197d_b202_4f7a_8cb3_7489615ac1ff", "8ba6136b_00f9_4548_a2c2_7f5861329484",
      "ecfda0fa_233a_4779_a2b6_c0020dbb16e8", "d2ae18c9_ba36_4504_bb9b_6782f8b0b30b",
      "cca0e39f_cb19_4f49_b6c9_30b60d308982", "763ebfeb_1787_48f9_90a6_f0ada572057f",
      "8de1e922_9d1f_4b40_a1d2_417e077fa074", "be49647e_91e7_4c46_9070_7a74e2c87216",
      "ee11a9c8_cde4_4cb1_bd7b_f860a3aba6ee", "87576953_0671_4610_9426_6ddf5df647f2",
  };

  // ---- a fake pair of wall tile layers: 16-pixel cells from (0, 0) ----------------------------------
  // layer ids 501 ("tile_walls") and 502 ("tile_walls2"), tilemaps 601 and 602; a missing name is -1.
  void StandInTilemaps() {
    game.StandIn("layer_get_id", [this](const std::vector<Value>& a) {
      const std::string name = a[0].is_string() ? a[0].text() : "";
      if (name == "tile_walls" && hasWalls1) return Value(501);
      if (name == "tile_walls2" && hasWalls2) return Value(502);
      return Value(-1);
    });
    game.StandIn("layer_tilemap_get_id", [](const std::vector<Value>& a) {
      return Value(a[0].real() == 501 ? 601 : a[0].real() == 502 ? 602 : -1);
    });
    game.StandIn("layer_tilemap_exists", [](const std::vector<Value>& a) { return Value(a[1].real() > 0 ? 1 : 0); });
    game.StandIn("tilemap_get_at_pixel", [this](const std::vector<Value>& a) {
      const auto cell = Cell(a[0], a[1], a[2]);
      const auto found = tiles.find(cell);
      return Value(found == tiles.end() ? 0.0 : found->second);
    });
    game.StandIn("tilemap_set_at_pixel", [this](const std::vector<Value>& a) {
      // A cell without a tile is absent from the map: 0 reads back for both.
      if (a[0].real() > 0 && a[1].real() == 0) tiles.erase(Cell(a[0], a[2], a[3]));
      if (a[0].real() > 0 && a[1].real() != 0) tiles[Cell(a[0], a[2], a[3])] = a[1].real();
      return Value(1);
    });
  }
  static std::tuple<int, int, int> Cell(const Value& map, const Value& px, const Value& py) {
    return {static_cast<int>(map.real()), static_cast<int>(px.real()) / 16, static_cast<int>(py.real()) / 16};
  }
  double Tile(int map, int column, int row) const {
    const auto found = tiles.find({map, column, row});
    return found == tiles.end() ? 0.0 : found->second;
  }
  size_t CallCount(const std::string& name) const { return game.Calls(name).size(); }

  // Whole steps, each followed by the Draw event of every instance (the harness's steps draw
  // nothing), in the order the objects were added.
  void Frame(int count = 1) {
    for (int k = 0; k < count; ++k) {
      game.Step();
      std::vector<CInstance*> drawn;
      for (const std::string& name : objectNames) {
        for (CInstance* i : game.Instances(name)) {
          if (std::find(drawn.begin(), drawn.end(), i) != drawn.end()) continue;
          drawn.push_back(i);
          game.RunEvent(i, EVENT_DRAW, 0);
        }
      }
    }
  }
  std::vector<std::string> objectNames;

  // ---- reading instances ---------------------------------------------------------------------------
  // Any variable of the instance, the runtime's own included, as the game reads it.
  Value V(CInstance* instance, const std::string& name) {
    return game.Call("variable_instance_get", {instance->id, name.c_str()});
  }
  void S(CInstance* instance, const std::string& name, const Value& value) {
    game.Call("variable_instance_set", {instance->id, name.c_str(), value});
  }
  double Real(CInstance* instance, const std::string& name) { return V(instance, name).real(); }
  CInstance* Only(const std::string& object) {
    const std::vector<CInstance*> all = game.Instances(object);
    EXPECT_EQ(all.size(), 1u) << object;
    return all.empty() ? nullptr : all[0];
  }
  // The live instance of that id among the object's (the casters by default: blocks and halves).
  CInstance* ById(const Value& id, const std::string& object = "obj_Aura_ShadowCaster_Parent") {
    for (CInstance* i : game.Instances(object)) {
      if (i->id == id.real()) return i;
    }
    return nullptr;
  }
  // The instance's pixel rectangle: left, top, width, height (scaled sprite from its origin).
  struct Rect {
    double left, top, width, height;
  };
  Rect RectOf(CInstance* i) {
    return {Real(i, "x"), Real(i, "y"), Real(i, "sprite_width"), Real(i, "sprite_height")};
  }

  // Instances the room places, created (scale first) when the room starts.
  void Place(const std::string& object, float x, float y, float xscale = 1, float yscale = 1) {
    PlacedInstance p(object, x, y, "Instances");
    p.xscale = xscale;
    p.yscale = yscale;
    placed.push_back(p);
  }
  std::vector<PlacedInstance> placed;

  std::map<std::tuple<int, int, int>, double> tiles;
  bool fakeTilemaps = false;
  bool hasWalls1 = true;
  bool hasWalls2 = true;
  int nextEmitter = 7;
};

}  // namespace xyl::test
