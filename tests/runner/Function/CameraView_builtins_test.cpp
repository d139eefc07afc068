// The camera built-ins for scripts, follow settings and matrices, and the view_* built-ins over
// the current room's views.
#include "runner/Function/Function_Camera.h"
#include "runner/Graphics/Camera.h"
#include "runner/Room/CRoom.h"
#include "runner/Variable/Variable_BuiltIn.h"
#include "tests/runner/Function/BuiltinTestSupport.h"

namespace camera_view_builtins_test {

class CameraViewBuiltinsTest : public BuiltinTest {
 protected:
  void SetUp() override {
    BuiltinTest::SetUp();
    int index = -1;
    if (!Code_Function_Find("camera_set_view_speed", &index)) Camera_RegisterBuiltins();
    if (BuiltinVariable_Find("view_camera") < 0) BuiltinVariables_RegisterAll();
    // Run before and after each test, so that cameras and settings of one test do not carry into
    // the next.
    Camera_Init();
    kept_ = CurrentRoom;
    CurrentRoom = &room_;
  }
  void TearDown() override {
    // room_ dies with the fixture, so the global must stop pointing at it before then.
    CurrentRoom = kept_;
    Camera_Init();
    BuiltinTest::TearDown();
  }
  double NewCamera() { return CallReal("camera_create_view", {Real(0), Real(0), Real(640), Real(360)}); }

