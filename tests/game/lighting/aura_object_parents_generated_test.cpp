// The game's own data file hangs every light and shadow-caster object from the parent that makes
// the lighting find it: fast lights, Aura lights and casters are found only through these three.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/data/GeneratedGame.h"
#include "game/lighting/AuraObjectsGame.h"
#include "runner/Object/Object.h"
#include "testkit/ScratchDir.h"

namespace xyl::test {
namespace {

class GeneratedAuraObjects : public GameTest {};

TEST_F(GeneratedAuraObjects, EveryLightAndCasterObjectHangsFromItsLightingParent) {
  testkit::ScratchDir scratch{"aura_objects"};
  ASSERT_NO_FATAL_FAILURE(WriteGeneratedGame(scratch.File("data.win")));
  ASSERT_TRUE(game.LoadFile(scratch.File("data.win"))) << game.LastError();
  struct Group {
    std::vector<std::string> objects;
    const char* parent;
  };
  std::vector<std::string> fast = kPlacedLights;
  for (const auto* list : {&kFlickerLights, &kFastLights, &kOtherFastLights}) {
    fast.insert(fast.end(), list->begin(), list->end());
  }
  const Group groups[] = {{fast, "obj_Aura_Light_Parent_Fast"},
                          {kAuraLights, "obj_Aura_Light_Parent"},
                          {kCasters, "obj_Aura_ShadowCaster_Parent"}};
  for (const Group& g : groups) {
    for (const std::string& name : g.objects) {
      const int32_t index = Object_FindByName(name.c_str());
      ASSERT_GE(index, 0) << name;
      CObjectClass* o = Object_FindByIndex(index);
      ASSERT_NE(o->parent, nullptr) << name;
      EXPECT_STREQ(o->parent->name, g.parent) << name;
    }
  }
}

}  // namespace
}  // namespace xyl::test
