// The members an instance gets in object-reference mode: one accessor for each built-in variable
// of the instance kind (none for the game-wide ones), shared by every instance, reading and
// writing that instance's fields, and kept by the collector while instances hold it.
#include <gtest/gtest.h>

#include <string>

#include "runner/Code/GC.h"
#include "runner/Javascript/JS_Object.h"
#include "runner/Object/CInstance.h"
#include "runner/Runner/LoadGameFixture.h"
#include "runner/Variable/Variable_BuiltIn.h"
#include "tools/datafile/ObjectChunk.h"

namespace instance_accessors_test {

class InstanceAccessorsTest : public LoadGameFixture {
 protected:
  // The runner's built-in variables and a game of one object, with or without the
  // object-reference flag.
  void LoadGame(bool objectModel) {
    BuiltinVariables_RegisterAll();
    datafile::DataFileWriter w;
    datafile::HeaderDef h;
    h.formatVersion = 17;
    h.gameName = "Kestrune";
    h.optionFlags = objectModel ? uint32_t{kHeader_ObjectModel} : 0u;
    datafile::AddHeaderChunk(w, h);
    datafile::ObjectDef only;
    only.name = "obj_a";
    datafile::AddObjectChunk(w, {only});
    w.AddStringChunk();
    datafile::DataFile file = Finish(w);
    ASSERT_TRUE(Load(file.bytes)) << console_.Main();
  }

  // The instance's own member of that name (unset when it has none).
  static RValue Own(TBObjectBase* object, const char* name) {
    RValue v;
    RValue_InitUnset(&v);
    JS_GetOwnProperty(object, &v, name);
    return v;
  }

  static double Read(TBObjectBase* object, const char* name) {
    RValue v;
    RValue_InitUnset(&v);
    JS_Get(object, &v, name);
    const double d = RValue_Kind(&v) == VALUE_REAL ? v.val : -12345;
    RValue_Free(&v);
    return d;
  }

  static bool Write(TBObjectBase* object, const char* name, double d) {
    RValue v;
    RValue_InitUnset(&v);
    RValue_SetReal(&v, d);
    return JS_Put(object, &v, name, false);
  }
};

TEST_F(InstanceAccessorsTest, EachInstanceBuiltinIsASharedAccessorMemberAndNoGameWideOneIs) {
  ASSERT_NO_FATAL_FAILURE(LoadGame(true));
  auto* a = new CInstance(3, 4, 100001, 0, false);
  auto* b = new CInstance(5, 6, 100002, 0, false);
  int32_t members = 0;
  for (int32_t i = 0; i < BuiltinVariable_Count(); ++i) {
    const char* name = BuiltinVariable_Entry(i)->name;
    RValue own = Own(a, name);
    if (JS_IsGlobalBuiltinVariable(name)) {
      EXPECT_EQ(RValue_Kind(&own), VALUE_UNSET) << name;
      continue;
    }
    ++members;
    ASSERT_TRUE(JS_IsAccessorValue(&own)) << name;
    // Not enumerable away, not deletable.
    EXPECT_EQ(own.flags & RVALUE_ATTRIBUTE_MASK, MEMBER_ENUMERABLE) << name;
    RValue other = Own(b, name);
    EXPECT_EQ(own.pObject, other.pObject) << name;
  }
  EXPECT_EQ(members, 88);
  for (const char* name : {"x", "y", "image_index", "id", "layer", "speed", "alarm"}) {
    RValue own = Own(a, name);
    EXPECT_TRUE(JS_IsAccessorValue(&own)) << name;
  }
  for (const char* name : {"room", "score", "fps", "mouse_x", "argument0"}) {
    RValue own = Own(a, name);
    EXPECT_EQ(RValue_Kind(&own), VALUE_UNSET) << name;
  }
  // The getter and setter work on the instance they are reached through.
  EXPECT_EQ(Read(a, "x"), 3.0);
  EXPECT_EQ(Read(b, "x"), 5.0);
  EXPECT_TRUE(Write(b, "x", 40));
  EXPECT_EQ(b->x, 40.0f);
  EXPECT_EQ(a->x, 3.0f);
  EXPECT_TRUE(Write(a, "image_index", 2.5));
  EXPECT_EQ(a->image_index, 2.5f);
  EXPECT_EQ(Read(a, "id"), 100001.0);
  // A read-only variable has no setter: the write is refused and changes nothing.
  EXPECT_FALSE(Write(a, "id", 7));
  EXPECT_EQ(a->id, 100001);
  RValue deleted;
  RValue_InitUnset(&deleted);
  JS_DeleteProperty(a, &deleted, "x", false);
  EXPECT_EQ(deleted.val, 0.0);
  RValue kept = Own(a, "x");
  EXPECT_TRUE(JS_IsAccessorValue(&kept));
  delete a;
  delete b;
}

// The accessors outlive every instance that held them: a full collection with none alive leaves
// them to the next instance, which works through them as the first did.
TEST_F(InstanceAccessorsTest, TheCollectorKeepsTheSharedAccessors) {
  ASSERT_NO_FATAL_FAILURE(LoadGame(true));
  ASSERT_TRUE(GC_IsEnabled());
  auto* first = new CInstance(1, 2, 100001, 0, false);
  RValue before = Own(first, "x");
  GC_CollectAll();
  EXPECT_EQ(Read(first, "x"), 1.0);
  delete first;
  GC_CollectAll();
  auto* next = new CInstance(8, 9, 100002, 0, false);
  RValue after = Own(next, "x");
  EXPECT_EQ(after.pObject, before.pObject);
  EXPECT_EQ(Read(next, "x"), 8.0);
  EXPECT_TRUE(Write(next, "y", 11));
  EXPECT_EQ(next->y, 11.0f);
  delete next;
}

// A variable of the game that code stored first stays writable through the instance's members,
// whatever attribute bits the stored value carried.
TEST_F(InstanceAccessorsTest, TheGamesOwnVariablesReadAndWriteAsMembers) {
  ASSERT_NO_FATAL_FAILURE(LoadGame(true));
  auto* a = new CInstance(0, 0, 100001, 0, false);
  RValue* hp = a->FindOrAddMember("hp");
  ASSERT_NE(hp, nullptr);
  RValue_SetReal(hp, 3);
  hp->flags = 0;
  EXPECT_EQ(Read(a, "hp"), 3.0);
  EXPECT_TRUE(Write(a, "hp", 4));
  EXPECT_EQ(Read(a, "hp"), 4.0);
  delete a;
}

// Outside object-reference mode an instance is no object of the model: no members, no routines.
TEST_F(InstanceAccessorsTest, WithoutTheObjectModelAnInstanceGetsNoMembers) {
  ASSERT_NO_FATAL_FAILURE(LoadGame(false));
  auto* a = new CInstance(3, 4, 100001, 0, false);
  EXPECT_EQ(a->memberHash, nullptr);
  EXPECT_EQ(a->getOwnProperty, nullptr);
  delete a;
}

}  // namespace instance_accessors_test
