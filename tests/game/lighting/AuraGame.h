#pragma once
// A small game with the Aura lighting in place: the controller, the three parent objects, one Aura
// light and one fast light object below them, dynamic lighting on, the safe-surface registry made.
// Surfaces are the recording stand-ins (SurfaceStandIns.h) unless a test draws for real; then the
// sprite table reaches the one-pixel sprite's number (957), which MakePixelSprite (GamePixels.h) fills.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/GamePixels.h"
#include "testkit/GameHarness.h"
#include "testkit/SurfaceStandIns.h"

namespace xyl::test {

class AuraTest : public GameTest {
 protected:
  // The room is 640 x 480 (the data file's default).
  static constexpr double kRoomWidth = 640;
  static constexpr double kRoomHeight = 480;

  void LoadAuraGame(std::vector<std::string> layers = {"Instances", "controllers", "lights_small", "Shadow_Tiles"},
                    bool forReal = false) {
    game.AddSprite("spr_light", 1, 32, 16);
    game.AddSprite("spr_fast", 1, 8, 8);
    if (forReal) {
      for (int i = 2; i <= kPixelSprite; ++i) game.AddSprite("spr_" + std::to_string(i), 1, 1, 1);
    }
    game.AddObject({"obj_Aura_Control"});
    game.AddObject({"obj_Aura_Light_Parent"});
    game.AddObject({"obj_Aura_Light_Parent_Fast"});
    game.AddObject({"obj_Aura_ShadowCaster_Parent"});
    TestObject light("obj_test_light", "obj_Aura_Light_Parent");
    light.sprite = "spr_light";
    game.AddObject(light);
    TestObject fast("obj_test_fast", "obj_Aura_Light_Parent_Fast");
    fast.sprite = "spr_fast";
    game.AddObject(fast);
    game.AddObject({"obj_other"});
    game.AddRoom(TestRoom("rm_aura", {}, std::move(layers)));
    ASSERT_TRUE(game.Load());
    game.Start();
    if (!forReal) StandInSurfaces(game, surfaces);
    game.SetGlobal("Is_Console", 0);
    game.SetGlobal("aura_active", 1);
    game.RunScript("surface_safe_ini");
  }

  // A controller whose Create ran (Aura_Init with the game's arguments).
  CInstance* Controller() { return game.Create("obj_Aura_Control", 0, 0, "controllers"); }

  // An Aura light set up as its object's Create would (radius, colour, alpha, static).
  CInstance* Light(float x, float y, double radius, double colour = 16777215, double alpha = 1, double isStatic = 1) {
    CInstance* l = game.Create("obj_test_light", x, y, "lights_small");
    game.RunScript("Aura_Light_Init", {radius, colour, alpha, isStatic}, l);
    return l;
  }

  double Num(CInstance* i, const std::string& name) { return game.Get(i, name).real(); }

  // Calls recorded from here on are the ones After reads.
  void Mark() { mark = game.Calls().size(); }
  std::vector<StandInCall> After(const std::string& name) const {
    std::vector<StandInCall> out;
    for (size_t i = mark; i < game.Calls().size(); ++i) {
      if (game.Calls()[i].name == name) out.push_back(game.Calls()[i]);
    }
    return out;
  }
  // The arguments of one recorded call as numbers.
  static std::vector<double> Args(const StandInCall& c) {
    std::vector<double> out;
    for (const Value& v : c.arguments) out.push_back(v.real());
    return out;
  }
  // The names of the recorded calls among `names`, in order, from the mark on.
  std::vector<std::string> Sequence(const std::vector<std::string>& names) const {
    std::vector<std::string> out;
    for (size_t i = mark; i < game.Calls().size(); ++i) {
      for (const std::string& n : names) {
        if (game.Calls()[i].name == n) out.push_back(n);
      }
    }
    return out;
  }

  std::shared_ptr<SurfaceTable> surfaces = std::make_shared<SurfaceTable>();
  size_t mark = 0;
};

}  // namespace xyl::test
