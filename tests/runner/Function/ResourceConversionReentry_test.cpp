// Resource built-ins whose arguments are objects: converting one runs its valueOf or toString,
// script code that may destroy the resource the built-in is working on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/Animation/Skeleton.h"
#include "runner/Background/Background.h"
#include "runner/Buffer/Buffer.h"
#include "runner/Buffer/IBuffer.h"
#include "runner/Buffer/VertexBuffer.h"
#include "runner/Code/Variable_Global.h"
#include "runner/Function/Function_Audio.h"
#include "runner/Function/Function_Camera.h"
#include "runner/Function/Function_DS.h"
#include "runner/Function/Function_Draw.h"
#include "runner/Function/Function_MotionPlanning.h"
#include "runner/Function/Function_Network.h"
#include "runner/Function/Function_Path.h"
#include "runner/Function/Function_Resource.h"
#include "runner/Function/Function_Sprite.h"
#include "runner/Function/Function_SpriteDraw.h"
#include "runner/Function/Function_Tile.h"
#include "runner/Function/Function_VertexBuffer.h"
#include "runner/Function/Function_VertexFormat.h"
#include "runner/Graphics/Camera.h"
#include "runner/Graphics/D3D.h"
#include "runner/Graphics/DrawColour.h"
#include "runner/Graphics/Model3D.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "runner/Graphics_API/VertexFormat.h"
#include "runner/Javascript/JS_Object.h"
#include "runner/Motion/MotionGrid.h"
#include "runner/Networking/Networking.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "runner/Path/PathClass.h"
#include "runner/Path/PathTable.h"
#include "runner/Room/CRoom.h"
#include "runner/Sound/Audio.h"
#include "runner/Sound/LegacySound.h"
#include "runner/Sprite/Sprite.h"
#include "runner/Support/CDS_List.h"
#include "runner/Support/Paths.h"
#include "runner/Support/DS_Registry.h"
#include "runner/Support/GameFile.h"
#include "runner/Timeline/Timeline.h"
#include "testkit/ScratchDir.h"
#include "tests/runner/Animation/SkeletonFixture.h"
#include "tests/runner/Function/BuiltinDisplayTest.h"
#include "tests/runner/Function/ConversionReentrySupport.h"
#include "tests/runner/Function/ResourceBuiltinsFixture.h"
#include "tests/runner/Function/SetParentCall.h"
#include "runner/Platform/ScriptObjectTestSupport.h"
#include "tests/runner/Javascript/JSTestSupport.h"

namespace resource_conversion_reentry_test {

// What the object's valueOf or toString runs before it answers: the built-in that frees the
// resource, given the resource's id. valueOf then answers g_ResReentryNumber, toString
// g_ResReentryText.
const char* g_ResReentryFree = "camera_destroy";
int32_t g_ResReentryId = 0;
int32_t g_ResReentrySecond = -1;  // when not -1, a second argument of the freeing built-in
double g_ResReentryNumber = 1;
std::string g_ResReentryText = "127.0.0.1";

void ResReentryFree() {
  if (g_ResReentrySecond == -1) {
    Call(g_ResReentryFree, {g_ResReentryId});
  } else {
    Call(g_ResReentryFree, {g_ResReentryId, g_ResReentrySecond});
  }
}

void ResReentryValueOf(RValue* result, CInstance*, CInstance*, int, RValue*) {
  ResReentryFree();
  RValue_SetReal(result, g_ResReentryNumber);
}

void ResReentryToString(RValue* result, CInstance*, CInstance*, int, RValue*) {
  ResReentryFree();
  RValue_SetString(result, g_ResReentryText.c_str());
}

class ResourceConversionReentryTest : public jstest::JSTest {
 protected:
  void SetUp() override {
    jstest::JSTest::SetUp();
    g_ResReentryNumber = 1;
    g_ResReentrySecond = -1;
    g_ResReentryText = "127.0.0.1";
    int index = -1;
    if (!Code_Function_Find("camera_create_view", &index)) Camera_RegisterBuiltins();
    if (!Code_Function_Find("vertex_format_begin", &index)) VertexFormat_RegisterBuiltins();
    if (!Code_Function_Find("vertex_create_buffer", &index)) VertexBuffer_RegisterBuiltins();
    if (!Code_Function_Find("path_add", &index)) PathResource_RegisterBuiltins();
    if (!Code_Function_Find("draw_path", &index)) DrawShapes_RegisterBuiltins();
    GR_Draw_InitDefaults();
    GR_D3D_ResetState();
    FlushVertexBatch();
    if (!Code_Function_Find("timeline_add", &index)) TimelineResource_RegisterBuiltins();
    if (!Code_Function_Find("network_create_socket", &index)) Network_RegisterBuiltins();
    SocketTable_Clear();
    if (!Code_Function_Find("sound_volume", &index)) Audio_RegisterBuiltins();
    if (!Code_Function_Find("sound_delete", &index)) SoundResource_RegisterBuiltins();
    Sound_ClearTable();
    if (!Code_Function_Find("draw_sprite", &index)) SpriteDraw_RegisterBuiltins();
    if (!Code_Function_Find("sprite_get_texture", &index)) Sprite_RegisterTextureBuiltins();
    if (!Code_Function_Find("sprite_delete", &index)) SpriteResource_RegisterBuiltins();
    if (!Code_Function_Find("background_delete", &index)) BackgroundResource_RegisterBuiltins();
    Sprite_FreeAll();
    Camera_Init();
    Path_ResetTable();
    TimeLine_Init();
    if (!Code_Function_Find("ds_exists", &index)) DS_RegisterBuiltins();
    if (!Code_Function_Find("tile_add", &index)) Tile_RegisterBuiltins();
    DS_DestroyAll();
  }
  void TearDown() override {
    FlushVertexBatch();
    VertexBuffer_FreeAll();
    VertexFormat_FreeAll();
    Camera_Init();
    Path_ResetTable();
    TimeLine_FreeAll();
    Network_ShutdownAll();
    Buffer_FreeAll();
    Sound_ClearTable();
    Sprite_FreeAll();
    Background_FreeAll();
    DS_SelectGridAccessors(true);
    DS_DestroyAll();
    jstest::JSTest::TearDown();
  }
  static Val Converting() { return ReentryObject(&ResReentryValueOf, &ResReentryToString); }
  bool headless_ = false;
  // Calls the built-in: "o" an object from Converting(), "c" the camera, "h" the loopback host,
  // else the number.
  static Val Run(const std::vector<const char*>& call, int32_t camera) {
    return ReentryCall(call, [camera](const std::string& a) {
      return a == "o" ? Converting() : a == "c" ? Val(camera) : a == "h" ? Val("127.0.0.1") : ReentryNumber(a);
    });
  }
};

// A camera destroyed while a setter converts its value: the setter finds no camera and writes nothing.
TEST_F(ResourceConversionReentryTest, DestroyingTheCameraDuringAConversion) {
  const std::vector<std::vector<const char*>> calls = {
      {"camera_set_view_pos", "c", "o", "2"},
      {"camera_set_view_pos", "c", "1", "o"},
      {"camera_set_view_size", "c", "o", "2"},
      {"camera_set_view_angle", "c", "o"},
      {"camera_set_view_speed", "c", "1", "o"},
      {"camera_set_view_border", "c", "o", "2"},
      {"camera_set_view_target", "c", "o"},
      {"camera_set_update_script", "c", "o"},
  };
  for (const auto& call : calls) {
    const int32_t camera = static_cast<int32_t>(Call("camera_create_view", {0, 0, 640, 360}).num());
    ASSERT_NE(CameraManager_Find(camera), nullptr) << call[0];
    g_ResReentryFree = "camera_destroy";
    g_ResReentryId = camera;
    Run(call, camera);
    EXPECT_EQ(CameraManager_Find(camera), nullptr) << call[0];
    EXPECT_EQ(LastError(), "") << call[0];
  }
}

// camera_create_view reads its arguments before it makes the camera: a valueOf that destroys the
// camera to come (the next free slot) finds none, and the new one keeps every value.
TEST_F(ResourceConversionReentryTest, CreateViewReadsItsArgumentsFirst) {
  const int32_t probe = static_cast<int32_t>(Call("camera_create_view", {0, 0, 1, 1}).num());
  Call("camera_destroy", {probe});
  g_ResReentryFree = "camera_destroy";
  g_ResReentryId = probe;
  const Val result = Run({"camera_create_view", "3", "o", "640", "o", "0", "-1", "7", "8"}, -1);
  const CCamera* c = CameraManager_Find(static_cast<int32_t>(result.num()));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->viewX, 3.0f);
  EXPECT_EQ(c->viewY, 1.0f);
  EXPECT_EQ(c->viewHeight, 1.0f);
  EXPECT_EQ(c->speedY, 8.0f);
}

