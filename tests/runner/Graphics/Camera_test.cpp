// Cameras: the matrices a view camera is built with, the Y flip of the projection that is
// applied, the view area derived back from the matrices, slots and room bookkeeping.
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <vector>

#include "runner/Function/Function_Camera.h"
#include "runner/Graphics/Camera.h"
#include "runner/Code/ValueBytes.h"
#include "runner/Graphics/CullBounds.h"
#include "runner/Graphics_API/ViewArea.h"
#include "runner/Room/CRoom.h"
#include "runner/Variable/Variable_BuiltIn.h"
#include "tests/runner/Function/BuiltinTestSupport.h"

namespace camera_test {

class CameraTest : public BuiltinTest {
 protected:
  void SetUp() override {
    BuiltinTest::SetUp();
    int index = -1;
    if (!Code_Function_Find("camera_create_view", &index)) Camera_RegisterBuiltins();
    Camera_Init();
  }
  void TearDown() override {
    Camera_Init();
    BuiltinTest::TearDown();
  }
};

TEST_F(CameraTest, CreateViewMatricesAndTheFlip) {
  const double id = CallReal("camera_create_view", {Real(0), Real(0), Real(640), Real(360)});
  ASSERT_GE(id, 0);
  const CCamera* c = CameraManager_Find(static_cast<int32_t>(id));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->speedX, -1);
  EXPECT_EQ(c->borderX, 0);
  EXPECT_EQ(c->target, -1);
  RValue* view = Call("camera_get_view_mat", {Real(id)});
  EXPECT_NEAR(Element(view, 0, 12), -320, 1e-3);
  EXPECT_NEAR(Element(view, 0, 13), -180, 1e-3);
  // Stored unflipped; read back as applied.
  EXPECT_FLOAT_EQ(c->projMat[0], 2.0f / 640);
  EXPECT_FLOAT_EQ(c->projMat[5], 2.0f / 360);
  RValue* proj = Call("camera_get_proj_mat", {Real(id)});
  EXPECT_NEAR(Element(proj, 0, 0), 2.0 / 640, 1e-7);
  EXPECT_NEAR(Element(proj, 0, 5), -2.0 / 360, 1e-7);
  EXPECT_TRUE(c->is2D);
  EXPECT_EQ(CallReal("camera_get_view_x", {Real(-5)}), -1);
  Call("camera_create_view", {Real(0)});
  EXPECT_TRUE(SawError("camera_create_view() - must have at least 4 arguments"));
}

TEST_F(CameraTest, DerivedViewAreaRunsTheAngleTheOtherWay) {
  struct Case {
    float angle, want;
  } cases[] = {{0, 0}, {30, 330}, {90, 270}};
  for (const Case& k : cases) {
    CCamera* c = CameraManager_Create();
    c->viewWidth = 640, c->viewHeight = 360, c->angle = k.angle;
    Camera_BuildOrtho(c, 320, 180);
    float area[5];
    Camera_DeriveViewArea(c, area);
    EXPECT_NEAR(area[0], 0, 0.05) << k.angle;
    EXPECT_NEAR(area[1], 0, 0.05) << k.angle;
    EXPECT_NEAR(area[2], 640, 0.05) << k.angle;
    EXPECT_NEAR(area[3], 360, 0.05) << k.angle;
    EXPECT_NEAR(std::fmod(area[4] + 360.0f, 360.0f), k.want, 0.05) << k.angle;
  }
}

// Applying a camera makes its area the renderer's current view area and sets the view bounds
// from it, turned areas included.
TEST_F(CameraTest, ApplyStoresTheAreaItDerives) {
  struct Case {
    float x, y, w, h, angle;
    int32_t bounds[4];
  } cases[] = {{100, 50, 320, 180, 0, {99, 49, 420, 230}}, {0, 0, 640, 360, 90, {140, -140, 500, 500}}};
  for (const Case& k : cases) {
    CCamera* c = CameraManager_Create();
    c->viewX = k.x, c->viewY = k.y, c->viewWidth = k.w, c->viewHeight = k.h, c->angle = k.angle;
    Camera_Rebuild(c);
    GR_SetViewArea(1, 2, 3, 4, 0);
    Camera_Apply(c);
    float derived[5], area[5];
    Camera_DeriveViewArea(c, derived);
    GR_GetViewArea(area);
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(area[i], derived[i]) << k.angle << " " << i;
    int32_t bounds[4];
    GR_GetViewBounds(bounds);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(bounds[i], k.bounds[i], 1) << k.angle << " " << i;
  }
  GR_SetViewArea(0, 0, 0, 0, 0);
}

