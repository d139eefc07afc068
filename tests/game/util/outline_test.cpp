// The outline shader helpers against stand-in shader and texture built-ins: the uniforms looked
// up, the values sent and the frame they are taken from.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/util/UtilGame.h"
#include "runner/Object/CInstance.h"

namespace xyl::test {
namespace {

using ::testing::ElementsAre;

const char* const kUniforms[] = {"size", "thick", "oColor", "accuracy", "tol", "uvs"};

class OutlineTest : public UtilGameTest {
 protected:
  void SetUp() override {
    game.StandIn("shader_get_uniform", [](const std::vector<Value>& a) {
      for (int i = 0; i < 6; ++i) {
        if (std::string(a[1].text()) == kUniforms[i]) return Value(10 + i);
      }
      // No expected handle is negative, so a misspelt name shows up in the test of outline_init.
      return Value(-1);
    });
    for (const char* name : {"shader_set", "shader_reset", "shader_set_uniform_f"}) game.StandIn(name);
    // Sprite and frame both go into the texture's number: sprite 3 at frame 2 gives 302.
    game.StandIn("sprite_get_texture", [](const std::vector<Value>& a) { return Value(a[0].real() * 100 + a[1].real()); });
    // Width and height differ, so sending them in the wrong order would fail.
    game.StandIn("texture_get_texel_width", [](const std::vector<Value>&) { return Value(0.25); });
    game.StandIn("texture_get_texel_height", [](const std::vector<Value>&) { return Value(0.5); });
    game.StandIn("sprite_get_uvs", [](const std::vector<Value>& a) {
      // Eight values that start at the frame number, 2.0 to 2.7 for frame 2. The tests expect only
      // the first four to be sent.
      Value uvs;
      for (int i = 0; i < 8; ++i) uvs.set_at(i, a[1].real() + i / 10.0);
      return uvs;
    });
    LoadGame();
    self->sprite_index = 3;
    self->image_index = 2;
    Run("outline_init");
    // Standing in again starts a new record, so Sent() begins with the first call after
    // outline_init.
    game.StandIn("shader_set_uniform_f");  // later calls only
  }
  std::vector<std::vector<double>> Sent() { return Numbers("shader_set_uniform_f"); }
};

TEST_F(OutlineTest, InitLooksUpTheSixUniformsOfShaderFive) {
  std::vector<std::string> names;
  for (const StandInCall& call : game.Calls("shader_get_uniform")) {
    EXPECT_EQ(call.arguments[0].real(), 5);
    names.push_back(call.arguments[1].text());
  }
  EXPECT_THAT(names, ElementsAre("size", "thick", "oColor", "accuracy", "tol", "uvs"));
  const char* vars[] = {"uni_size", "uni_thick", "uni_color", "uni_acc", "uni_tol", "uni_uvs"};
  // The variables follow the order of kUniforms, though some names differ, such as uni_acc for
  // "accuracy".
  for (int i = 0; i < 6; ++i) EXPECT_EQ(game.Get(self, vars[i]).real(), 10 + i) << vars[i];
}

TEST_F(OutlineTest, TwoArgumentsUseTheOwnSpriteAndTheDefaults) {
  Run("outline_start", {1.5, 16777215});
  EXPECT_THAT(Numbers("shader_set"), ElementsAre(ElementsAre(5)));
  EXPECT_THAT(Numbers("sprite_get_texture"), ElementsAre(ElementsAre(3, 2)));
  // White arrives as three times 255 / 255 = 1.0. Left out, the accuracy is 16 and the tolerance
  // 0.
  EXPECT_THAT(Sent(), ElementsAre(ElementsAre(10, 0.25, 0.5), ElementsAre(11, 1.5), ElementsAre(12, 1.0, 1.0, 1.0),
                                  ElementsAre(13, 16), ElementsAre(14, 0), ElementsAre(15, 2, 2.1, 2.2, 2.3)));
  EXPECT_TRUE(game.Calls("shader_reset").empty());  // the shader stays selected
}

TEST_F(OutlineTest, AnotherSpriteStillTakesTheInstancesFrame) {
  // Thickness 2, colour 0, sprite 9, accuracy 4, tolerance 0.25. There is no argument for the
  // frame, so image_index 2 of the instance applies to sprite 9 too.
  Run("outline_start", {2, 0, 9, 4, 0.25});
  EXPECT_THAT(Numbers("sprite_get_texture"), ElementsAre(ElementsAre(9, 2)));
  EXPECT_THAT(Numbers("sprite_get_uvs"), ElementsAre(ElementsAre(9, 2)));
  EXPECT_THAT(Sent()[2], ElementsAre(12, 0, 0, 0));  // black
  EXPECT_THAT(Sent()[3], ElementsAre(13, 4));
  EXPECT_THAT(Sent()[4], ElementsAre(14, 0.25));
}

TEST_F(OutlineTest, ColoursAreSentAsFractionsAndEndResets) {
  // Red is the lowest byte and green the next, so this is red 255, green 128, blue 0.
  Run("outline_start", {1, 255 + 128 * 256});
  EXPECT_THAT(Sent()[2], ElementsAre(12, 1.0, 128 / 255.0, 0));
  Run("outline_end");
  // Each call resets the shader, even when no outline was started since the last one.
  Run("outline_end");
  EXPECT_EQ(game.Calls("shader_reset").size(), 2u);
}

// Without its colour the call is the runtime's argument error, not an outline in black.
TEST_F(OutlineTest, AStartWithoutTheColourIsTheRuntimesArgumentError) {
  Run("outline_start", {1});
  EXPECT_FALSE(game.errors().ExitCodes().empty());
  // Argument 0 is the thickness, so index 1 is the colour.
  EXPECT_NE(game.LastError().find("referencing argument index out of range 1"), std::string::npos)
      << game.LastError();
}

}  // namespace
}  // namespace xyl::test
