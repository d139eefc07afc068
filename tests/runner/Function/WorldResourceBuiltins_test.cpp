// The room and object resource built-ins: room records edited at run time, legacy tiles, the
// parent chain of objects, and the texts of missing rooms, objects and backgrounds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "runner/Background/Background.h"
#include "runner/Graphics/Camera.h"
#include "runner/Object/Object.h"
#include "runner/Object/ObjectEvent.h"
#include "runner/Room/CRoom.h"
#include "runner/Support/GameFile.h"
#include "tests/runner/Function/ResourceBuiltinsFixture.h"

namespace world_resource_builtins_test {

// Calls the room, tile and object built-ins by name and checks the outcome both through the
// matching getters and in the records that Room_Get and Object_FindByIndex return. Error texts
// collect from call to call, so a test checks Errors() while it should still be empty and calls
// ClearErrors after a report it expected. The resource tables are global, which is why the fixture
// empties them around each test; tests that touch the id counters, the cameras or the data file's
// generation put those back themselves. Most tests are fixed cases, and the last one compares
// random edits with a model.
class WorldResourceTest : public ResourceBuiltinTest {
 protected:
  void SetUp() override {
    ResourceBuiltinTest::SetUp();
    Background_FreeTable();
  }
  void TearDown() override {
    Object_FreeAll();
    Room_FreeAll();
    Background_FreeTable();
    ResourceBuiltinTest::TearDown();
  }
  // Built-ins answer indices as doubles. The cast to int makes index 3 read "__newroom3", without
  // decimals.
  static std::string Numbered(const char* prefix, double index) {
    char text[48];
    std::snprintf(text, sizeof text, "%s%d", prefix, static_cast<int>(index));
    return text;
  }
};

TEST_F(WorldResourceTest, RoomRecordsEditedAtRunTime) {
  const double r = CallReal("room_add", {});
  EXPECT_EQ(CallText("room_get_name", {Real(r)}), Numbered("__newroom", r));
  EXPECT_EQ(CallReal("room_exists", {Real(r)}), 1);
  Call("room_set_width", {Real(r), Real(320)});
  Call("room_set_height", {Real(r), Real(200)});
  Call("room_set_persistent", {Real(r), Real(1)});
  Call("room_set_caption", {Real(r), Str("Caption")});
  Call("room_set_code", {Real(r), Str("x = 1;")});
  // The last argument is the show flag: 0 stores the colour but turns its drawing off, as the two
  // checks on the record below expect.
  Call("room_set_background_colour", {Real(r), Real(0x112233), Real(0)});
  Call("room_set_view_enabled", {Real(r), Real(1)});
  Call("room_set_viewport", {Real(r), Real(2), Real(1), Real(10), Real(20), Real(300), Real(150)});
  Call("room_set_camera", {Real(r), Real(2), Real(7)});
  // Fetched once and read to the end of the test, so the later checks see the built-ins edit this
  // same record in place.
  const CRoomClass* room = Room_Get(static_cast<int32_t>(r));
  EXPECT_EQ(room->width, 320);
  EXPECT_EQ(room->height, 200);
  EXPECT_TRUE(room->persistent);
  EXPECT_STREQ(room->caption, "Caption");
  EXPECT_STREQ(room->creationCodeLabel, "x = 1;");
  EXPECT_EQ(room->backgroundColour, 0x112233u);
  EXPECT_FALSE(room->showBackgroundColour);
  EXPECT_TRUE(room->viewsEnabled);
  // The array holds what room_set_viewport was given after the room and view numbers, in the same
  // order: the flag 1, then 10, 20, 300 and 150.
  RValue* port = Call("room_get_viewport", {Real(r), Real(2)});
  ASSERT_EQ(port->kind, VALUE_ARRAY);
  const double expected[] = {1, 10, 20, 300, 150};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Element(port, 0, i), expected[i]) << i;
  EXPECT_EQ(CallReal("room_get_camera", {Real(r), Real(2)}), 7);