// A vertex buffer deleted while vertex_submit converts its primitive type: reported as no buffer.
TEST_F(ResourceConversionReentryTest, DeletingTheVertexBufferDuringSubmit) {
  for (const char* name : {"vertex_submit", "unchecked"}) {
    const bool unchecked = std::string(name) == "unchecked";
    VertexBuffer_SelectAccessors(!unchecked);
    VertexBuffer_FreeAll();
    VertexFormat_FreeAll();
    ReentryThreeVertices();
    EXPECT_EQ(TakeError(), "") << name;
    g_ResReentryFree = "vertex_delete_buffer";
    g_ResReentryId = 0;
    Run({"vertex_submit", "0", "o", "-1"}, -1);
    VertexBuffer_SelectAccessors(true);
    EXPECT_EQ(VertexBuffer_Get(0), nullptr) << name;
    const std::string error = Error_GetLast();
    TakeError();
    if (unchecked) {
      EXPECT_EQ(error, "") << name;
    } else {
      EXPECT_NE(error.find("vertex_submit: Illegal vertex buffer specified."), std::string::npos) << error;
    }
  }
}

// A path deleted while a built-in converts a later argument: the built-in finds no path.
TEST_F(ResourceConversionReentryTest, DeletingThePathDuringAConversion) {
  const std::vector<std::vector<const char*>> calls = {
      {"path_add_point", "0", "o", "2", "100"},
      {"path_add_point", "0", "1", "2", "o"},
      {"path_insert_point", "0", "o", "1", "2", "100"},
      {"path_insert_point", "0", "0", "1", "2", "o"},
      {"path_change_point", "0", "o", "1", "2", "100"},
      {"path_change_point", "0", "0", "o", "2", "100"},
      {"path_delete_point", "0", "o"},
      {"path_set_kind", "0", "o"},
      {"path_set_precision", "0", "o"},
      {"path_rotate", "0", "o"},
      {"path_rescale", "0", "o", "2"},
      {"path_shift", "0", "1", "o"},
      {"path_get_point_x", "0", "o"},
      {"path_get_y", "0", "o"},
      {"path_get_time", "0", "o"},
  };
  for (const auto& call : calls) {
    Path_ResetTable();
    ASSERT_EQ(Call("path_add", {}).num(), 0) << call[0];
    Call("path_add_point", {0, 0, 0, 100});
    Call("path_add_point", {0, 100, 0, 100});
    g_ResReentryFree = "path_delete";
    g_ResReentryId = 0;
    Run(call, -1);
    EXPECT_EQ(Path_Get(0), nullptr) << call[0];
    EXPECT_EQ(TakeError(), "") << call[0];
  }
}

