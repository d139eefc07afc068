// Random changes made from inside events: creation, destruction with and without events, object
// changes, activation, copies, with-blocks, room requests and saves taken mid-event, from the Step,
// Create, Destroy, Clean Up and Collision events of a parent, its child and a third object, in both
// collision modes. After every list update the room, object and pending lists agree with the flags,
// and the Step phase has given each instance its event at most once.
#include <map>
#include <random>
#include <set>
#include <vector>

#include "runner/Code/ValueBytes.h"
#include "runner/Function/Function_Instance.h"
#include "runner/Option/Options.h"
#include "runner/Room/CollisionBBox.h"
#include "runner/Room/CollisionPhase.h"
#include "runner/Room/CollisionTree.h"
#include "runner/Room/RoomWorld.h"
#include "runner/Run/Run_Room.h"
#include "runner/Run/SaveGame.h"
#include "runner/Sprite/SpriteMask.h"

namespace event_time_changes_test {

constexpr int kObjects = 3;       // 0 parent, 1 its child, 2 another
// Dead instances still waiting for removal count towards this as well, since RoomInstances returns
// all that the two lists hold.
constexpr size_t kMostInstances = 40;
constexpr int kNestingForChanges = 3;

// Each event code, 0 to 12, runs the same action: NoteStepRun checks the Step phase, then Act
// makes one random change, which can set off more events and so more changes. Step() drives one
// round: a pending save is loaded, the Step phase runs, collisions run, and the dead are removed,
// with the lists checked after each update.
class EventTimeChangesTest : public RoomWorldTest {
 protected:
  void SetUp() override {
    RoomWorldTest::SetUp();
    // The last number in each Ev is the code that indexes actions. For a collision event the
    // middle number is the other object's index.
    LoadAndBuild({Obj("parent", -1,
                      {Ev(EVENT_STEP, 0, 0), Ev(EVENT_DESTROY, 0, 1), Ev(EVENT_CREATE, 0, 2), Ev(EVENT_CLEANUP, 0, 3),
                       Ev(EVENT_COLLISION, 2, 10)}),
                  Obj("child", 0, {Ev(EVENT_STEP, 0, 4), Ev(EVENT_CREATE, 0, 5)}),
                  Obj("other", -1,
                      {Ev(EVENT_STEP, 0, 6), Ev(EVENT_DESTROY, 0, 7), Ev(EVENT_PRECREATE, 0, 8),
                       Ev(EVENT_CLEANUP, 0, 9), Ev(EVENT_COLLISION, 0, 11), Ev(EVENT_COLLISION, 2, 12)})});
    // Static because the lookup is a lambda without captures, which can still name a static local,
    // and because the lookup is called long after SetUp returns.
    static SpriteCollisionData block;
    block.bbox = {0, 0, 7, 7};
    block.width = block.height = 8;
    block.frameCount = 1;
    Sprite_SetCollisionLookup([](int32_t i) { return i == 0 ? &block : nullptr; });
    for (int32_t o = 0; o < kObjects; ++o) Object_FindByIndex(o)->sprite = 0;
    savedOptions_ = g_Options.bits;
    SaveGame_Reset();
    // The index has to be 0: the calls below and the Room_RequestGoto(0) in Act use it as a
    // literal.
    ASSERT_EQ(Room_AddNew(), 0);
    Room_SetRunning(0, room);
    Room_SetCurrent(0, room);
    for (int code = 0; code <= 12; ++code) {
      actions[code] = [this](CInstance* self, CInstance*) {
        NoteStepRun(self);
        Act(self);
      };
    }
  }
  void TearDown() override {
    CollisionTree_Delete();
    // Pops until the list is empty, so no event queued here is left for a later test.
    while (CollisionEventList_PopFront() != nullptr) {
    }
    Collision_ResetPhaseState();
    Sprite_SetCollisionLookup(nullptr);
    g_Options.bits = savedOptions_;
    SaveGame_Reset();
    room = CurrentRoom;  // a load replaced the room
    Room_SetRunning(0, nullptr);
    RoomWorldTest::TearDown();
  }

  // n must be above zero, as a remainder by zero is undefined; Act therefore tests for an empty
  // room before it picks an instance.
  int Pick(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }
  // Whole positions from 0 to 23. With boxes 8 wide, instances at x 3 and x 10 overlap on that
  // axis (3 to 10 and 10 to 17), so collisions are frequent.
  float Spot() { return static_cast<float>(Pick(24)); }

  // A copy of both lists, so a change that relinks them doesn't disturb the caller's choice. Dead
  // instances are included.
  std::vector<CInstance*> RoomInstances() const {
    std::vector<CInstance*> all;
    for (const InstanceList* list : {&room->active, &room->deactivated}) {
      for (CInstance* i = list->first; i != nullptr; i = i->next) all.push_back(i);
    }
    return all;
  }

