// The skeleton runtime's keyed motion and constraints on small skeletons written for the tests:
// Bezier keys against a curve solved in Python, shear in the bone's world matrix, draw-order keys
// before, at and after their times, deform keys moving attachment vertices, IK chains against the
// law-of-cosines solution, transform and path constraints, and bad data refused with the reader's
// error.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "runner/Animation/SkeletonRuntime.h"

namespace skeleton_timelines_test {

// Degrees to radians, for the expected values worked out with std::cos and std::sin.
constexpr float kDeg = 3.14159265358979f / 180.0f;

// Sk_YDown is shared by the whole process and changes the sign of world y values. The fixture sets
// it to false, so expected coordinates can be written with y growing upwards, and puts the old
// value back even when a test fails half way.
class SkeletonTimelinesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedYDown_ = Sk_YDown;
    Sk_YDown = false;
  }
  void TearDown() override { Sk_YDown = savedYDown_; }

  // Reads the JSON; null with the reader's error in error_.
  std::unique_ptr<SkData> Read(const std::string& json) {
    SkJsonReader reader;
    auto data = SkData_ReadJson(&reader, json.data(), json.size());
    // The reader is gone once this returns, so its text is copied. It is copied on success too, so
    // error_ always belongs to the last read.
    error_ = reader.error;
    return data;
  }
  // Poses the skeleton from its setup at the animation's time (first apply, no loop).
  static void PoseAt(SkSkeleton* sk, const char* animation, float time) {
    // An animation changes only what it has keys for, so without this reset values from an earlier
    // pose would remain. Resetting the bones also resets the constraints' mixes and positions,
    // which the IK and path tests check.
    sk->SetBonesToSetupPose();
    sk->SetSlotsToSetupPose();
    const SkAnimation* a = sk->data->FindAnimation(animation);
    // ASSERT_NE leaves only this helper, and for that the helper has to return void. With a
    // misspelt animation name the calling test goes on and also fails its own checks.
    ASSERT_NE(a, nullptr) << animation;
    SkAnimation_Apply(*a, sk, -1, time, false, 1, nullptr);
    sk->UpdateWorldTransform();
  }
  // drawOrder holds indexes into the data's slots. Slots with one-letter names make the result
  // easy to compare: indexes 1, 2, 3, 0 over a, b, c, d read as "bcda".
  static std::string Names(const SkSkeleton& sk) {
    std::string out;
    for (int32_t i : sk.drawOrder) out += sk.data->slots[static_cast<size_t>(i)].name;
    return out;
  }

  std::string error_;
  bool savedYDown_ = false;
};

// ---- Bezier keys --------------------------------------------------------------------------------