  CRoomClass room_;
  CRoomClass* kept_ = nullptr;
};

TEST_F(CameraViewBuiltinsTest, FollowSettingsAndScriptsAreStoredWithoutARebuild) {
  const double id = NewCamera();
  CCamera* c = CameraManager_Find(static_cast<int32_t>(id));
  ASSERT_NE(c, nullptr);
  // Lowered by hand after creation, so a raised flag later on can only come from the calls below.
  c->dirty = false;
  struct Setter {
    const char* set;
    std::vector<double> values;
    const char* get;
    double want;
  };
  // Speed and border appear twice because each getter reads one component of the pair the setter
  // stored.
  const std::vector<Setter> cases = {
      {"camera_set_view_speed", {4, 5}, "camera_get_view_speed_x", 4},
      {"camera_set_view_speed", {4, 5}, "camera_get_view_speed_y", 5},
      {"camera_set_view_border", {32, 48}, "camera_get_view_border_x", 32},
      {"camera_set_view_border", {32, 48}, "camera_get_view_border_y", 48},
      {"camera_set_view_target", {100007}, "camera_get_view_target", 100007},
      {"camera_set_update_script", {3}, "camera_get_update_script", 3},
      {"camera_set_begin_script", {4}, "camera_get_begin_script", 4},
      {"camera_set_end_script", {5}, "camera_get_end_script", 5},
  };
  for (const Setter& s : cases) {
    // The camera id leads and the row's values follow: the first row calls
    // camera_set_view_speed(id, 4, 5).
    std::vector<RValue*> args = {Real(id)};
    for (double v : s.values) args.push_back(Real(v));
    // The setter answers -1 even when it succeeds, so only the getter below proves that the value
    // was stored.
    EXPECT_EQ(CallReal(s.set, args), -1) << s.set;
    EXPECT_EQ(CallReal(s.get, {Real(id)}), s.want) << s.get;
    EXPECT_FALSE(c->dirty) << s.set;
  }
  // No such camera: -1 from getters and setters alike, nothing reported.
  EXPECT_EQ(CallReal("camera_get_view_speed_x", {Real(-5)}), -1);
  EXPECT_EQ(CallReal("camera_set_view_border", {Real(-5), Real(1), Real(1)}), -1);
  EXPECT_EQ(CallReal("camera_get_view_target", {Real(99)}), -1);
  // Nothing clears the capture in this test, so this covers the successful setters as well as the
  // unknown ids.
  EXPECT_EQ(Errors(), "");
}

TEST_F(CameraViewBuiltinsTest, WrongCountsShowTheirOwnMessage) {
  const double id = NewCamera();
  struct Case {
    const char* name;
    int argc;
  };
  // The counts include the camera id: camera_set_view_speed takes three arguments and gets two
  // here, while camera_get_end_script gets none at all.
  for (const Case& c : {Case{"camera_set_view_speed", 2}, Case{"camera_set_view_border", 4},
                        Case{"camera_set_view_target", 1}, Case{"camera_set_update_script", 3},
                        Case{"camera_get_view_border_y", 2}, Case{"camera_get_end_script", 0},
                        Case{"camera_set_view_mat", 1}, Case{"camera_set_proj_mat", 3}}) {
    ClearErrors();
    std::vector<RValue*> args;
    // The first argument is a real camera, so that the count is what gets refused and not the id.
    // A count of 4 gives (id, 1, 1, 1).
    for (int i = 0; i < c.argc; ++i) args.push_back(Real(i == 0 ? id : 1));
    EXPECT_EQ(CallReal(c.name, args), -1) << c.name;
    EXPECT_TRUE(SawError(std::string(c.name) + "() - wrong number of arguments")) << Errors();
  }
  ClearErrors();
  CallReal("camera_create", {Real(1)});
  EXPECT_TRUE(SawError("camera_create() - doesn't take any arguments"));
}

TEST_F(CameraViewBuiltinsTest, MatricesAreSetFromSixteenEntryArrays) {
  const double id = NewCamera();
  // The sixteen entries lie flat in one row, four per matrix row, so the translation -10, -20 sits
  // at indices 12 and 13, where Element looks for it.
  std::initializer_list<double> m = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -10, -20, 0, 1};
  EXPECT_EQ(CallReal("camera_set_view_mat", {Real(id), Numbers(m)}), -1);
  RValue* view = Call("camera_get_view_mat", {Real(id)});
  EXPECT_EQ(Element(view, 0, 12), -10);
  EXPECT_EQ(Element(view, 0, 13), -20);
  // 0.5 and 0.25 are exact in binary, so the equality checks hold even if they pass through float.
  // Entry 5 goes in as 0.25 and comes back as -0.25, while entry 0 keeps its sign.
  std::initializer_list<double> p = {0.5, 0, 0, 0, 0, 0.25, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  CallReal("camera_set_proj_mat", {Real(id), Numbers(p)});
  RValue* proj = Call("camera_get_proj_mat", {Real(id)});
  EXPECT_EQ(Element(proj, 0, 0), 0.5);
  EXPECT_EQ(Element(proj, 0, 5), -0.25);  // read back flipped, as applied

  ClearErrors();
  // A number in place of the array has its own message, distinct from the one for an array of the
  // wrong length.
  CallReal("camera_set_view_mat", {Real(id), Real(3)});
  EXPECT_TRUE(SawError("camera_set_view_mat() - array invalid (has it been created properly?)")) << Errors();
  ClearErrors();
  CallReal("camera_set_view_mat", {Real(id), Numbers({1, 2, 3})});
  EXPECT_TRUE(SawError("camera_set_view_mat() - must be 16 entries in array")) << Errors();
  // An empty array is still an array: it is its missing row that is refused.
  ClearErrors();
  CallReal("camera_set_view_mat", {Real(id), Numbers({})});
  EXPECT_TRUE(SawError("camera_set_view_mat() - must be 16 entries in array")) << Errors();
  ClearErrors();
  CallReal("camera_set_proj_mat", {Real(id), Numbers({1, 2, 3})});
  EXPECT_TRUE(SawError("camera_set_proj_mat() - must be 16 entries in array")) << Errors();
  // ClearErrors zeroes the exit count too, so this reading covers the calls made since the last
  // one.
  EXPECT_EQ(Fatals(), 0);
  // Fetched again, because the earlier result holds the answer given before the refused calls.
  view = Call("camera_get_view_mat", {Real(id)});
  EXPECT_EQ(Element(view, 0, 12), -10);  // unchanged by the refused calls
}

TEST_F(CameraViewBuiltinsTest, DefaultAndDestroy) {
  // Two cameras keep the roles apart: b becomes the default and a the active one, so a mix-up of
  // the two would show.
  const double a = NewCamera(), b = NewCamera();
  // Call is used because the answer is undefined, which the kind check in CallReal would report as
  // a failure.
  RValue* r = Call("camera_set_default", {Real(b)});
  EXPECT_EQ(r->kind, VALUE_UNDEFINED);
  EXPECT_EQ(CallReal("camera_get_default", {}), b);
  // No camera has this id, so the request is ignored and b stays the default.
  Call("camera_set_default", {Real(77)});
  EXPECT_EQ(CallReal("camera_get_default", {}), b);
  // Set through the manager directly; destroying the active camera must then leave -1, not the id
  // of a camera that is gone.
  CameraManager_SetActive(static_cast<int32_t>(a));
  EXPECT_EQ(CallReal("camera_get_active", {}), a);
  CallReal("camera_destroy", {Real(a)});
  EXPECT_EQ(CallReal("camera_get_active", {}), -1);
}

TEST_F(CameraViewBuiltinsTest, ViewFunctionsReadAndWriteTheRoomsViews) {
  struct Case {
    const char* set;
    const char* get;
    double value;
  };
  for (const Case& c : {Case{"view_set_camera", "view_get_camera", 3}, Case{"view_set_visible", "view_get_visible", 1},
                        Case{"view_set_xport", "view_get_xport", 12}, Case{"view_set_yport", "view_get_yport", 24},
                        Case{"view_set_wport", "view_get_wport", 320}, Case{"view_set_hport", "view_get_hport", 180},
                        Case{"view_set_surface_id", "view_get_surface_id", 2}}) {
    // View 4 is used so that a built-in ignoring its index and falling back to view 0 would be
    // caught by the room checks below.
    Call(c.set, {Real(4), Real(c.value)});
    EXPECT_EQ(CallReal(c.get, {Real(4)}), c.value) << c.get;
  }
  // Reading the room's own fields shows that the setters write to the current room, which a
  // matching getter alone would not prove.
  EXPECT_EQ(room_.views[4].camera, 3);
  EXPECT_EQ(room_.views[4].portWidth, 320);
  // An index outside 0..7 addresses view 0.
  Call("view_set_camera", {Real(0), Real(6)});
  // Index 9 reads the 6 just written to view 0; view 4 still holds camera 3, so the two cannot be
  // confused.
  EXPECT_EQ(CallReal("view_get_camera", {Real(9)}), 6);
  Call("view_set_xport", {Real(-2), Real(40)});
  // Writing falls back the same way: index -2 puts 40 into view 0.
  EXPECT_EQ(room_.views[0].portX, 40);
  EXPECT_EQ(Errors(), "");
}

}  // namespace camera_view_builtins_test
