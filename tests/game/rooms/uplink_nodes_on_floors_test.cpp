// The uplink nodes of the generated game's floors, which take the floors' own node sprites from
// their room code: the look shows the node's fill as the player stands on it, the overlay has the
// frames that the node cycles through, and the node is centred on its place like the default one.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/rooms/GeneratedRoomsGame.h"

namespace xyl::test {
namespace uplink_nodes_on_floors_test {

class UplinkNodesOnFloors : public EveryGeneratedRoom {
 protected:
  int Frames(const Value& sprite) { return game.Call("sprite_get_number", {sprite}).int32(); }
  double Read(CInstance* i, const char* name) { return game.Call("variable_instance_get", {i->id, name}).real(); }

  // A sprite as the node shows it: frames, size and origin.
  std::string Shape(const Value& sprite) {
    std::string out = std::to_string(Frames(sprite)) + " frames";
    for (const char* query : {"sprite_get_width", "sprite_get_height", "sprite_get_xoffset", "sprite_get_yoffset"}) {
      out += " " + std::to_string(game.Call(query, {sprite}).int32());
    }
    return out;
  }
  // " what: shown, not wanted;" when one of the node's sprites has not the shape of the default
  // sprite `like` with `frames` frames.
  std::string Check(const char* what, const Value& sprite, int frames, int like) {
    std::string wanted = Shape(like);
    wanted.replace(0, wanted.find(' '), std::to_string(frames));
    const std::string shown = Shape(sprite);
    return shown == wanted ? "" : " " + std::string(what) + " " + std::to_string(sprite.int32()) + ": " + shown +
                                      ", not " + wanted + ";";
  }
};

constexpr int kDefaultLit = 748, kDefaultLook = 749, kDefaultOverlay = 750;
constexpr int kFillFrames = 7;  // frames 0 to 6: a tenth of the node's stand count each

TEST_F(UplinkNodesOnFloors, EachFloorsNodeHasTheFramesAndShapeOfTheDefaultNode) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  std::string report;
  int nodes = 0;
  for (const gamedata::RoomEntry& room : manifest_.rooms) {
    if (room.index == 0 || !Places(room, [](const std::string& o) { return o == "obj_checkpoint"; })) continue;
    ASSERT_NO_FATAL_FAILURE(Enter(room.index));
    game.Step();
    for (CInstance* node : game.Instances("obj_checkpoint")) {
      ++nodes;
      const Value look = node->sprite_index;
      const Value lit = Read(node, "uplink_node_on");
      const Value overlay = Read(node, "blinking_sprite");
      // The node cycles its overlay through the frames its Create counted on the default one.
      const int counted = static_cast<int>(Read(node, "blinking_sprite_max"));
      std::string wrong = Check("look", look, kFillFrames, kDefaultLook) +
                          Check("lit", lit, Frames(kDefaultLit), kDefaultLit) +
                          Check("overlay", overlay, counted, kDefaultOverlay);
      const double cx = (Read(node, "bbox_left") + Read(node, "bbox_right") + 1) / 2;
      const double cy = (Read(node, "bbox_top") + Read(node, "bbox_bottom") + 1) / 2;
      if (std::fabs(cx - node->x) > 1 || std::fabs(cy - node->y) > 1) wrong += " not centred on its place;";
      if (!wrong.empty()) report += room.name + ":" + wrong + "\n";
    }
    Collect(room.name);
  }
  EXPECT_GT(nodes, 20) << "the floors' uplink nodes were not reached";
  EXPECT_EQ(report, "");
  EXPECT_EQ(failures_, "");
}

}  // namespace uplink_nodes_on_floors_test
}  // namespace xyl::test