// A mirrored camera (a negative width or height, the usual way to flip a view) shows the same
// rectangle on the other side of its corner: the derived area has a positive size, a vertical
// flip reads as half a turn, and the view and culling bounds cover what the camera shows, so
// nothing inside it is culled.
TEST_F(CameraTest, AMirroredCameraAreaCoversWhatItShows) {
  struct Case {
    float w, h;
    float area[5];
    int32_t bounds[4];
  } cases[] = {{640, -360, {0, -360, 640, 360, 180}, {0, -360, 640, 0}},
               {-640, 360, {-640, 0, 640, 360, 0}, {-640, 0, 0, 360}},
               {-640, -360, {-640, -360, 640, 360, 180}, {-640, -360, 0, 0}}};
  for (const Case& k : cases) {
    const double id = CallReal("camera_create_view", {Real(0), Real(0), Real(k.w), Real(k.h)});
    Call("camera_apply", {Real(id)});
    float area[5];
    GR_GetViewArea(area);
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(area[i], k.area[i], 0.05) << k.w << " x " << k.h << " " << i;
    int32_t bounds[4];
    GR_GetViewBounds(bounds);
    const GR_CullRect& cull = GR_GetCullBounds();
    const int32_t culled[4] = {cull.left, cull.top, cull.right, cull.bottom};
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(bounds[i], k.bounds[i], 1) << k.w << " x " << k.h << " " << i;
      EXPECT_NEAR(culled[i], k.bounds[i], 1) << k.w << " x " << k.h << " " << i;
    }
  }
  GR_SetViewArea(0, 0, 0, 0, 0);
}

// A camera whose area does not fit in an int (huge, NaN, moved far away by its view matrix) gives
// bounds cut to the int range, 0 for NaN, both when applied and when its area is read; one that
// fits is still truncated toward zero.
TEST_F(CameraTest, AreasBeyondTheIntRangeSaturate) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max(), kMin = std::numeric_limits<int32_t>::min();
  struct Case {
    const char* name;
    std::function<void(double id)> set;
    int32_t bounds[4];  // left, top, right, bottom as applied
    int32_t rect[4];    // the camera's bounding rectangle
  };
  const Case cases[] = {
      {"in range, at a fraction", [&](double id) { Call("camera_set_view_pos", {Real(id), Real(10.5), Real(20.5)}); },
       {9, 19, 651, 381}, {10, 20, 650, 380}},
      {"in range, negative", [&](double id) { Call("camera_set_view_pos", {Real(id), Real(-10.5), Real(-20.5)}); },
       {-11, -21, 630, 340}, {-10, -20, 629, 339}},
      // Singular in floats: the derived area is empty, at the centre; the rectangle comes through the
      // uninverted matrix.
      {"huge size", [&](double id) { Call("camera_set_view_size", {Real(id), Real(1e30), Real(1e30)}); },
       {kMax, kMax, kMax, kMax}, {-1, -1, -1, -1}},
      {"NaN position", [&](double id) { Call("camera_set_view_pos", {Real(id), Real(std::nan("")), Real(0)}); },
       {0, 0, 0, 0}, {0, 0, 0, 0}},
      {"huge view-matrix translation",
       [&](double id) {
         Call("camera_set_view_mat", {Real(id), Numbers({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -1e30, 1e30, 0, 1})});
       },
       {kMax, kMin, kMax, kMin}, {kMax, kMin, kMax, kMin}},
  };
  for (const Case& k : cases) {
    const double id = CallReal("camera_create_view", {Real(0), Real(0), Real(640), Real(360)});
    k.set(id);
    CallReal("camera_apply", {Real(id)});
    int32_t bounds[4];
    GR_GetViewBounds(bounds);
    float corners[8];
    int32_t rect[4];
    ASSERT_TRUE(Camera_CameraViewArea(static_cast<int32_t>(id), corners, rect)) << k.name;
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(bounds[i], k.bounds[i]) << k.name << " bound " << i;
      EXPECT_EQ(rect[i], k.rect[i]) << k.name << " rect " << i;
    }
  }
  GR_SetViewArea(0, 0, 0, 0, 0);
}

