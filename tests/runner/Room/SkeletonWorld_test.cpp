// Skeleton animation events reaching an instance: posing while the instance is the one being drawn
// runs its animation update (Other 58) and, as a keyframe passes, its animation event (Other 59)
// with event_data holding the event's map, which is gone afterwards.
#include <string>
#include <vector>

#include "runner/Animation/Skeleton.h"
#include "runner/Code/RValue.h"
#include "runner/Run/AsyncEventMaps.h"
#include "runner/Support/CDS_Map.h"
#include "tests/runner/Animation/SkeletonFixture.h"
#include "tests/runner/Room/RoomWorld.h"

namespace {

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

}  // namespace
