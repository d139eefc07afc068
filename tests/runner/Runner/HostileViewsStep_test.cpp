// Steps of a room whose views, ports, cameras, room size and instance positions hold whatever a
// script or a save can put there (NaN, infinities, the ends of the int range, zero and negative
// sizes, a view surface): the step's view tests and the room drawing run through every one of
// them, under the sanitizers, and keep drawing.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <limits>
#include <random>

#include "runner/Graphics/Camera.h"
#include "runner/Graphics/Surface.h"
#include "runner/IO/IO_Input.h"
#include "runner/Runner/Step.h"
#include "runner/Support/GameFile.h"
#include "runner/Support/RunState.h"
#include "tests/runner/Room/RoomGlScreen.h"

namespace hostile_views_step_test {

class HostileViewsStepTest : public RoomGlScreenTest {
 protected:
  void SetUp() override {
    RoomWorldTest::SetUp();
    OpenScreen(32);
    if (IsSkipped()) return;
    Camera_Init();
    Step_Reset();
    IO_ResetAll();
    IO_Seams().keyHeld = [](int) { return false; };
    IO_Seams().cursorScreen = [](int*, int*) { return false; };
    g_RunnerGlobals.automaticDraw = true;
  }
  void TearDown() override {
    if (screen_.IsOpen()) g_AppSurface.enabled = false;
    Step_Reset();
    IO_ResetAll();
    IO_ResetSeams();
    RoomGlScreenTest::TearDown();
  }
};

int g_Draws = 0;

TEST_F(HostileViewsStepTest, AnyViewsPortsAndCamerasKeepTheStepAndTheDrawingWhole) {
  // Draw, Draw GUI, Pre Draw, Outside View 0 and 1, Boundary View 0, Outside Room, Boundary.
  LoadAndBuild({Obj("o_any", -1,
                    {Ev(8, 0, 0), Ev(8, 64, 0), Ev(8, 76, 0), Ev(7, 40, 0), Ev(7, 41, 0), Ev(7, 50, 0), Ev(7, 0, 0),
                     Ev(7, 1, 0)})});
  g_Draws = 0;
  actions[0] = [](CInstance*, CInstance*) { ++g_Draws; };
  Spawn(0);
  Spawn(0);
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  const float reals[] = {0, 1, -1, 0.5f, 16, 45, 90, 370, 1e9f, -1e9f, 3e38f, -3e38f, nan, inf, -inf};
  const int32_t whole[] = {0, 1, -1, -5, 16, 32, 100000, 1000000000, INT32_MAX, INT32_MIN};
  std::mt19937 random(20270105);
  auto real = [&] { return reals[random() % std::size(reals)]; };
  auto number = [&] { return whole[random() % std::size(whole)]; };
  const int32_t surface = Surface_Create(8, 8, -1);
  ASSERT_GE(surface, 0);
  for (int round = 0; round < 3000; ++round) {
    g_GameFile.secondGeneration = random() % 2 == 0;
    room->width = number();
    room->height = number();
    room->viewsEnabled = random() % 4 != 0;
    for (RoomView& v : room->views) {
      v = RoomView{};
      v.visible = random() % 3 == 0;
      v.x = real(), v.y = real(), v.width = real(), v.height = real(), v.angle = real();
      v.portX = number(), v.portY = number(), v.portWidth = number(), v.portHeight = number();
      v.hborder = number(), v.vborder = number();
      v.hspeed = random() % 2 == 0 ? -1 : number();
      v.vspeed = random() % 2 == 0 ? -1 : number();
      v.object = random() % 2 == 0 ? 0 : -1;
      v.surface = random() % 3 == 0 ? surface : -1;
      if (g_GameFile.secondGeneration && random() % 2 == 0) {
        CCamera* camera = CameraManager_Create();
        camera->viewX = real(), camera->viewY = real(), camera->viewWidth = real(), camera->viewHeight = real();
        camera->angle = real();
        Camera_Rebuild(camera);
        v.camera = camera->id;
      }
    }
    if (g_GameFile.secondGeneration) Camera_PrepareRoom(room);
    for (CInstance* i = room->active.first; i != nullptr; i = i->next) i->SetPosition(real(), real());
    g_AppSurface.enabled = random() % 2 == 0;
    DoAStep();
    Camera_RoomEnd(room);
    Camera_Init();
  }
  // Every round drew: the Draw GUI events alone run twice a step.
  EXPECT_GE(g_Draws, 2 * 3000);
  Surface_Free(surface, true);
}

}  // namespace hostile_views_step_test
