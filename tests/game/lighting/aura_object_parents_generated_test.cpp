// The game's own data file hangs every light and shadow-caster object from the parent that makes
// the lighting find it: fast lights, Aura lights and casters are found only through these three.
// A light has a sprite of its own (a fast light is drawn as it, an Aura light is sized by it) and is
// invisible: it is seen only through the lighting, never by the runner's own drawing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/data/GeneratedGame.h"
#include "game/lighting/AuraObjectsGame.h"
#include "runner/Object/Object.h"
#include "runner/Sprite/Sprite.h"
#include "testkit/ScratchDir.h"

namespace xyl::test {
namespace {

class GeneratedAuraObjects : public GameTest {};

TEST_F(GeneratedAuraObjects, EveryLightAndCasterObjectHangsFromItsLightingParentAndLightsAreInvisibleSprites) {
  testkit::ScratchDir scratch{"aura_objects"};
  ASSERT_NO_FATAL_FAILURE(LoadGeneratedGame(game, scratch.File("data.win")));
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
      if (g.parent != std::string("obj_Aura_ShadowCaster_Parent")) {
        EXPECT_EQ(o->flags & OBJECT_VISIBLE, 0u) << name;
        int32_t w = 0, h = 0, ox = 0, oy = 0;
        EXPECT_TRUE(Sprite_GetGeometry(o->sprite, &w, &h, &ox, &oy)) << name;
      }
    }
  }
}

}  // namespace
}  // namespace xyl::test