TEST_F(CameraTest, SettersMarkForRebuildAndSlotsAreReused) {
  const double id = CallReal("camera_create_view", {Real(0), Real(0), Real(100), Real(100)});
  Call("camera_set_view_pos", {Real(id), Real(50), Real(20)});
  EXPECT_EQ(CallReal("camera_get_view_x", {Real(id)}), 50);
  EXPECT_TRUE(CameraManager_Find(static_cast<int32_t>(id))->dirty);
  EXPECT_NEAR(Element(Call("camera_get_view_mat", {Real(id)}), 0, 12), -100, 1e-3);
  CameraManager_SetActive(static_cast<int32_t>(id));
  Call("camera_destroy", {Real(id)});
  EXPECT_EQ(CallReal("camera_get_active", {}), -1);
  EXPECT_EQ(CallReal("camera_create", {}), id);  // the freed slot is handed out again
}

// Camera ids are slots, and the table's size is saved with a game: a full table doubles, a slot
// past the end grows it to twice or to the slot + 16, and the cameras made while the rooms load
// keep their slots below the search start and through every room end.
TEST_F(CameraTest, SlotsAndTableGrowth) {
  int32_t ids[5];
  const int32_t capacities[5] = {1, 2, 4, 4, 8};
  for (int i = 0; i < 5; ++i) {
    ids[i] = CameraManager_Create()->id;
    EXPECT_EQ(ids[i], i);
    EXPECT_EQ(CameraManager_Capacity(), capacities[i]) << i;
  }
  Camera_MakeAllPermanent();
  CameraManager_Destroy(ids[1]);
  EXPECT_EQ(CameraManager_Create()->id, 5) << "a freed slot below the last loaded camera stays free";
  CameraManager_AddAt(new CCamera(), 20);
  EXPECT_EQ(CameraManager_Capacity(), 36);
  CameraManager_AddAt(new CCamera(), 40);
  EXPECT_EQ(CameraManager_Capacity(), 72);
  CCamera* replacing = new CCamera();
  CameraManager_AddAt(replacing, 5);
  EXPECT_EQ(CameraManager_Find(5), replacing);

  const int32_t kept = Camera_Clone(ids[0]), dropped = Camera_Clone(ids[0]);
  EXPECT_EQ(kept, 6);
  EXPECT_EQ(dropped, 7);
  const int32_t views[8] = {kept, -1, -1, -1, -1, -1, -1, -1};
  CameraManager_ClearRoom(views, true);
  EXPECT_NE(CameraManager_Find(kept), nullptr) << "a persistent room keeps its view's clone";
  EXPECT_EQ(CameraManager_Find(dropped), nullptr);
  CameraManager_ClearRoom(views, false);
  EXPECT_EQ(CameraManager_Find(kept), nullptr);
  for (int32_t id : {0, 2, 3, 4, 5, 20, 40}) EXPECT_NE(CameraManager_Find(id), nullptr) << id;
  EXPECT_EQ(CameraManager_Capacity(), 72);
}

