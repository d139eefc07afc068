#pragma once
// The item tests' game: the doodads, figures, spawner, terminal, beds, phones, datapads, upgrade
// kits, finish trigger and lore pages with their own code; the neighbours they use as stand-ins of
// their names (the player parent and the three characters, the message box, the conversation, the
// item base, the walker, the fade, the lights, the camera objects, the menus), some under small test
// parents that set what the objects under test read (items_test_objects.cpp). Drawing, shaders,
// audio, surfaces and the room's name are stand-ins that record their calls.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runner/Code/CompiledCode.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "testkit/GameHarness.h"
#include "testkit/SurfaceStandIns.h"

namespace xyl::test {

// Tail of the compiled collision handler's name; Touch puts the object's name in front of it to
// find the function.
inline constexpr const char* kPlayerCollision = "Collision_e0e95724_74ce_45b9_b194_08049127678d";

class ItemsGameTest : public GameTest {
 protected:
  // Read afresh on each room_get_name call, so a test may change it at any point after SetUp.
  std::string roomName = "rm_3_1";
  std::shared_ptr<SurfaceTable> surfaces = std::make_shared<SurfaceTable>();

  // Sprites, objects, scripts and the room are all registered before Load. A failed Load is a
  // fatal failure in SetUp, so the test body does not run on a half-built game.
  void SetUp() override {
    game.AddSprite("spr_figure", 8);
    game.AddSprite("spr_phone", 4);
    game.AddSprite("spr_tablet_green", 2);
    game.AddSprite("spr_tablet_blue", 2);
    game.AddSprite("spr_tablet_yellow", 2);
    game.AddSprite("spr_tablet_plain", 2);
    game.AddSprite("spr_bed", 3);
    // Neighbours: stand-ins of their names, some under a test parent that sets what is read.
    for (const char* name : {"obj_items_test_item_base", "obj_items_test_box_base", "obj_items_test_speech_base",
                             "obj_items_test_walker_base"}) {
      game.AddObject({name});
    }
    game.AddObject({"obj_item_parent", "obj_items_test_item_base", false, false});
    game.AddObject({"obj_dialogue", "obj_items_test_box_base", false, false});
    game.AddObject({"o_speech_trigger", "obj_items_test_speech_base", false, false});
    game.AddObject({"obj_player_path", "obj_items_test_walker_base", false, false});
    game.AddObject({"obj_player_parent", "", false, false});
    for (const char* name : {"obj_dodor", "obj_ziv", "obj_spider"}) game.AddObject({name, "obj_player_parent", false, false});
    for (const char* name : {"obj_checkpoint_auto", "obj_camera_snap", "obj_player_camera", "obj_life_shadow", "obj_dim",
                             "obj_dodor_bedtime", "obj_spider_bedtime", "obj_ziv_bedtime", "obj_generic_light",
                             "obj_dmg_number", "obj_menu_parent", "obj_info_menu", "obj_objective_menu"}) {
      game.AddObject({name, "", false, false});
    }
    game.AddObject({"obj_items_test_menu", "obj_menu_parent", false, false});
    // The objects under test.
    game.AddObject({"obj_doodad_parent"});
    game.AddObject({"obj_doodad_player_parent", "obj_doodad_parent"});
    for (const char* name : {"obj_dodor_doodad", "obj_ziv_doodad", "obj_spider_doodad", "obj_vaz_doodad"}) {
      TestObject figure(name, "obj_doodad_player_parent");
      figure.sprite = "spr_figure";
      game.AddObject(figure);
    }
    // These sit directly under obj_doodad_parent, so unlike the four figures above they inherit
    // nothing from obj_doodad_player_parent.
    for (const char* name : {"obj_duzozi_doodad", "obj_ziv_doodad_vaz", "obj_ziv_datapad"}) {
      TestObject figure(name, "obj_doodad_parent");
      figure.sprite = "spr_figure";
      game.AddObject(figure);
    }
    game.AddObject({"obj_doodad_spawner"});
    for (const char* name : {"obj_bed_dodor", "obj_bed_spider", "obj_bed_ziv"}) {
      TestObject bed(name, "obj_doodad_parent");
      bed.sprite = "spr_bed";
      game.AddObject(bed);
    }
    TestObject phone("obj_phone", "obj_item_parent");
    phone.sprite = "spr_phone";
    game.AddObject(phone);
    game.AddObject({"obj_phone_static"});
    game.AddObject({"obj_phone_doodad"});
    TestObject datapad("obj_datapad", "obj_item_parent");
    datapad.sprite = "spr_tablet_plain";
    game.AddObject(datapad);
    game.AddObject({"obj_upgrade_kit", "obj_item_parent"});
    game.AddObject({"obj_lore", "obj_item_parent"});
    game.AddObject({"obj_finish"});
    for (const char* script : {"outline_init", "outline_start", "outline_end", "achievement_set", "surface_safe_ini",
                               "surface_rebuild", "surface_free_safe", "surface_create_safe",
                               "draw_surface_stretched_ext_safe"}) {
      game.AddScript(script);
    }
    game.AddRoom(TestRoom("rm_items", {}, {"Instances", "controllers"}));
    ASSERT_TRUE(game.Load()) << game.LastError();
    game.Start();
    StandInWorld();
    game.RunScript("surface_safe_ini");
    // The global holds a real runtime map, which can only be made once the game is loaded.
    game.SetGlobal("achievements", game.Call("ds_map_create"));
    // The GUI and application sizes are equal, so any scale taken between them is 1.
    const std::pair<const char*, Value> globals[] = {
        {"character", 54}, {"duzozi_flag", 1}, {"sound_volume", 0.8}, {"targetting", 0}, {"pause", 0},
        {"language_index", 0}, {"controller", 0}, {"gui_width", 1920}, {"gui_height", 1080}, {"AppWidth", 1920},
        {"AppHeight", 1080}, {"fnt_22", 22}, {"lore_count", 0}, {"lore_count_temp", 0},
        {"up_text", "Upgrade Kit Found!"},
    };
    for (const auto& [name, value] : globals) game.SetGlobal(name, value);
  }

