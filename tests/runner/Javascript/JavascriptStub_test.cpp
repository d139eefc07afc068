// The runtime has no script object model yet: no property is found, nothing is callable, and no
// accessor, method value or object text is made.
#include "runner/Javascript/Javascript.h"

#include <gtest/gtest.h>

#include "runner/Code/RValue.h"
#include "runner/Platform/ScriptObjectTestSupport.h"

namespace {

using JavascriptStubTest = ScriptObjectTest;

TEST_F(JavascriptStubTest, ObjectsHaveNoModelBehindThem) {
  TBObjectBase* object = TBObjectBase_Alloc(0, VALUE_UNSET, false);
  RValue value;
  RValue_InitUnset(&value);
  JS_GetProperty(object, &value, "toString");
  EXPECT_EQ(RValue_Kind(&value), VALUE_UNSET);
  RValue_SetReal(&value, 4);
  EXPECT_FALSE(JS_IsCallable(&value));

  RValue accessor;
  RValue_InitUnset(&accessor);
  JS_CallGetter(object, &value, &accessor);
  EXPECT_EQ(value.val, 4.0);
  EXPECT_FALSE(JS_CallSetter(object, &value, &accessor));
  EXPECT_FALSE(RValue_NewScriptRef(&value, 0));
  EXPECT_EQ(value.val, 4.0);

  EXPECT_FALSE(JS_IsFunctionObject(object));
  EXPECT_EQ(JS_ObjectVisitStamp(object), nullptr);
  EXPECT_FALSE(JS_ObjectToString(object, &value));
  EXPECT_EQ(value.val, 4.0);
}

}  // namespace