// Expected values: python3, bisection of x(s) = t to 200 halvings, then y(s):
//   x(s) = 3(1-s)^2 s c1 + 3(1-s) s^2 c2 + s^3 and likewise y with the control values.
TEST_F(SkeletonTimelinesTest, BezierKeysFollowTheCurveSolvedForTheirTime) {
  // The older form: one curve (0.2, 0.9), (0.4, 1) as four numbers or as curve, c2, c3, c4.
  for (const char* curve : {R"("curve": [0.2, 0.9, 0.4, 1])", R"("curve": 0.2, "c2": 0.9, "c3": 0.4, "c4": 1)"}) {
    // Both spellings of the curve are put into the same key, so they must give the same angles.
    const std::string json = std::string(R"({"bones": [{"name": "root"}, {"name": "b", "parent": "root"}],
      "animations": {"turn": {"bones": {"b": {"rotate": [{"time": 0, "angle": 0, )") +
                             curve + R"(}, {"time": 1, "angle": 100}]}}}}})";
    auto data = Read(json);
    ASSERT_NE(data, nullptr) << error_;
    SkSkeleton sk(data.get());
    // A straight line would give 25, 50 and 80 at these times, so these values cannot be met by
    // ignoring the curve.
    const float want[3][2] = {{0.25f, 71.79284691f}, {0.5f, 93.33007880f}, {0.8f, 99.44309434f}};
    for (const auto& w : want) {
      PoseAt(&sk, "turn", w[0]);
      EXPECT_NEAR(sk.bones[1].rotation, w[1], 2e-3f) << curve << " at " << w[0];
    }
    // The last key's time must give exactly its value, hence the stricter comparison than the one
    // for points solved on the curve.
    PoseAt(&sk, "turn", 1);
    EXPECT_FLOAT_EQ(sk.bones[1].rotation, 100);
  }
  // From version 4 each value has its own (time, value) control points: x from 0 to 10 through
  // (0.5, 0), (1.5, 10); y from 0 to -20 through (0.5, -30), (1.5, -20), over two seconds.
  auto data = Read(R"({"skeleton": {"spine": "4.0.64"}, "bones": [{"name": "root"}, {"name": "b", "parent": "root"}],
    "animations": {"move": {"bones": {"b": {"translate": [
      {"time": 0, "x": 0, "y": 0, "curve": [0.5, 0, 1.5, 10, 0.5, -30, 1.5, -20]},
      {"time": 2, "x": 10, "y": -20}]}}}}})");
  ASSERT_NE(data, nullptr) << error_;
  SkSkeleton sk(data.get());
  // The middle row can be checked by hand. At s = 0.5 the time is (3 * 0.5 + 3 * 1.5 + 2) / 8 = 1,
  // x is (3 * 10 + 10) / 8 = 5 and y is (3 * -30 + 3 * -20 - 20) / 8 = -21.25.
  const float want[3][3] = {{0.5f, 1.82356137f, -16.62770504f}, {1.0f, 5.0f, -21.25f}, {1.5f, 8.17643863f, -21.21619599f}};
  for (const auto& w : want) {
    PoseAt(&sk, "move", w[0]);
    EXPECT_NEAR(sk.bones[1].x, w[1], 2e-3f) << w[0];
    EXPECT_NEAR(sk.bones[1].y, w[2], 2e-3f) << "the y curve overshoots below its last key, at " << w[0];
  }
}

TEST_F(SkeletonTimelinesTest, SteppedAndLinearKeysAndTheCurveHelper) {
  auto data = Read(R"({"bones": [{"name": "root"}, {"name": "b", "parent": "root"}],
    "animations": {"a": {"bones": {"b": {"translate": [
      {"time": 0, "x": 0, "y": 0, "curve": "stepped"}, {"time": 1, "x": 10, "y": 0, "curve": "linear"},
      {"time": 2, "x": 20, "y": 4}]}}}}})");
  ASSERT_NE(data, nullptr) << error_;
  SkSkeleton sk(data.get());
  // Just short of the second key, where a linear key would already have reached 9.9.
  PoseAt(&sk, "a", 0.99f);
  EXPECT_FLOAT_EQ(sk.bones[1].x, 0) << "a stepped key holds until the next";
  // Half way between the second and third keys: x from 10 to 20 gives 15 and y from 0 to 4 gives
  // 2.
  PoseAt(&sk, "a", 1.5f);
  EXPECT_FLOAT_EQ(sk.bones[1].x, 15);
  EXPECT_FLOAT_EQ(sk.bones[1].y, 2);
  // The straight curve (1/3, 1/3), (2/3, 2/3) is the line; ease-in-out is symmetric about 0.5.
  EXPECT_NEAR(Sk_BezierY(1.0f / 3, 1.0f / 3, 2.0f / 3, 2.0f / 3, 0.3f), 0.3f, 1e-5f);
  EXPECT_NEAR(Sk_BezierY(0.42f, 0, 0.58f, 1, 0.5f), 0.5f, 1e-5f);
  EXPECT_NEAR(Sk_BezierY(0.42f, 0, 0.58f, 1, 0.2f) + Sk_BezierY(0.42f, 0, 0.58f, 1, 0.8f), 1.0f, 1e-5f);
  // -3 reads as the start of the curve and 7 as its end, so a time outside the keys cannot
  // extrapolate.
  EXPECT_FLOAT_EQ(Sk_BezierY(0.2f, 0.9f, 0.4f, 1, -3), 0) << "x is clamped";
  EXPECT_FLOAT_EQ(Sk_BezierY(0.2f, 0.9f, 0.4f, 1, 7), 1);
}

// ---- shear --------------------------------------------------------------------------------------

TEST_F(SkeletonTimelinesTest, ShearTurnsTheBonesAxesApart) {
  auto data = Read(R"({"bones": [{"name": "root"},
      {"name": "b", "parent": "root", "x": 3, "rotation": 30, "scaleX": 2, "shearX": 10}],
    "animations": {"lean": {"bones": {"b": {"shear": [{"time": 0, "x": 0, "y": 0}, {"time": 1, "x": 20, "y": -40}]}}}}})");
  ASSERT_NE(data, nullptr) << error_;
  SkSkeleton sk(data.get());
  struct Case {
    float time, shearX, shearY;  // the bone's total shear
  };
  // Shear keys add to the bone's setup shear. Half way the key gives (10, -20), which with the
  // setup's (10, 0) makes (20, -20).
  for (const Case c : {Case{0, 10, 0}, Case{0.5f, 20, -20}, Case{1, 30, -40}}) {
    PoseAt(&sk, "lean", c.time);
    const SkBone& b = sk.bones[1];
    // x axis at rotation + shear x, scaled 2; y axis 90 degrees on from rotation + shear y.
    EXPECT_NEAR(b.a, 2 * std::cos((30 + c.shearX) * kDeg), 1e-5f) << c.time;
    EXPECT_NEAR(b.c, 2 * std::sin((30 + c.shearX) * kDeg), 1e-5f) << c.time;
    // The y axis starts 90 degrees on, and cos(90 + v) is -sin(v) while sin(90 + v) is cos(v). It
    // has no factor of 2 because only scaleX is set.
    EXPECT_NEAR(b.b, -std::sin((30 + c.shearY) * kDeg), 1e-5f) << c.time;
    EXPECT_NEAR(b.d, std::cos((30 + c.shearY) * kDeg), 1e-5f) << c.time;
    // Shear and rotation turn the axes about the bone's origin, so the origin itself stays at its
    // setup x.
    EXPECT_FLOAT_EQ(b.worldX, 3);
  }
}

// ---- draw order ---------------------------------------------------------------------------------

TEST_F(SkeletonTimelinesTest, DrawOrderKeysReorderTheSlotsFromTheirTime) {
  auto data = Read(R"({"bones": [{"name": "root"}],
    "slots": [{"name": "a", "bone": "root"}, {"name": "b", "bone": "root"}, {"name": "c", "bone": "root"},
              {"name": "d", "bone": "root"}],
    "animations": {"shuffle": {"drawOrder": [
      {"time": 0.5, "offsets": [{"slot": "a", "offset": 3}, {"slot": "c", "offset": -1}]},
      {"time": 1, "offsets": [{"slot": "d", "offset": -3}]},
      {"time": 1.5}]}}})");
  ASSERT_NE(data, nullptr) << error_;
  SkSkeleton sk(data.get());
  // The duration reaches to the last key, even though that key has no offsets.
  EXPECT_FLOAT_EQ(data->FindAnimation("shuffle")->duration, 1.5f);
  // At 0.5 slot a moves from place 0 to 3 and c from 2 to 1; b and d fill places 0 and 2, which
  // gives bcda. Offsets count from the setup order, not from the previous key: at 1 slot d moves
  // from 3 to 0, giving dabc. The key without offsets brings the setup order back, and it holds
  // after the end.
  struct Case {
    float time;
    const char* order;
  };
  // a goes three places on, c one back, the rest keep their order in the places left.
  for (const Case c : {Case{0.2f, "abcd"}, Case{0.5f, "bcda"}, Case{0.9f, "bcda"}, Case{1, "dabc"},
                       Case{1.2f, "dabc"}, Case{1.5f, "abcd"}, Case{3, "abcd"}}) {
    PoseAt(&sk, "shuffle", c.time);
    EXPECT_EQ(Names(sk), c.order) << c.time;
  }
  // Blended in at under half it does not apply.
  sk.SetSlotsToSetupPose();
  // Fully applied, 0.6 would give bcda. The slots were put back to setup just above because at
  // this mix the draw order is left as it stands.
  SkAnimation_Apply(*data->FindAnimation("shuffle"), &sk, -1, 0.6f, false, 0.3f, nullptr);
  EXPECT_EQ(Names(sk), "abcd");
}

// ---- deform ---------------------------------------------------------------------------------------

TEST_F(SkeletonTimelinesTest, DeformKeysMoveTheVerticesOfTheAttachmentTheyName) {
  // The box lists plain x, y pairs. The tri is weighted: each vertex starts with its number of
  // bones, followed by bone index, x, y and weight for each. Its last vertex, 2, 0, 5, 5, 0.5, 1,
  // 0, 0, 0.5, is therefore half (5, 5) on root and half (0, 0) on b, which stands at x 100.
  auto data = Read(R"({"bones": [{"name": "root"}, {"name": "b", "parent": "root", "x": 100}],
    "slots": [{"name": "s", "bone": "root", "attachment": "box"}, {"name": "w", "bone": "root", "attachment": "tri"}],
    "skins": {"default": {
      "s": {"box": {"type": "boundingbox", "vertexCount": 4, "vertices": [0, 0, 10, 0, 10, 10, 0, 10]},
            "other": {"type": "boundingbox", "vertexCount": 3, "vertices": [0, 0, 1, 0, 1, 1]}},
      "w": {"tri": {"type": "boundingbox", "vertexCount": 3,
                    "vertices": [1, 0, 0, 0, 1, 1, 1, 1, 0, 1, 2, 0, 5, 5, 0.5, 1, 0, 0, 0.5]}}}},
    "animations": {
      "bend": {"deform": {"default": {
        "s": {"box": [{"time": 0}, {"time": 1, "offset": 2, "vertices": [4, 6]}]},
        "w": {"tri": [{"time": 0, "curve": "stepped"}, {"time": 1, "offset": 4, "vertices": [1, 1, 2, 2]}]}}}},
      "swap": {"slots": {"s": {"attachment": [{"time": 0, "name": "other"}]}},
               "deform": {"default": {"s": {"box": [{"time": 0, "vertices": [1, 1, 1, 1, 1, 1, 1, 1]}]}}}}}})");
  ASSERT_NE(data, nullptr) << error_;
  SkSkeleton sk(data.get());
  std::vector<float> world;
  // The offset counts single values, so 2 skips vertex 0 and the pair (4, 6) belongs to vertex 1.
  // The first key has no values and means no change, so half way (10, 0) moves by (2, 3) to (12,
  // 3).
  PoseAt(&sk, "bend", 0.5f);
  SkVertices_World(*sk.slots[0].attachment, sk, sk.slots[0], &world);
  EXPECT_EQ(world, (std::vector<float>{0, 0, 12, 3, 10, 10, 0, 10})) << "half way: vertex 1 moved by (2, 3)";
  PoseAt(&sk, "bend", 1);
  SkVertices_World(*sk.slots[0].attachment, sk, sk.slots[0], &world);
  EXPECT_EQ(world, (std::vector<float>{0, 0, 14, 6, 10, 10, 0, 10}));
  // Weighted: vertex 0 on root, vertex 1 on b, vertex 2 half each; the offsets move its weights
  // (the third vertex's two weights here), stepped until their key.
  PoseAt(&sk, "bend", 0.5f);
  SkVertices_World(*sk.slots[1].attachment, sk, sk.slots[1], &world);
  // The stepped key holds, so this is still the setup shape: the third vertex is 0.5 * (5, 5) +
  // 0.5 * (100, 0) = (52.5, 2.5).
  EXPECT_EQ(world, (std::vector<float>{0, 0, 101, 0, 52.5f, 2.5f}));
  PoseAt(&sk, "bend", 1);
  SkVertices_World(*sk.slots[1].attachment, sk, sk.slots[1], &world);
  // In a weighted attachment the offsets count x, y pairs per weight, so 4 skips the single
  // weights of vertices 0 and 1. The third vertex's weights become (6, 6) on root and (2, 2) on b,
  // the latter at (102, 2) in the world.
  EXPECT_EQ(world, (std::vector<float>{0, 0, 101, 0, 0.5f * 6 + 0.5f * 102, 0.5f * 6 + 0.5f * 2}));
  // The slot now shows another attachment: the box's offsets do not bend it.
  PoseAt(&sk, "swap", 0);
  ASSERT_EQ(sk.slots[0].attachment->name, "other");
  SkVertices_World(*sk.slots[0].attachment, sk, sk.slots[0], &world);
  EXPECT_EQ(world, (std::vector<float>{0, 0, 1, 0, 1, 1}));
  // Back in setup the box is unbent.
  sk.SetSlotsToSetupPose();
  SkVertices_World(*sk.slots[0].attachment, sk, sk.slots[0], &world);
  EXPECT_EQ(world, (std::vector<float>{0, 0, 10, 0, 10, 10, 0, 10}));

  // An attachment without vertices takes keys without values.
  auto empty = Read(R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root", "attachment": "e"}],
    "skins": {"default": {"s": {"e": {"type": "boundingbox", "vertexCount": 0, "vertices": []}}}},
    "animations": {"a": {"deform": {"default": {"s": {"e": [{"time": 0}, {"time": 1, "vertices": []}]}}}}}})");
  ASSERT_NE(empty, nullptr) << error_;
  SkSkeleton none(empty.get());
  PoseAt(&none, "a", 0.5f);
  // The vector still holds the box from above, so an empty result also shows that old contents are
  // dropped.
  SkVertices_World(*none.slots[0].attachment, none, none.slots[0], &world);
  EXPECT_TRUE(world.empty());
}

