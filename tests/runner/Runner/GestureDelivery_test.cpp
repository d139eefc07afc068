// Gesture events reaching the instances of a running room: pointer states injected step by step
// on a fake clock, targets found when the events are queued, event_data read by the handlers.
#include "runner/Runner/GestureDelivery.h"

#include <algorithm>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "host/os/FakeClock.h"
#include "runner/Code/RValue.h"
#include "runner/IO/Gesture.h"
#include "runner/IO/IO_Input.h"
#include "runner/Room/RoomWorld.h"
#include "runner/Run/AsyncEventMaps.h"
#include "runner/Run/Run_Room.h"
#include "runner/Sprite/SpriteMask.h"
#include "runner/Support/CDS_Map.h"
#include "runner/Support/DS_Registry.h"
#include "runner/Support/GameFile.h"
#include "runner/Support/Timing.h"

namespace gesture_delivery_test {

using ::testing::ElementsAre;

// The values serve as object indices, so their order must match the order of the objects handed to
// LoadAndBuild in SetUp.
enum Object { kTapper, kDragged, kFlicked, kPinched, kWatcher };

// Drives gestures from raw pointer state to event handlers. Finger edits the step-side input
// tables, StepAt sets the clock and runs one gesture step, and the two seams find the targets and
// perform the events. Each test then reads `log` for who got which event, and `seen` for the
// event_data the handlers found.
class GestureDeliveryTest : public RoomWorldTest {
 protected:
  void SetUp() override {
    RoomWorldTest::SetUp();
    g_GameFile.secondGeneration = true;
    // The fake clock goes in before Timing_Init so that timing starts from it; TearDown takes it
    // out and runs Timing_Init again in the same order, for the tests that follow.
    host::FakeClock_Install(&clock_);
    Timing_Init();
    IO_StepSide = InputTables{};
    Gesture_Free();
    // As the runner's wiring fills them.
    Gesture_Seams().findTargets = Gesture_FindTargets;
    Gesture_Seams().perform = Gesture_PerformEvent;
    // Static so that the lookup below can name it without capturing anything. Index 0 is the one
    // sprite there is, and Place gives it to every instance it makes.
    static SpriteCollisionData sprite;
    sprite.frameCount = 1;
    Sprite_SetCollisionLookup([](int32_t index) { return index == 0 ? &sprite : nullptr; });
    // Code 0-15: record the event and what event_data held while it ran.
    for (int code = 0; code < 16; ++code) {
      // Stores a copy of the map's contents, because the map itself is destroyed at the next
      // gesture step.
      actions[code] = [this](CInstance*, CInstance*) { seen.push_back(Read(Async_GetEventDataMap())); };
    }
    // Ev takes the event type, the event's number and the code to run: the flick of obj_flicked
    // runs actions[4]. Adding 64 to a gesture's number gives its global form, which reaches an
    // instance wherever the pointer is.
    LoadAndBuild({Obj("obj_tapper", -1, {Ev(13, ev_gesture_tap, 0)}),
                  Obj("obj_dragged", -1,
                      {Ev(13, ev_gesture_drag_start, 1), Ev(13, ev_gesture_dragging, 2), Ev(13, ev_gesture_drag_end, 3)}),
                  Obj("obj_flicked", -1, {Ev(13, ev_gesture_flick, 4)}),
                  Obj("obj_pinched", -1,
                      {Ev(13, ev_gesture_pinch_start, 5), Ev(13, ev_gesture_pinch_out, 6), Ev(13, ev_gesture_pinch_end, 7)}),
                  Obj("obj_watcher", -1, {Ev(13, 64 + ev_gesture_tap, 8), Ev(13, 64 + ev_gesture_pinch_start, 9)})});
  }
  void TearDown() override {
    Gesture_Free();
    Gesture_ResetSeams();
    Async_SetEventDataMap(-1);
    Sprite_SetCollisionLookup(nullptr);
    IO_StepSide = InputTables{};
    host::FakeClock_Install(nullptr);
    Timing_Init();
    IO_ResetSeams();
    RoomWorldTest::TearDown();
  }