// A perspective camera's area is the running room; a script that resizes the room resizes it.
TEST_F(CameraTest, PerspectiveAreaFollowsTheRoomsSize) {
  if (BuiltinVariable_Find("room_width") < 0) BuiltinVariables_RegisterAll();
  CRoomClass room;
  room.width = 777, room.height = 555;
  CRoomClass* kept = CurrentRoom;
  CurrentRoom = &room;
  Camera_PrepareRoom(&room);
  CCamera* c = CameraManager_Create();
  c->viewWidth = 640, c->viewHeight = 360;
  Camera_BuildPerspective(c, 320, 180);
  const struct Case {
    const char* variable;
    double value;
    float width, height;
  } cases[] = {{nullptr, 0, 777, 555}, {"room_width", 2000, 2000, 555}, {"room_height", 900, 2000, 900}};
  for (const Case& k : cases) {
    if (k.variable != nullptr) {
      const BuiltinVariableEntry* e = BuiltinVariable_Entry(BuiltinVariable_Find(k.variable));
      ASSERT_NE(e, nullptr);
      RValue value;
      RValue_InitUnset(&value);
      RValue_SetReal(&value, k.value);
      e->setter(nullptr, 0, &value);
    }
    float area[5];
    Camera_DeriveViewArea(c, area);
    EXPECT_EQ(area[0], 0) << k.width;
    EXPECT_EQ(area[1], 0) << k.width;
    EXPECT_EQ(area[2], k.width);
    EXPECT_EQ(area[3], k.height);
  }
  Camera_RoomEnd(&room);
  CurrentRoom = kept;
}

// A perspective camera squeezed to no width for a while (a zoom that passes through 0) is still a
// perspective camera when it gets its size back.
TEST_F(CameraTest, APerspectiveCameraOfNoWidthStaysPerspective) {
  const double id = CallReal("camera_create_view", {Real(0), Real(0), Real(640), Real(360)});
  CCamera* c = CameraManager_Find(static_cast<int32_t>(id));
  ASSERT_NE(c, nullptr);
  Camera_BuildPerspective(c, 320, 180);
  ASSERT_NE(c->projMat[11], 0);
  for (const float height : {360.0f, 0.0f}) {
    Call("camera_set_view_size", {Real(id), Real(0), Real(height)});
    Call("camera_get_view_mat", {Real(id)});
    EXPECT_EQ(c->projMat[11], 1) << height;
  }
  Call("camera_set_view_size", {Real(id), Real(320), Real(240)});
  RValue* proj = Call("camera_get_proj_mat", {Real(id)});
  EXPECT_EQ(Element(proj, 0, 11), 1);
  EXPECT_NEAR(Element(proj, 0, 0), 2, 1e-6);
  EXPECT_NEAR(Element(proj, 0, 5), 2.0 * 320 / 240, 1e-5);  // negative, then flipped
  EXPECT_NEAR(Element(Call("camera_get_view_mat", {Real(id)}), 0, 14), 320, 1e-3);
  EXPECT_FALSE(c->is2D);
}

TEST_F(CameraTest, ViewCamerasPerRoom) {
  RoomView v;
  v.x = 10, v.y = 20, v.width = 320, v.height = 240, v.hspeed = 4, v.hborder = 16, v.object = 3;
  const int32_t base = Camera_CreateFromView(&v);
  ASSERT_GE(base, 0);
  EXPECT_GE(Camera_GetDefaultId(), 0);
  EXPECT_NE(Camera_GetDefaultId(), base);
  Camera_MakeAllPermanent();
  const CCamera* b = CameraManager_Find(base);
  EXPECT_EQ(b->speedX, 4);
  EXPECT_EQ(b->borderX, 16);
  EXPECT_EQ(b->target, 3);
  // The running copy's clone is temporary: freed at the end of a room that is not persistent.
  CRoomClass room;
  room.views[0].camera = Camera_Clone(base);
  ASSERT_GE(room.views[0].camera, 0);
  EXPECT_NE(room.views[0].camera, base);
  EXPECT_TRUE(CameraManager_Find(room.views[0].camera)->temporary);
  Camera_PrepareRoom(&room);
  const int32_t clone = room.views[0].camera;
  room.persistent = true;
  Camera_RoomEnd(&room);
  EXPECT_NE(CameraManager_Find(clone), nullptr);
  room.persistent = false;
  Camera_RoomEnd(&room);
  EXPECT_EQ(CameraManager_Find(clone), nullptr);
  EXPECT_NE(CameraManager_Find(base), nullptr);
  EXPECT_EQ(Camera_Clone(-1), -1);
}

