// draw_path with object arguments: converting one runs its valueOf, script code that may delete
// the path about to be drawn.
#include <gtest/gtest.h>

#include "runner/Function/Function_Draw.h"
#include "runner/Graphics/D3D.h"
#include "runner/Graphics/DrawColour.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "runner/Path/PathClass.h"
#include "runner/Path/PathTable.h"
#include "runner/Support/DS_TestSupport.h"
#include "tests/runner/Javascript/JSTestSupport.h"

namespace {

int32_t g_DrawPathReentryVictim = -1;

void DrawPathReentryValueOf(RValue* result, CInstance*, CInstance*, int, RValue*) {
  Path_Delete(g_DrawPathReentryVictim);
  RValue_SetReal(result, 5.0);
}

class DrawPathConversionReentryTest : public jstest::JSTest {
 protected:
  void SetUp() override {
    jstest::JSTest::SetUp();
    headless_ = g_ErrorState.headless;
    g_ErrorState.headless = true;
    int index = -1;
    if (!Code_Function_Find("draw_path", &index)) DrawShapes_RegisterBuiltins();
    GR_Draw_InitDefaults();
    GR_D3D_ResetState();
    FlushVertexBatch();
  }
  void TearDown() override {
    FlushVertexBatch();
    Path_ResetTable();
    g_ErrorState.headless = headless_;
    jstest::JSTest::TearDown();
  }
  static Val Converting() {
    TBObjectBase* object = NewObject();
    JS_DefineMethod(object, "valueOf", &DrawPathReentryValueOf, 0);
    RValue value = jstest::Obj(object);
    return Val::Copy(&value);
  }

  bool headless_ = false;
};

// The arguments are read before the path is looked up: a path deleted by a conversion is
// reported as missing, never drawn from its freed record.
TEST_F(DrawPathConversionReentryTest, APathDeletedWhileTheArgumentsConvertIsNotDrawn) {
  for (int which = 1; which <= 2; ++which) {
    Path_ResetTable();
    const int32_t index = Path_AddNew();
    CPathClass* path = Path_Get(index);
    path->SetClosed(false);
    path->AddPoint(10, 20, 100);
    path->AddPoint(50, 20, 100);
    g_DrawPathReentryVictim = index;
    const Val x = which == 1 ? Converting() : Val(5);
    const Val y = which == 2 ? Converting() : Val(5);
    Call("draw_path", {index, x, y, 0});
    EXPECT_EQ(Path_Get(index), nullptr) << which;
    EXPECT_NE(consoles_.Main().find("Trying to drawn non-existing path."), std::string::npos) << which;
    consoles_.Clear();
    EXPECT_EQ(g_VertexBatch.count, 0) << which;
    FlushVertexBatch();
  }
}

}  // namespace