// A path deleted while a planner that writes into it converts a later argument: the planner
// reports the path as missing and writes nothing.
TEST_F(ResourceConversionReentryTest, DeletingThePlannedPathDuringAConversion) {
  int index = -1;
  if (!Code_Function_Find("mp_grid_path", &index)) MotionPlanning_RegisterBuiltins();
  headless_ = g_ErrorState.headless;
  g_ErrorState.headless = true;
  auto* walker = new CInstance(0, 0, Instance_NewId(), -1, false);
  struct Case {
    std::vector<const char*> call;
    bool needsSelf;
    const char* error;
  };
  const char* kMissingTarget = "Trying to assign to a non-existing path.";
  const std::vector<Case> cases = {
      {{"mp_grid_path", "0", "0", "o", "16", "16", "16", "1"}, false, kMissingTarget},
      {{"mp_grid_path", "0", "0", "16", "16", "16", "o", "1"}, false, kMissingTarget},
      {{"mp_linear_path", "0", "o", "1", "1", "0"}, true, kMissingTarget},
      {{"mp_linear_path_object", "0", "1", "1", "1", "o"}, true, kMissingTarget},
      {{"mp_potential_path", "0", "1", "o", "1", "4", "0"}, true, kMissingTarget},
      {{"mp_potential_path_object", "0", "1", "1", "1", "4", "o"}, true, kMissingTarget},
  };
  for (const Case& c : cases) {
    Path_ResetTable();
    MPGrid_DestroyAll();
    ASSERT_EQ(Call("mp_grid_create", {0, 0, 3, 3, 32, 32}).num(), 0) << c.call[0];
    ASSERT_EQ(Call("path_add", {}).num(), 0) << c.call[0];
    ASSERT_EQ(Call("path_add", {}).num(), 1) << c.call[0];
    Call("path_add_point", {1, 5, 5, 100});
    g_ResReentryFree = "path_delete";
    g_ResReentryId = 0;
    g_ResReentryNumber = 1;
    ReentryCall(
        c.call, [](const std::string& a) { return a == "o" ? Converting() : ReentryNumber(a); },
        c.needsSelf ? walker : nullptr);
    EXPECT_EQ(Path_Get(0), nullptr) << c.call[0];
    EXPECT_NE(consoles_.Main().find(c.error), std::string::npos) << c.call[0];
    consoles_.Clear();
    EXPECT_EQ(walker->x, 0) << c.call[0];
  }
  MPGrid_DestroyAll();
  delete walker;
  g_ErrorState.headless = headless_;
}

// A path deleted while draw_path converts x or y: it is reported as missing, never drawn.
TEST_F(ResourceConversionReentryTest, DeletingThePathWhileItIsDrawn) {
  headless_ = g_ErrorState.headless;
  g_ErrorState.headless = true;
  for (const std::vector<const char*>& call :
       std::vector<std::vector<const char*>>{{"draw_path", "0", "o", "5", "0"}, {"draw_path", "0", "5", "o", "0"}}) {
    Path_ResetTable();
    ASSERT_EQ(Call("path_add", {}).num(), 0);
    Path_Get(0)->SetClosed(false);
    Call("path_add_point", {0, 10, 20, 100});
    Call("path_add_point", {0, 50, 20, 100});
    g_ResReentryFree = "path_delete";
    g_ResReentryId = 0;
    g_ResReentryNumber = 5;
    Run(call, -1);
    EXPECT_EQ(Path_Get(0), nullptr);
    EXPECT_NE(consoles_.Main().find("Trying to drawn non-existing path."), std::string::npos) << call[2];
    consoles_.Clear();
    EXPECT_EQ(g_VertexBatch.count, 0) << call[2];
    FlushVertexBatch();
  }
  g_ErrorState.headless = headless_;
}

// A time line deleted while a moment built-in converts its step or script: it finds no time line.
TEST_F(ResourceConversionReentryTest, DeletingTheTimelineDuringAConversion) {
  const std::vector<std::vector<const char*>> calls = {
      {"timeline_moment_clear", "0", "o"},
      {"timeline_moment_add_script", "0", "o", "3"},
      {"timeline_moment_add_script", "0", "1", "o"},
  };
  for (const auto& call : calls) {
    TimeLine_FreeAll();
    TimeLine_Init();
    ASSERT_EQ(Call("timeline_add", {}).num(), 0) << call[0];
    Call("timeline_moment_add_script", {0, 1, 2});
    g_ResReentryFree = "timeline_delete";
    g_ResReentryId = 0;
    Run(call, -1);
    EXPECT_EQ(TimeLine_Get(0), nullptr) << call[0];
    EXPECT_EQ(LastError(), "") << call[0];
  }
}

// An object deleted while object_is_ancestor converts the ancestor's index: the object is missing
// by then, and a missing object has no ancestors.
TEST_F(ResourceConversionReentryTest, DeletingTheObjectDuringAConversion) {
  int index = -1;
  if (!Code_Function_Find("object_is_ancestor", &index)) ObjectResource_RegisterBuiltins();
  Object_FreeAll();
  ASSERT_EQ(Call("object_add", {}).num(), 0);
  ASSERT_EQ(Call("object_add", {}).num(), 1);
  CallObjectSetParent(1, 0);
  ASSERT_EQ(Call("object_is_ancestor", {1, 0}).num(), 1);
  g_ResReentryFree = "object_delete";
  g_ResReentryId = 1;
  g_ResReentryNumber = 0;
  EXPECT_EQ(Run({"object_is_ancestor", "1", "o"}, -1).num(), 0);
  EXPECT_FALSE(Object_Exists(1));
  EXPECT_EQ(TakeError(), "");
  Object_FreeAll();
}

// A socket destroyed while a network built-in converts a later argument: the built-in finds no
// socket (or, while creating one, reads the port before the socket is in the table).
TEST_F(ResourceConversionReentryTest, DestroyingTheSocketDuringAConversion) {
  struct Case {
    std::vector<const char*> call;  // as Run takes it
    int socketType;                 // the socket made first; -1 none
    bool socketStays;
  };
  const Case cases[] = {
      {{"network_connect", "0", "o", "1"}, 0, false},
      {{"network_connect", "0", "h", "o"}, 0, false},
      {{"network_connect_raw", "0", "o", "1"}, 0, false},
      {{"network_connect_raw", "0", "h", "o"}, 0, false},
      {{"network_set_timeout", "0", "o", "10"}, 0, false},
      {{"network_set_timeout", "0", "10", "o"}, 0, false},
      {{"network_send_broadcast", "0", "o", "0", "1"}, 1, false},
      {{"network_create_socket_ext", "1", "o"}, -1, true},
  };
  for (const Case& c : cases) {
    Network_ShutdownAll();
    SocketTable_Clear();
    Buffer_FreeAll();
    ASSERT_EQ(Buffer_Create(4, eBuffer_Fixed, 1), 0);
    if (c.socketType >= 0) {
      ASSERT_EQ(Call("network_create_socket", {c.socketType}).num(), 0) << c.call[0];
    }
    g_ResReentryFree = "network_destroy";
    g_ResReentryId = 0;
    g_ResReentryNumber = 0;  // port 0: nothing is bound to a port of its own
    Run(c.call, -1);
    g_ResReentryNumber = 1;
    const SocketEntry* entry = SocketTable_Get(0);
    EXPECT_EQ(entry != nullptr && entry->inUse && entry->socket != nullptr, c.socketStays) << c.call[0];
    TakeError();
  }
}

