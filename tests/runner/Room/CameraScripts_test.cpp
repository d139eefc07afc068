// Camera scripts in a drawn frame: the update scripts of the visible views' cameras first (with
// view_current naming the view), then per view the begin script, the drawing and the end script,
// each run as the cameras' script instance with event_object naming the camera.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "runner/Graphics/Camera.h"
#include "runner/Graphics/GuiDisplay.h"
#include "runner/Graphics/Surface.h"
#include "runner/Graphics/WindowGeometry.h"
#include "runner/Object/Object.h"
#include "runner/Run/Run_Instance.h"
#include "runner/Run/Run_Room.h"
#include "runner/Runner/RoomDraw.h"
#include "runner/Script/Script.h"
#include "runner/Support/GameFile.h"
#include "tests/runner/Graphics_API/DisplayTestSupport.h"
#include "tests/runner/Room/RoomWorld.h"
#include "tests/runner/Script/ScriptTestSupport.h"

namespace camera_scripts_test {

struct ScriptCall {
  std::string script;
  int32_t self;
  int32_t other;
  int32_t eventObject;
  int32_t view;
  int argc;
  bool operator==(const ScriptCall&) const = default;
};
std::ostream& operator<<(std::ostream& os, const ScriptCall& c) {
  return os << "{" << c.script << " self " << c.self << " other " << c.other << " camera " << c.eventObject
            << " view " << c.view << " argc " << c.argc << "}";
}

constexpr int kScripts = 3;
const char* const kScriptNames[kScripts] = {"scr_update", "scr_begin", "scr_end"};
enum { kUpdate = 0, kBegin = 1, kEnd = 2 };

class CameraScriptTest : public RoomWorldTest {
 public:
  static inline std::vector<ScriptCall> calls;
  static inline std::function<void()> hooks[kScripts];

  template <int N>
  static RValue* Script(CInstance* self, CInstance* other, RValue* result, int argc, RValue**) {
    calls.push_back({kScriptNames[N], self != nullptr ? self->id : -2, other != nullptr ? other->id : -2,
                     g_EventState.object, g_RoomDraw.currentView, argc});
    if (hooks[N]) hooks[N]();
    return result;
  }

 protected:
  void SetUp() override {
    RoomWorldTest::SetUp();
    calls.clear();
    for (auto& h : hooks) h = nullptr;
    display_.Start();
    ASSERT_TRUE(display_.Init(0, 640, 480));
    savedAppSurface_ = g_AppSurface.enabled;
    g_AppSurface.enabled = false;
    g_GameFile.secondGeneration = true;
    Camera_Init();
    LoadAndBuild({Obj("o_player")});
    // The fixture's event code names, then the three camera scripts' code.
    CompiledCode_Register("code_scr_update", &Script<kUpdate>);
    CompiledCode_Register("code_scr_begin", &Script<kBegin>);
    CompiledCode_Register("code_scr_end", &Script<kEnd>);
    BindScriptCode({std::begin(kScriptNames), std::end(kScriptNames)});
    scripts_ = std::make_unique<ScriptImage>(std::vector<std::optional<datafile::ScriptDef>>{
        datafile::ScriptDef{"scr_update", kCodes + kUpdate, std::nullopt},
        datafile::ScriptDef{"scr_begin", kCodes + kBegin, std::nullopt},
        datafile::ScriptDef{"scr_end", kCodes + kEnd, std::nullopt}});
    ASSERT_TRUE(scripts_->Load());
    ASSERT_TRUE(Script_Prepare());
    room->width = 2000;
    room->height = 2000;
    room->viewsEnabled = true;
  }
  void TearDown() override {
    Camera_RoomEnd(room);
    Camera_Init();
    Script_Free();
    g_AppSurface.enabled = savedAppSurface_;
    display_.Stop();
    for (auto& h : hooks) h = nullptr;
    RoomWorldTest::TearDown();
  }

  // View k shows a camera of its own; the camera's id.
  int32_t ShowView(int k, float x) {
    CCamera* c = CameraManager_Create();
    c->viewX = x, c->viewWidth = 320, c->viewHeight = 240;
    Camera_Rebuild(c);
    RoomView& v = room->views[k];
    v.visible = true;
    v.camera = c->id;
    v.portX = 320 * k, v.portY = 0, v.portWidth = 320, v.portHeight = 240;
    return c->id;
  }