  // After room and slot 3 come visible, foreground, index, x, y, the two tiling flags, the two
  // speeds and alpha. Neighbouring numbers differ (1.5 and 2.5, 3 and 4), so a swapped pair would
  // show. No scale is passed, and xscale is expected to be 1.
  Call("room_set_background",
       {Real(r), Real(3), Real(1), Real(1), Real(5), Real(1.5), Real(2.5), Real(0), Real(1), Real(3), Real(4),
        Real(0.25)});
  const RoomBackground& b = room->backgrounds[3];
  EXPECT_TRUE(b.visible && b.foreground && !b.htiled && b.vtiled);
  EXPECT_EQ(b.index, 5);
  EXPECT_EQ(b.x, 1.5f);
  EXPECT_EQ(b.vspeed, 4.0f);
  EXPECT_EQ(b.alpha, 0.25f);
  EXPECT_EQ(b.xscale, 1.0f);

  // Counting first makes the check independent of how many records a new room starts with.
  const size_t records = room->instanceRecords.size();
  const double id = CallReal("room_instance_add", {Real(r), Real(16), Real(32), Real(0)});
  EXPECT_GT(id, 0);
  ASSERT_EQ(room->instanceRecords.size(), records + 1);
  Call("room_instance_clear", {Real(r)});
  EXPECT_EQ(room->instanceRecords.size(), records + 1) << "the records stay";
  EXPECT_EQ(Errors(), "");
}

TEST_F(WorldResourceTest, MissingRoomsViewsAndBackgrounds) {
  // A room that exists, so that the bad view numbers below are tested apart from a bad room
  // number.
  const double r = CallReal("room_add", {});
  EXPECT_EQ(CallText("room_get_name", {Real(99)}), "<undefined>");
  EXPECT_EQ(CallText("room_name", {Real(-1)}), "<undefined>");
  EXPECT_EQ(CallReal("room_exists", {Real(99)}), 0);
  // Views run from 0 to 7, so 8 is the first number past the end. A missing view and a missing
  // room give the same -1.
  EXPECT_EQ(CallReal("room_get_camera", {Real(r), Real(8)}), -1);
  EXPECT_EQ(CallReal("room_get_camera", {Real(99), Real(0)}), -1);
  // A view out of range still yields an array of five zeros, so a script can index the result.
  RValue* port = Call("room_get_viewport", {Real(r), Real(-1)});
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Element(port, 0, i), 0) << i;
  EXPECT_EQ(CallReal("room_duplicate", {Real(99)}), -1);
  EXPECT_EQ(CallReal("room_instance_add", {Real(99), Real(0), Real(0), Real(0)}), -1);
  // Everything above fails quietly, even room_duplicate and room_instance_add on a missing room.
  // This check has to come before room_assign, which does report.
  EXPECT_EQ(Errors(), "");
  Call("room_assign", {Real(r), Real(99)});
  EXPECT_TRUE(Reported("Error assigning a room.")) << Errors();
  ClearErrors();
  // A missing background is reported even for an existing room.
  EXPECT_EQ(CallReal("room_tile_add", {Real(r), Real(0), Real(0), Real(0), Real(8), Real(8), Real(0), Real(0),
                                       Real(0)}),
            -1);
  EXPECT_TRUE(Reported("Background does not exist.")) << Errors();
  // The copy is named after its own index, not after the room it was copied from.
  const double copy = CallReal("room_duplicate", {Real(r)});
  EXPECT_EQ(CallText("room_get_name", {Real(copy)}), Numbered("__newroom", copy));
}