// A sound deleted while sound_volume or sound_fade converts its volume or time: the built-in
// reports the sound missing and writes nothing.
TEST_F(ResourceConversionReentryTest, DeletingTheSoundDuringAConversion) {
  ASSERT_FALSE(g_AudioEngine);
  const std::vector<std::vector<const char*>> calls = {
      {"sound_volume", "0", "o"},
      {"sound_fade", "0", "o", "100"},
      {"sound_fade", "0", "1", "o"},
  };
  for (const auto& call : calls) {
    Sound_ClearTable();
    Sound_Add("reentry_missing.wav", 0, false);  // no such file: the record stays without a sample
    ASSERT_NE(Sound_Get(0), nullptr) << call[0];
    TakeError();
    g_ResReentryFree = "sound_delete";
    g_ResReentryId = 0;
    Run(call, -1);
    EXPECT_EQ(Sound_Get(0), nullptr) << call[0];
    EXPECT_NE(consoles_.Main().find("Sound does not exist."), std::string::npos) << call[0];
    consoles_.Clear();
  }
}

// A sprite deleted while a draw or sprite built-in converts a later argument: the built-in finds
// no sprite.
TEST_F(ResourceConversionReentryTest, DeletingTheSpriteDuringAConversion) {
  const std::vector<std::vector<const char*>> calls = {
      {"draw_sprite", "0", "0", "o", "0"},
      {"draw_sprite_ext", "0", "0", "0", "0", "1", "1", "0", "o", "1"},
      {"draw_sprite_stretched", "0", "0", "0", "0", "o", "1"},
      {"draw_sprite_stretched_ext", "0", "0", "0", "0", "1", "1", "0", "o"},
      {"draw_sprite_part", "0", "0", "0", "0", "1", "1", "0", "o"},
      {"draw_sprite_part_ext", "0", "0", "0", "0", "1", "1", "0", "0", "1", "1", "o", "1"},
      {"draw_sprite_general", "0", "0", "0", "0", "1", "1", "0", "0", "1", "1", "0", "0", "0", "0", "0", "o"},
      {"draw_sprite_tiled", "0", "0", "o", "0"},
      {"draw_sprite_tiled_ext", "0", "0", "0", "0", "1", "1", "o", "1"},
      {"draw_sprite_pos", "0", "0", "0", "0", "1", "0", "1", "1", "0", "1", "o"},
      {"sprite_get_texture", "0", "o"},
      {"sprite_get_uvs", "0", "o"},
      {"sprite_add_from_screen", "0", "0", "0", "1", "1", "0", "o"},
      {"sprite_add_from_surface", "0", "0", "0", "0", "1", "1", "0", "o"},
      {"sprite_collision_mask", "0", "0", "0", "0", "0", "1", "1", "0", "o"},
      {"sprite_save", "0", "0", "o"},
      {"sprite_save_strip", "0", "o"},
  };
  for (const auto& call : calls) {
    Sprite_FreeAll();
    ASSERT_EQ(Sprite_AddEmpty(), 0) << call[0];
    g_ResReentryFree = "sprite_delete";
    g_ResReentryId = 0;
    Run(call, -1);
    EXPECT_EQ(Sprite_Data(0), nullptr) << call[0];
    TakeError();
  }
}

