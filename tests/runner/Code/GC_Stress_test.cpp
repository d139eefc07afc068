// Random object graphs changed through the runtime's stores, collected by every kind of
// collection; after each one every object reachable from a root must still be registered with
// the members it was given, and a full collection must leave exactly the reachable objects. The
// same with dispose methods that hand their objects on, and with the kinds of object the
// collector treats apart: direct slots, accessor pairs and function objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "runner/Code/CountedArray.h"
#include "runner/Code/VariableNames.h"
#include "runner/Function/Function_Array.h"
#include "runner/Javascript/JS_Object.h"
#include "runner/Javascript/Javascript.h"
#include "runner/Platform/RobinHoodMap.h"
#include "tests/runner/Code/GCTestSupport.h"
#include "tests/runner/Platform/MemoryTestSupport.h"

namespace gc_stress_test {

constexpr int32_t kMemberIds = 6;
constexpr int32_t kArrayMember = 50;
constexpr int32_t kRootValues = 16;

struct StressCase {
  uint32_t seed;
  bool multithread;
  // Small blocks from the memory manager's pools (whatever the build's default), so that the
  // collector thread's frees go through its own pool cache.
  bool pools = false;
};

class GCStressTest : public GCFixture, public ::testing::WithParamInterface<StressCase> {
 protected:
  void SetUp() override {
    if (GetParam().pools) pools_.emplace(true);
    GCFixture::SetUp();
    if (GetParam().multithread) {
      GC_StartThread();
      for (int i = 0; i < 200 && !GC_ThreadStarted(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    GC_RequestMultithread(GetParam().multithread);
    for (RValue& v : roots_) RValue_InitUnset(&v);
  }
  void TearDown() override {
    for (RValue& v : roots_) RValue_SetUnset(&v);
    GCFixture::TearDown();
  }

  std::set<TBObjectBase*> Reachable() const {
    std::set<TBObjectBase*> seen;
    std::vector<TBObjectBase*> work;
    auto add = [&](TBObjectBase* o) {
      if (o != nullptr && seen.insert(o).second) work.push_back(o);
    };
    add(global_);
    for (TBObjectBase* o : rootObjects_) add(o);
    for (const RValue& v : roots_) {
      if (RValue_Kind(&v) == VALUE_OBJECT) add(v.pObject);
    }
    while (!work.empty()) {
      TBObjectBase* o = work.back();
      work.pop_back();
      auto m = members_.find(o);
      if (m != members_.end()) {
        for (auto& [id, target] : m->second) add(target);
      }
      auto a = arrays_.find(o);
      if (a != arrays_.end()) {
        for (TBObjectBase* target : a->second) add(target);
      }
    }
    return seen;
  }

  // Every reachable object is registered and still holds what the model says.
  void Check(const std::set<TBObjectBase*>& reachable, int step) {
    for (TBObjectBase* o : reachable) {
      ASSERT_TRUE(Alive(o)) << "step " << step;
      auto m = members_.find(o);
      if (m != members_.end()) {
        for (auto& [id, target] : m->second) ASSERT_EQ(Member(o, id), target) << "step " << step;
      }
      auto a = arrays_.find(o);
      if (a != arrays_.end()) {
        RValue* cell = o->FindVar(kArrayMember);
        ASSERT_NE(cell, nullptr);
        for (size_t i = 0; i < a->second.size(); ++i) {
          RValue* item = RValue_ArrayElementOrNull(cell, static_cast<int32_t>(i));
          ASSERT_NE(item, nullptr);
          ASSERT_EQ(item->pObject, a->second[i]) << "step " << step;
        }
      }
    }
    // The model forgets what nobody reaches: the collector may free and recycle it.
    for (auto it = members_.begin(); it != members_.end();) it = reachable.count(it->first) ? std::next(it) : members_.erase(it);
    for (auto it = arrays_.begin(); it != arrays_.end();) it = reachable.count(it->first) ? std::next(it) : arrays_.erase(it);
  }

  TBObjectBase* Pick(const std::vector<TBObjectBase*>& from) {
    return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(random_)];
  }

  void Mutate(const std::vector<TBObjectBase*>& live) {
    const int op = std::uniform_int_distribution<int>(0, 9)(random_);
    TBObjectBase* holder = Pick(live);
    const int32_t id = std::uniform_int_distribution<int32_t>(0, kMemberIds - 1)(random_);
    switch (op) {
      case 0:
      case 1:
      case 2: {  // a new object into a member
        TBObjectBase* fresh = NewObject();
        Store(holder, id, fresh);
        members_[holder][id] = fresh;
        break;
      }
      case 3:
      case 4: {  // an existing object into a member (cycles, old-to-young and back)
        TBObjectBase* target = Pick(live);
        Store(holder, id, target);
        members_[holder][id] = target;
        break;
      }
      case 5: {  // a member dropped
        Store(holder, id, nullptr);
        members_[holder].erase(id);
        break;
      }
      case 6: {  // an object appended to the holder's array
        TBObjectBase* target = std::uniform_int_distribution<int>(0, 1)(random_) ? NewObject() : Pick(live);
        GC_WriteTargetScope scope(holder);
        RValue element;
        RValue_InitUnset(&element);
        RValue_SetObject(&element, target);
        std::vector<TBObjectBase*>& items = arrays_[holder];
        RValue_SetIndexed(holder->GetOrCreateVarDirect(kArrayMember), &element, static_cast<int32_t>(items.size()));
        items.push_back(target);
        break;
      }
      case 7: {  // a value the running code holds
        RValue& v = roots_[std::uniform_int_distribution<int>(0, kRootValues - 1)(random_)];
        if (std::uniform_int_distribution<int>(0, 2)(random_) == 0) {
          RValue_SetUndefined(&v);
        } else {
          RValue_SetObject(&v, std::uniform_int_distribution<int>(0, 1)(random_) ? NewObject() : Pick(live));
        }
        break;
      }
      case 8: {  // the world takes or lets go of an object
        if (!rootObjects_.empty() && std::uniform_int_distribution<int>(0, 1)(random_) == 0) {
          rootObjects_.erase(rootObjects_.begin() +
                             std::uniform_int_distribution<size_t>(0, rootObjects_.size() - 1)(random_));
        } else {
          rootObjects_.push_back(std::uniform_int_distribution<int>(0, 1)(random_) ? NewObject() : Pick(live));
        }
        break;
      }
      default: {  // the global instance, the oldest object, takes a reference
        TBObjectBase* target = Pick(live);
        Store(global_, id, target);
        members_[global_][id] = target;
        break;
      }
    }
  }

  // 200 steps of 40 changes each made by `change` on the objects then reachable, each step ended
  // by a collection, the model's reachable objects checked alive after each; then a full
  // collection leaves exactly those.
  void Run(const std::function<void(const std::vector<TBObjectBase*>&)>& change) {
    global_ = NewObject();
    Variable_Global_SetInstance(global_, 0);
    GC_Start(global_);
    for (int i = 0; i < 8; ++i) rootObjects_.push_back(NewObject());
    GC_RootValuesScope running(roots_, kRootValues);
    for (int step = 0; step < 200; ++step) {
      std::set<TBObjectBase*> reachable = Reachable();
      const std::vector<TBObjectBase*> live(reachable.begin(), reachable.end());
      for (int i = 0; i < 40; ++i) change(live);
      Collect(step);
      ASSERT_NO_FATAL_FAILURE(Check(Reachable(), step));
    }
    GC_CollectAll();
    const std::set<TBObjectBase*> reachable = Reachable();
    ASSERT_NO_FATAL_FAILURE(Check(reachable, -1));
    EXPECT_EQ(GlobalObjectTable.count, static_cast<int32_t>(reachable.size()));
  }

  void Collect(int step) {
    const int kind = std::uniform_int_distribution<int>(0, 19)(random_);
    if (kind < 13) {
      GC_FrameCollect();
    } else if (kind < 19) {
      GC_CollectGeneration(std::uniform_int_distribution<int32_t>(0, 3)(random_), 1000 + step, true);
    } else {
      GC_CollectAll();
    }
  }

  std::optional<ScopedPools> pools_;
  std::mt19937 random_{GetParam().seed};
  RValue roots_[kRootValues];
  TBObjectBase* global_ = nullptr;
  std::map<TBObjectBase*, std::map<int32_t, TBObjectBase*>> members_;
  std::map<TBObjectBase*, std::vector<TBObjectBase*>> arrays_;
};

std::string StressName(const ::testing::TestParamInfo<StressCase>& info) {
  return std::string(info.param.multithread ? "Threaded" : "Single") + (info.param.pools ? "Pooled" : "") +
         std::to_string(info.param.seed);
}

TEST_P(GCStressTest, ReachableObjectsAreNeverFreedAndGarbageIsAllCollected) {
  Run([this](const std::vector<TBObjectBase*>& live) { Mutate(live); });
}

INSTANTIATE_TEST_SUITE_P(Seeds, GCStressTest,
                         ::testing::Values(StressCase{1, false}, StressCase{2, false}, StressCase{3, false},
                                           StressCase{4, true}, StressCase{5, true}, StressCase{6, true},
                                           StressCase{7, false, true}, StressCase{8, true, true}),
                         StressName);

// The same graphs, with objects also written into holders' arrays in place (array_set through a
// copy of the array value, as a call made from any code writes), so no holder is the write target.
class GCSharedArrayStressTest : public GCStressTest {
 protected:
  void SetThroughCopy(const std::vector<TBObjectBase*>& live) {
    TBObjectBase* holder = Pick(live);
    auto found = arrays_.find(holder);
    if (found == arrays_.end() || found->second.empty()) return;
    std::vector<TBObjectBase*>& items = found->second;
    const auto index = std::uniform_int_distribution<size_t>(0, items.size())(random_);
    TBObjectBase* target = std::uniform_int_distribution<int>(0, 1)(random_) ? NewObject() : Pick(live);
    RValue args[3];
    for (RValue& a : args) RValue_InitUnset(&a);
    RValue_Assign(&args[0], holder->FindVar(kArrayMember));
    RValue_SetReal(&args[1], static_cast<double>(index));
    RValue_SetObject(&args[2], target);
    RValue result;
    RValue_InitUnset(&result);
    F_array_set(&result, nullptr, nullptr, 3, args);
    for (RValue& a : args) RValue_Free(&a);
    RValue_Free(&result);
    if (index == items.size()) {
      items.push_back(target);
    } else {
      items[index] = target;
    }
  }
};

TEST_P(GCSharedArrayStressTest, ObjectsSetIntoSharedArraysAreNeverFreedWhileHeld) {
  Run([this](const std::vector<TBObjectBase*>& live) {
    if (std::uniform_int_distribution<int>(0, 3)(random_) == 0) {
      SetThroughCopy(live);
    } else {
      Mutate(live);
    }
  });
}

INSTANTIATE_TEST_SUITE_P(Seeds, GCSharedArrayStressTest,
                         ::testing::Values(StressCase{11, false}, StressCase{12, false}, StressCase{13, false},
                                           StressCase{14, true}, StressCase{15, true}, StressCase{16, true},
                                           StressCase{17, true, true}),
                         StressName);

// Holders hand array values to each other, so that arrays are shared; a holder reads an element
// (which makes it the owner of an array nobody owns) and writes elements through its own value (in
// place when it owns the array). Whatever the real graph reaches before a collection must be
// registered after it. Objects are picked in the order they were made, so that a seed always
// makes the same changes.
class GCArrayOwnerStressTest : public GCStressTest {
 protected:
  TBObjectBase* Make() {
    TBObjectBase* o = NewObject();
    made_[o] = next_++;  // a recycled object is a new one
    return o;
  }

  std::vector<TBObjectBase*> ReachedByTheGraph() const {
    std::set<TBObjectBase*> seen;
    std::set<const CountedArray*> walked;
    std::vector<TBObjectBase*> work;
    std::vector<const RValue*> values;
    auto reach = [&](const RValue* v) {
      values.push_back(v);
      while (!values.empty()) {
        const RValue* value = values.back();
        values.pop_back();
        const uint32_t kind = RValue_Kind(value);
        if (kind == VALUE_OBJECT && value->pObject != nullptr && seen.insert(value->pObject).second) {
          work.push_back(value->pObject);
        } else if (kind == VALUE_ARRAY && value->pArray != nullptr && walked.insert(value->pArray).second) {
          for (int32_t r = 0; r < value->pArray->rowCount; ++r) {
            const ArrayRow& row = value->pArray->rows[r];
            for (int32_t c = 0; c < row.length; ++c) values.push_back(&row.items[c]);
          }
        }
      }
    };
    seen.insert(global_);
    work.push_back(global_);
    for (TBObjectBase* o : rootObjects_) {
      if (seen.insert(o).second) work.push_back(o);
    }
    for (const RValue& v : roots_) reach(&v);
    while (!work.empty()) {
      TBObjectBase* o = work.back();
      work.pop_back();
      if (MemberHash* hash = o->memberHash) {
        int32_t cursor = 0;
        while (MemberHash::Entry* e = hash->NextEntry(&cursor)) reach(e->value);
      }
    }
    std::vector<TBObjectBase*> reached(seen.begin(), seen.end());
    std::sort(reached.begin(), reached.end(),
              [this](TBObjectBase* a, TBObjectBase* b) { return made_.at(a) < made_.at(b); });
    return reached;
  }

  int Roll(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

  void Change(const std::vector<TBObjectBase*>& live) {
    TBObjectBase* holder = Pick(live);
    RValue* cell = holder->GetOrCreateVarDirect(Roll(4));
    RValue* other = Pick(live)->GetOrCreateVarDirect(Roll(4));
    const int32_t index = Roll(5);
    RValue object;
    RValue_InitUnset(&object);
    RValue_SetObject(&object, Roll(2) == 0 ? Make() : Pick(live));
    GC_WriteTargetScope scope(holder);
    switch (Roll(10)) {
      case 0: RValue_Assign(cell, &object); break;
      case 1: RValue_SetUndefined(cell); break;
      case 2:
      case 3: RValue_Assign(cell, other); break;  // the array, when it holds one, is shared
      case 4:
        if (RValue_Kind(cell) == VALUE_ARRAY) {
          RValue read;
          RValue_InitUnset(&read);
          RValue_GetIndexed(&read, cell, index);
          RValue_Free(&read);
          ArrayBoundsFailure.pending = false;
        }
        break;
      case 5:
      case 6: RValue_SetIndexed(cell, &object, index); break;
      case 7: RValue_SetIndexed(cell, other, index); break;  // arrays inside arrays
      case 8: {  // a value the running code holds
        RValue& v = roots_[Roll(kRootValues)];
        if (Roll(2) == 0) {
          RValue_Assign(&v, other);
        } else {
          RValue_SetUndefined(&v);
        }
        break;
      }
      default:  // the world takes or lets go of an object
        if (!rootObjects_.empty() && Roll(2) == 0) {
          rootObjects_.erase(rootObjects_.begin() + Roll(static_cast<int>(rootObjects_.size())));
        } else {
          rootObjects_.push_back(object.pObject);
        }
        break;
    }
  }

  std::map<const TBObjectBase*, int> made_;
  int next_ = 0;
};

TEST_P(GCArrayOwnerStressTest, WhatSharedArraysHoldIsNeverFreedWhileReachable) {
  global_ = Make();
  Variable_Global_SetInstance(global_, 0);
  GC_Start(global_);
  for (int i = 0; i < 8; ++i) rootObjects_.push_back(Make());
  GC_RootValuesScope running(roots_, kRootValues);
  for (int step = 0; step < 400; ++step) {
    const std::vector<TBObjectBase*> live = ReachedByTheGraph();
    for (int i = 0; i < 30; ++i) Change(live);
    const std::vector<TBObjectBase*> reached = ReachedByTheGraph();
    Collect(step);
    for (TBObjectBase* o : reached) ASSERT_TRUE(Alive(o)) << "step " << step;
  }
  GC_CollectAll();
  EXPECT_EQ(GlobalObjectTable.count, static_cast<int32_t>(ReachedByTheGraph().size()));
}

INSTANTIATE_TEST_SUITE_P(Seeds, GCArrayOwnerStressTest,
                         ::testing::Values(StressCase{3003, false}, StressCase{3013, false}, StressCase{3057, false},
                                           StressCase{3010, true}),
                         StressName);


// Objects of the script object model, some with a dispose method that does one random thing with
// its object: hands it to a global, to a live object or to a new object, gives it a new member,
// stores what it holds, or clears a global. After every collection everything reachable is
// registered, and no registered object refers to one the collector freed.
constexpr int32_t kDisposeGlobals = 8;
const char* const kDisposeMembers[] = {"a", "b", "c"};

struct DisposeStress {
  std::mt19937* random = nullptr;
  TBObjectBase* global = nullptr;
  CScriptRef* method = nullptr;
  const std::vector<TBObjectBase*>* live = nullptr;
  int calls = 0;
};
DisposeStress g_DisposeStress;

int Roll(int n) { return std::uniform_int_distribution<int>(0, n - 1)(*g_DisposeStress.random); }

void PutMember(TBObjectBase* holder, const char* name, TBObjectBase* value) {
  RValue v;
  v.v64 = 0;
  v.flags = 0;
  v.kind = VALUE_UNDEFINED;
  if (value != nullptr) {
    v.pObject = value;
    v.kind = VALUE_OBJECT;
  }
  JS_Put(holder, &v, name, false);
}

void StoreGlobal(int32_t slot, TBObjectBase* value) { GC_StoreSlot(g_DisposeStress.global, slot, value); }

TBObjectBase* NewModelObject(bool disposing) {
  TBObjectBase* o = JS_AllocObject(0);
  JS_InitStandardObject(o);
  if (disposing) PutMember(o, "dispose", g_DisposeStress.method);
  return o;
}

const char* AnyMember() { return kDisposeMembers[Roll(3)]; }

void RandomDispose(RValue* result, CInstance* self, CInstance*, int, RValue*) {
  ++g_DisposeStress.calls;
  TBObjectBase* me = JS_ThisObject(self);
  const std::vector<TBObjectBase*>& live = *g_DisposeStress.live;
  switch (Roll(7)) {
    case 0: break;
    case 1: StoreGlobal(Roll(kDisposeGlobals - 1), me); break;
    case 2: {
      RValue held;
      RValue_InitUnset(&held);
      JS_Get(me, &held, AnyMember());
      if (TBObjectBase* h = JS_ObjectOf(&held)) StoreGlobal(Roll(kDisposeGlobals - 1), h);
      RValue_Free(&held);
      break;
    }
    case 3: {
      TBObjectBase* fresh = NewModelObject(Roll(2) == 0);
      PutMember(fresh, AnyMember(), me);
      StoreGlobal(Roll(kDisposeGlobals - 1), fresh);
      break;
    }
    case 4: StoreGlobal(Roll(kDisposeGlobals - 1), nullptr); break;
    case 5: PutMember(live[static_cast<size_t>(Roll(static_cast<int>(live.size())))], AnyMember(), me); break;
    default: PutMember(me, AnyMember(), NewModelObject(Roll(2) == 0)); break;
  }
  RValue_SetUndefined(result);
}

class GCDisposeStressTest : public GCFixture, public ::testing::WithParamInterface<StressCase> {
 protected:
  void SetUp() override {
    if (GetParam().pools) pools_.emplace(true);
    GCFixture::SetUp();
    Code_Variable_Init(0, 0);
    global_ = TBObjectBase_Alloc(kDisposeGlobals, VALUE_UNSET, true);
    Variable_Global_SetInstance(global_, kDisposeGlobals);
    rootObjects_.push_back(global_);
    JS_Init();
    if (GetParam().multithread) {
      GC_StartThread();
      for (int i = 0; i < 200 && !GC_ThreadStarted(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    GC_RequestMultithread(GetParam().multithread);
    g_DisposeStress = DisposeStress{&random_, global_, nullptr, &live_, 0};
    g_DisposeStress.method = JS_NewNativeFunction(&RandomDispose, 0);
    StoreGlobal(kDisposeGlobals - 1, g_DisposeStress.method);
  }
  void TearDown() override {
    JS_Reset();
    GCFixture::TearDown();
    g_DisposeStress = DisposeStress{};
  }

  static std::vector<TBObjectBase*> HeldObjects(TBObjectBase* o) {
    std::vector<TBObjectBase*> held;
    if (o->slots != nullptr) {
      for (int32_t i = 0; i < o->slotCount; ++i) {
        if (RValue_Kind(&o->slots[i]) == VALUE_OBJECT) held.push_back(o->slots[i].pObject);
      }
    }
    if (MemberHash* hash = o->memberHash) {
      int32_t cursor = 0;
      while (MemberHash::Entry* e = hash->NextEntry(&cursor)) {
        if (RValue_Kind(e->value) == VALUE_OBJECT) held.push_back(e->value->pObject);
      }
    }
    return held;
  }

  // Everything reachable from the global instance is registered; it becomes the live list. An
  // accessor pair is left out of the list: once the built-in variables are registered (as any
  // earlier runner start leaves them) the `lw` object holds one per variable, and stored as a
  // plain member it would make every later store of that name call the variable's setter, which
  // no store of the model ever does.
  void CheckReachable(int step) {
    std::set<TBObjectBase*> seen{global_};
    std::vector<TBObjectBase*> work{global_};
    while (!work.empty()) {
      TBObjectBase* o = work.back();
      work.pop_back();
      ASSERT_TRUE(Alive(o) && !InPool(o)) << "step " << step << ": a reachable object was freed";
      for (TBObjectBase* h : HeldObjects(o)) {
        if (h != nullptr && seen.insert(h).second) work.push_back(h);
      }
    }
    live_.clear();
    for (TBObjectBase* o : seen) {
      if (o->objectKind != OBJECT_KIND_ACCESSOR) live_.push_back(o);
    }
  }

  // No registered object refers to an object the collector freed.
  void CheckNothingKeptHoldsAFreedObject(int step) {
    for (int32_t i = 0; i < GlobalObjectTable.capacity; ++i) {
      TBObjectBase* o = GlobalObjectTable.items[i];
      if (o == nullptr) continue;
      for (TBObjectBase* h : HeldObjects(o)) {
        ASSERT_TRUE(h == nullptr || Alive(h)) << "step " << step << ": an object that stays holds a freed one";
      }
    }
  }

  TBObjectBase* AnyLive() { return live_[static_cast<size_t>(Roll(static_cast<int>(live_.size())))]; }
  TBObjectBase* AnyHolder() {
    TBObjectBase* o = AnyLive();
    return o == global_ || o == g_DisposeStress.method ? NewModelObject(false) : o;
  }

  std::optional<ScopedPools> pools_;
  std::mt19937 random_{GetParam().seed};
  std::vector<TBObjectBase*> live_;
  TBObjectBase* global_ = nullptr;
};

TEST_P(GCDisposeStressTest, NothingKeptEverHoldsAFreedObject) {
  ASSERT_NO_FATAL_FAILURE(CheckReachable(-1));
  for (int step = 0; step < 200; ++step) {
    for (int i = 0; i < 20; ++i) {
      switch (Roll(5)) {
        case 0:
        case 1: PutMember(AnyHolder(), AnyMember(), NewModelObject(Roll(2) == 0)); break;
        case 2: PutMember(AnyHolder(), AnyMember(), AnyLive()); break;
        case 3: StoreGlobal(Roll(kDisposeGlobals - 1), NewModelObject(Roll(2) == 0)); break;
        default: StoreGlobal(Roll(kDisposeGlobals - 1), Roll(2) == 0 ? AnyLive() : nullptr); break;
      }
    }
    ASSERT_NO_FATAL_FAILURE(CheckReachable(step));
    const int kind = Roll(20);
    if (kind < 12) {
      GC_FrameCollect();
    } else if (kind < 19) {
      GC_CollectGeneration(Roll(4), 1000 + step, true);
    } else {
      GC_CollectAll();
    }
    ASSERT_NO_FATAL_FAILURE(CheckNothingKeptHoldsAFreedObject(step));
    ASSERT_NO_FATAL_FAILURE(CheckReachable(step));
  }
  EXPECT_GT(g_DisposeStress.calls, 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, GCDisposeStressTest,
                         ::testing::Values(StressCase{21, false}, StressCase{22, false}, StressCase{23, false},
                                           StressCase{24, true}, StressCase{25, true}, StressCase{26, true},
                                           StressCase{27, false, true}, StressCase{28, true, true}),
                         StressName);

// Objects that keep what they hold in direct slots (grown by later ids), accessor pairs whose
// two halves are function objects, and function objects (freed at once, never pooled), mixed
// with plain ones; the thread is switched on and off between collections when the case has it.
enum class HeldIn { kMembers, kSlots, kAccessorHalves, kNothing };

class GCObjectKindsStressTest : public GCFixture, public ::testing::WithParamInterface<StressCase> {
 protected:
  void SetUp() override {
    if (GetParam().pools) pools_.emplace(true);
    GCFixture::SetUp();
    if (GetParam().multithread) {
      GC_StartThread();
      for (int i = 0; i < 200 && !GC_ThreadStarted(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  int Roll(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

  TBObjectBase* Make() {
    const auto kind = static_cast<HeldIn>(Roll(4));
    TBObjectBase* o = nullptr;
    switch (kind) {
      case HeldIn::kMembers: o = NewObject(); break;
      case HeldIn::kSlots: o = TBObjectBase_Alloc(2, VALUE_UNDEFINED, true); break;
      case HeldIn::kAccessorHalves: {
        CScriptRef* setter = Roll(2) == 0 ? JS_AllocFunction() : nullptr;
        o = JS_NewAccessor(JS_AllocFunction(), setter);
        held_[o][0] = o->slots[0].pObject;
        if (setter != nullptr) held_[o][1] = setter;
        break;
      }
      case HeldIn::kNothing: o = JS_AllocFunction(); break;
    }
    kinds_[o] = kind;
    return o;
  }

  // holder's variable id = target (none clears it), stored as the runtime stores.
  void Put(TBObjectBase* holder, int32_t id, TBObjectBase* target) {
    const HeldIn kind = kinds_[holder];
    if (kind == HeldIn::kAccessorHalves || kind == HeldIn::kNothing) return;
    if (kind == HeldIn::kSlots) {
      GC_StoreSlot(holder, id, target);
    } else {
      Store(holder, id, target);
    }
    if (target == nullptr) {
      held_[holder].erase(id);
    } else {
      held_[holder][id] = target;
    }
  }

  TBObjectBase* HeldBy(TBObjectBase* o, int32_t id) {
    switch (kinds_[o]) {
      case HeldIn::kSlots:
      case HeldIn::kAccessorHalves: return id < o->slotCount ? o->slots[id].pObject : nullptr;
      default: return Member(o, id);
    }
  }

  std::set<TBObjectBase*> Reachable() {
    std::set<TBObjectBase*> seen;
    std::vector<TBObjectBase*> work;
    auto add = [&](TBObjectBase* o) {
      if (o != nullptr && seen.insert(o).second) work.push_back(o);
    };
    add(global_);
    for (TBObjectBase* o : rootObjects_) add(o);
    while (!work.empty()) {
      TBObjectBase* o = work.back();
      work.pop_back();
      for (auto& [id, target] : held_[o]) add(target);
    }
    return seen;
  }

  // Told by the table alone: a function object the collector freed must not be read.
  static bool Registered(const TBObjectBase* o) {
    const GlobalObjectTableRecord& t = GlobalObjectTable;
    for (int32_t i = 0; i < t.capacity; ++i) {
      if (t.items[i] == o) return true;
    }
    return false;
  }

  void Change(const std::vector<TBObjectBase*>& live) {
    auto pick = [&] { return live[static_cast<size_t>(Roll(static_cast<int>(live.size())))]; };
    TBObjectBase* holder = pick();
    const int32_t id = Roll(5);
    switch (Roll(8)) {
      case 0:
      case 1:
      case 2: Put(holder, id, Make()); break;
      case 3:
      case 4: Put(holder, id, pick()); break;
      case 5: Put(holder, id, nullptr); break;
      case 6: {  // one plain object takes copies of another's members, else the global takes one
        TBObjectBase* source = pick();
        if (holder == global_ || holder == source || kinds_[holder] != HeldIn::kMembers ||
            kinds_[source] != HeldIn::kMembers || source->memberHash == nullptr) {
          Put(global_, id, source);
          break;
        }
        GC_WriteTargetScope target(holder);
        holder->CopyMembersFrom(source);
        held_[holder] = held_[source];
        break;
      }
      default:  // the world takes or lets go of an object
        if (!rootObjects_.empty() && Roll(2) == 0) {
          rootObjects_.erase(rootObjects_.begin() + Roll(static_cast<int>(rootObjects_.size())));
        } else {
          rootObjects_.push_back(Roll(2) == 0 ? Make() : pick());
        }
        break;
    }
  }

  // Every reachable object is registered and holds what the model says; the model then forgets
  // what nobody reaches.
  void Check(const std::set<TBObjectBase*>& reachable, int step) {
    for (TBObjectBase* o : reachable) {
      ASSERT_TRUE(Registered(o)) << "step " << step;
      for (auto& [id, target] : held_[o]) ASSERT_EQ(HeldBy(o, id), target) << "step " << step;
    }
    std::erase_if(held_, [&](const auto& entry) { return reachable.count(entry.first) == 0; });
    std::erase_if(kinds_, [&](const auto& entry) { return reachable.count(entry.first) == 0; });
  }

  std::optional<ScopedPools> pools_;
  std::mt19937 random_{GetParam().seed};
  TBObjectBase* global_ = nullptr;
  std::map<TBObjectBase*, std::map<int32_t, TBObjectBase*>> held_;
  std::map<TBObjectBase*, HeldIn> kinds_;
};

TEST_P(GCObjectKindsStressTest, WhatSlotsAccessorsAndFunctionsHoldIsNeverFreedWhileReachable) {
  global_ = NewObject();
  kinds_[global_] = HeldIn::kMembers;
  Variable_Global_SetInstance(global_, 0);
  GC_Start(global_);
  GC_RequestMultithread(GetParam().multithread);
  for (int i = 0; i < 6; ++i) rootObjects_.push_back(Make());
  for (int step = 0; step < 300; ++step) {
    const std::set<TBObjectBase*> reachable = Reachable();
    const std::vector<TBObjectBase*> live(reachable.begin(), reachable.end());
    for (int i = 0; i < 40; ++i) Change(live);
    if (GetParam().multithread && Roll(6) == 0) GC_RequestMultithread(Roll(2) == 0);
    const int kind = Roll(20);
    if (kind < 12) {
      GC_FrameCollect();
    } else if (kind < 19) {
      GC_CollectGeneration(Roll(4), 1000 + step, true);
    } else {
      GC_CollectAll();
    }
    ASSERT_NO_FATAL_FAILURE(Check(Reachable(), step));
  }
  GC_CollectAll();
  const std::set<TBObjectBase*> reachable = Reachable();
  ASSERT_NO_FATAL_FAILURE(Check(reachable, -1));
  EXPECT_EQ(GlobalObjectTable.count, static_cast<int32_t>(reachable.size()));
}

INSTANTIATE_TEST_SUITE_P(Seeds, GCObjectKindsStressTest,
                         ::testing::Values(StressCase{41, false}, StressCase{42, false}, StressCase{43, true},
                                           StressCase{44, true}, StressCase{45, true, true}),
                         StressName);

}  // namespace gc_stress_test