// ---- constraints ----------------------------------------------------------------------------------

// Two bones of length 10 from the origin, the target at (12, 8). Expected rotations: python3, the
// angle at the parent by the law of cosines, a1 = atan2(8, 12) -/+ acos((l1^2 + d^2 - l2^2) /
// (2 l1 d)), a2 = +/-acos((d^2 - l1^2 - l2^2) / (2 l1 l2)).
std::string IkJson(bool bendPositive, float mix, const char* extra = "") {
  // Bone indexes used by the tests follow this order: root 0, upper 1, lower 2, hand 3, target 4.
  // The hand sits at the far end of lower, so its world position is the tip of the chain. Whatever
  // is passed as extra lands after the ik list and must begin with a comma.
  return std::string(R"({"bones": [{"name": "root"}, {"name": "upper", "parent": "root", "length": 10},
      {"name": "lower", "parent": "upper", "x": 10, "length": 10}, {"name": "hand", "parent": "lower", "x": 10},
      {"name": "target", "parent": "root", "x": 12, "y": 8}],
    "ik": [{"name": "reach", "bones": ["upper", "lower"], "target": "target", "bendPositive": )") +
         (bendPositive ? "true" : "false") + R"(, "mix": )" + std::to_string(mix) + "}]" + extra + "}";
}

TEST_F(SkeletonTimelinesTest, IkBendsTwoBonesSoTheChainReachesTheTarget) {
  struct Case {
    bool bendPositive;
    float upper, lower;
  };
  // The squared distance to the target is 144 + 64 = 208. The lower bone's cosine is (208 - 200) /
  // 200 = 0.04, or 87.71 degrees. The target lies at 33.69 degrees and the angle at the upper bone
  // is 43.85, so upper is -10.16 for one bend and 77.54 for the other.
  for (const Case c : {Case{true, -10.16371109f, 87.70755722f}, Case{false, 77.54384614f, -87.70755722f}}) {
    auto data = Read(IkJson(c.bendPositive, 1));
    ASSERT_NE(data, nullptr) << error_;
    SkSkeleton sk(data.get());
    sk.UpdateWorldTransform();
    EXPECT_NEAR(sk.bones[1].appliedRotation, c.upper, 1e-3f);
    EXPECT_NEAR(sk.bones[2].appliedRotation, c.lower, 1e-3f);
    EXPECT_NEAR(sk.bones[3].worldX, 12, 1e-3f) << "the hand follows the bent chain to the target";
    EXPECT_NEAR(sk.bones[3].worldY, 8, 1e-3f);
    // The solver writes to appliedRotation and leaves rotation alone, so updating again starts
    // from the same pose and a partial mix does not creep towards the target.
    EXPECT_FLOAT_EQ(sk.bones[1].rotation, 0) << "the pose itself is kept";
  }
  // Half mixed: half way from the pose to the solution.
  auto data = Read(IkJson(true, 0.5f));
  ASSERT_NE(data, nullptr) << error_;
  SkSkeleton sk(data.get());
  sk.UpdateWorldTransform();
  // The pose angles are 0, so half the mix is simply half of -10.16 and 87.71.
  EXPECT_NEAR(sk.bones[1].appliedRotation, -5.08185554f, 1e-3f);
  EXPECT_NEAR(sk.bones[2].appliedRotation, 43.85377861f, 1e-3f);
  // Out of reach the chain lies straight towards the target: (40, 30) at 36.87 degrees.
  sk.bones[4].x = 40;
  sk.bones[4].y = 30;
  // Changes the skeleton's own copy of the constraint, not the data it was read from. At full mix
  // the target is 50 away and the chain only 20 long, so the hand ends at 20 * (0.8, 0.6) = (16,
  // 12).
  sk.ik[0].mix = 1;
  sk.UpdateWorldTransform();
  EXPECT_NEAR(sk.bones[1].appliedRotation, 36.86989765f, 1e-3f);
  EXPECT_NEAR(sk.bones[2].appliedRotation, 0, 1e-3f);
  EXPECT_NEAR(sk.bones[3].worldX, 16, 1e-3f);
  EXPECT_NEAR(sk.bones[3].worldY, 12, 1e-3f);
}

TEST_F(SkeletonTimelinesTest, IkReachesTheTargetInRoomSpaceMirroredAndPlaced) {
  auto data = Read(IkJson(true, 1));
  ASSERT_NE(data, nullptr) << error_;
  SkSkeleton sk(data.get());
  // Set after reading the data and before the updates that use it; the fixture puts the old value
  // back afterwards.
  Sk_YDown = true;
  for (float scaleX : {1.0f, -1.0f}) {
    sk.x = 50;
    sk.y = 70;
    sk.scaleX = scaleX;
    sk.UpdateWorldTransform();
    // Hand and target are compared with each other because mirroring moves them both. A solver
    // that ignored the flip would bend the chain away from the target.
    EXPECT_NEAR(sk.bones[3].worldX, sk.bones[4].worldX, 1e-3f) << scaleX;
    EXPECT_NEAR(sk.bones[3].worldY, sk.bones[4].worldY, 1e-3f) << scaleX;
    // The skeleton stands at y 70 and the target 8 above its origin, so with y growing downwards
    // it lies at 70 - 8 = 62.
    EXPECT_NEAR(sk.bones[4].worldY, 62, 1e-4f) << "the y axis grows downwards";
  }
}

TEST_F(SkeletonTimelinesTest, IkOfOneBoneAndIkKeys) {
  auto data = Read(IkJson(true, 1, R"(, "animations": {"relax": {"ik": {"reach": [
      {"time": 0, "mix": 1}, {"time": 1, "mix": 0, "bendPositive": false}]}}})"));
  ASSERT_NE(data, nullptr) << error_;
  SkSkeleton sk(data.get());
  PoseAt(&sk, "relax", 0.5f);
  // The mix is blended between keys but the bend direction is not. Half way the mix is 0.5 and the
  // chain still bends the first key's way, which gives the same angle as the half-mixed chain in
  // the test before.
  EXPECT_FLOAT_EQ(sk.ik[0].mix, 0.5f);
  EXPECT_NEAR(sk.bones[1].appliedRotation, -5.08185554f, 1e-3f);
  PoseAt(&sk, "relax", 1);
  // The second key's direction takes effect at its own time, although with mix 0 it no longer
  // shows in the pose.
  EXPECT_EQ(sk.ik[0].bendDirection, -1);
  EXPECT_FLOAT_EQ(sk.bones[1].appliedRotation, 0) << "mix 0 leaves the pose";
  // Resetting the bones alone is enough to bring back the constraint's setup mix and direction.
  sk.SetBonesToSetupPose();
  EXPECT_FLOAT_EQ(sk.ik[0].mix, 1);
  EXPECT_EQ(sk.ik[0].bendDirection, 1);

  auto one = Read(R"({"bones": [{"name": "root"}, {"name": "gun", "parent": "root", "x": 5, "y": 5, "rotation": 90},
      {"name": "target", "parent": "root", "x": 15, "y": 15}],
    "ik": [{"name": "aim", "bones": ["gun"], "target": "target"}]})");
  ASSERT_NE(one, nullptr) << error_;
  SkSkeleton aim(one.get());
  aim.UpdateWorldTransform();
  // From (5, 5) to (15, 15) is 45 degrees. The constraint gives no mix and works in full, so
  // nothing of the setup's 90 degrees is left.
  EXPECT_NEAR(aim.bones[1].appliedRotation, 45, 1e-4f);
}