TEST_F(WorldResourceTest, AssignedAndDuplicatedDefinitionsKeepTheirViewCamerasOverARoomEnd) {
  const bool keptGeneration = g_GameFile.secondGeneration;
  g_GameFile.secondGeneration = true;
  Camera_Init();
  const double source = CallReal("room_add", {});
  CCamera* first = CameraManager_Create();
  // The widths 320 and 240 serve as marks. An id alone could not tell the right camera from a
  // newer one that was given the same id.
  first->viewWidth = 320;
  CCamera* second = CameraManager_Create();
  second->viewWidth = 240;
  // Views 0 and 3 get cameras and view 1 is left alone, so the copies can also be checked for
  // keeping -1 where no camera was set.
  Call("room_set_camera", {Real(source), Real(0), Real(first->id)});
  Call("room_set_camera", {Real(source), Real(3), Real(second->id)});
  const struct {
    const char* how;
    bool assign;
  } cases[] = {{"room_assign", true}, {"room_duplicate", false}};
  for (const auto& c : cases) {
    double target = 0;
    if (c.assign) {
      target = CallReal("room_add", {});
      Call("room_assign", {Real(target), Real(source)});
    } else {
      target = CallReal("room_duplicate", {Real(source)});
    }
    const CRoomClass* room = Room_Get(static_cast<int32_t>(target));
    ASSERT_NE(room, nullptr) << c.how;
    // Only the ids are kept here, because a pointer taken before the room end could not be relied
    // on after it.
    const int32_t cam0 = room->views[0].camera, cam3 = room->views[3].camera;
    ASSERT_NE(CameraManager_Find(cam0), nullptr) << c.how;
    ASSERT_NE(CameraManager_Find(cam3), nullptr) << c.how;
    EXPECT_EQ(room->views[1].camera, -1) << c.how;
    // A camera of the room being played is still freed when it ends.
    const int32_t played = Camera_Clone(first->id);
    // A blank room stands in for the one that ends; it is not the target definition. The clone
    // made just before must vanish, which proves that the room end does free cameras and that the
    // survival of the other two means something.
    CRoomClass running;
    Camera_RoomEnd(&running);
    EXPECT_EQ(CameraManager_Find(played), nullptr) << c.how;
    // A camera made later must not take the ids the definition names.
    CameraManager_Create()->viewWidth = 77;
    // Looked up again by the ids in the definition, after a camera of width 77 was made. If an id
    // had been freed and handed out again, the lookup would succeed but the width would be 77.
    const CCamera* seen0 = CameraManager_Find(room->views[0].camera);
    const CCamera* seen3 = CameraManager_Find(room->views[3].camera);
    ASSERT_NE(seen0, nullptr) << c.how << ": view 0's camera was freed";
    ASSERT_NE(seen3, nullptr) << c.how << ": view 3's camera was freed";
    EXPECT_EQ(seen0->viewWidth, 320) << c.how;
    EXPECT_EQ(seen3->viewWidth, 240) << c.how;
  }
  EXPECT_EQ(Errors(), "");
  Room_FreeAll();
  Camera_Init();
  g_GameFile.secondGeneration = keptGeneration;
}