  // An instance whose shape is the room box (left, top)-(right, bottom).
  CInstance* Place(int object, int left, int top, int right, int bottom) {
    CInstance* i = Make(object, 0, static_cast<float>(left), static_cast<float>(top));
    i->sprite_index = 0;
    i->bbox_left = left;
    i->bbox_top = top;
    i->bbox_right = right;
    i->bbox_bottom = bottom;
    // With the stale flag cleared, the box written above stands instead of being worked out again
    // from the sprite.
    i->instanceFlags &= ~INSTANCE_BBOX_STALE;
    return i;
  }
  // Changes the tables only; nothing happens until StepAt. A finger stays as it was set until the
  // next call for its device, and lifting it leaves its last position in place, so a release
  // happens where the finger last was.
  void Finger(int device, bool down, int x = 0, int y = 0) {
    IO_StepSide.mouseDown[device][0] = down ? 1 : 0;
    if (down) {
      IO_StepSide.mouseWindowX[device] = x;
      IO_StepSide.mouseWindowY[device] = y;
    }
  }
  // The time is absolute, not an addition, so a test passes rising values. The counter runs in
  // microseconds: 32 ms becomes 32000.
  void StepAt(double ms) {
    clock_.counter = static_cast<int64_t>(ms * 1000);
    Gesture_Step();
  }
  // The map's keys and numbers; empty when there is no map.
  static std::map<std::string, double> Read(int32_t index) {
    // Takes each value's number without looking at its kind, which suits the gesture maps, whose
    // values are compared as numbers here.
    std::map<std::string, double> out;
    CDS_Map* map = DsMap_Get(index);
    if (map == nullptr) return out;
    for (DsMapEntry* e = map->First(); e != nullptr; e = map->NextAfter(&e->key)) {
      out[RValue_GetText(&e->key)] = e->value.val;
    }
    return out;
  }
  // The keys come out in alphabetical order, as std::map keeps them, so an expected list has to go
  // through Sorted before the two are compared.
  static std::vector<std::string> Keys(const std::map<std::string, double>& map) {
    std::vector<std::string> keys;
    for (const auto& [k, v] : map) keys.push_back(k);
    return keys;
  }
  static std::vector<std::string> Sorted(std::vector<std::string> keys) {
    std::sort(keys.begin(), keys.end());
    return keys;
  }
  // Keeps the order of the log, so a test can check the sequence one instance saw while others'
  // events are mixed in.
  std::vector<EventRecord> Of(int id) const {
    std::vector<EventRecord> out;
    for (const EventRecord& r : log)
      if (r.self == id) out.push_back(r);
    return out;
  }

  host::FakeClock clock_;
  // One entry per run of a code from SetUp, in delivery order. A test that replaces an action gets
  // no entry from that one.
  std::vector<std::map<std::string, double>> seen;
};

// The keys shared by the gestures of one finger. A tap adds `tapcount` and the end of a drag adds
// `isflick`; a pinch has a key set of its own.
const std::vector<std::string> kSingleKeys = {
    "gesture",      "touch",        "posX",         "posY",         "rawposX",       "rawposY",      "guiposX",
    "guiposY",      "diffX",        "diffY",        "rawdiffX",     "rawdiffY",      "guidiffX",     "guidiffY",
    "rawstartposX", "rawstartposY", "guistartposX", "guistartposY", "viewstartposX", "viewstartposY"};

TEST_F(GestureDeliveryTest, ATapReachesTheInstanceUnderItThenTheGlobalForm) {
  CInstance* under = Place(kTapper, 0, 0, 20, 20);
  CInstance* elsewhere = Place(kTapper, 100, 100, 120, 120);
  CInstance* watcher = Make(kWatcher);
  Finger(0, true, 10, 12);
  StepAt(0);
  // Passes no position, so the tap is still at (10, 12), inside `under` and far from `elsewhere`;
  // the checks of posX and posY below rely on that.
  Finger(0, false);
  StepAt(32);
  EXPECT_THAT(log, ElementsAre(EventRecord{13, ev_gesture_tap, under->id, under->id, kTapper},
                               EventRecord{13, 64 + ev_gesture_tap, watcher->id, watcher->id, kWatcher}));
  EXPECT_TRUE(Of(elsewhere->id).empty());
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], seen[1]) << "both forms read the same map";
  std::vector<std::string> expected = kSingleKeys;
  expected.push_back("tapcount");
  EXPECT_EQ(Keys(seen[0]), Sorted(expected));
  EXPECT_EQ(seen[0].at("tapcount"), 1);
  EXPECT_EQ(seen[0].at("touch"), 0);
  EXPECT_EQ(seen[0].at("posX"), 10);
  EXPECT_EQ(seen[0].at("posY"), 12);
  EXPECT_EQ(Async_GetEventDataMap(), -1) << "event_data is reset after the event";
  // The map lives until the next step, then is destroyed.
  const int32_t map = Gesture_Events().at(0).map;
  // The index was read from the event list before the next step, while the event was still there,
  // so the same index can be looked up again after it.
  EXPECT_NE(DsMap_Get(map), nullptr);
  StepAt(48);
  EXPECT_EQ(DsMap_Get(map), nullptr);
}