TEST_F(SkeletonTimelinesTest, TransformConstraintsMoveBonesTowardsTheTarget) {
  auto data = Read(R"({"bones": [{"name": "root"},
      {"name": "t", "parent": "root", "x": 5, "y": 5, "rotation": 30, "scaleX": 2},
      {"name": "b", "parent": "root"}, {"name": "tip", "parent": "b", "x": 1}],
    "transform": [{"name": "follow", "bones": ["b"], "target": "t", "rotation": 10, "x": 3, "scaleX": 0.5,
                   "shearMix": 0}],
    "animations": {"loosen": {"transform": {"follow": [{"time": 0, "rotateMix": 0.5, "translateMix": 0,
                                                         "scaleMix": 0, "shearMix": 0}]}}}})");
  ASSERT_NE(data, nullptr) << error_;
  SkSkeleton sk(data.get());
  sk.UpdateWorldTransform();
  const SkBone& b = sk.bones[2];
  // The offsets are added to the target's own values: rotation 30 + 10 = 40 and scale 2 + 0.5 =
  // 2.5. The offset x 3 is stretched by the target's scale to 6 along 30 degrees, so y is 5 + 6 *
  // 0.5 = 8.
  EXPECT_NEAR(b.WorldRotationX(), 40, 1e-3f);
  EXPECT_NEAR(b.WorldScaleX(), 2.5f, 1e-4f);
  EXPECT_NEAR(b.worldX, 5 + 6 * std::cos(30 * kDeg), 1e-4f) << "(3, 0) in the target's space";
  EXPECT_NEAR(b.worldY, 8, 1e-4f);
  // The bone below follows the moved bone.
  EXPECT_NEAR(sk.bones[3].worldX, b.worldX + 2.5f * std::cos(40 * kDeg), 1e-4f);
  EXPECT_NEAR(sk.bones[3].worldY, 8 + 2.5f * std::sin(40 * kDeg), 1e-4f);
  PoseAt(&sk, "loosen", 0);
  // The key's mixes replace those of the constraint. Rotation goes half way from 0 to 40, while
  // position and scale with mix 0 keep the bone's own values.
  EXPECT_NEAR(sk.bones[2].WorldRotationX(), 20, 1e-3f);
  EXPECT_NEAR(sk.bones[2].worldX, 0, 1e-5f);
  EXPECT_NEAR(sk.bones[2].WorldScaleX(), 1, 1e-5f);
}