// A container destroyed while a ds built-in converts a position, a size or a text: the built-in finds
// no container (valueOf answers 1, the second container, for the built-ins that take two).
TEST_F(ResourceConversionReentryTest, DestroyingTheContainerDuringAConversion) {
  struct Case {
    std::vector<const char*> call;  // as Run takes it
    DsKind kind;
  };
  const Case cases[] = {
      {{"ds_grid_copy", "0", "o"}, DS_KIND_GRID},
      {{"ds_grid_resize", "0", "o", "2"}, DS_KIND_GRID},
      {{"ds_grid_set", "0", "o", "1", "5"}, DS_KIND_GRID},
      {{"ds_grid_get", "0", "1", "o"}, DS_KIND_GRID},
      {{"ds_grid_set_pre", "0", "o", "1", "5"}, DS_KIND_GRID},
      {{"ds_grid_set_post", "0", "1", "o", "5"}, DS_KIND_GRID},
      {{"ds_grid_add", "0", "o", "1", "5"}, DS_KIND_GRID},
      {{"ds_grid_set_region", "0", "0", "0", "o", "1", "5"}, DS_KIND_GRID},
      {{"ds_grid_add_disk", "0", "1", "1", "o", "5"}, DS_KIND_GRID},
      {{"ds_grid_set_grid_region", "0", "o", "0", "0", "1", "1", "0", "0"}, DS_KIND_GRID},
      {{"ds_grid_set_grid_region", "0", "1", "0", "0", "1", "1", "0", "o"}, DS_KIND_GRID},
      {{"ds_grid_get_sum", "0", "0", "0", "1", "o"}, DS_KIND_GRID},
      {{"ds_grid_get_disk_max", "0", "1", "1", "o"}, DS_KIND_GRID},
      {{"ds_grid_value_exists", "0", "0", "0", "o", "1", "5"}, DS_KIND_GRID},
      {{"ds_grid_value_disk_x", "0", "1", "o", "1", "5"}, DS_KIND_GRID},
      {{"ds_grid_read", "0", "o"}, DS_KIND_GRID},
      {{"ds_grid_sort", "0", "o", "1"}, DS_KIND_GRID},
      {{"ds_list_copy", "0", "o"}, DS_KIND_LIST},
      {{"ds_list_insert", "0", "o", "5"}, DS_KIND_LIST},
      {{"ds_list_replace", "0", "o", "5"}, DS_KIND_LIST},
      {{"ds_list_delete", "0", "o"}, DS_KIND_LIST},
      {{"ds_list_set", "0", "o", "5"}, DS_KIND_LIST},
      {{"ds_list_set_post", "0", "o", "5"}, DS_KIND_LIST},
      {{"ds_list_set_pre", "0", "o", "5"}, DS_KIND_LIST},
      {{"ds_list_find_value", "0", "o"}, DS_KIND_LIST},
      {{"ds_list_mark_as_map", "0", "o"}, DS_KIND_LIST},
      {{"ds_list_read", "0", "o"}, DS_KIND_LIST},
      {{"ds_map_copy", "0", "o"}, DS_KIND_MAP},
      {{"ds_map_read", "0", "o"}, DS_KIND_MAP},
      {{"ds_stack_copy", "0", "o"}, DS_KIND_STACK},
      {{"ds_stack_read", "0", "o"}, DS_KIND_STACK},
      {{"ds_queue_copy", "0", "o"}, DS_KIND_QUEUE},
      {{"ds_queue_read", "0", "o"}, DS_KIND_QUEUE},
      {{"ds_priority_copy", "0", "o"}, DS_KIND_PRIORITY},
      {{"ds_priority_read", "0", "o"}, DS_KIND_PRIORITY},
  };
  struct Family {
    const char* create;
    const char* destroy;
    const char* write;
  };
  const auto family = [](DsKind kind) -> Family {
    switch (kind) {
      case DS_KIND_GRID: return {"ds_grid_create", "ds_grid_destroy", "ds_grid_write"};
      case DS_KIND_LIST: return {"ds_list_create", "ds_list_destroy", "ds_list_write"};
      case DS_KIND_MAP: return {"ds_map_create", "ds_map_destroy", "ds_map_write"};
      case DS_KIND_STACK: return {"ds_stack_create", "ds_stack_destroy", "ds_stack_write"};
      case DS_KIND_QUEUE: return {"ds_queue_create", "ds_queue_destroy", "ds_queue_write"};
      default: return {"ds_priority_create", "ds_priority_destroy", "ds_priority_write"};
    }
  };
  for (const bool checked : {true, false}) {
    DS_SelectGridAccessors(checked);
    for (const Case& c : cases) {
      DS_DestroyAll();
      const Family f = family(c.kind);
      for (int i = 0; i < 2; ++i) {
        const Val made = c.kind == DS_KIND_GRID ? Call(f.create, {4, 4}) : Call(f.create, {});
        ASSERT_EQ(made.num(), i) << c.call[0];
      }
      if (c.kind == DS_KIND_LIST) Call("ds_list_add", {0, 1, 2, 3});
      g_ResReentryText = Call(f.write, {1}).str();  // a text the read built-ins take
      g_ResReentryFree = f.destroy;
      g_ResReentryId = 0;
      Run(c.call, -1);
      EXPECT_EQ(DS_Lookup(c.kind, 0), nullptr) << c.call[0];
      EXPECT_NE(DS_Lookup(c.kind, 1), nullptr) << c.call[0];
      TakeError();
      consoles_.Clear();
    }
  }
}

// A grid cell holding an object whose valueOf destroys or shrinks the grid while ds_grid_get_sum
// converts it: the sum goes on over the cells as they were when it started.
TEST_F(ResourceConversionReentryTest, GridSumOfACellWhoseValueOfChangesTheGrid) {
  static bool shrink = false;
  const auto valueOf = [](RValue* result, CInstance*, CInstance*, int, RValue*) {
    if (shrink) {
      Call("ds_grid_resize", {0, 1, 1});
    } else {
      Call("ds_grid_destroy", {0});
    }
    RValue_SetReal(result, 5);
  };
  for (const bool shrinks : {false, true}) {
    shrink = shrinks;
    DS_DestroyAll();
    ASSERT_EQ(Call("ds_grid_create", {3, 3}).num(), 0);
    Call("ds_grid_clear", {0, 2});
    TBObjectBase* object = NewObject();
    JS_DefineMethod(object, "valueOf", valueOf, 0);
    RValue value = jstest::Obj(object);
    Call("ds_grid_set", {0, 1, 0, Val::Copy(&value)});
    EXPECT_EQ(Call("ds_grid_get_sum", {0, 0, 0, 2, 2}).num(), 5 + 8 * 2) << shrinks;
    EXPECT_EQ(TakeError(), "") << shrinks;
  }
}