  // One random change, made with `self` as the running instance.
  void Act(CInstance* self) {
    // Ends the chain of events that start events: one at depth 1 to 3 makes a change, one at depth
    // 4 makes none.
    if (g_EventState.depth > kNestingForChanges) return;
    const std::vector<CInstance*> all = RoomInstances();
    CInstance* any = all.empty() ? nullptr : all[static_cast<size_t>(Pick(static_cast<int>(all.size())))];
    const bool isInstance = Variable_IsInstance(self);
    // Cases 0 to 11 have one chance in 14 each. 12 and 13 fall to the default, so a plain destroy
    // is twice as likely as any other change.
    switch (Pick(14)) {
      case 0:
        if (all.size() < kMostInstances) Instance_Create(Pick(kObjects), Spot(), Spot());
        break;
      case 1:
        if (any != nullptr) Instance_DestroyTargets(self, self, any->id, Pick(2) == 0);
        break;
      case 2:
        Instance_DestroyTargets(self, self, Pick(kObjects), Pick(2) == 0);
        break;
      case 3:
        if (isInstance) Instance_ChangeObject(self, Pick(kObjects), Pick(2) == 0);
        break;
      case 4:
        if (any != nullptr) Instance_SetActive(any, Pick(2) == 0);
        break;
      case 5:
        Instance_ActivateTarget(self, self, Pick(2) == 0 ? -3 : Pick(kObjects));
        break;
      case 6:
        if (isInstance && all.size() < kMostInstances) Instance_Copy(self, Pick(2) == 0);
        break;
      case 7: {
        const InstanceCache* cache = ActiveInstanceCache_Get(nullptr, nullptr);
        // Copied out first, so the loop doesn't read the cache's array while it is deactivating
        // the instances listed there.
        const std::vector<CInstance*> active(cache->items, cache->items + cache->count);
        for (CInstance* i : active) {
          if (i->Alive() && Pick(4) == 0) Instance_SetActive(i, false);
        }
        break;
      }
      case 8: {
        InstanceIterator it;
        it.Init(Pick(kObjects), self, self, false);
        // The walk is finished before anything changes. An object change can run events that
        // destroy instances further on, hence the Alive test on each one.
        std::vector<CInstance*> walked;
        for (CInstance* i = it.Current(); i != nullptr; it.Next(), i = it.Current()) walked.push_back(i);
        EXPECT_EQ(std::set<CInstance*>(walked.begin(), walked.end()).size(), walked.size());
        for (CInstance* i : walked) {
          if (i->Alive() && Pick(3) == 0) Instance_ChangeObject(i, Pick(kObjects), Pick(2) == 0);
        }
        break;
      }
      case 9:
        if (Pick(3) == 0) {
          // A later save in the same round replaces this one; Step() loads whichever is left at
          // the start of the next round.
          ValueMemoryStream stream;
          Game_SaveToStream(&stream);
          save_.assign(stream.Data(), stream.Data() + stream.Size());
        }
        break;
      case 10: {
        WithIterator with;
        CInstance* withSelf = self;
        CInstance* withOther = self;
        const int32_t targets[] = {-1, -2, -3, 0, 1, 2, any != nullptr ? any->id : -4};
        if (WithIterator_New(&with, &withSelf, &withOther, targets[Pick(7)]) > 0) {
          do {
            // Recursion, so the body can create, destroy or change instances, or open another
            // with-block, while this iterator is still in use.
            Act(withSelf);
          } while (WithIterator_Next(&with, &withSelf));
        }
        // Called even when the block matched nothing and the loop was skipped.
        WithIterator_Delete(&with, &withSelf, &withOther);
        break;
      }
      case 11:
        if (Pick(8) == 0) Room_RequestGoto(0);
        break;
      default:
        if (any != nullptr && any->Alive()) Instance_Destroy(any);
        break;
    }
  }

  // The Step phase gives each instance its event at most once, however the events before it
  // changed the lists, and none to an instance made during the phase.
  void NoteStepRun(const CInstance* self) {
    // Depth 1 is an event started by the phase itself; a deeper one was set off by another event
    // and isn't counted.
    if (!inStepPhase_ || g_EventState.type != EVENT_STEP || g_EventState.depth != 1) return;
    // Ids rise as instances are made: if the last id before the phase was 50, a Step event for 51
    // fails here.
    EXPECT_LE(self->id, lastIdBeforePhase_) << "made during the phase";
    // A new map entry starts at 0, so the first run gives 1 and a second gives 2, which fails.
    EXPECT_EQ(++stepRuns_[self->id], 1) << "instance " << self->id;
  }