  void StandInWorld() {
    for (const char* name : {"draw_self", "draw_sprite_ext", "shader_set", "shader_reset", "shader_set_uniform_f",
                             "sprite_get_texture", "texture_get_texel_width", "texture_get_texel_height",
                             "audio_falloff_set_model", "audio_emitter_falloff", "audio_emitter_gain",
                             "audio_emitter_position", "audio_emitter_free", "audio_play_sound_on", "game_end",
                             "steam_set_achievement", "gog_set_achievement", "draw_set_font", "draw_set_halign",
                             "draw_set_valign", "draw_set_alpha", "draw_rectangle_colour", "draw_text_ext_colour",
                             "draw_text_colour", "draw_clear_alpha", "draw_surface_stretched_ext"}) {
      game.StandIn(name);
    }
    // Every uniform name gets the same handle, so recorded shader_set_uniform_f calls can't be
    // told apart by handle.
    game.StandIn("shader_get_uniform", [](const std::vector<Value>&) { return Value(1); });
    // Four different values, 0, 0.25, 0.5 and 0.75, so a mixed-up UV index shows in the recorded
    // numbers.
    game.StandIn("sprite_get_uvs", [](const std::vector<Value>&) {
      Value uvs;
      for (int i = 0; i < 4; ++i) uvs.set_at(i, 0.25 * i);
      return uvs;
    });
    game.StandIn("audio_emitter_create", [](const std::vector<Value>&) { return Value(5); });
    game.StandIn("room_get_name", [this](const std::vector<Value>&) { return Value(roomName.c_str()); });
    // Text is 10 pixels a character wide and 30 high; button sprites are 24 square.
    game.StandIn("string_width", [](const std::vector<Value>& a) {
      // "Upgrade Kit Found!" has 18 characters and measures 180. A value that is not text measures
      // 0, and a line break counts as one more character.
      return Value(10.0 * static_cast<double>(Characters(a.at(0).is_string() ? a.at(0).text() : "")));
    });
    // The height stays 30 even for text with several lines.
    game.StandIn("string_height", [](const std::vector<Value>&) { return Value(30); });
    game.StandIn("sprite_get_width", [](const std::vector<Value>&) { return Value(24); });
    game.StandIn("sprite_get_height", [](const std::vector<Value>&) { return Value(24); });
    StandInSurfaces(game, surfaces);
  }

