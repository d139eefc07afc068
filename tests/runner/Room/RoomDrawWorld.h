#pragma once
// Fixture for the room-drawing tests: the room world on a recording display, second-generation
// data with cameras, the application surface off so that a frame draws straight to the window.
#include "runner/Graphics/Camera.h"
#include "runner/Graphics/CullBounds.h"
#include "runner/Graphics/D3D.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "runner/Runner/RoomDraw.h"
#include "runner/Support/GameFile.h"
#include "tests/runner/Graphics_API/DisplayTestSupport.h"
#include "tests/runner/Room/RoomWorld.h"

class RoomDrawTest : public RoomWorldTest {
 protected:
  void SetUp() override {
    RoomWorldTest::SetUp();
    display_.Start();
    ASSERT_TRUE(display_.Init(0, 640, 480));
    savedAppSurface_ = g_AppSurface.enabled;
    g_AppSurface.enabled = false;
    g_GameFile.secondGeneration = true;
    Camera_Init();
  }
  void TearDown() override {
    Camera_RoomEnd(room);
    Camera_Init();
    // The frame's last layer depth would stay the draw depth of the drawing tests after this one.
    GR_SetDrawDepth(0.0f);
    // So would the last view's cull rectangle: a later test's sprites outside it would not draw.
    GR_ResetCullBounds();
    g_AppSurface.enabled = savedAppSurface_;
    display_.Stop();
    RoomWorldTest::TearDown();
  }

  // What one view of (0, 0, 320, 240) draws, recorded from an empty batch.
  const std::vector<host::gpu::DrawRecord>& RecordView() {
    FlushVertexBatch();
    display_.Rec().Reset();
    display_.Rec().enabled = true;
    const float rect[4] = {0, 0, 320, 240};
    DrawTheRoom(rect);
    FlushVertexBatch();
    return display_.Rec().draws;
  }

  disptest::RecordingDisplay display_;
  bool savedAppSurface_ = true;
};