// The curve (0, 0), (10, 0), (20, 10), (20, 20) as an open path of two points. Expected values:
// python3, the curve sampled at 200,000 steps for its arc length; position, tangent angle (degrees)
// at lengths 3 and 11: (2.98168, 0.28841) 10.83532 and (10.29490, 3.39536) 34.03174; the chord
// between them at 23.01775; the whole length 30.97736.
std::string PathJson(const char* constraint, const char* animations = "") {
  // Each path point is written as handle, point, handle, so the six vertices are two points. The
  // outer handles (-5, 0) and (20, 30) do not shape the open curve. The constraint text is a list
  // of members without braces, and the animations text must begin with a comma.
  return std::string(R"({"bones": [{"name": "root"}, {"name": "b1", "parent": "root", "length": 8},
      {"name": "b2", "parent": "root", "length": 8}, {"name": "tip", "parent": "b2", "x": 1}],
    "slots": [{"name": "track", "bone": "root", "attachment": "p"}],
    "skins": {"default": {"track": {"p": {"type": "path", "vertexCount": 6,
      "vertices": [-5, 0, 0, 0, 10, 0, 20, 10, 20, 20, 20, 30]}}}},
    "path": [{"name": "follow", "bones": ["b1", "b2"], "target": "track", )") +
         constraint + "}]" + animations + "}";
}

TEST_F(SkeletonTimelinesTest, PathConstraintsPlaceBonesAlongTheCurve) {
  // In fixed mode the position is a length along the curve, not a share of it. No spacing is
  // given, so the second bone follows one bone length on: 3 + 8 = 11.
  auto data = Read(PathJson(R"("positionMode": "fixed", "position": 3)"));
  ASSERT_NE(data, nullptr) << error_;
  SkSkeleton sk(data.get());
  sk.UpdateWorldTransform();
  const SkBone& b1 = sk.bones[1];
  const SkBone& b2 = sk.bones[2];
  // Wider tolerances than elsewhere, because the runtime's arc length is an approximation while
  // the expected values come from a much finer sampling.
  EXPECT_NEAR(b1.worldX, 2.98168f, 0.02f);
  EXPECT_NEAR(b1.worldY, 0.28841f, 0.02f);
  EXPECT_NEAR(b1.WorldRotationX(), 10.83532f, 0.2f);
  EXPECT_NEAR(b2.worldX, 10.29490f, 0.02f) << "one bone length (8) further on";
  EXPECT_NEAR(b2.worldY, 3.39536f, 0.02f);
  EXPECT_NEAR(b2.WorldRotationX(), 34.03174f, 0.2f);
  EXPECT_NEAR(sk.bones[3].worldX, b2.worldX + std::cos(b2.WorldRotationX() * kDeg), 1e-4f) << "children follow";

  // Chain: each bone points at the next one's place.
  auto chain = Read(PathJson(R"("positionMode": "fixed", "position": 3, "rotateMode": "chain")"));
  ASSERT_NE(chain, nullptr) << error_;
  SkSkeleton ch(chain.get());
  ch.UpdateWorldTransform();
  // The direction from (2.98, 0.29) to (10.29, 3.40), not the tangent of 10.84 degrees that the
  // first bone had above.
  EXPECT_NEAR(ch.bones[1].WorldRotationX(), 23.01775f, 0.2f);

  // Percent position and fixed spacing; an open path holds its end.
  auto percent = Read(PathJson(R"("position": 0.5, "spacingMode": "fixed", "spacing": 100, "translateMix": 1)"));
  ASSERT_NE(percent, nullptr) << error_;
  SkSkeleton pc(percent.get());
  pc.UpdateWorldTransform();
  // Half of the length 30.98 is about 15.5, and 100 further on is far past the end. The bone stops
  // at the last point and faces straight up, as the curve does between (20, 10) and (20, 20).
  EXPECT_NEAR(pc.bones[2].worldX, 20, 1e-3f);
  EXPECT_NEAR(pc.bones[2].worldY, 20, 1e-3f);
  EXPECT_NEAR(pc.bones[2].WorldRotationX(), 90, 0.01f);
}

// Places that are no number along the path: endless ends of far positions that meet, an endless
// one wrapped round a closed path, an endless share of a path of endless length (its handles at
// the float range's ends). Such a place is the path's start, (0, 0).
TEST_F(SkeletonTimelinesTest, PathPlacesThatAreNoNumberAreTheStart) {
  struct Case {
    const char* what;
    const char* constraint;
    bool closed;
    bool endlessLength;  // without constant speed
    float b1x, b1y, b2x, b2y;
  };
  // A share of 1e38 times a length of about 31 exceeds the float range and becomes infinite. In
  // the first case the spacing is infinite the other way, and the sum of the two is no number; in
  // the second the remainder of an infinite position is none either. The first bone of the first
  // case stays merely infinite and so rests at the path's end.
  const Case cases[] = {
      {"the second bone where endless ends meet; the first at the end of the open path",
       R"("position": 1e38, "spacingMode": "percent", "spacing": -1e38)", false, false, 20, 20, 0, 0},
      {"endless positions wrapped round a closed path", R"("position": 1e38)", true, false, 0, 0, 0, 0},
      {"half of a path of endless length", R"("position": 0.5)", false, true, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string json = PathJson(c.constraint);
    const std::string path = R"("type": "path", )";
    // Adds the flags by rewriting the text from PathJson. The searched text must match it to the
    // letter, spaces included; if it is not found, replace throws and the test fails.
    json.replace(json.find(path), path.size(),
                 path + (c.closed ? R"("closed": true, )" : "") + (c.endlessLength ? R"("constantSpeed": false, )" : ""));
    if (c.endlessLength) {
      const std::string handles = "10, 0, 20, 10";
      // These are the two inner handles. Near opposite ends of the float range, the distance
      // between them overflows and the path's length becomes infinite.
      json.replace(json.find(handles), handles.size(), "3.4e38, 0, -3.4e38, 10");
    }
    auto data = Read(json);
    ASSERT_NE(data, nullptr) << error_;
    SkSkeleton sk(data.get());
    sk.UpdateWorldTransform();
    EXPECT_NEAR(sk.bones[1].worldX, c.b1x, 1e-3f);
    EXPECT_NEAR(sk.bones[1].worldY, c.b1y, 1e-3f);
    EXPECT_NEAR(sk.bones[2].worldX, c.b2x, 1e-3f);
    EXPECT_NEAR(sk.bones[2].worldY, c.b2y, 1e-3f);
  }
}

TEST_F(SkeletonTimelinesTest, PathKeysMoveThePositionAndMixes) {
  auto data = Read(PathJson(R"("positionMode": "fixed", "position": 0)",
                            R"(, "animations": {"slide": {"path": {"follow": {
      "position": [{"time": 0, "position": 0}, {"time": 1, "position": 6}],
      "mix": [{"time": 0, "rotateMix": 0, "translateMix": 1}]}}}})"));
  ASSERT_NE(data, nullptr) << error_;
  SkSkeleton sk(data.get());
  PoseAt(&sk, "slide", 0.5f);
  // Half way from 0 to 6 is 3, so the first bone must stand where the fixed position 3 put it in
  // the test above.
  EXPECT_FLOAT_EQ(sk.paths[0].position, 3);
  EXPECT_NEAR(sk.bones[1].worldX, 2.98168f, 0.02f);
  EXPECT_NEAR(sk.bones[1].WorldRotationX(), 0, 1e-4f) << "rotate mix 0 keeps the bone's own angle";
  sk.SetBonesToSetupPose();
  // The setup values come back, including the rotate mix, which the constraint leaves out and
  // which is then 1.
  EXPECT_FLOAT_EQ(sk.paths[0].position, 0);
  EXPECT_FLOAT_EQ(sk.paths[0].rotateMix, 1);
}

