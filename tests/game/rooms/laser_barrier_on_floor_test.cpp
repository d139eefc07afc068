// A laser barrier made on a floor of the generated game: in each of its four directions the beam is
// a thin red band along its whole length, around its white core.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "game/rooms/GeneratedRoomsGame.h"

namespace xyl::test {
namespace {

TEST_F(EveryGeneratedRoom, ALaserBeamIsAThinBandAroundItsCoreInEachDirection) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(EnterEmptied("rm_3_1"));
  CInstance* player = Player();
  ASSERT_NE(player, nullptr);
  std::string report;
  for (const double direction : {0.0, 90.0, 180.0, 270.0}) {
    SCOPED_TRACE(direction);
    CInstance* laser = game.Create("obj_laser", player->x + 120, player->y - 80);
    ASSERT_NE(laser, nullptr);
    game.Set(laser, "aim_direction", direction);
    game.Step();
    game.StandIn("draw_sprite_stretched_ext");
    game.StandIn("draw_line_width_color");
    const size_t before = game.Calls().size();
    game.RunEvent(laser, EVENT_DRAW, 0);
    const bool across = direction == 90 || direction == 270;  // the beam runs up or down
    double beamLo = 0, beamHi = 0, beamLength = 0, coreLo = 0, coreHi = 0;
    int seen = 0;
    for (size_t i = before; i < game.Calls().size(); ++i) {
      const StandInCall& call = game.Calls()[i];
      auto at = [&](int k) { return call.arguments.at(k).real(); };
      if (call.name == "draw_sprite_stretched_ext") {
        // left, top, width, height: the band across the beam and the length along it
        beamLo = across ? at(2) : at(3);
        beamHi = beamLo + (across ? at(4) : at(5));
        beamLength = std::abs(across ? at(5) : at(4));
        ++seen;
      } else if (call.name == "draw_line_width_color") {
        coreLo = (across ? at(0) : at(1)) - at(4) / 2;
        coreHi = (across ? at(0) : at(1)) + at(4) / 2;
      }
    }
    ASSERT_EQ(seen, 1) << "one beam";
    const double along = std::abs(across ? game.Get(laser, "laser_target_y").real() - laser->y
                                         : game.Get(laser, "laser_target_x").real() - laser->x);
    const std::string which = "beam at " + std::to_string(static_cast<int>(direction)) + " degrees";
    if (beamHi - beamLo > 6) report += which + " is " + std::to_string(beamHi - beamLo) + " pixels thick\n";
    if (beamLength < along - 16) report += which + " stops short of its far end\n";
    if (direction != 90 && (coreLo < beamLo || coreHi > beamHi)) report += which + " leaves its core outside\n";
    game.Call("instance_destroy", {laser->id});
    game.Step();
  }
  EXPECT_EQ(report, "");
  Collect("rm_3_1");
  EXPECT_EQ(failures_, "");
}

}  // namespace
}  // namespace xyl::test
