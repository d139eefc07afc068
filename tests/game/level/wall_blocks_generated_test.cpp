// The wall blocks of the generated game's rooms, entered as the player reaches them: once the
// half-second count has run, each placed block has built its own pieces (the inner block that
// names it, the bullet block over its drawn height, the shadow area around it unless it is a
// diagonal one) and the guards' grid holds it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/rooms/GeneratedRoomsGame.h"

namespace xyl::test {
namespace wall_blocks_generated_test {

class WallBlocksInRooms : public EveryGeneratedRoom {
 protected:
  enum class Bullet { None, Auto, Bottom, NoShadow };
  struct Kind {
    const char* object;
    bool inner;
    Bullet bullet;
    bool shadow;  // unless the block is diagonal
  };
  static constexpr Kind kKinds[] = {
      {"obj_collision_block_auto", true, Bullet::Auto, true},
      {"obj_collision_block_bottom_auto", true, Bullet::Bottom, true},
      {"obj_collision_block_table_auto", true, Bullet::None, true},
      {"obj_collision_block_auto_no_shadow", true, Bullet::NoShadow, false},
      {"obj_low_collision_block_auto", false, Bullet::None, true},
      {"obj_low_collision_block", false, Bullet::None, true},
      {"obj_low_collision_block_auto_no_shadow", false, Bullet::None, false},
  };
  // How many instances of `object` stand at (x, y) with that size in pixels.
  int AreasAt(const char* object, double x, double y, double w, double h) {
    int n = 0;
    for (CInstance* s : game.Instances(object)) {
      if (std::abs(s->x - x) < 1e-3 && std::abs(s->y - y) < 1e-3 && std::abs(N(s, "sprite_width") - w) < 1e-3 &&
          std::abs(N(s, "sprite_height") - h) < 1e-3) {
        ++n;
      }
    }
    return n;
  }
  static bool IsWall(const std::string& object) {
    for (const Kind& k : kKinds) {
      if (object == k.object) return true;
    }
    return false;
  }
  double N(CInstance* i, const char* name) { return game.Get(i, name).real(); }

  // What is wrong with one block of `kind`, "" when nothing.
  std::string CheckBlock(const Kind& kind, CInstance* block, const Value& grid) {
    std::string out;
    const double x = block->x, y = block->y, w = N(block, "sprite_width"), h = N(block, "sprite_height");
    const bool builds = kind.inner || kind.bullet != Bullet::None || kind.shadow;
    if (N(block, "spawn") != (builds ? 0 : 1)) out += " spawn " + std::to_string(N(block, "spawn"));
    int inner = 0;
    for (CInstance* i : game.Instances("obj_collision_block_inner")) {
      if (N(i, "creator") != block->id) continue;
      ++inner;
      if (std::abs(i->x - (x + 1)) > 1e-3 || std::abs(i->y - (y + 1)) > 1e-3 ||
          std::abs(N(i, "sprite_width") - (w - 2)) > 1e-3 || std::abs(N(i, "sprite_height") - (h - 2)) > 1e-3) {
        out += " inner block not inset by 1";
      }
    }
    if (inner != (kind.inner ? 1 : 0)) out += " inner blocks " + std::to_string(inner);
    const bool shadow = kind.shadow && !(kind.object == std::string("obj_collision_block_auto") && N(block, "diagonal") != 0);
    if (shadow && AreasAt("obj_shadow", x - 12, y - 12, w + 24, h + 24) < 1) out += " no shadow area 12 pixels wider";
    const bool tall = N(block, "pillar") != 0 || N(block, "image_yscale") > 1 + 1e-5;
    int bullets = 1;
    switch (kind.bullet) {
      case Bullet::Auto:
        bullets = tall ? AreasAt("obj_bullet_collision_block", x, y - 32, w, h + 16)
                       : AreasAt("obj_bullet_collision_block", x, y - 16, w, 1.5 * (h - 16));
        break;
      case Bullet::Bottom: bullets = AreasAt("obj_bullet_collision_block", x, y, w, h - 16); break;
      case Bullet::NoShadow: bullets = AreasAt("obj_bullet_collision_block", x, y - 16, w, h - 16); break;
      case Bullet::None: break;
    }
    if (bullets < 1) out += " no bullet block over it";
    if (grid.real() >= 0) {
      const int cx = static_cast<int>(std::floor((x + w / 2) / 16)), cy = static_cast<int>(std::floor((y + h / 2) / 16));
      const bool inside = x + w / 2 >= 0 && y + h / 2 >= 0 && x + w / 2 < N(block, "room_width") &&
                          y + h / 2 < N(block, "room_height");
      if (inside && game.Call("mp_grid_get_cell", {grid, cx, cy}).real() != -1) out += " not in the guards' grid";
    }
    return out;
  }
};

TEST_F(WallBlocksInRooms, EachPlacedWallBuildsItsPiecesAndIsInTheGuardsGrid) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  int rooms = 0, blocks = 0;
  for (const gamedata::RoomEntry& room : manifest_.rooms) {
    if (room.index == 0 || !Places(room, IsWall)) continue;
    ASSERT_NO_FATAL_FAILURE(Enter(room.index));
    if (CurrentRoomIndex != room.index) {
      failures_ += room.name + ": not entered\n";
      continue;
    }
    // Past the 30 steps each block counts at a room speed of 60.
    game.Step(32);
    ++rooms;
    const std::vector<CInstance*> grids = game.Instances("obj_enemy_grid");
    const Value grid = grids.empty() ? Value(-1) : game.Get(grids[0], "enemy_grid");
    for (const Kind& kind : kKinds) {
      for (CInstance* block : game.Instances(kind.object)) {
        if (block->object_index != game.ObjectIndex(kind.object)) continue;
        ++blocks;
        const std::string wrong = CheckBlock(kind, block, grid);
        if (!wrong.empty()) failures_ += room.name + " " + kind.object + " at " + std::to_string(block->x) + "," +
                                         std::to_string(block->y) + ":" + wrong + "\n";
      }
    }
    Collect(room.name);
  }
  EXPECT_GT(rooms, 0);
  EXPECT_GT(blocks, 0);
  EXPECT_EQ(failures_, "");
}

}  // namespace wall_blocks_generated_test
}  // namespace xyl::test