TEST_F(GestureDeliveryTest, ADragKeepsTheTargetsOfItsStartAndAFlickAddsItsOwn) {
  CInstance* dragged = Place(kDragged, 0, 0, 20, 20);
  // Shares its box with `flicked`, so the lift at x 110 is over both. It handles only drag events,
  // and any entry for it would mean that a running drag had looked for targets again.
  CInstance* passedOver = Place(kDragged, 100, 0, 120, 20);  // under the finger later, not at the start
  CInstance* flicked = Place(kFlicked, 100, 0, 120, 20);
  Finger(0, true, 10, 10);
  StepAt(0);
  Finger(0, true, 60, 10);  // half an inch in one step: a drag at once
  StepAt(16);
  Finger(0, true, 110, 10);
  StepAt(32);
  Finger(0, false);
  StepAt(48);
  EXPECT_THAT(log, ElementsAre(EventRecord{13, ev_gesture_drag_start, dragged->id, dragged->id, kDragged},
                               EventRecord{13, ev_gesture_dragging, dragged->id, dragged->id, kDragged},
                               EventRecord{13, ev_gesture_drag_end, dragged->id, dragged->id, kDragged},
                               EventRecord{13, ev_gesture_flick, flicked->id, flicked->id, kFlicked}));
  EXPECT_TRUE(Of(passedOver->id).empty());
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(Keys(seen[0]), Sorted(kSingleKeys));
  EXPECT_EQ(seen[0].at("posX"), 10) << "drag start: the start point";
  // Both moves are 50 pixels, 10 to 60 and 60 to 110, so the difference is the travel of one step.
  EXPECT_EQ(seen[1].at("rawdiffX"), 50);
  std::vector<std::string> end = kSingleKeys;
  end.push_back("isflick");
  EXPECT_EQ(Keys(seen[2]), Sorted(end));
  EXPECT_EQ(seen[2].at("isflick"), 1);
  // The flick reports the point of the lift, which is also where its targets were looked for; the
  // drag's events went to the instance at x 10.
  EXPECT_EQ(seen[3].at("posX"), 110);
}

TEST_F(GestureDeliveryTest, APinchReachesTheInstanceAtItsMidpointAndTheGlobalForm) {
  CInstance* pinched = Place(kPinched, 140, 90, 160, 110);
  CInstance* watcher = Make(kWatcher);
  Finger(0, true, 100, 100);
  Finger(1, true, 200, 100);
  StepAt(0);
  // Each finger moves 4 pixels outwards a step, so the distance grows from 100 to 148 while the
  // midpoint stays at 150, inside the pinched instance's box from 140 to 160.
  for (int i = 1; i <= 6; ++i) {
    Finger(0, true, 100 - 4 * i, 100);
    Finger(1, true, 200 + 4 * i, 100);
    StepAt(16.0 * i);
  }
  Finger(1, false);
  Finger(0, false);
  StepAt(112);
  std::vector<int> kinds;
  for (const EventRecord& r : Of(pinched->id)) kinds.push_back(r.number);
  // How many pinch-out events come is left open, but there must be at least one between start and
  // end, or the loop below would check nothing.
  ASSERT_GE(kinds.size(), 3u);
  EXPECT_EQ(kinds.front(), ev_gesture_pinch_start);
  EXPECT_EQ(kinds.back(), ev_gesture_pinch_end);
  for (size_t k = 1; k + 1 < kinds.size(); ++k) EXPECT_EQ(kinds[k], ev_gesture_pinch_out);
  // The lifted fingers also end as taps, which the watcher sees in their global form.
  std::vector<int> watched;
  for (const EventRecord& r : Of(watcher->id)) watched.push_back(r.number);
  // One tap for each finger. The pinch's other events are missing because the watcher handles only
  // the global pinch start and tap.
  EXPECT_THAT(watched, ElementsAre(64 + ev_gesture_pinch_start, 64 + ev_gesture_tap, 64 + ev_gesture_tap));
  // The first record is the pinch start at the instance, the second its global form.
  ASSERT_GE(seen.size(), 2u);
  EXPECT_EQ(Keys(seen[0]), Sorted({"gesture",      "touch1",       "touch2",       "posX1",        "posY1",
                                   "rawposX1",     "rawposY1",     "guiposX1",     "guiposY1",     "posX2",
                                   "posY2",        "rawposX2",     "rawposY2",     "guiposX2",     "guiposY2",
                                   "midpointX",    "midpointY",    "rawmidpointX", "rawmidpointY", "guimidpointX",
                                   "guimidpointY", "relativescale", "absolutescale"}));
  EXPECT_EQ(seen[0].at("midpointX"), 150);
  EXPECT_EQ(seen[0].at("touch1"), 0);
  EXPECT_EQ(seen[0].at("touch2"), 1);
  // The scale is measured against the pinch's own start, so its first event reads 1.
  EXPECT_EQ(seen[0].at("relativescale"), 1);
  EXPECT_EQ(seen[1], seen[0]);
}