// Scripts may hand the camera built-ins anything: ids that name nothing, NaN, infinities and
// sizes of 0. Whatever the order, every camera stays under its own id, the active camera is one
// the table holds, a saved block loads back to the same bytes, and a damaged one is refused
// exactly when the check refuses it.
TEST_F(CameraTest, HostileSequencesKeepTheTableSound) {
  std::mt19937 rng(4160);
  const double values[] = {0, -0.0, 1, -1, 0.5, 640, 360, 1e30, -1e30, 2147483648.0, 1e-40,
                           std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN()};
  auto any = [&] { return Real(values[rng() % (sizeof values / sizeof values[0])]); };
  auto id = [&] { return static_cast<int32_t>(rng() % 12) - 2; };
  const char* pairs[] = {"camera_set_view_pos", "camera_set_view_size", "camera_set_view_speed",
                         "camera_set_view_border"};
  const char* reads[] = {"camera_get_view_x", "camera_get_view_width", "camera_get_view_angle",
                         "camera_get_view_target", "camera_get_view_mat", "camera_get_proj_mat"};
  auto save = [] {
    ValueMemoryStream out;
    CameraManager_Write(&out);
    return std::vector<uint8_t>(out.Data(), out.Data() + out.Size());
  };
  for (int round = 0; round < 3000; ++round) {
    SCOPED_TRACE(round);
    switch (rng() % 12) {
      case 0: Call("camera_create", {}); break;
      case 1:
        Call("camera_create_view", {any(), any(), any(), any(), any(), Real(id()), any(), any(), any(), any()});
        break;
      case 2: Call("camera_destroy", {Real(id())}); break;
      case 3: Call("camera_apply", {Real(id())}); break;
      case 4: Call(pairs[rng() % 4], {Real(id()), any(), any()}); break;
      case 5: Call("camera_set_view_angle", {Real(id()), any()}); break;
      case 6: Call(reads[rng() % 6], {Real(id())}); break;
      case 7: {
        std::vector<RValue*> items;
        for (int i = 0; i < 16; ++i) items.push_back(any());
        RValue* m = NewValue();
        RValue_SetNewArray(m);
        for (int i = 0; i < 16; ++i) RValue_ArraySetElement(m, items[static_cast<size_t>(i)], i);
        Call(rng() % 2 ? "camera_set_view_mat" : "camera_set_proj_mat", {Real(id()), m});
        break;
      }
      case 8: Camera_Clone(id()); break;
      case 9: {
        int32_t views[8];
        for (int32_t& v : views) v = id();
        CameraManager_ClearRoom(views, rng() % 2 == 0);
        break;
      }
      case 10: {
        const std::vector<uint8_t> saved = save();
        std::vector<uint8_t> bytes = saved;
        const bool damage = rng() % 2 == 0;
        if (damage && !bytes.empty()) {
          bytes[rng() % bytes.size()] = static_cast<uint8_t>(rng());
          if (rng() % 2) bytes.resize(rng() % (bytes.size() + 1));
        }
        ValueMemoryStream check(bytes.data(), bytes.size()), in(bytes.data(), bytes.size());
        const bool ok = CameraManager_Check(&check);
        ASSERT_EQ(CameraManager_Read(&in), ok);
        if (!damage) {
          ASSERT_TRUE(ok);
          ASSERT_EQ(save(), saved);
        }
        break;
      }
      case 11: {
        CameraManager_SetActive(id());
        float corners[8];
        int32_t rect[4];
        Camera_CameraViewArea(id(), corners, rect);
        break;
      }
    }
    for (int32_t slot = 0; slot < CameraManager_Capacity(); ++slot) {
      const CCamera* c = CameraManager_Find(slot);
      if (c != nullptr) {
        ASSERT_EQ(c->id, slot);
      }
    }
    const CCamera* active = Camera_GetActive();
    if (active != nullptr) {
      ASSERT_EQ(CameraManager_Find(active->id), active);
    }
    ClearErrors();
  }
}

}  // namespace camera_test