// A sprite or background deleted while a built-in that takes it converts a later argument: the
// built-in finds none (valueOf answers 1, the second one, for the built-ins that take two).
TEST_F(ResourceConversionReentryTest, DeletingTheSpriteOrBackgroundDuringAConversion) {
  struct Case {
    std::vector<const char*> call;  // as Run takes it
    bool sprites;                   // a newer-format game: the background built-ins take sprites
  };
  const Case cases[] = {
      {{"sprite_merge", "0", "o"}, true},
      {{"sprite_set_alpha_from_sprite", "0", "o"}, true},
      {{"draw_shape", "0", "0", "0", "0", "0", "0", "1", "1", "0", "0", "0", "o"}, true},
      {{"collision_shape", "0", "0", "0", "0", "1", "1", "0", "0", "o"}, true},
      {{"draw_background", "0", "o", "0"}, true},
      {{"draw_background_ext", "0", "0", "0", "1", "1", "0", "0", "o"}, true},
      {{"draw_background_stretched", "0", "0", "0", "1", "o"}, true},
      {{"draw_background_stretched_ext", "0", "0", "0", "o", "1", "0", "1"}, true},
      {{"draw_background_part", "0", "0", "0", "1", "1", "0", "o"}, true},
      {{"draw_background_part_ext", "0", "o", "0", "1", "1", "0", "0", "1", "1", "0", "1"}, true},
      {{"draw_background_general", "0", "0", "0", "1", "1", "0", "0", "1", "1", "0", "0", "0", "0", "0", "o"}, true},
      {{"draw_background_tiled", "0", "0", "o"}, true},
      {{"draw_background_tiled_ext", "0", "o", "0", "1", "1", "0", "1"}, true},
      {{"draw_background", "0", "0", "o"}, false},
      {{"draw_background_general", "0", "0", "0", "1", "1", "0", "0", "1", "1", "o", "0", "0", "0", "0", "1"}, false},
      {{"background_set_alpha_from_background", "0", "o"}, false},
      {{"background_save", "0", "o"}, false},
  };
  const bool secondGeneration = g_GameFile.secondGeneration;
  for (const Case& c : cases) {
    g_GameFile.secondGeneration = c.sprites;
    Sprite_FreeAll();
    Background_FreeAll();
    for (int i = 0; i < 2; ++i) {
      ASSERT_EQ(c.sprites ? Sprite_AddEmpty() : Background_AddEmpty(), i) << c.call[0];
    }
    g_ResReentryFree = c.sprites ? "sprite_delete" : "background_delete";
    g_ResReentryId = 0;
    Run(c.call, -1);
    EXPECT_EQ(c.sprites ? static_cast<const void*>(Sprite_Data(0)) : Background_Data(0), nullptr) << c.call[0];
    TakeError();
    consoles_.Clear();
    FlushVertexBatch();
  }
  g_GameFile.secondGeneration = secondGeneration;
}

// An id given as an object is converted once: its valueOf is script code, and a built-in that
// looks the resource up runs it once a call, however many lookups it makes.
int g_CountedCalls = 0;
double g_CountedId = 0;
void CountedValueOf(RValue* result, CInstance*, CInstance*, int, RValue*) {
  ++g_CountedCalls;
  RValue_SetReal(result, g_CountedId);
}

TEST_F(ResourceConversionReentryTest, AnIdGivenAsAnObjectIsConvertedOnce) {
  headless_ = g_ErrorState.headless;
  g_ErrorState.headless = true;
  CRoomClass room;
  CRoomClass* keptRoom = CurrentRoom;
  CurrentRoom = &room;
  Background_FreeAll();
  Sprite_FreeAll();
  ASSERT_EQ(Background_AddEmpty(), 0);
  ASSERT_EQ(Sprite_AddEmpty(), 0);
  // Each row: the built-in with "o" for the counted object, and whether it takes a tile's id.
  const struct {
    std::vector<const char*> call;
    bool tile;
  } cases[] = {
      {{"tile_delete", "o"}, true},
      {{"tile_exists", "o"}, true},
      {{"draw_shape", "o", "0", "0", "0", "0", "0", "1", "1", "0", "0", "0", "1"}, false},
      {{"draw_shape_string", "o", "0", "0", "0", "0", "1", "1", "0", "0", "0", "1"}, false},
      {{"collision_shape", "o", "0", "0", "0", "1", "1", "0", "0", "0"}, false},
      {{"background_get_texture", "o"}, false},
      {{"background_get_uvs", "o", "0"}, false},
  };
  for (const auto& c : cases) {
    room.ClearTiles();
    const Val tile = Call("tile_add", {0, 0, 0, 16, 16, 0, 0, 10});
    g_CountedId = c.tile ? tile.num() : 0;
    g_CountedCalls = 0;
    ReentryCall(c.call, [](const std::string& a) {
      return a == "o" ? ReentryObject(&CountedValueOf, nullptr) : ReentryNumber(a);
    });
    EXPECT_EQ(g_CountedCalls, 1) << c.call[0];
    EXPECT_EQ(consoles_.Main().find("does not exist"), std::string::npos) << c.call[0];
    if (std::string(c.call[0]) == "tile_delete") {
      EXPECT_EQ(Call("tile_exists", {tile}).num(), 0);
    }
    consoles_.Clear();
    FlushVertexBatch();
  }
  CurrentRoom = keptRoom;
  g_ErrorState.headless = headless_;
}

// A path deleted while path_append converts the path to append: the path appended to is missing.
TEST_F(ResourceConversionReentryTest, DeletingThePathAppendedTo) {
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(Call("path_add", {}).num(), i);
    Call("path_add_point", {i, 0, 0, 100});
  }
  g_ResReentryFree = "path_delete";
  g_ResReentryId = 0;
  headless_ = g_ErrorState.headless;
  g_ErrorState.headless = true;
  Run({"path_append", "0", "o"}, -1);
  g_ErrorState.headless = headless_;
  EXPECT_EQ(Path_Get(0), nullptr);
  EXPECT_NE(consoles_.Main().find("Appending to non-existing path."), std::string::npos);
}

