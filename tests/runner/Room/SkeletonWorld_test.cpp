// Skeleton animation events reaching an instance: posing while the instance is the one being drawn
// runs its animation update (Other 58) and, as a keyframe passes, its animation event (Other 59)
// with event_data holding the event's map, which is gone afterwards. An event that changes the
// sprite ends the pose of the skeleton it drops; instance draws pose at the fractional image_index.
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "runner/Animation/Skeleton.h"
#include "runner/Animation/SkeletonRuntime.h"
#include "runner/Code/RValue.h"
#include "runner/Room/CollisionBBox.h"
#include "runner/Run/AsyncEventMaps.h"
#include "runner/Sprite/CSprite.h"
#include "runner/Sprite/SpriteMask.h"
#include "runner/Support/CDS_List.h"
#include "runner/Support/CDS_Map.h"
#include "runner/Support/DS_Registry.h"
#include "testkit/ScratchDir.h"
#include "tests/runner/Animation/SkeletonFixture.h"
#include "tests/runner/Room/RoomWorld.h"

namespace skeleton_world_test {

class SkeletonWorldTest : public RoomWorldTest {
 protected:
  void SetUp() override {
    RoomWorldTest::SetUp();
    Sprite_FreeTable();
  }
  void TearDown() override {
    Async_SetEventDataMap(-1);
    Sprite_FreeAll();
    RoomWorldTest::TearDown();
  }
  static std::string Text(CDS_Map* m, const char* key) {
    RValue k{};
    RValue_SetString(&k, key);
    DsMapEntry* e = m->Find(&k);
    RValue_Free(&k);
    if (e == nullptr) return "?";
    if ((e->value.kind & VALUE_KIND_MASK) == VALUE_STRING) return RValue_GetText(&e->value);
    return std::to_string(e->value.val);
  }
  // A world of one object whose animation events run actions[1], and an instance of it showing the
  // first of these skeleton sprites (all of the test skeleton); null when the sprites did not load.
  CInstance* EventSkeletonInstance(const std::vector<std::string>& names) {
    LoadAndBuild({Obj("obj_skel", -1, {Ev(EVENT_OTHER, 59, 1)})});
    std::vector<datafile::SpriteDef> sprites;
    for (const std::string& name : names) sprites.push_back(skelfix::Sprite(name, skelfix::kJson, skelfix::kAtlas));
    if (!skelfix::Load(file_, std::move(sprites))) return nullptr;
    CInstance* i = Make(0);
    i->sprite_index = 0;
    return i;
  }
  // Draws the instance's sprite by its fields, with the instance as the one being drawn.
  static void DrawAt(CInstance* i, double imageIndex, bool simple = false) {
    SpriteInstanceFields f;
    f.imageIndex = imageIndex;
    CInstance* previous = Skeleton_SwapCurrentInstance(i);
    if (simple) {
      Sprite_Data(i->sprite_index)->DrawSimpleInstance(f);
    } else {
      Sprite_Data(i->sprite_index)->DrawInstance(f);
    }
    Skeleton_SwapCurrentInstance(previous);
  }
  int Count(int subtype) const {
    int n = 0;
    for (const EventRecord& r : log) n += r.type == EVENT_OTHER && r.number == subtype ? 1 : 0;
    return n;
  }
  sprfix::SpriteFile file_;
};

TEST_F(SkeletonWorldTest, UpdateAndKeyframeEventsRunOnTheInstanceBeingDrawn) {
  std::vector<std::string> seen;
  int32_t lastMap = -1;
  actions[0] = [&](CInstance*, CInstance*) { seen.push_back("update"); };
  actions[1] = [&](CInstance*, CInstance*) {
    lastMap = Async_GetEventDataMap();
    CDS_Map* m = DsMap_Get(lastMap);
    ASSERT_NE(m, nullptr);
    seen.push_back("event " + Text(m, "name") + " " + Text(m, "track") + " " + Text(m, "integer") + " " +
                   Text(m, "float") + " " + Text(m, "string"));
  };
  LoadAndBuild({Obj("obj_skel", -1, {Ev(EVENT_OTHER, 58, 0), Ev(EVENT_OTHER, 59, 1)})});
  ASSERT_TRUE(skelfix::Load(file_, {skelfix::Sprite("spr_skel", skelfix::kJson, skelfix::kAtlas)}));
  CInstance* i = Make(0);
  i->sprite_index = 0;
  CSkeletonInstance* si = i->GetSkeletonInstance();
  ASSERT_NE(si, nullptr);
  EXPECT_EQ(Skeleton_InstanceSkeleton(i), si);

  CInstance* previous = Skeleton_SwapCurrentInstance(i);
  CSkeletonInstance_Pose(si, 10, 0, 0, 1, 1, 0, i, 0);
  CSkeletonInstance_Pose(si, 20, 0, 0, 1, 1, 0, i, 0);  // passes the step at frame 15
  Skeleton_SwapCurrentInstance(previous);
  EXPECT_EQ(seen, (std::vector<std::string>{"update", "event step 0.000000 3.000000 1.500000 left", "update"}));
  EXPECT_EQ(Async_GetEventDataMap(), -1);
  EXPECT_EQ(DsMap_Get(lastMap), nullptr) << "the map is destroyed after the event";

  // Without a drawing instance events are not delivered.
  seen.clear();
  CSkeletonInstance_Pose(si, 5, 0, 0, 1, 1, 0, nullptr, 0);
  CSkeletonInstance_Pose(si, 16, 0, 0, 1, 1, 0, nullptr, 0);
  EXPECT_TRUE(seen.empty());
}

// An animation event that destroys its map and makes one of its own in that slot keeps the new map.
TEST_F(SkeletonWorldTest, MapAnAnimationEventMakesInItsMapsSlotSurvives) {
  int32_t eventMap = -1;
  int32_t made = -1;
  actions[1] = [&](CInstance*, CInstance*) {
    eventMap = Async_GetEventDataMap();
    DsMap_DestroyIndex(eventMap);
    made = DsMap_Create();
  };
  CInstance* i = EventSkeletonInstance({"spr_skel"});
  ASSERT_NE(i, nullptr);
  CSkeletonInstance* si = i->GetSkeletonInstance();
  ASSERT_NE(si, nullptr);
  CInstance* previous = Skeleton_SwapCurrentInstance(i);
  CSkeletonInstance_Pose(si, 10, 0, 0, 1, 1, 0, i, 0);
  CSkeletonInstance_Pose(si, 20, 0, 0, 1, 1, 0, i, 0);
  Skeleton_SwapCurrentInstance(previous);
  ASSERT_GE(eventMap, 0);
  EXPECT_EQ(made, eventMap);
  EXPECT_NE(DsMap_Get(made), nullptr);
  DsMap_DestroyIndex(made);
}

// The update event (Other 58) and the animation event (Other 59) run while the instance's
// skeleton is being posed; one that changes sprite_index drops that skeleton. The pose stops there
// (nothing more runs or is drawn for it) and the new sprite draws from the next draw on.
TEST_F(SkeletonWorldTest, ASpriteChangeInAnEventOfThePoseStopsItAndTheNewSpriteDrawsNext) {
  std::string twoSteps = skelfix::kJson;
  const std::string step = R"({"time": 0.5, "name": "step"})";
  twoSteps.replace(twoSteps.find(step), step.size(), step + R"(, {"time": 0.55, "name": "step"})");
  struct Case {
    const char* what;
    int subtype;                   // the event that changes the sprite
    int32_t from;                  // the instance's skeleton sprite
    std::vector<int32_t> sprites;  // what the event sets sprite_index to, in turn
    bool simple;
  };
  const Case cases[] = {
      {"update event, to another skeleton sprite", 58, 0, {1}, false},
      {"update event, simple draw", 58, 0, {1}, true},
      {"animation event, to another skeleton sprite", 59, 0, {1}, false},
      {"animation event with a second one due in the same pose", 59, 2, {3}, false},
      {"update event, away and back to the same sprite", 58, 0, {1, 0}, false},
  };
  const Case* now = nullptr;
  bool armed = false;
  auto change = [&](CInstance* self, CInstance*) {
    if (!armed) return;
    armed = false;
    for (int32_t sprite : now->sprites) self->SetSpriteIndex(sprite);
  };
  actions[0] = [&](CInstance* self, CInstance* other) {
    if (now->subtype == 58) change(self, other);
  };
  actions[1] = [&](CInstance* self, CInstance* other) {
    if (now->subtype == 59) change(self, other);
  };
  LoadAndBuild({Obj("obj_skel", -1, {Ev(EVENT_OTHER, 58, 0), Ev(EVENT_OTHER, 59, 1)})});
  ASSERT_TRUE(skelfix::Load(file_, {skelfix::Sprite("spr_skel", skelfix::kJson, skelfix::kAtlas),
                                    skelfix::Sprite("spr_skel2", skelfix::kJson, skelfix::kAtlas),
                                    skelfix::Sprite("spr_steps", twoSteps, skelfix::kAtlas),
                                    skelfix::Sprite("spr_steps2", twoSteps, skelfix::kAtlas)}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    now = &c;
    log.clear();
    CInstance* i = Make(0);
    i->sprite_index = c.from;
    ASSERT_NE(i->GetSkeletonInstance(), nullptr);
    DrawAt(i, 10, c.simple);  // before the step event at frame 15
    ASSERT_EQ(Count(58), 1);
    ASSERT_EQ(Count(59), 0);

    armed = true;
    DrawAt(i, 20, c.simple);
    EXPECT_EQ(i->sprite_index, c.sprites.back());
    EXPECT_EQ(Count(58), c.subtype == 58 ? 2 : 1) << "no update event for a dropped skeleton";
    EXPECT_EQ(Count(59), 1) << "the step at frame 15, and no further event from a dropped skeleton";
    CSkeletonInstance* si = i->GetSkeletonInstance();
    ASSERT_NE(si, nullptr);
    EXPECT_EQ(si->sprite, c.sprites.back());
    EXPECT_EQ(si->lastFrame, 0) << "the new skeleton is not posed by the draw that dropped the old one";

    DrawAt(i, 3, c.simple);
    EXPECT_EQ(i->GetSkeletonInstance(), si);
    EXPECT_EQ(si->lastFrame, 3) << "the next draw poses the new skeleton";
  }
}

// An event of the pose that deletes the skeleton's sprite (sprite_delete) frees the data the pose
// is working on: the pose and the draw stop there and the instance is left without a skeleton.
TEST_F(SkeletonWorldTest, DeletingTheSpriteInAnEventOfThePoseStopsIt) {
  std::string twoSteps = skelfix::kJson;
  const std::string step = R"({"time": 0.5, "name": "step"})";
  twoSteps.replace(twoSteps.find(step), step.size(), step + R"(, {"time": 0.55, "name": "step"})");
  const std::string oneStep = skelfix::kJson;
  enum Draw { kOwn, kOwnSimple, kCopy, kTime };
  struct Case {
    const char* what;
    int subtype;  // the event that deletes the sprite
    const std::string* json;
    Draw draw;
  };
  const Case cases[] = {
      {"update event", 58, &oneStep, kOwn},
      {"update event, simple draw", 58, &oneStep, kOwnSimple},
      {"animation event", 59, &oneStep, kOwn},
      {"animation event with a second one due in the same pose", 59, &twoSteps, kOwn},
      {"animation event of a drawn copy of the instance's skeleton", 59, &oneStep, kCopy},
      {"animation event of a skeleton drawn by time", 59, &oneStep, kTime},
  };
  const Case* now = nullptr;
  bool armed = false;
  auto remove = [&](CInstance* self, int subtype) {
    if (!armed || now->subtype != subtype) return;
    armed = false;
    ASSERT_TRUE(Sprite_Delete(self->sprite_index));
  };
  actions[0] = [&](CInstance* self, CInstance*) { remove(self, 58); };
  actions[1] = [&](CInstance* self, CInstance*) { remove(self, 59); };
  LoadAndBuild({Obj("obj_skel", -1, {Ev(EVENT_OTHER, 58, 0), Ev(EVENT_OTHER, 59, 1)})});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    now = &c;
    Sprite_FreeTable();
    file_ = sprfix::SpriteFile{};
    ASSERT_TRUE(skelfix::Load(file_, {skelfix::Sprite("spr_skel", *c.json, skelfix::kAtlas)}));
    log.clear();
    CInstance* i = Make(0);
    i->sprite_index = 0;
    CSkeletonInstance* si = i->GetSkeletonInstance();
    ASSERT_NE(si, nullptr);
    DrawAt(i, 10, c.draw == kOwnSimple);
    ASSERT_EQ(Count(58), 1);
    ASSERT_EQ(Count(59), 0);
    armed = true;
    if (c.draw == kOwn || c.draw == kOwnSimple) {
      DrawAt(i, 20, c.draw == kOwnSimple);
    } else {
      CInstance* previous = Skeleton_SwapCurrentInstance(i);
      if (c.draw == kCopy) {
        CSkeletonSprite_DrawInstance(0, si, nullptr, nullptr, 20, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
      } else {
        CSkeletonSprite_DrawTime(0, nullptr, nullptr, 20.0f / 30.0f, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
      }
      Skeleton_SwapCurrentInstance(previous);
    }
    EXPECT_FALSE(armed);
    EXPECT_EQ(Sprite_Data(0), nullptr);
    const bool own = c.draw == kOwn || c.draw == kOwnSimple;
    EXPECT_EQ(Count(58), own && c.subtype == 58 ? 2 : 1) << "no update event once the skeleton is freed";
    EXPECT_EQ(Count(59), 1) << "the step at frame 15, and no further event from the freed skeleton";
    EXPECT_EQ(si->skeleton, nullptr);
    EXPECT_EQ(si->state, nullptr);
    CollisionRect box{};
    EXPECT_FALSE(Skeleton_BoundingBox(si, 3, 0, 0, 1, 1, 0, &box));
  }
}

// A drawn copy of an instance's skeleton hands its animation events to the instance being drawn;
// one that changes the sprite of the instance copied from drops the skeleton the draw copies: the
// draw stops there and the instance takes its new sprite's skeleton.
TEST_F(SkeletonWorldTest, ASpriteChangeInAnEventOfADrawnCopyStopsTheDraw) {
  bool armed = false;
  actions[1] = [&](CInstance* self, CInstance*) {
    if (!armed) return;
    armed = false;
    self->SetSpriteIndex(1);
  };
  CInstance* i = EventSkeletonInstance({"spr_skel", "spr_skel2"});
  ASSERT_NE(i, nullptr);
  CSkeletonInstance* si = i->GetSkeletonInstance();
  ASSERT_NE(si, nullptr);
  armed = true;
  CInstance* previous = Skeleton_SwapCurrentInstance(i);
  CSkeletonSprite_DrawInstance(0, si, nullptr, nullptr, 20, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
  Skeleton_SwapCurrentInstance(previous);
  EXPECT_FALSE(armed);
  EXPECT_EQ(Count(59), 1);
  EXPECT_EQ(i->sprite_index, 1);
  CSkeletonInstance* next = i->GetSkeletonInstance();
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->sprite, 1);
}

// The slots under a point are found on a pose of the instance's skeleton; an animation event of
// that pose that destroys the list asked for leaves nothing to fill.
TEST_F(SkeletonWorldTest, DestroyingTheListInAnEventOfTheSlotSearchPoseStopsTheSearch) {
  int32_t list = -1;
  actions[1] = [&](CInstance*, CInstance*) { DsList_DestroyIndex(list); };
  CInstance* i = EventSkeletonInstance({"spr_skel"});
  ASSERT_NE(i, nullptr);
  CSkeletonInstance* si = i->GetSkeletonInstance();
  ASSERT_NE(si, nullptr);
  list = DsList_Create();
  CInstance* previous = Skeleton_SwapCurrentInstance(i);
  CSkeletonSprite_FindSlotsAt(0, si, nullptr, nullptr, 20, 0, 0, 1, 1, 0, 0, -4, list);  // in the body and the box
  Skeleton_SwapCurrentInstance(previous);
  EXPECT_EQ(Count(59), 1);
  EXPECT_EQ(DsList_Lookup(list), nullptr);
}

// A sprite change in the update event while the instance's box is taken from its skeleton: no box.
TEST_F(SkeletonWorldTest, ASpriteChangeInTheUpdateEventOfTheBoxPoseGivesNoBox) {
  bool armed = true;
  actions[0] = [&](CInstance* self, CInstance*) {
    if (armed) self->SetSpriteIndex(1);
    armed = false;
  };
  LoadAndBuild({Obj("obj_skel", -1, {Ev(EVENT_OTHER, 58, 0)})});
  ASSERT_TRUE(skelfix::Load(file_, {skelfix::Sprite("spr_skel", skelfix::kJson, skelfix::kAtlas),
                                    skelfix::Sprite("spr_skel2", skelfix::kJson, skelfix::kAtlas)}));
  CInstance* i = Make(0);
  i->sprite_index = 0;
  ASSERT_NE(i->GetSkeletonInstance(), nullptr);
  i->image_index = 4;
  EXPECT_FALSE(Instance_BoxFromSkeleton(i));
  EXPECT_EQ(i->sprite_index, 1);
  EXPECT_TRUE(Instance_BoxFromSkeleton(i)) << "the new skeleton gives its box";
}

// A sprite that frees the skeleton its instances pose (a skeleton read into it from files, a bitmap
// assigned over it) gives them its new look, as a change of sprite would: a skeleton of the new data,
// or the bitmap's mask in the precise tests.
TEST_F(SkeletonWorldTest, ASpriteGivenNewDataLeavesItsInstancesNoSkeletonOfTheOldData) {
  LoadAndBuild({Obj("obj_skel", -1, {})});
  ASSERT_TRUE(skelfix::LoadSkeletonAndBlock(file_));
  CInstance* i = Make(0);
  i->sprite_index = 0;
  i->x = 100;
  i->y = 100;
  ASSERT_NE(i->GetSkeletonInstance(), nullptr);

  testkit::ScratchDir dir("skelreread");
  std::ofstream(dir.File("hero.json"), std::ios::binary) << skelfix::kJson;
  std::ofstream(dir.File("hero.atlas"), std::ios::binary) << skelfix::kAtlas;
  const std::string path = dir.File("hero.json");
  SpriteLoadParams params;
  params.path = path.c_str();
  ASSERT_TRUE(Sprite_Data(0)->LoadFromFile(params));
  CSkeletonInstance* si = i->GetSkeletonInstance();
  ASSERT_NE(si, nullptr);
  ASSERT_NE(si->skeleton, nullptr);
  EXPECT_EQ(CSkeletonInstance_GetAnimationName(si, 0), "walk");

  Sprite_CollisionData(1)->collisionKind = kSpriteCollision_Precise;
  ASSERT_TRUE(Sprite_Assign(0, 1));
  i->MarkBoundsStale();
  EXPECT_TRUE(Instance_ContainsPoint(i, 101, 101, true));
  EXPECT_TRUE(Instance_CollideRectangle(i, 101, 101, 102, 102, true));
  EXPECT_EQ(i->GetSkeletonInstance(), nullptr);
}

// A skeleton instance scaled a billion times meets a precise sprite whose box was set far beyond its
// frame (sprite_set_bbox in the manual mode): the answer is the frame's, and it comes at once (a
// scan of the boxes' whole overlap, billions of pixels each way, never ended).
TEST_F(SkeletonWorldTest, AHugeSkeletonMeetsAFarReachingPreciseBox) {
  LoadAndBuild({Obj("obj_skel", -1, {}), Obj("obj_block", -1, {})});
  ASSERT_TRUE(skelfix::LoadSkeletonAndBlock(file_));
  CSprite* block = Sprite_Data(1);
  block->collisionKind = kSpriteCollision_Precise;
  block->SetBBoxMode(2);
  block->SetBBox(-1000000000, -1000000000, 1000000000, 1000000000);
  CInstance* skel = Make(0, 0, 100, 100);
  skel->sprite_index = 0;
  skel->image_xscale = skel->image_yscale = 1e9f;
  ASSERT_NE(skel->GetSkeletonInstance(), nullptr);
  CInstance* other = Make(1, 0, 98, 96);
  other->sprite_index = 1;
  // The polygon's bottom edge stays at y = 100: the frame's rows 96 .. 99 lie inside it, 101 .. 104 below.
  EXPECT_TRUE(Collision_Instance(skel, other, true));
  other->y = 101;
  other->MarkBoundsStale();
  EXPECT_FALSE(Collision_Instance(skel, other, true));
  EXPECT_FALSE(Collision_Instance(other, skel, true));
}

// The skeleton frame time is the fractional image_index (the pose wraps it by the animation's
// length, 30 frames for the walk); a bitmap frame would be its truncation.
TEST_F(SkeletonWorldTest, InstanceDrawsPoseAtTheFractionalImageIndex) {
  LoadAndBuild({Obj("obj_skel", -1, {})});
  ASSERT_TRUE(skelfix::Load(file_, {skelfix::Sprite("spr_skel", skelfix::kJson, skelfix::kAtlas)}));
  struct Case {
    double imageIndex;
    bool simple;
    float rotation;  // of the arm: 3 degrees a frame
  };
  const Case cases[] = {
      {6.5, false, 19.5f},
      {6.5, true, 19.5f},
      {0.25, false, 0.75f},
      {-0.5, false, 88.5f},  // 29.5 of 30, not frame 0
      {29.75, true, 89.25f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.imageIndex << (c.simple ? " simple" : ""));
    CInstance* i = Make(0);
    i->sprite_index = 0;
    CSkeletonInstance* si = i->GetSkeletonInstance();
    ASSERT_NE(si, nullptr);
    DrawAt(i, c.imageIndex, c.simple);
    EXPECT_FLOAT_EQ(si->lastFrame, static_cast<float>(c.imageIndex));
    EXPECT_NEAR(si->skeleton->bones[1].rotation, c.rotation, 1e-3f);
  }
}

// Reading image_index of a skeleton instance rescales it, and the skeleton's own frame, when the
// animation's frame count has changed since the last read: the frame is cut to a whole one
// however large it is.
TEST_F(SkeletonWorldTest, ImageIndexFollowsAChangeOfTheAnimationsFrameCount) {
  LoadAndBuild({Obj("obj_skel", -1, {})});
  ASSERT_TRUE(skelfix::Load(file_, {skelfix::Sprite("spr_skel", skelfix::kJson, skelfix::kAtlas)}));
  struct Case {
    float skeletonFrame;  // the frame the skeleton was last posed at
    float imageIndex, frameAfter;
  };
  const Case cases[] = {
      {7.6f, 20.0f, 15.0f},
      {-3.5f, 20.0f, -7.0f},
      {1e30f, 20.0f, 2e30f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.skeletonFrame);
    CInstance* i = Make(0);
    i->sprite_index = 0;
    CSkeletonInstance* si = i->GetSkeletonInstance();
    ASSERT_NE(si, nullptr);
    ASSERT_TRUE(CSkeletonInstance_SetAnimation(si, "walk"));
    ASSERT_EQ(Skeleton_FrameCount(si), 30);
    i->image_index = 10;
    EXPECT_EQ(i->GetImageIndex(), 10.0f) << "the first read only notes the count";
    ASSERT_TRUE(CSkeletonInstance_SetAnimation(si, "idle"));
    ASSERT_EQ(Skeleton_FrameCount(si), 60);
    Skeleton_SetFrame(si, c.skeletonFrame);
    EXPECT_EQ(i->GetImageIndex(), c.imageIndex);
    EXPECT_EQ(Skeleton_GetFrame(si), c.frameAfter);
    EXPECT_EQ(i->GetImageIndex(), c.imageIndex) << "the same count again changes nothing";
  }
}

// A copy (instance_copy, and the copies that carry persistent instances between rooms) poses what
// its source poses: a copy of an instance showing a bitmap kept the skeleton made for its object's
// sprite, and took its box and precise tests from it.
TEST_F(SkeletonWorldTest, ACopyPosesTheSkeletonOfItsSourcesSpriteOnly) {
  LoadAndBuild({Obj("obj_skel", -1, {})});
  ASSERT_TRUE(skelfix::LoadSkeletonAndBlock(file_));  // sprite 0 the skeleton, 1 a 4 x 4 block
  struct Case {
    int32_t objectSprite, shown;
  };
  for (const Case c : {Case{0, 1}, Case{1, 0}}) {
    SCOPED_TRACE(c.shown);
    Object_FindByIndex(0)->sprite = c.objectSprite;
    CInstance* i = Make(0, 0, 100, 100);
    i->SetSpriteIndex(c.shown);
    ASSERT_EQ(i->skeleton != nullptr, c.shown == 0);
    CInstance* copy = Instance_Copy(i, false);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->sprite_index, c.shown);
    EXPECT_EQ(copy->skeleton != nullptr, c.shown == 0);
    Compute_BoundingBox(i, false);
    Compute_BoundingBox(copy, false);
    EXPECT_EQ((std::vector<int32_t>{copy->bbox_left, copy->bbox_top, copy->bbox_right, copy->bbox_bottom}),
              (std::vector<int32_t>{i->bbox_left, i->bbox_top, i->bbox_right, i->bbox_bottom}));
    // The block's last pixel.
    EXPECT_EQ(Instance_ContainsPoint(copy, 103.5f, 103.5f, true), Instance_ContainsPoint(i, 103.5f, 103.5f, true));
  }
}

}  // namespace skeleton_world_test
