#pragma once
// A collector fixture on an object table of its own: the objects other tests left in the
// process's table, its global instance and its root source are put aside and restored.
#include <gtest/gtest.h>

#include <vector>

#include "runner/Code/GC.h"
#include "runner/Code/GC_Generation.h"
#include "runner/Code/RValue.h"
#include "runner/Code/Variable_Global.h"
#include "runner/Platform/GlobalObjectTable.h"
#include "runner/Platform/TBObjectBase.h"

// holder's variable slot = value (a global instance's slot), through the write target.
inline void GC_StoreSlot(TBObjectBase* holder, int32_t slot, TBObjectBase* value) {
  GC_WriteTargetScope scope(holder);
  if (value == nullptr) {
    RValue_SetUndefined(holder->GetSlot(slot));
  } else {
    RValue_SetObject(holder->GetSlot(slot), value);
  }
}

class GCFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    savedTable_ = GlobalObjectTable;
    GlobalObjectTable = GlobalObjectTableRecord{};
    savedGlobal_ = Variable_Global_Instance();
    savedGlobalSlots_ = Variable_Global_SlotCount();
    Variable_Global_SetInstance(nullptr, 0);
    savedPool_ = ScriptObjectFreePool;
    ScriptObjectFreePool = nullptr;
    savedSource_ = GC_SetRootSource(&GCFixture::VisitRoots);
    roots_ = &rootObjects_;
    GC_SetEnabled(true);
    GC_Reset();
    GC_RequestMultithread(false);
    // The switch takes the request at the start of a collection.
    GC_CollectGeneration(0, 0, false);
    GC_Reset();
  }

  void TearDown() override {
    GC_ReleaseAll();
    GC_Reset();
    GC_DrainFreePool();
    GC_RequestMultithread(true);
    GC_SetEnabled(false);
    roots_ = nullptr;
    GC_SetRootSource(savedSource_);
    GlobalObjectTable_Reset();
    GlobalObjectTable = savedTable_;
    Variable_Global_SetInstance(savedGlobal_, savedGlobalSlots_);
    ScriptObjectFreePool = savedPool_;
  }

  static TBObjectBase* NewObject() { return TBObjectBase_Alloc(0, VALUE_UNDEFINED, false); }

  // this->member[id] = target, through the write target as the runtime stores.
  static void Store(TBObjectBase* holder, int32_t id, TBObjectBase* target) {
    GC_WriteTargetScope scope(holder);
    RValue* cell = holder->GetOrCreateVarDirect(id);
    if (target == nullptr) {
      RValue_SetUndefined(cell);
    } else {
      RValue_SetObject(cell, target);
    }
  }

  static TBObjectBase* Member(TBObjectBase* holder, int32_t id) {
    RValue* cell = holder->FindVar(id);
    return cell != nullptr && RValue_Kind(cell) == VALUE_OBJECT ? cell->pObject : nullptr;
  }

  // A registered object is one the collector has not freed.
  static bool Alive(const TBObjectBase* object) {
    const int32_t i = object->tableIndex;
    return i >= 0 && i < GlobalObjectTable.capacity && GlobalObjectTable.items[i] == object;
  }

  static bool InPool(const TBObjectBase* object) {
    for (TBObjectBase* o = ScriptObjectFreePool; o != nullptr; o = o->poolLink) {
      if (o == object) return true;
    }
    return false;
  }

  static bool Remembered(int32_t generation, const TBObjectBase* object) {
    return GC_Generation(generation)->remembered->Contains(object);
  }

  std::vector<TBObjectBase*> rootObjects_;

 private:
  static void VisitRoots(GC_ObjectVisitor visit, void* context) {
    if (roots_ == nullptr) return;
    for (TBObjectBase* o : *roots_) visit(o, context);
  }
  static inline std::vector<TBObjectBase*>* roots_ = nullptr;

  GlobalObjectTableRecord savedTable_;
  TBObjectBase* savedGlobal_ = nullptr;
  int32_t savedGlobalSlots_ = 0;
  TBObjectBase* savedPool_ = nullptr;
  GC_RootSource savedSource_ = nullptr;
};