  // Characters, not bytes, of a UTF-8 text.
  static size_t Characters(const std::string& text) {
    size_t n = 0;
    // UTF-8 continuation bytes have the top bits 10, so only the first byte of each character is
    // counted: "é" is C3 A9, where C3 counts and A9 does not, giving 1.
    for (const unsigned char c : text) n += (c & 0xC0) != 0x80;
    return n;
  }

  CInstance* Player(const char* object = "obj_dodor", float x = 100, float y = 200) {
    CInstance* p = game.Create(object, x, y);
    game.Set(p, "height", 30);
    game.Set(p, "move_angle", 90);
    return p;
  }

  // A list of texts through the runtime's own list built-ins.
  Value List(const std::vector<std::string>& lines) {
    const Value list = game.Call("ds_list_create");
    for (const std::string& line : lines) game.Call("ds_list_add", {list, line.c_str()});
    return list;
  }
  // An array of texts, by position.
  static Value Items(const std::vector<std::string>& lines) {
    // With no lines nothing is ever set, so the result is a default Value and not an empty array.
    Value items;
    for (size_t i = 0; i < lines.size(); ++i) items.set_at(static_cast<int32_t>(i), lines[i].c_str());
    return items;
  }
  std::vector<std::string> Lines(const Value& list) {
    std::vector<std::string> out;
    // An entry that is not text becomes a marker, so a comparison with the expected lines fails
    // and shows where.
    for (const Value& v : game.ListItems(list)) out.push_back(v.is_string() ? v.text() : "<not text>");
    return out;
  }

  std::string Text(CInstance* i, const char* name) {
    const Value v = game.Get(i, name);
    return v.is_string() ? v.text() : "<not text>";
  }
  double Num(CInstance* i, const char* name) { return game.Get(i, name).real(); }
  Value B(CInstance* i, const char* name) { return game.Get(i, name); }
  void SetB(CInstance* i, const char* name, const Value& v) { game.Set(i, name, v); }
  double Alarm(CInstance* i, int n) { return game.Get(i, "alarm[" + std::to_string(n) + "]").real(); }
  void SetAlarm(CInstance* i, int n, double v) { game.Set(i, "alarm[" + std::to_string(n) + "]", v); }
  double Id(CInstance* i) { return B(i, "id").real(); }
  size_t Count(const char* object) { return game.Instances(object).size(); }
  // Null both when there is no instance and when there are several, so a non-null result also
  // proves there is exactly one.
  CInstance* Only(const char* object) {
    const auto all = game.Instances(object);
    return all.size() == 1 ? all[0] : nullptr;
  }

  // Runs the plain Step event of this one instance; it does not count alarms down, so a test sets
  // or reads those itself.
  void StepOf(CInstance* i) { game.RunEvent(i, EVENT_STEP, 0); }
  void DrawOf(CInstance* i) { game.RunEvent(i, EVENT_DRAW, 0); }
  // Calls the handler directly with the trigger as self and the player as other, so the two need
  // not overlap. The lookup uses the exact object name and does not climb to parents: pass the
  // object that defines the handler, or the assertion ends the call before anything runs.
  void Touch(CInstance* trigger, CInstance* player, const std::string& object) {
    const CompiledFunctionEntry* entry = CompiledCode_Find(("xyl_Object_" + object + "_" + kPlayerCollision).c_str());
    ASSERT_NE(entry, nullptr);
    entry->event(trigger, player);
  }
  // Counts over the whole record, so compare before and after to measure a single action.
  size_t CallCount(const char* builtin) { return game.Calls(builtin).size(); }
};

}  // namespace xyl::test