// A tile deleted while a tile setter converts its value: the tile is missing, and the next tile,
// moved into its place in the room, keeps every property.
TEST_F(ResourceConversionReentryTest, DeletingTheTileDuringAConversion) {
  const std::vector<std::vector<const char*>> calls = {
      {"tile_set_position", "0", "o", "0"}, {"tile_set_region", "0", "0", "0", "o", "1"},
      {"tile_set_background", "0", "o"},    {"tile_set_scale", "0", "1", "o"},
      {"tile_set_blend", "0", "o"},         {"tile_set_alpha", "0", "o"},
      {"tile_set_depth", "0", "o"},
  };
  const char* getters[] = {"tile_get_x",     "tile_get_y",          "tile_get_left",   "tile_get_top",
                           "tile_get_width", "tile_get_height",     "tile_get_xscale", "tile_get_yscale",
                           "tile_get_blend", "tile_get_background", "tile_get_alpha",  "tile_get_depth"};
  headless_ = g_ErrorState.headless;
  g_ErrorState.headless = true;
  CRoomClass room;
  CRoomClass* keptRoom = CurrentRoom;
  CurrentRoom = &room;
  Background_FreeAll();
  const int32_t background = Background_AddEmpty();
  g_ResReentryNumber = 7;
  g_ResReentryFree = "tile_delete";
  for (const auto& call : calls) {
    room.ClearTiles();
    const Val first = Call("tile_add", {background, 0, 0, 16, 16, 0, 0, 10});
    const Val second = Call("tile_add", {background, 2, 3, 8, 8, 40, 50, 20});
    std::vector<double> kept;
    for (const char* g : getters) kept.push_back(Call(g, {second}).num());
    g_ResReentryId = static_cast<int32_t>(first.num());
    std::vector<const char*> withTile = call;
    const std::string id = std::to_string(g_ResReentryId);
    withTile[1] = id.c_str();
    Run(withTile, -1);
    EXPECT_EQ(Call("tile_exists", {first}).num(), 0) << call[0];
    for (size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(Call(getters[i], {second}).num(), kept[i]) << call[0];
    EXPECT_NE(consoles_.Main().find("Tile does not exist."), std::string::npos) << call[0];
    consoles_.Clear();
  }
  CurrentRoom = keptRoom;
  g_ErrorState.headless = headless_;
}

// A model destroyed while a model built-in converts a later argument: the built-in finds no model.
// The file and the buffer the conversions name exist (a model file saved before, buffer 1).
TEST_F(ResourceConversionReentryTest, DestroyingTheModelDuringAConversion) {
  int index = -1;
  if (!Code_Function_Find("d3d_model_create", &index)) D3D_RegisterFirstGenerationBuiltins();
  testkit::ScratchDir dir("modelreentry");
  Paths_SetDataFilePath((dir.path().string() + "/data.win").c_str());
  Paths_SetSavePrePend((dir.path().string() + "/").c_str());
  g_ResReentryText = "m.txt";
  Buffer_Create(64, eBuffer_Grow, 1);
  ASSERT_EQ(Buffer_Create(64, eBuffer_Grow, 1), 1);
  const std::vector<std::vector<const char*>> calls = {
      {"d3d_model_draw", "0", "o", "0", "0", "-1"},
      {"d3d_model_vertex", "0", "o", "0", "0"},
      {"d3d_model_block", "0", "0", "0", "0", "1", "1", "1", "o", "1"},
      {"d3d_model_save", "0", "o"},
      {"d3d_model_load", "0", "o"},
      {"d3d_model_save_buffer", "0", "o"},
      {"d3d_model_load_buffer", "0", "o"},
  };
  for (const auto& call : calls) {
    Model3D_FreeAll();
    ASSERT_EQ(Call("d3d_model_create", {}).num(), 0) << call[0];
    Call("d3d_model_save", {0, "m.txt"});
    Call("d3d_model_save_buffer", {0, 1});
    g_ResReentryFree = "d3d_model_destroy";
    g_ResReentryId = 0;
    const Val result = Run(call, -1);
    EXPECT_EQ(Model3D_Get(0), nullptr) << call[0];
    if (std::string(call[0]) == "d3d_model_load") {
      EXPECT_EQ(result.num(), 0);
    }
    TakeError();
  }
  Model3D_FreeAll();
  Paths_SetSavePrePend("");
  Paths_SetDataFilePath("");
}

// A room record replaced by room_assign while a room built-in converts a later argument: the
// built-in works on the record now in the slot, a copy of the source.
TEST_F(ResourceConversionReentryTest, ReplacingTheRoomDuringAConversion) {
  int index = -1;
  // Both forms' view members (the rows they share are the same bodies).
  if (!Code_Function_Find("room_get_camera", &index)) RegisterForNewerDataFiles(RoomResource_RegisterBuiltins);
  if (!Code_Function_Find("room_set_view", &index)) {
    const int32_t saved = g_GameFile.header.majorVersion;
    g_GameFile.header.majorVersion = 1;
    RoomResource_RegisterBuiltins();
    g_GameFile.header.majorVersion = saved;
  }
  Background_FreeAll();
  const int32_t background = Background_AddEmpty();
  const std::string back = std::to_string(background);
  const std::vector<std::vector<const char*>> calls = {
      {"room_set_width", "r", "o"},
      {"room_set_caption", "r", "o"},
      {"room_set_background_color", "r", "o", "1"},
      {"room_set_background", "r", "0", "1", "1", "o", "0", "0", "0", "0", "0", "0", "1"},
      {"room_set_view", "r", "0", "1", "o", "0", "1", "1", "0", "0", "1", "1", "0", "0", "0", "0", "-1"},
      {"room_set_viewport", "r", "0", "1", "o", "0", "1", "1"},
      {"room_set_camera", "r", "0", "o"},
      {"room_get_viewport", "r", "o"},
      {"room_get_camera", "r", "o"},
      {"room_instance_add", "r", "o", "0", "0"},
      {"room_tile_add", "r", back.c_str(), "0", "0", "1", "1", "o", "0", "0"},
  };
  g_ResReentryFree = "room_assign";
  for (const auto& call : calls) {
    Room_FreeAll();
    const auto target = static_cast<int32_t>(Call("room_add", {}).num());
    const auto source = static_cast<int32_t>(Call("room_add", {}).num());
    Call("room_set_persistent", {source, 1});
    g_ResReentryId = target;
    g_ResReentrySecond = source;
    const std::string room = std::to_string(target);
    std::vector<const char*> withRoom = call;
    withRoom[1] = room.c_str();
    Run(withRoom, -1);
    EXPECT_TRUE(Room_Get(target)->persistent) << call[0];  // the source's copy
    if (std::string(call[0]) == "room_set_width") {
      EXPECT_EQ(Room_Get(target)->width, 1);
    }
    TakeError();
  }
  g_ResReentrySecond = -1;
  Room_FreeAll();
  Background_FreeAll();
}

// The instance whose sprite the object's conversion changes to the bitmap sprite before it answers
// (valueOf with g_SkelReentryNumber).
CInstance* g_SkelReentrySelf = nullptr;
double g_SkelReentryNumber = 0;

void SkelReentryValueOf(RValue* result, CInstance*, CInstance*, int, RValue*) {
  g_SkelReentrySelf->SetSpriteIndex(1);
  RValue_SetReal(result, g_SkelReentryNumber);
}

// Deletes the skeleton sprite, then answers g_SkelReentryNumber.
void SkelReentryDeleteSprite(RValue* result, CInstance*, CInstance*, int, RValue*) {
  Sprite_Delete(0);
  RValue_SetReal(result, g_SkelReentryNumber);
}

void SkelReentryToString(RValue* result, CInstance*, CInstance*, int, RValue*) {
  g_SkelReentrySelf->SetSpriteIndex(1);
  RValue_SetString(result, "walk");
}

class SkeletonConversionReentryTest : public BuiltinDisplayTest {
 protected:
  void SetUp() override {
    ScriptObjectTest_ResetAll();
    BuiltinDisplayTest::SetUp();
    ScriptObjectTest_StartStandardObjects();
    int index = -1;
    if (!Code_Function_Find("skeleton_animation_set", &index)) Skeleton_RegisterBuiltins();
    GR_Draw_InitDefaults();
    Sprite_FreeTable();
    // Sprite 0: the skeleton; sprite 1: a bitmap.
    ASSERT_TRUE(skelfix::LoadSkeletonAndBlock(file_));
  }
  void TearDown() override {
    FlushVertexBatch();
    Sprite_FreeAll();
    TexturePages_Reset();
    Texture_FreeAll();
    JS_Reset();
    BuiltinDisplayTest::TearDown();
    ScriptObjectTest_ResetAll();
  }
  // Calls the built-in with self showing the skeleton: "o" an object that changes self's sprite,
  // "s" the name "walk", else the number.
  void Run(const std::vector<const char*>& call) {
    CInstance self(100, 100, Instance_NewId(), -1, false);
    self.sprite_index = 0;
    ASSERT_NE(self.GetSkeletonInstance(), nullptr) << call[0];
    g_SkelReentrySelf = &self;
    ReentryCall(
        call,
        [](const std::string& a) {
          if (a == "s") return Val("walk");
          if (a != "o") return Val(std::stod(a));
          return ReentryObject(&SkelReentryValueOf, &SkelReentryToString);
        },
        &self);
    EXPECT_EQ(self.sprite_index, 1) << call[0];
    g_SkelReentrySelf = nullptr;
  }
  sprfix::SpriteFile file_;
};

// Self's sprite changed while a skeleton built-in converts an argument: the built-in finds no
// skeleton and touches none.
TEST_F(SkeletonConversionReentryTest, ChangingTheSpriteDuringAConversion) {
  const std::vector<std::vector<const char*>> calls = {
      {"skeleton_animation_set", "o"},
      {"skeleton_animation_set_ext", "s", "o"},
      {"skeleton_animation_set_ext", "o", "0"},
      {"skeleton_animation_get_ext", "o"},
      {"skeleton_animation_mix", "s", "o", "1"},
      {"skeleton_animation_mix", "s", "s", "o"},
      {"skeleton_animation_clear", "o"},
      {"skeleton_animation_get_duration", "o"},
      {"skeleton_animation_get_frames", "o"},
      {"skeleton_animation_get_frame", "o"},
      {"skeleton_animation_set_frame", "0", "o"},
      {"skeleton_skin_set", "o"},
      {"skeleton_attachment_get", "o"},
      {"skeleton_attachment_set", "o", "s"},
      {"skeleton_attachment_set", "s", "o"},
      {"skeleton_bone_data_get", "o", "0"},
      {"skeleton_bone_state_set", "s", "o"},
      {"skeleton_slot_colour_set", "o", "0", "1"},
      {"skeleton_slot_colour_set", "s", "o", "1"},
      {"skeleton_slot_colour_set", "s", "0", "o"},
      {"skeleton_slot_colour_get", "o"},
      {"skeleton_slot_alpha_get", "o"},
      {"skeleton_get_bounds", "o"},
      {"draw_skeleton", "0", "s", "s", "o", "0", "0", "1", "1", "0", "0", "1"},
      {"draw_skeleton", "0", "s", "s", "0", "0", "0", "1", "1", "0", "0", "o"},
      // An attachment made from the bitmap sprite.
      {"skeleton_attachment_create", "o", "1", "0", "0", "0", "1", "1", "0"},
      {"skeleton_attachment_create", "s", "1", "o", "0", "0", "1", "1", "0"},
      {"skeleton_attachment_create", "s", "1", "0", "0", "o", "1", "1", "0"},
      {"skeleton_attachment_create_colour", "s", "1", "o", "0", "0", "1", "1", "0", "0", "1"},
  };
  for (const auto& call : calls) {
    Run(call);
    ClearErrors();
  }
  // A list the conversion names.
  const int32_t list = DsList_Create();
  g_SkelReentryNumber = list;
  Run({"skeleton_slot_data_instance", "o"});
  g_SkelReentryNumber = 0;
  DsList_DestroyIndex(list);
  ClearErrors();
}

// The list argument's conversion deletes the skeleton sprite named before it: nothing is listed
// and the sprite is reported as no skeleton.
TEST_F(SkeletonConversionReentryTest, DeletingTheSpriteDuringAConversionOfTheList) {
  const char* names[] = {"skeleton_animation_list", "skeleton_skin_list", "skeleton_bone_list", "skeleton_slot_list",
                         "skeleton_slot_data"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    Sprite_FreeTable();
    file_ = sprfix::SpriteFile{};
    ASSERT_TRUE(skelfix::LoadSkeletonAndBlock(file_));
    const int32_t list = DsList_Create();
    g_SkelReentryNumber = list;
    ClearErrors();
    Val result = ReentryCall({name, "0", "o"}, [](const std::string& a) {
      return a == "o" ? ReentryObject(&SkelReentryDeleteSprite, nullptr) : Val(std::stod(a));
    });
    g_SkelReentryNumber = 0;
    EXPECT_EQ(Sprite_Data(0), nullptr);
    EXPECT_EQ(DsList_Lookup(list)->Size(), 0);
    EXPECT_EQ(RValue_Kind(result.get()), VALUE_REAL);
    EXPECT_EQ(result.get()->val, -1);
    EXPECT_TRUE(SawError("Sprite is not a Skeleton")) << Errors();
    DsList_DestroyIndex(list);
    ClearErrors();
  }
}

}  // namespace resource_conversion_reentry_test