// Alpha is held between 0 and 1, scaled to 255 and cut to a whole number: 0.5 gives 127.5, so the
// top byte is 0x7F. Both 2 and infinity end as 0xFF, and -1 and minus infinity as 0. The lower
// three bytes stay white in all cases.
TEST_F(WorldResourceTest, TileAlphaGoesIntoTheTopByteOfTheColour) {
  const double r = CallReal("room_add", {});
  const int32_t back = Background_AddEmpty();
  struct Case {
    double alpha;
    uint32_t colour;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // NaN passes the clamp and converts to 0.
  for (const Case& c : {Case{std::nan(""), 0x00FFFFFFu}, Case{-std::nan(""), 0x00FFFFFFu}, Case{inf, 0xFFFFFFFFu},
                        Case{-inf, 0x00FFFFFFu}, Case{0.5, 0x7FFFFFFFu}, Case{2, 0xFFFFFFFFu}, Case{1, 0xFFFFFFFFu},
                        Case{0, 0x00FFFFFFu}, Case{-1, 0x00FFFFFFu}}) {
    const double id = CallReal("room_tile_add_ext", {Real(r), Real(back), Real(0), Real(0), Real(8), Real(8), Real(1),
                                                     Real(2), Real(3), Real(2), Real(0.5), Real(c.alpha)});
    EXPECT_GT(id, 0);
    // A new tile goes to the end of the records, so back() is the one just added.
    const RoomTileRecord& tile = Room_Get(static_cast<int32_t>(r))->tileRecords.back();
    EXPECT_EQ(tile.colour, c.colour) << c.alpha;
    EXPECT_EQ(tile.id, static_cast<int32_t>(id));
    EXPECT_EQ(tile.xscale, 2.0f);
  }
  // The plain form takes no alpha and must give a fully opaque tile.
  CallReal("room_tile_add", {Real(r), Real(back), Real(0), Real(0), Real(8), Real(8), Real(0), Real(0), Real(0)});
  EXPECT_EQ(Room_Get(static_cast<int32_t>(r))->tileRecords.back().colour, 0xFFFFFFFFu);
  // Unlike room_instance_clear, which leaves the instance records in place, this empties the tile
  // records.
  Call("room_tile_clear", {Real(r)});
  EXPECT_TRUE(Room_Get(static_cast<int32_t>(r))->tileRecords.empty());
  EXPECT_EQ(Errors(), "");
}

// The id counters come from the data file's header and from saves: one at the end of the int
// range starts over above its base instead of overflowing into ids that name nothing.
TEST_F(WorldResourceTest, RecordIdsStartOverPastTheEndOfTheRange) {
  const double r = CallReal("room_add", {});
  // Ids a room's records hold are passed over: each tile case adds to a room of its own.
  const double other = CallReal("room_add", {});
  const int32_t back = Background_AddEmpty();
  // Both counters are globals that outlive the test, so their values are put back at the end.
  const int32_t keptInstance = LastInstanceId, keptTile = LastTileId;
  struct Case {
    const char* name;
    std::vector<RValue*> args;
    int32_t* counter;
    // The id expected from the first call; the second call must give the next one.
    int32_t want;
  };
  // Instances count from a base of 100000 and tiles from 10000000, and the first id is one above
  // the base. The two tile cases need separate rooms: in the same room the second case would find
  // 10000001 and 10000002 taken and answer 10000003.
  const Case cases[] = {
      {"room_instance_add", {Real(r), Real(16), Real(32), Real(0)}, &LastInstanceId, 100001},
      {"room_tile_add", {Real(r), Real(back), Real(0), Real(0), Real(8), Real(8), Real(0), Real(0), Real(0)}, &LastTileId,
       10000001},
      {"room_tile_add_ext",
       {Real(other), Real(back), Real(0), Real(0), Real(8), Real(8), Real(0), Real(0), Real(0), Real(1), Real(1),
        Real(1)},
       &LastTileId, 10000001},
  };
  for (const Case& c : cases) {
    *c.counter = INT32_MAX;
    // With the counter at INT32_MAX, adding one would overflow, so the first call must start over,
    // for example at 100001. The second call then gives 100002, which shows that counting goes on
    // normally from there.
    EXPECT_EQ(CallReal(c.name, c.args), c.want) << c.name;
    EXPECT_EQ(CallReal(c.name, c.args), c.want + 1) << c.name;
  }
  LastInstanceId = keptInstance;
  LastTileId = keptTile;
  EXPECT_EQ(Errors(), "");
}

TEST_F(WorldResourceTest, ObjectQueriesAndFlags) {
  const double o = CallReal("object_add", {});
  EXPECT_EQ(CallText("object_get_name", {Real(o)}), Numbered("__newobject", o));
  // Sprite 4 and mask 5 differ on purpose, so a setter that wrote the wrong field would show in
  // the getters.
  Call("object_set_sprite", {Real(o), Real(4)});
  Call("object_set_mask", {Real(o), Real(5)});
  Call("object_set_solid", {Real(o), Real(1)});
  Call("object_set_visible", {Real(o), Real(0)});
  Call("object_set_persistent", {Real(o), Real(1)});
  Call("object_set_collisions", {Real(o), Real(0)});
  EXPECT_EQ(CallReal("object_get_sprite", {Real(o)}), 4);
  EXPECT_EQ(CallReal("object_get_mask", {Real(o)}), 5);
  EXPECT_EQ(CallReal("object_get_solid", {Real(o)}), 1);
  EXPECT_EQ(CallReal("object_get_visible", {Real(o)}), 0);
  EXPECT_EQ(CallReal("object_get_persistent", {Real(o)}), 1);
  // The collision setting is read straight from the object's flags, since this test has no getter
  // to ask.
  EXPECT_EQ(Object_FindByIndex(static_cast<int32_t>(o))->flags & OBJECT_COLLISIONS_ENABLED, 0u);
  EXPECT_EQ(CallReal("object_get_physics", {Real(o)}), 0);

  struct Case {
    const char* name;
    double result;
  };
  // For a missing object, queries that answer an index give -1 and yes-or-no queries give 0, all
  // without an error text.
  for (const Case& c : {Case{"object_exists", 0}, Case{"object_get_sprite", -1}, Case{"object_get_mask", -1},
                        Case{"object_get_parent", -1}, Case{"object_get_solid", 0}, Case{"object_get_visible", 0},
                        Case{"object_get_persistent", 0}, Case{"object_get_physics", 0}}) {
    EXPECT_EQ(CallReal(c.name, {Real(500)}), c.result) << c.name;
  }
  EXPECT_EQ(CallText("object_get_name", {Real(500)}), "<undefined>");
  Call("object_event_add", {Real(o), Real(0), Real(0), Real(0)});
  // The notice goes to the debug output and not to the errors. The comparison is exact, so none of
  // the calls above may have printed anything there.
  EXPECT_EQ(DebugText(), "object_event_add :: deprecated function\n");
  EXPECT_EQ(Errors(), "");
  // Deleting a missing object both answers 0 and reports; deleting an existing one answers 1.
  EXPECT_EQ(CallReal("object_delete", {Real(500)}), 0);
  EXPECT_TRUE(Reported("Trying to delete non-existing object.")) << Errors();
  ClearErrors();
  EXPECT_EQ(CallReal("object_delete", {Real(o)}), 1);
  EXPECT_EQ(CallReal("object_exists", {Real(o)}), 0);
}

TEST_F(WorldResourceTest, ParentChainsAncestorsAndCycles) {
  const double a = CallReal("object_add", {});
  const double b = CallReal("object_add", {});
  const double c = CallReal("object_add", {});
  Call("object_set_parent", {Real(b), Real(a)});
  Call("object_set_parent", {Real(c), Real(b)});
  EXPECT_EQ(CallReal("object_get_parent", {Real(c)}), b);
  // The object comes first and the supposed ancestor second. With c under b under a, the answer is
  // 1 through two links, and 0 the other way round.
  EXPECT_EQ(CallReal("object_is_ancestor", {Real(c), Real(a)}), 1);
  EXPECT_EQ(CallReal("object_is_ancestor", {Real(a), Real(c)}), 0);
  EXPECT_EQ(CallReal("object_is_ancestor", {Real(a), Real(a)}), 0) << "not its own ancestor";
  EXPECT_EQ(CallReal("object_is_ancestor", {Real(500), Real(a)}), 0);
  EXPECT_EQ(Errors(), "");

  // Putting a under c would close the ring a, c, b, a. The call is refused with a report and a
  // keeps having no parent.
  Call("object_set_parent", {Real(a), Real(c)});
  EXPECT_TRUE(Reported("Creating a cycle in the parent relation.")) << Errors();
  EXPECT_EQ(CallReal("object_get_parent", {Real(a)}), -1);
  ClearErrors();
  Call("object_set_parent", {Real(b), Real(500)});
  EXPECT_TRUE(Reported("Setting a non-existing parent.")) << Errors();
  EXPECT_EQ(CallReal("object_get_parent", {Real(b)}), a) << "the parent stays";
  ClearErrors();
  // A parent of -1 means none and is not an error, unlike the missing object 500 above. Cutting
  // this link also removes a from the ancestors of c.
  Call("object_set_parent", {Real(c), Real(-1)});
  EXPECT_EQ(CallReal("object_get_parent", {Real(c)}), -1);
  EXPECT_EQ(CallReal("object_is_ancestor", {Real(c), Real(a)}), 0);
  Call("object_set_parent", {Real(c), Real(c)});  // itself: nothing
  EXPECT_EQ(CallReal("object_get_parent", {Real(c)}), -1);
  EXPECT_EQ(Errors(), "");
}

}  // namespace world_resource_builtins_test