// A tap event that destroys event_data and makes a map of its own keeps it at the next step, also
// when the new map has the old one's address, as the allocator may give.
TEST_F(GestureDeliveryTest, AMapTheEventMakesInTheEventMapsSlotSurvives) {
  Place(kTapper, 0, 0, 20, 20);
  int32_t mine = -1;
  actions[0] = [&](CInstance*, CInstance*) {
    mine = Async_GetEventDataMap();
    CDS_Map* old = DsMap_Get(mine);
    // The slot is emptied before the old map is destroyed. Running the destructor without freeing
    // the memory and building the new map in the same place makes the equal address certain
    // instead of leaving it to the allocator, so comparing addresses could not tell the two maps
    // apart.
    DS_SetSlot(DS_KIND_MAP, mine, nullptr);
    old->~CDS_Map();
    DS_SetSlot(DS_KIND_MAP, mine, new (old) CDS_Map);
  };
  Finger(0, true, 10, 12);
  StepAt(0);
  Finger(0, false);
  StepAt(32);
  ASSERT_GE(mine, 0);
  StepAt(48);
  EXPECT_NE(DsMap_Get(mine), nullptr);
  // The gesture code has let go of this map, so the test destroys it itself.
  DsMap_DestroyIndex(mine);
}

TEST_F(GestureDeliveryTest, AnInstanceDestroyedBeforeDeliveryGetsNothing) {
  CInstance* dragged = Place(kDragged, 0, 0, 20, 20);
  CInstance* flicked = Place(kFlicked, 100, 0, 120, 20);
  // The drag end runs first in the step that also queued the flick for `flicked`.
  actions[3] = [&](CInstance*, CInstance*) { Instance_Destroy(flicked); };
  Finger(0, true, 10, 10);
  StepAt(0);
  Finger(0, true, 60, 10);
  StepAt(16);
  Finger(0, true, 110, 10);
  StepAt(32);
  // The lift at x 110 queues both the drag end and the flick, so `flicked` is already a target
  // when the drag end's handler destroys it; delivery has to check each target again.
  Finger(0, false);
  StepAt(48);
  EXPECT_THAT(log, ElementsAre(EventRecord{13, ev_gesture_drag_start, dragged->id, dragged->id, kDragged},
                               EventRecord{13, ev_gesture_dragging, dragged->id, dragged->id, kDragged},
                               EventRecord{13, ev_gesture_drag_end, dragged->id, dragged->id, kDragged}));

  // Ids whose instances are gone altogether, or were never there, are passed over quietly.
  log.clear();
  CInstance* tapper = Place(kTapper, 0, 0, 20, 20);
  CInstance* gone = Place(kTapper, 0, 0, 20, 20);
  const int goneId = gone->id;
  Instance_Destroy(gone);
  // Takes the destroyed instance out of the room's lists, so that its id finds nothing, unlike
  // `flicked` above, which was destroyed in the middle of a delivery.
  UpdateActiveLists();
  GestureEvent event;
  event.subType = ev_gesture_tap;
  // The living instance comes last: it gets its tap only if the two dead ids are skipped without
  // ending the walk.
  event.targets = {goneId, 987654, tapper->id};
  Gesture_PerformEvent(event);
  EXPECT_THAT(log, ElementsAre(EventRecord{13, ev_gesture_tap, tapper->id, tapper->id, kTapper}));
}

TEST_F(GestureDeliveryTest, AnInstanceCreatedDuringTheEventIsNoTarget) {
  CInstance* tapper = Place(kTapper, 0, 0, 20, 20);
  int made = -1;
  // The new watcher handles the global tap, which is delivered after this handler has run. It must
  // still get nothing, because the targets were settled when the event was queued.
  actions[0] = [&](CInstance*, CInstance*) { made = Instance_Create(kWatcher, 0, 0)->id; };
  Finger(0, true, 10, 10);
  StepAt(0);
  Finger(0, false);
  StepAt(32);
  // Shows that the handler really ran and made the watcher; otherwise its absence from the log
  // would prove nothing.
  ASSERT_NE(made, -1);
  EXPECT_THAT(log, ElementsAre(EventRecord{13, ev_gesture_tap, tapper->id, tapper->id, kTapper}));
}

}  // namespace gesture_delivery_test
