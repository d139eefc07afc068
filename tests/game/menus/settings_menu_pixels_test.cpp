// The settings hub drawn for real on the GL back end (SDL's offscreen driver) into its surface,
// read back by pixel: the panel, the selected row's full orange bar and outline, the faint bars of
// the other rows, the underline and the bars following a new selection; and the language menu's
// "Confirm" button. Skipped where this machine cannot make a GL window.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/GamePixels.h"
#include "game/input/InputGame.h"
#include "runner/Code/ErrorState.h"
#include "runner/Graphics/D3D.h"
#include "runner/Graphics/DrawColour.h"
#include "runner/Graphics/Primitives.h"
#include "runner/Graphics/Surface.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics/TexturePage.h"
#include "runner/Graphics_API/Display.h"
#include "runner/Graphics_API/Frame.h"
#include "runner/Graphics_API/GPUTexture.h"
#include "runner/Graphics_API/RenderState.h"
#include "runner/Graphics_API/StateManager.h"
#include "runner/Graphics_API/TextureStage.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "runner/Graphics_API/ViewArea.h"
#include "runner/Object/CInstance.h"
#include "tests/runner/Graphics_API/GlShapeScreen.h"

namespace xyl::test {
namespace {

constexpr int kMenuScreen = 64;

class SettingsMenuPixelsTest : public InputGameTest {
 protected:
  void SetUp() override {
    std::string why;
    if (!screen_.Open(kMenuScreen, &why)) GTEST_SKIP() << why;
    game.AddObject({"obj_menu_parent"});
    game.AddObject({"obj_settings_menu", "obj_menu_parent"});
    game.AddObject({"obj_language_menu", "obj_menu_parent"});
    game.AddObject({"obj_start_menu", "obj_menu_parent"});
    game.AddObject({"obj_pause_menu", "obj_menu_parent"});
    game.AddObject({"obj_player_parent"});
    game.StandIn("audio_play_sound_on");
    LoadGame();
    game.RunScript("surface_safe_ini");
    for (const auto& [name, value] : std::vector<std::pair<const char*, double>>{
             {"gui_width", 1920}, {"gui_height", 1080}, {"AppWidth", 1920}, {"AppHeight", 1080},
             {"Blackbar_Offset", 0}, {"controller", 0}, {"sound_em", 0}, {"language_index", 0}, {"fnt_24", -1},
             {"fnt_34", -1}, {"fnt_60", -1}, {"fnt_80", -1}}) {
      game.SetGlobal(name, value);
    }
    hub = game.Create("obj_settings_menu", 0, 0, "Instances");
    language = game.Create("obj_language_menu", 0, 0, "Instances");
    game.Set(hub, "active", 1);
    game.Set(hub, "dim_alpha", 1);
    game.Set(hub, "mpos", 1);
    // The pointer far from the rows.
    game.Set(hub, "guix_prev", 0);
    game.Set(hub, "guiy_prev", 0);
    // The geometry in the runner's default font.
    game.Call("draw_set_font", {-1});
    titleW = game.Call("string_width", {"KESTRUNE"}).real();
    dashHalf = game.Call("string_width", {"-"}).real() / 2;
  }
  void TearDown() override {
    screen_.Close();
  }
  void DrawHub() {
    game.RunEvent(hub, EVENT_DRAW, 64);
    FlushVertexBatch();
  }
  Pixel At(double x, double y, CInstance* menu = nullptr) {
    const Value surface = game.Get(menu == nullptr ? hub : menu, "menu_surface");
    return PixelAt(game, surface, std::floor(x), std::floor(y));
  }
  double RowY(int i) const { return top + 1.6 * 72 + 72 * i; }

  disptest::GlShapeScreen screen_;
  CInstance* hub = nullptr;
  CInstance* language = nullptr;
  double titleW = 0;
  double dashHalf = 0;
  const double top = 1080 / 1.9;
};

void ExpectNear(const Pixel& got, const Pixel& want, int tolerance, const char* what) {
  EXPECT_NEAR(got.r, want.r, tolerance) << what;
  EXPECT_NEAR(got.g, want.g, tolerance) << what;
  EXPECT_NEAR(got.b, want.b, tolerance) << what;
}

TEST_F(SettingsMenuPixelsTest, PanelBarsOutlineAndUnderlineOnTheSurface) {
  DrawHub();
  ASSERT_EQ(game.LastError(), "");
  const double left = 960 - titleW / 2;
  const double right = left + titleW;
  const Pixel orange{254, 143, 25};
  // The selected row's bar, right of its label and below the text.
  ExpectNear(At(right - 3, RowY(1) + 24), orange, 1, "the selected bar");
  // Its outline a quarter dash outside the bar.
  ExpectNear(At(right + dashHalf / 2 + 0.5, RowY(1)), orange, 1, "the outline");
  // An unselected bar: a quarter of orange over the black panel.
  ExpectNear(At(right - 3, RowY(3) + 24), Pixel{64, 36, 6}, 3, "a faint bar");
  // Between two bars only the panel: black.
  ExpectNear(At(right - 3, RowY(3) + 36), Pixel{0, 0, 0}, 1, "the panel between bars");
  // The underline under the title, full orange.
  ExpectNear(At(left + 2, top + 72 + 1), orange, 1, "the underline");
  // Outside the panel the surface stays clear.
  EXPECT_EQ(game.Call("surface_getpixel_ext", {game.Get(hub, "menu_surface"), 100, 100}).real(), 0);
}

TEST_F(SettingsMenuPixelsTest, ANewlySelectedRowTurnsFullAndTheOldOneFaint) {
  DrawHub();
  const double right = 960 + titleW / 2;
  ExpectNear(At(right - 3, RowY(3) + 24), Pixel{64, 36, 6}, 3, "before");
  game.Set(hub, "mpos", 3);
  DrawHub();
  ExpectNear(At(right - 3, RowY(3) + 24), Pixel{254, 143, 25}, 1, "selected");
  ExpectNear(At(right - 3, RowY(1) + 24), Pixel{64, 36, 6}, 3, "the old row faint");
}

// The language menu's "Confirm" button: half strength while another row is current, full with its
// outline once it is.
TEST_F(SettingsMenuPixelsTest, TheLanguageMenusButtonShowsWhenItIsTheCurrentRow) {
  game.Set(hub, "active", 0);
  game.Set(language, "active", 1);
  game.Set(language, "dim_alpha", 1);
  game.RunEvent(language, EVENT_DRAW, 64);
  FlushVertexBatch();
  ASSERT_EQ(game.LastError(), "");
  const double right = 960 + titleW / 2;
  const double rowsTop = top + 72 + 43.2;
  const double space = 1080 / 38.0;
  const double centre = rowsTop + 10 * space;
  ExpectNear(At(right - 3, centre + 0.9 * space - 3, language), Pixel{127, 71, 12}, 3, "half strength");
  EXPECT_EQ(At(right + dashHalf / 2 + 0.5, centre, language).r, 0);
  game.Set(language, "mpos", 9);
  game.RunEvent(language, EVENT_DRAW, 64);
  FlushVertexBatch();
  ExpectNear(At(right - 3, centre + 0.9 * space - 3, language), Pixel{254, 143, 25}, 1, "current");
  ExpectNear(At(right + dashHalf / 2 + 0.5, centre, language), Pixel{254, 143, 25}, 1, "the outline");
}

}  // namespace
}  // namespace xyl::test