  // The lists as the flags say once the list update has run.
  void ExpectListsAgree() {
    for (CInstance* i = room->active.first; i != nullptr; i = i->next) {
      EXPECT_TRUE(!i->HasFlag(INSTANCE_DEACTIVATED) || i->HasFlag(INSTANCE_DEAD)) << i->id;
    }
    for (CInstance* i = room->deactivated.first; i != nullptr; i = i->next) {
      EXPECT_TRUE(i->HasFlag(INSTANCE_DEACTIVATED)) << i->id;
    }
    EXPECT_EQ(InstanceActivationList.count, 0);
    EXPECT_EQ(InstanceReRegistrationList.count, 0);
    for (int32_t o = 0; o < kObjects; ++o) {
      const CObjectClass* object = Object_FindByIndex(o);
      int32_t listedAlive = 0;
      for (ObjectInstanceNode* n = object->ownInstances.first; n != nullptr; n = n->next) {
        CInstance* i = n->instance;
        EXPECT_EQ(i->object_index, o) << i->id;
        EXPECT_TRUE(!i->HasFlag(INSTANCE_DEACTIVATED) || i->HasFlag(INSTANCE_DEAD)) << i->id;
        EXPECT_TRUE(room->active.Holds(i)) << i->id;
        // Dead instances may still be listed until they are removed, so only live ones are counted
        // for the comparison below.
        listedAlive += i->Alive() ? 1 : 0;
      }
      int32_t own = 0, withDescendants = 0;
      for (CInstance* i = room->active.first; i != nullptr; i = i->next) {
        if (!i->Alive()) continue;
        own += i->object_index == o ? 1 : 0;
        // The condition groups as (own object or descendant) ? 1 : 0. With two live parents and
        // three live children, object 0 has own 2 and withDescendants 5.
        withDescendants += i->object_index == o || i->object->HasAncestor(o) ? 1 : 0;
      }
      EXPECT_EQ(listedAlive, own) << "object " << o;
      EXPECT_EQ(Instance_Count(o), withDescendants) << "object " << o;
    }
  }

  void Step() {
    if (!save_.empty()) {
      ValueMemoryStream stream(save_.data(), save_.size());
      const char* error = nullptr;
      EXPECT_TRUE(Game_LoadFromStream(&stream, &error)) << (error != nullptr ? error : "");
      room = CurrentRoom;
      save_.clear();
    }
    stepRuns_.clear();
    // Read after any load, because a load can bring in instances of its own.
    lastIdBeforePhase_ = LastInstanceId;
    inStepPhase_ = true;
    PerformEventForEventList(EVENT_STEP, 0);
    inStepPhase_ = false;
    Instance_UpdateActiveLists(room);
    ExpectListsAgree();
    for (CInstance* i = room->active.first; i != nullptr; i = i->next) {
      if (!i->Alive()) continue;
      // The old position is kept first, so the new random spot counts as a move from it.
      i->xprevious = i->x;
      i->yprevious = i->y;
      i->SetPosition(Spot(), Spot());
      if (Pick(5) == 0) i->instanceFlags |= INSTANCE_SOLID;
    }
    HandleCollision();
    Instance_UpdateActiveLists(room);
    // Checked here with the dead still listed, and again below once they are gone.
    ExpectListsAgree();
    room->RemoveDeadInstances();
    Instance_UpdateActiveLists(room);
    ExpectListsAgree();
    // A room change asked for in an event is dropped, so the next round stays in this room.
    NewRoomRequest = ROOM_REQUEST_NONE;
  }

  void EmptyRoom() {
    room->DeleteActiveInstances();
    room->DeleteDeactivatedInstances();
    // The pending lists are emptied along with the room, so no entry for a deleted instance
    // reaches the next seed.
    InstanceActivationList.Clear();
    InstanceReRegistrationList.Clear();
    InstanceDepthChangeList.Clear();
    save_.clear();
    log.clear();
  }

  std::mt19937 rng_;
  std::vector<uint8_t> save_;
  bool inStepPhase_ = false;
  int32_t lastIdBeforePhase_ = 0;
  std::map<int32_t, int> stepRuns_;
  uint32_t savedOptions_ = 0;
};

TEST_F(EventTimeChangesTest, ListsAgreeWithTheFlagsAfterEveryListUpdate) {
  for (uint32_t seed = 1; seed <= 3000; ++seed) {
    rng_.seed(seed);
    g_Options.bits &= ~uint32_t{kOption_CollisionTree};
    // Odd seeds use the collision tree, even ones don't, which gives 1500 runs in each mode.
    if (seed % 2 == 1) g_Options.bits |= kOption_CollisionTree;
    Object_BuildEventLists();
    for (int n = 0; n < 6; ++n) Instance_Create(Pick(kObjects), Spot(), Spot());
    for (int step = 0; step < 20 && !HasFailure(); ++step) Step();
    // EXPECT failures don't stop a run, so the loop above ends on the first one and this reports
    // the seed to replay.
    ASSERT_FALSE(HasFailure()) << "seed " << seed;
    EmptyRoom();
  }
}

}  // namespace event_time_changes_test
