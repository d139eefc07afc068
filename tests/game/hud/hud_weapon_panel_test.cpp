// The weapon panel: the clip count ending where the spare count's "/" begins, the icon's strength
// by clip and reload, the reload overlay's width from the first step to the last, and the text
// settings it leaves for the slots.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/hud/HudGame.h"
#include "runner/Object/CInstance.h"

namespace xyl::test {
namespace {

using ::testing::ElementsAre;

// GUI 1280 x 720, margin 16, an icon of 64 x 32 (the stand-in's size).
constexpr double kPanelX = 1248, kTextY = 624, kIconY = 688;

// Draws the HUD with just the weapon panel switched on and checks the recorded calls: the two ammo
// texts, the gun icon and the piece laid over it during a reload. SetUp closes the other gates, so
// the log holds the panel's calls alone and the tests can index texts and sprites by position. The
// cases then change the ammo, alarm 3 or the panel's gate on the same player, draw again and read
// the new log.
class WeaponPanelTest : public HudGameTest {
 protected:
  void SetUp() override {
    LoadHudGame();
    player = MakePlayer("obj_dodor", "dodor");
    game.Create("obj_targetting_controller");
    for (const char* gate : {"p_draw", "f_draw", "q_draw", "e_draw", "health_draw"}) game.Set(player, gate, 0);
    roomSpeed = game.RunScript("hud_test_room_speed").real();
  }
  // Gives -1 when sprite 843 was not drawn, which matches no expected strength, so a missing icon
  // fails the comparison.
  double IconAlpha() const {
    for (const Drawn& d : Of("draw_sprite_ext")) {
      if (d.n[0] == 843) return d.alpha;
    }
    return -1;
  }
  CInstance* player = nullptr;
  double roomSpeed = 0;
};

TEST_F(WeaponPanelTest, TheClipEndsWhereTheSpareCountsSlashBegins) {
  Draw(player);
  const auto texts = Of("draw_text_color");
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].text, "/48");
  EXPECT_THAT(std::vector<double>({texts[0].n[0], texts[0].n[1], texts[0].font, texts[0].halign, texts[0].valign,
                                   texts[0].colour, texts[0].alpha}),
              ElementsAre(kPanelX, kTextY, 24, 2, 1, kWhite, 0.8));
  // Right-aligned at the slash: "/48" is 30 wide.
  EXPECT_EQ(texts[1].text, "12");
  EXPECT_THAT(std::vector<double>({texts[1].n[0], texts[1].n[1], texts[1].font, texts[1].alpha}),
              ElementsAre(kPanelX - 30, kTextY, 60, 0.8));
  EXPECT_THAT(Of("draw_sprite_ext").at(0).n, ElementsAre(843, 0, kPanelX, kIconY, 1, 1, 0, kWhite, 0.8));
  EXPECT_TRUE(Of("draw_sprite_part_ext").empty());
  // The slots' settings after the block.
  EXPECT_EQ(LastSet("draw_set_halign"), 1);
  EXPECT_EQ(LastSet("draw_set_valign"), 1);
  EXPECT_EQ(LastSet("draw_set_font"), 20);
}

TEST_F(WeaponPanelTest, AnEmptyClipOrAReloadDimsTheIcon) {
  // The icon falls from 0.8 to 0.2 for an empty clip or a running alarm 3, but just the reload
  // adds the overlay. An empty spare count dims nothing.
  struct Case {
    double clip, spare, reload;
    const char* spare_text;
    double icon_alpha;
    bool overlay;
  } const cases[] = {
      {12, 48, -1, "/48", 0.8, false},
      {0, 48, -1, "/48", 0.2, false},
      {5, 48, 10, "/48", 0.2, true},
      {5, 0, -1, "/0", 0.8, false},
      {123, 7, -1, "/7", 0.8, false},
  };
  for (const Case& c : cases) {
    game.Set(player, "ammo_clip", c.clip);
    game.Set(player, "ammo_capacity", c.spare);
    SetAlarm(player, 3, c.reload);
    Draw(player);
    const auto texts = Of("draw_text_color");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, c.spare_text);
    EXPECT_EQ(texts[0].alpha, 0.8);
    EXPECT_EQ(texts[1].alpha, 0.8);
    // Each character is 10 wide, so "/0" puts the clip's right edge at 1228 and "/48" at 1218. The
    // three digits of 123 do not move it.
    EXPECT_EQ(texts[1].n[0], kPanelX - 10.0 * std::string(c.spare_text).size());
    EXPECT_DOUBLE_EQ(IconAlpha(), c.icon_alpha) << c.clip << " " << c.reload;
    EXPECT_EQ(Of("draw_sprite_part_ext").size(), c.overlay ? 1u : 0u);
  }
}

TEST_F(WeaponPanelTest, TheReloadUncoversTheIconFromLeftToRight) {
  // A full reload is one and a half seconds of steps. At a room speed of 60 that is 90 steps, and
  // with 45 left the piece is 64 - 64 * 45 / 90 = 32 wide.
  const double full = roomSpeed * 1.5;
  ASSERT_GT(full, 0);
  // Alarms hold whole steps: the width follows the steps left.
  for (double alarm : {full, std::floor(full / 2), std::floor(full / 4), 0.0}) {
    SetAlarm(player, 3, alarm);
    // Read back rather than taken from the loop, since a fractional value would not survive in the
    // alarm and the expected width would be off.
    const double left = Alarm(player, 3);
    Draw(player);
    // One piece is expected at both ends too: width 0 with all steps left, and the whole 64 at
    // alarm 0, which still counts as reloading.
    ASSERT_EQ(Of("draw_sprite_part_ext").size(), 1u) << alarm;
    const Drawn part = Of("draw_sprite_part_ext")[0];
    // The first ten values stop before the colour. The piece keeps its left edge at 1185 and top
    // at 657, so growth shows in the width alone.
    EXPECT_THAT(std::vector<double>(part.n.begin(), part.n.begin() + 10),
                ElementsAre(843, 0, 0, 0, ::testing::DoubleNear(64 - 64 * left / full, 1e-9), 32, kPanelX - 63,
                            kIconY - 31, 1, 1))
        << alarm;
    EXPECT_DOUBLE_EQ(part.alpha, 0.8 / 1.075);
  }
}

TEST_F(WeaponPanelTest, WithoutTheGateNothingDrawsButTheSettingsHold) {
  game.Set(player, "gun_draw", 0);
  Draw(player);
  EXPECT_TRUE(Log().empty());
  EXPECT_EQ(LastSet("draw_set_halign"), 1);
  EXPECT_EQ(LastSet("draw_set_valign"), 1);
  EXPECT_EQ(LastSet("draw_set_font"), 20);
}

}  // namespace
}  // namespace xyl::test