  disptest::RecordingDisplay display_;
  bool savedAppSurface_ = true;
  std::unique_ptr<ScriptImage> scripts_;
};

TEST_F(CameraScriptTest, AFrameRunsUpdatesThenBeginAndEndAroundEachView) {
  const int32_t a = ShowView(0, 0);
  const int32_t b = ShowView(2, 400);
  for (int32_t id : {a, b}) {
    CCamera* c = CameraManager_Find(id);
    c->updateScript = kUpdate, c->beginScript = kBegin, c->endScript = kEnd;
  }
  Camera_PrepareRoom(room);
  const int32_t self = Camera_ScriptInstance()->id;
  std::vector<int32_t> activeInBegin, activeInEnd;
  hooks[kBegin] = [&] { activeInBegin.push_back(Camera_GetActive() != nullptr ? Camera_GetActive()->id : -1); };
  hooks[kEnd] = [&] { activeInEnd.push_back(Camera_GetActive() != nullptr ? Camera_GetActive()->id : -1); };
  g_EventState.object = 42;
  DrawRoom();
  const std::vector<ScriptCall> want = {
      {"scr_update", self, self, a, 0, 0}, {"scr_update", self, self, b, 2, 0}, {"scr_begin", self, self, a, 0, 0},
      {"scr_end", self, self, a, 0, 0},    {"scr_begin", self, self, b, 2, 0},  {"scr_end", self, self, b, 2, 0},
  };
  EXPECT_EQ(calls, want);
  EXPECT_EQ(activeInBegin, (std::vector<int32_t>{a, b}));
  EXPECT_EQ(activeInEnd, (std::vector<int32_t>{a, b}));
  EXPECT_EQ(g_EventState.object, 42);
  EXPECT_EQ(Camera_GetActive(), nullptr);
  // Every frame again.
  calls.clear();
  DrawRoom();
  EXPECT_EQ(calls.size(), want.size());
}

TEST_F(CameraScriptTest, AnUpdateScriptReplacesFollowingAndHiddenViewsAreLeftAlone) {
  const int32_t a = ShowView(0, 0);
  const int32_t hidden = ShowView(1, 0);
  room->views[1].visible = false;
  CInstance* player = Make(0, 0, 1500, 1500);
  CCamera* c = CameraManager_Find(a);
  c->target = player->id;
  c->speedX = c->speedY = -1;
  c->updateScript = kUpdate;
  CameraManager_Find(hidden)->updateScript = kUpdate;
  Camera_PrepareRoom(room);
  DrawRoom();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].eventObject, a);
  EXPECT_FLOAT_EQ(c->viewX, 0);
  // Without the script the camera follows.
  c->updateScript = -1;
  DrawRoom();
  EXPECT_FLOAT_EQ(c->viewX, 1500 - 320);
}

TEST_F(CameraScriptTest, ScriptsDestroyingTheirCameraEndTheFrameSafely) {
  const int32_t a = ShowView(0, 0);
  const int32_t b = ShowView(1, 0);
  CameraManager_Find(a)->updateScript = kUpdate;
  CameraManager_Find(a)->dirty = true;
  CameraManager_Find(b)->beginScript = kBegin;
  CameraManager_Find(b)->endScript = kEnd;
  Camera_PrepareRoom(room);
  hooks[kUpdate] = [&] { CameraManager_Destroy(a); };
  hooks[kBegin] = [&] { CameraManager_Destroy(b); };
  DrawRoom();
  std::vector<std::string> names;
  for (const ScriptCall& call : calls) names.push_back(call.script);
  // The end script belongs to a camera that no longer exists.
  EXPECT_EQ(names, (std::vector<std::string>{"scr_update", "scr_begin"}));
  EXPECT_EQ(CameraManager_Find(a), nullptr);
  EXPECT_EQ(CameraManager_Find(b), nullptr);
}

// Every path that runs a camera script looks the camera up again afterwards: a script that
// destroys its own camera leaves the rest of the path with nothing to do.
TEST_F(CameraScriptTest, EveryPathThatRunsAScriptSurvivesItDestroyingItsCamera) {
  struct Case {
    const char* path;
    int script;
    bool dirty;
    std::function<void(int32_t id)> run;
  };
  float corners[8];
  int32_t rect[4];
  const Case cases[] = {
      {"view area of a dirty camera (outside-view events)", kUpdate, true,
       [&](int32_t) { EXPECT_FALSE(Camera_ViewArea(0, corners, rect)); }},
      {"area of a dirty camera by id", kUpdate, true,
       [&](int32_t id) { EXPECT_FALSE(Camera_CameraViewArea(id, corners, rect)); }},
      {"update of a dirty camera", kUpdate, true, [](int32_t id) { Camera_Update(CameraManager_Find(id)); }},
      {"update of a clean camera", kUpdate, false, [](int32_t id) { Camera_Update(CameraManager_Find(id)); }},
      {"frame, update script", kUpdate, true, [](int32_t) { DrawRoom(); }},
      {"frame, begin script", kBegin, false, [](int32_t) { DrawRoom(); }},
      {"frame, end script", kEnd, false, [](int32_t) { DrawRoom(); }},
  };
  for (const Case& k : cases) {
    calls.clear();
    for (auto& h : hooks) h = nullptr;
    const int32_t id = ShowView(0, 0);
    CCamera* c = CameraManager_Find(id);
    (k.script == kUpdate ? c->updateScript : k.script == kBegin ? c->beginScript : c->endScript) = k.script;
    c->dirty = k.dirty;
    Camera_PrepareRoom(room);
    hooks[k.script] = [id] { CameraManager_Destroy(id); };
    k.run(id);
    EXPECT_EQ(CameraManager_Find(id), nullptr) << k.path;
    ASSERT_EQ(calls.size(), 1u) << k.path;
    EXPECT_EQ(calls[0].script, kScriptNames[k.script]) << k.path;
    EXPECT_EQ(Camera_GetActive(), nullptr) << k.path;
  }
}