namespace world_resource_builtins_test {

// The instances of an object move with it when its parent link changes (a new parent, none, or a
// deleted parent in between): the old ancestors' own-and-descendant lists kept them, and once
// they were deleted, an instance count or a with over an old ancestor read freed instances.
TEST_F(WorldResourceTest, InstancesFollowTheirObjectToItsNewAncestors) {
  // One way of changing the chain above object c, with the instance counts expected afterwards. In
  // the deletion case wantB is not compared, because b no longer exists.
  struct Case {
    const char* name;
    const char* call;  // on object c, whose chain is c -> b -> a
    double argument;   // the new parent (object_set_parent) or unused (object_delete of b)
    int wantA, wantB, wantD;  // instances listed under a, b and d after the call
  };
  const Case cases[] = {{"no parent", "object_set_parent", -1, 0, 0, 0},
                        {"another parent", "object_set_parent", 3, 0, 0, 1},
                        {"parent deleted", "object_delete", 0, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting from an empty table makes object_add hand out 0 to 3 again, which the literal
    // indices below rely on.
    Object_FreeAll();
    for (int k = 0; k < 4; ++k) CallReal("object_add", {});  // a, b, c, d
    Call("object_set_parent", {Real(1), Real(0)});
    Call("object_set_parent", {Real(2), Real(1)});
    // The instance belongs to object 2, which is c. Creating it must also list it under a, two
    // links up; the assertion below makes sure of this, or the counts after the change would prove
    // nothing.
    auto* instance = new CInstance(0, 0, 100001, 2, true);
    ASSERT_EQ(Object_FindByIndex(0)->allInstances.count, 1);
    if (std::string(c.call) == "object_delete") {
      Call("object_delete", {Real(1)});
    } else {
      Call(c.call, {Real(2), Real(c.argument)});
    }
    EXPECT_EQ(Object_FindByIndex(0)->allInstances.count, c.wantA);
    if (CObjectClass* b = Object_FindByIndex(1)) {
      EXPECT_EQ(b->allInstances.count, c.wantB);
    }
    EXPECT_EQ(Object_FindByIndex(3)->allInstances.count, c.wantD);
    // Whatever happens above c, its own instance stays listed under it.
    EXPECT_EQ(Object_FindByIndex(2)->allInstances.count, 1);
    // Deleting the instance must leave no node behind under a or d, since such a node would point
    // to freed memory.
    delete instance;
    EXPECT_EQ(Object_FindByIndex(0)->allInstances.first, nullptr);
    EXPECT_EQ(Object_FindByIndex(3)->allInstances.first, nullptr);
  }
}

}  // namespace world_resource_builtins_test

namespace world_resource_builtins_test {

// Random parent changes (to none, a missing object, a cycle, itself), deletions and event clears
// over objects that own some of three events: every object's parent, its ancestors as
// object_is_ancestor answers them, and the owner of each event it runs agree with a model in which
// a parent change makes the changed object's events again from its chain as it stands.
TEST_F(WorldResourceTest, ParentsAncestorsAndInheritedEventsFollowAModel) {
  std::mt19937 rng(5);
  // Gives 0 to n - 1, so n must be above zero. Plain remainders of a seeded generator let a
  // failing game be repeated.
  auto pick = [&](int n) { return static_cast<int32_t>(rng() % static_cast<unsigned>(n)); };
  constexpr int32_t kFirstEvent = 10;  // Other events 10, 11 and 12
  // What one live object should look like. The keys of events are offsets 0 to 2 from kFirstEvent,
  // and an object without an entry in the model map does not exist.
  struct Model {
    int32_t parent = -1;
    std::map<int32_t, int32_t> events;  // event -> the object that owns the code it runs
  };
  for (int game = 0; game < 40; ++game) {
    Object_FreeAll();
    std::map<int32_t, Model> model;
    const int32_t n = 2 + pick(7);
    for (int32_t i = 0; i < n; ++i) {
      ASSERT_EQ(CallReal("object_add", {}), i);
      model[i] = Model{};
      for (int32_t k = 0; k < 3; ++k) {
        if (pick(2) == 0) continue;
        model[i].events[k] = i;
        Object_FindByIndex(i)->AddOwnEvent(EVENT_OTHER, kFirstEvent + k, new CObjectEvent());
      }
    }
    // Built once all the starting events are in place and before the first step; no object has a
    // parent yet.
    Object_BuildEventLists();
    // Asks count before using the index operator, which would otherwise insert an entry and bring
    // a deleted object back to life in the model.
    auto parentOf = [&](int32_t o) { return model.count(o) != 0 ? model[o].parent : -1; };
    // Whether x is among the ancestors of o (the walk ends at an index that names no object).
    auto ancestor = [&](int32_t o, int32_t x) {
      int32_t walk = parentOf(o);
      for (int32_t steps = 0; steps <= n && walk >= 0 && model.count(walk) != 0; ++steps, walk = parentOf(walk)) {
        if (walk == x) return true;
      }
      return false;
    };
    for (int step = 0; step < 80; ++step) {
      SCOPED_TRACE(testing::Message() << "game " << game << " step " << step);
      ClearErrors();
      // The changed object a ranges from -1 to n, and neither end names an object. The parent b
      // ranges from -1 to n - 1, so it is missing only once it has been deleted.
      const int32_t a = pick(n + 1) - (pick(6) == 0 ? 1 : 0), b = pick(n + 1) - 1;
      // Out of ten steps, about seven change a parent, one deletes an object and two clear an
      // event.
      const int32_t op = pick(10);
      if (op < 7) {
        Call("object_set_parent", {Real(a), Real(b)});
        // A missing object, or an object made its own parent, changes nothing and must not be
        // reported either; the check for empty errors after the step covers that.
        if (a != b && model.count(a) != 0) {
          Model& m = model[a];
          // Inherited events are dropped before the new parent is even looked at. A refused parent
          // therefore still leads to a rebuild, from the parent the object keeps.
          std::erase_if(m.events, [a](const auto& e) { return e.second != a; });
          if (b < 0) {
            m.parent = -1;
          } else if (model.count(b) == 0) {
            EXPECT_TRUE(Reported("Setting a non-existing parent.")) << Errors();
            ClearErrors();
          } else if (ancestor(b, a)) {
            EXPECT_TRUE(Reported("Creating a cycle in the parent relation.")) << Errors();
            ClearErrors();
          } else {
            m.parent = b;
          }
          int32_t walk = m.parent;
          for (int32_t s = 0; s <= n && walk >= 0 && model.count(walk) != 0; ++s, walk = parentOf(walk)) {
            // The walk goes from the nearest ancestor upwards and try_emplace never replaces an
            // entry, so the object's own code wins, then the closest ancestor's. If a owns event
            // 0, its parent owns 1 and its grandparent owns 1 and 2, a runs its own 0, the
            // parent's 1 and the grandparent's 2. Objects below a are left as they were.
            for (const auto& [event, owner] : model[walk].events) m.events.try_emplace(event, owner);
          }
        }
      } else if (op < 8) {
        Call("object_delete", {Real(a)});
        if (model.erase(a) != 0) {
          // Each object that ran code owned by the deleted one loses that event at once, with no
          // replacement from further up. Its children keep the old parent number, which
          // object_get_parent must still answer, while the ancestor walk stops there.
          for (auto& [index, m] : model) std::erase_if(m.events, [a](const auto& e) { return e.second == a; });
        } else {
          EXPECT_TRUE(Reported("Trying to delete non-existing object.")) << Errors();
          ClearErrors();
        }
      } else {
        // Clearing keeps the event's code: nothing changes.
        Call("object_event_clear", {Real(a), Real(EVENT_OTHER), Real(kFirstEvent + pick(3))});
      }
      // Expected reports were cleared in their branches, so any text left here was not foreseen by
      // the model.
      EXPECT_EQ(Errors(), "");
      const ObjectEventList* listed = ObjectEventLists_Get(EVENT_OTHER, kFirstEvent);
      for (auto& [index, m] : model) {
        SCOPED_TRACE(testing::Message() << "object " << index);
        ASSERT_EQ(CallReal("object_get_parent", {Real(index)}), m.parent);
        // Also asks about -1 and n, which name no object and so must never count as ancestors.
        for (int32_t x = -1; x <= n; ++x)
          ASSERT_EQ(CallReal("object_is_ancestor", {Real(index), Real(x)}), ancestor(index, x) ? 1 : 0) << x;
        for (int32_t k = 0; k < 3; ++k) {
          const CObjectEvent* e = Object_FindByIndex(index)->FindEvent(EVENT_OTHER, kFirstEvent + k);
          // Presence is compared first; the owner is read only when the event exists on both
          // sides.
          ASSERT_EQ(e != nullptr, m.events.count(k) != 0) << "event " << k;
          if (e != nullptr) {
            ASSERT_EQ(e->owner, m.events[k]) << "event " << k;
          }
        }
        // An object that runs the event is in its list (the step phases walk the lists).
        if (m.events.count(0) != 0) {
          // Checks one direction only: an object that runs the first event must be listed, but an
          // extra entry in the list would not fail the test.
          ASSERT_NE(std::find(listed->objects, listed->objects + listed->count, index), listed->objects + listed->count);
        }
      }
    }
  }
}

}  // namespace world_resource_builtins_test