// ---- bad data -------------------------------------------------------------------------------------

TEST_F(SkeletonTimelinesTest, BadKeysAndConstraintsAreRefusedWithTheReadersError) {
  // Valid data shared by the cases, each of which adds one faulty part. Bones b and c are
  // siblings, so they cannot form an IK chain; there are two slots, s at place 0 and t at 1; the
  // box has two vertices, which makes 4 values.
  const std::string bones = R"("bones": [{"name": "root"}, {"name": "b", "parent": "root"}, {"name": "c", "parent": "root"}],
    "slots": [{"name": "s", "bone": "root", "attachment": "box"}, {"name": "t", "bone": "root"}],
    "skins": {"default": {"s": {"box": {"type": "boundingbox", "vertexCount": 2, "vertices": [0, 0, 1, 1]}}}})";
  struct Case {
    const char* rest;
    const char* error;
  };
  // Curves need four numbers for each value, so translate with x and y needs 8 from version 4 on.
  // With two slots, s moved by 2 or t by -2 leaves places 0 to 1. Moving s by 1 takes place 1,
  // where t with offset 0 wants to stay. Deform values must fit behind their offset: 3 + 2 = 5 is
  // more than 4, and a negative offset is refused even for one value.
  const Case cases[] = {
      {R"("animations": {"a": {"bones": {"b": {"rotate": [{"time": 0, "angle": 0, "curve": [0.1, 0.2, 0.3]}, {"time": 1}]}}}})",
       "rotate of bone b key 0 has a curve of 3 numbers, fewer than 4"},
      {R"("skeleton": {"spine": "4.1"}, "animations": {"a": {"bones": {"b": {"translate": [{"time": 0, "curve": [0, 0, 1, 1, 0, 0]}, {"time": 1}]}}}})",
       "translate of bone b key 0 has a curve of 6 numbers, fewer than 8"},
      {R"("animations": {"a": {"slots": {"s": {"color": [{"time": 0, "curve": "x"}, {"time": 1, "curve": {"a": 1}}]}}}})",
       "color of slot s key 1 has a curve that is not a list of numbers"},
      {R"("animations": {"a": {"drawOrder": [{"time": 0, "offsets": [{"slot": "s", "offset": 2}]}]}})",
       "draw order key 0 moves slot s to a place out of range"},
      {R"("animations": {"a": {"drawOrder": [{"time": 0, "offsets": [{"slot": "t", "offset": -2}]}]}})",
       "draw order key 0 moves slot t to a place out of range"},
      {R"("animations": {"a": {"drawOrder": [{"time": 0, "offsets": [{"slot": "s", "offset": 2147483647}]}]}})",
       "draw order key 0 moves slot s to a place out of range"},
      {R"("animations": {"a": {"drawOrder": [{"time": 0, "offsets": [{"slot": "s", "offset": 1}, {"slot": "t", "offset": 0}]}]}})",
       "draw order key 0 moves slot t to a place another slot takes"},
      {R"("animations": {"a": {"drawOrder": [{"time": 0, "offsets": [{"slot": "t", "offset": -1}, {"slot": "s", "offset": 1}]}]}})",
       "draw order key 0 moves slot s out of slot order"},
      {R"("animations": {"a": {"drawOrder": [{"time": 0, "offsets": [{"slot": "nobody", "offset": 0}]}]}})",
       "Slot not found: nobody"},
      {R"("animations": {"a": {"deform": {"default": {"s": {"box": [{"time": 0, "vertices": [1, 2, 3, 4, 5]}]}}}}})",
       "deform of box has 5 vertex values from 0, more than the 4 it has"},
      {R"("animations": {"a": {"deform": {"default": {"s": {"box": [{"time": 0, "offset": 3, "vertices": [1, 2]}]}}}}})",
       "deform of box has 2 vertex values from 3, more than the 4 it has"},
      {R"("animations": {"a": {"deform": {"default": {"s": {"box": [{"time": 0, "offset": -1, "vertices": [1]}]}}}}})",
       "deform of box has 1 vertex values from -1, more than the 4 it has"},
      {R"("animations": {"a": {"deform": {"default": {"s": {"gone": [{"time": 0}]}}}}})",
       "Deform attachment not found: gone"},
      {R"("animations": {"a": {"deform": {"other": {"s": {"box": [{"time": 0}]}}}}})", "Skin not found: other"},
      {R"("ik": [{"name": "k", "bones": ["b", "c"], "target": "root"}])",
       "IK constraint k: its second bone is not a child of its first"},
      {R"("ik": [{"name": "k", "bones": [], "target": "root"}])", "IK constraint k needs one or two bones"},
      {R"("ik": [{"name": "k", "bones": ["b"], "target": "nobody"}])", "Target bone not found: nobody"},
      {R"("transform": [{"name": "k", "bones": ["zz"], "target": "b"}])", "Bone of constraint k not found: zz"},
      {R"("animations": {"a": {"ik": {"nothing": [{"time": 0}]}}})", "IK constraint not found: nothing"},
      {R"("animations": {"a": {"transform": {"nothing": [{"time": 0}]}}})", "Transform constraint not found: nothing"},
      {R"("path": [{"name": "k", "bones": ["b"], "target": "nobody"}])", "Target slot not found: nobody"},
      {R"("animations": {"a": {"path": {"nothing": {"position": [{"time": 0}]}}}})", "Path constraint not found: nothing"},
  };
  for (const Case& c : cases) {
    // The case's text becomes further members of the same top object, so it must not bring outer
    // braces of its own. A failed read has to give null, never partly filled data.
    EXPECT_EQ(Read("{" + bones + ", " + c.rest + "}"), nullptr) << c.rest;
    // The whole message is compared, so the wording, the key number and the names in it are part
    // of what is tested.
    EXPECT_EQ(error_, c.error) << c.rest;
  }
}

}  // namespace skeleton_timelines_test
