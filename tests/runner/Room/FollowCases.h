// The follow cases that views of older rooms and cameras share: both keep their target within
// the border, step at most their speed and stay inside the room.
#pragma once
#include <cstdint>
#include <ostream>

namespace follow_cases {

struct FollowCase {
  const char* name;
  float view[4];   // x, y, width, height
  float border[2];
  float speed[2];
  float target[2];
  int32_t room[2];
  int updates;
  float expect[2];
};
inline std::ostream& operator<<(std::ostream& os, const FollowCase& c) { return os << c.name; }

// Hand-worked from the rule: the target may come within `border` of an edge before the view moves.
inline const FollowCase kFollowCases[] = {
    {"InsideTheBorderNoMove", {0, 0, 100, 100}, {10, 10}, {-1, -1}, {50, 50}, {1000, 1000}, 1, {0, 0}},
    {"OnTheBorderNoMove", {0, 0, 100, 100}, {10, 10}, {-1, -1}, {90, 10}, {1000, 1000}, 1, {0, 0}},
    {"PastTheRightBorderJumpsUnlimited", {0, 0, 100, 100}, {10, 10}, {-1, -1}, {150, 50}, {1000, 1000}, 1, {60, 0}},
    {"TenPastTheBorderSpeedThree", {0, 0, 100, 100}, {10, 10}, {3, 3}, {100, 50}, {1000, 1000}, 1, {3, 0}},
    {"TenPastTheBorderSpeedThreeTwice", {0, 0, 100, 100}, {10, 10}, {3, 3}, {100, 50}, {1000, 1000}, 2, {6, 0}},
    {"SpeedZeroNeverMoves", {0, 0, 100, 100}, {10, 10}, {0, 0}, {500, 500}, {1000, 1000}, 3, {0, 0}},
    {"PastTheLeftAndTopBorders", {500, 400, 100, 100}, {10, 20}, {-1, -1}, {505, 410}, {1000, 1000}, 1, {495, 390}},
    {"SpeedLimitsALeftwardStep", {500, 400, 100, 100}, {10, 10}, {7, 2}, {100, 100}, {1000, 1000}, 1, {493, 398}},
    {"NarrowViewCentresTheTarget", {0, 0, 100, 80}, {50, 40}, {-1, -1}, {300, 250}, {1000, 1000}, 1, {250, 210}},
    {"TargetPositionIsFloored", {0, 0, 100, 100}, {10, 10}, {-1, -1}, {150.9f, 50.5f}, {1000, 1000}, 1, {60, 0}},
    {"NegativeTargetFloorsDown", {0, 0, 100, 100}, {60, 60}, {-1, -1}, {-0.5f, 600.5f}, {1000, 1000}, 1, {0, 550}},
    {"ClampedToTheRoomsFarEdge", {0, 0, 100, 100}, {10, 10}, {-1, -1}, {195, 195}, {200, 200}, 1, {100, 100}},
    {"ClampedToTheRoomsNearEdge", {50, 50, 100, 100}, {10, 10}, {-1, -1}, {5, 5}, {1000, 1000}, 1, {0, 0}},
    {"ViewWiderThanTheRoomEndsNegative", {0, 0, 100, 100}, {10, 10}, {-1, -1}, {40, 50}, {80, 1000}, 1, {-20, 0}},
};

}  // namespace follow_cases