// An update script that destroys its camera and makes another in the same slot: the view's id now
// names the new camera, and the area is the new camera's.
TEST_F(CameraScriptTest, TheViewAreaFollowsACameraTheUpdateScriptPutInItsPlace) {
  const int32_t id = ShowView(0, 0);
  CCamera* c = CameraManager_Find(id);
  c->updateScript = kUpdate;
  c->dirty = true;
  Camera_PrepareRoom(room);
  hooks[kUpdate] = [id] {
    CameraManager_Destroy(id);
    CCamera* n = CameraManager_Create();
    ASSERT_EQ(n->id, id);
    n->viewX = 100, n->viewY = 50, n->viewWidth = 320, n->viewHeight = 240;
    n->dirty = true;
  };
  float corners[8];
  int32_t rect[4];
  ASSERT_TRUE(Camera_ViewArea(0, corners, rect));
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_FALSE(CameraManager_Find(id)->dirty);
  const int32_t want[4] = {100, 50, 420, 290};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(rect[i], want[i], 1) << i;
}

TEST_F(CameraScriptTest, NoScriptsRunOutsideARoomOrWithoutAScript) {
  const int32_t a = ShowView(0, 0);
  CCamera* c = CameraManager_Find(a);
  // No room started: no script instance to run as.
  Camera_RunScript(c, kUpdate);
  EXPECT_TRUE(calls.empty());
  Camera_PrepareRoom(room);
  Camera_RunScript(c, -1);
  Camera_RunBeginScript(c);
  Camera_RunEndScript(nullptr);
  EXPECT_TRUE(calls.empty());
  Camera_RunScript(c, kEnd);
  EXPECT_EQ(calls.size(), 1u);
  Camera_RoomEnd(room);
  EXPECT_EQ(Camera_ScriptInstance(), nullptr);
}

// The instance camera scripts run as belongs to no list of the room: changed to an object by a
// script, it is not entered into the room, which would keep it after the room end frees it.
TEST_F(CameraScriptTest, TheScriptsInstanceChangedToAnObjectStaysOutOfTheRoom) {
  LoadAndBuild({Obj("o_player"), Obj("o_other")});
  CCamera* c = CameraManager_Find(ShowView(0, 0));
  c->beginScript = kBegin;
  Camera_PrepareRoom(room);
  const int32_t player = Make(0)->id;
  hooks[kBegin] = [] { Instance_ChangeObject(Camera_ScriptInstance(), 1, false); };
  DrawRoom();
  UpdateActiveLists();
  std::vector<int32_t> listed;
  for (const CInstance* i = room->active.first; i != nullptr; i = i->next) listed.push_back(i->id);
  EXPECT_EQ(listed, std::vector<int32_t>{player});
  EXPECT_EQ(Object_FindByIndex(1)->ownInstances.count, 0);
}

// The ports are drawn scaled to the application surface; the pointer's way back into the room
// takes the same scale (without it a pointer on the window's right half landed beyond the view).
TEST_F(CameraScriptTest, ThePointerMapsBackThroughTheScaleThePortsAreDrawnAt) {
  ShowView(0, 0);
  ShowView(1, 0);  // ports 0..640 x 0..240
  Camera_PrepareRoom(room);
  DrawRoom();
  int32_t w = 0, h = 0;
  Surface_GetApplicationSize(&w, &h);
  ASSERT_GT(w, 0);
  EXPECT_FLOAT_EQ(g_WindowDisplay.scaleX, static_cast<float>(w) / 640.0f);
  EXPECT_FLOAT_EQ(g_WindowDisplay.scaleY, static_cast<float>(h) / 240.0f);
}

}  // namespace camera_scripts_test
