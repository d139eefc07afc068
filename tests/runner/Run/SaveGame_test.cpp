#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "runner/Buffer/Buffer.h"
#include "runner/Buffer/IBuffer.h"
#include "runner/Code/CountedArray.h"
#include "runner/Code/ErrorState.h"
#include "runner/Code/RValue.h"
#include "runner/Code/ValueBytes.h"
#include "runner/Graphics/Camera.h"
#include "runner/Graphics_API/Display.h"
#include "runner/IO/IO_VirtualButtons.h"
#include "runner/Object/ObjectSeams.h"
#include "runner/Path/Path.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Platform/FileSandbox.h"
#include "runner/Room/CollisionBBox.h"
#include "runner/Room/RoomLayers.h"
#include "runner/Room/RoomWorld.h"
#include "runner/Run/Run_Instance.h"
#include "runner/Run/Run_Room.h"
#include "runner/Run/SaveGame.h"
#include "runner/Support/Paths.h"
#include "runner/Support/GameFile.h"
#include "runner/Support/RunState.h"
#include "testkit/ChildProcess.h"
#include "testkit/ScratchDir.h"
#include "tests/runner/Animation/SkeletonFixture.h"

using ::testing::HasSubstr;

namespace save_game_test {

std::vector<uint8_t> StreamBytes(const ValueMemoryStream& s) { return {s.Data(), s.Data() + s.Size()}; }

class SaveGameTest : public RoomWorldTest {
 protected:
  void SetUp() override {
    RoomWorldTest::SetUp();
    LoadAndBuild({Obj("obj_thing"), Obj("obj_other")});
    SaveGame_Reset();
    ASSERT_EQ(Room_AddNew(), 0);
    Room_SetRunning(0, room);
    Room_SetCurrent(0, room);
    Paths_SetSavePrePend((scratch_.path().string() + "/").c_str());
  }
  void TearDown() override {
    SaveGame_Reset();
    // Loads leave the saves' captions and flags in the runner's globals.
    RunnerGlobals& g = g_RunnerGlobals;
    for (char** caption : {&g.captionScore, &g.captionLives, &g.captionHealth}) Runner_SetText(caption, nullptr);
    g.showLives = g.showHealth = g.captionChanged = false;
    // The fixture releases whichever room is current now.
    room = CurrentRoom;
    Room_SetRunning(0, nullptr);
    Paths_SetSavePrePend(nullptr);
    Object_ResetSeams();
    // A load may have given the virtual key table fewer slots; the next test starts with them all.
    if (IO_VirtualButtonsAllocated() && IO_VirtualButtonCount() != kIO_VirtualButtonSlots) IO_AllocVirtualButtons();
    RoomWorldTest::TearDown();
    // A loaded layer with a script made the layers' script instance, and loaded layer ids raised
    // the layer id counter: neither belongs to the next test.
    RoomLayers_ShutDown();
  }

  ValueMemoryStream* Save() {
    saved_ = std::make_unique<ValueMemoryStream>();
    Game_SaveToStream(saved_.get());
    return saved_.get();
  }
  bool Load(const std::vector<uint8_t>& bytes, const char** error) {
    ValueMemoryStream s(bytes.data(), bytes.size());
    return Game_LoadFromStream(&s, error);
  }

  // The virtual key block ends the stream: its count, then 128 records of 44 bytes.
  static size_t KeyCountAt(const std::vector<uint8_t>& bytes) { return bytes.size() - 128 * 44 - 4; }
  // The stream with its virtual key block holding no records, so the records before it end the
  // bytes: a count bound above their true size refuses them.
  static std::vector<uint8_t> WithNoKeys(std::vector<uint8_t> bytes) {
    const size_t at = KeyCountAt(bytes);
    std::memset(&bytes[at], 0, 4);
    bytes.resize(at + 4);
    return bytes;
  }

  testkit::ScratchDir scratch_{"savegame"};
  std::unique_ptr<ValueMemoryStream> saved_;
};

TEST_F(SaveGameTest, ARoundTripRestoresTheRoomItsInstancesAndThePendingRequest) {
  CInstance* a = Make(0, 5, 10, 20);
  CInstance* b = Make(1, 0, 30, 40);
  a->alarm[3] = 17;
  b->instanceFlags |= INSTANCE_DEACTIVATED;
  room->active.Unlink(b);
  room->deactivated.InsertByDepth(b);
  const int32_t idA = a->id, idB = b->id;
  room->views[1].x = 12.75f;
  NewRoomRequest = 0;  // a room_goto made in the step that saved
  Runner_SetText(&g_RunnerGlobals.captionScore, "Points");
  g_RunnerGlobals.score = 42;
  g_RunnerGlobals.showLives = true;
  g_RunnerGlobals.showHealth = true;
  g_RunnerGlobals.captionChanged = true;
  const std::vector<uint8_t> bytes = StreamBytes(*Save());
  ASSERT_GE(bytes.size(), 4u);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4), (std::vector<uint8_t>{0x54, 0x03, 0x00, 0x00}));

  a->x = 999;
  NewRoomRequest = ROOM_REQUEST_NONE;
  Runner_SetText(&g_RunnerGlobals.captionScore, "Other");
  g_RunnerGlobals.score = 1;
  g_RunnerGlobals.showLives = g_RunnerGlobals.showHealth = g_RunnerGlobals.captionChanged = false;
  Make(0);
  const char* error = nullptr;
  ASSERT_TRUE(Load(bytes, &error)) << error;
  CRoomClass* now = CurrentRoom;
  ASSERT_NE(now, nullptr);
  EXPECT_EQ(Ids(now->active), (std::vector<int32_t>{idA}));
  EXPECT_EQ(Ids(now->deactivated), (std::vector<int32_t>{idB}));
  CInstance* back = InstanceIdMap_Find(idA);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->x, 10.0f);
  EXPECT_EQ(back->y, 20.0f);
  EXPECT_EQ(back->alarm[3], 17);
  EXPECT_EQ(back->object_index, 0);
  EXPECT_EQ(now->views[1].x, 12.0f);  // views come back truncated
  EXPECT_EQ(NewRoomRequest, 0);
  EXPECT_STREQ(g_RunnerGlobals.captionScore, "Points");
  EXPECT_EQ(g_RunnerGlobals.score, 42);
  EXPECT_TRUE(g_RunnerGlobals.showLives);
  EXPECT_TRUE(g_RunnerGlobals.showHealth);
  EXPECT_TRUE(g_RunnerGlobals.captionChanged);
  g_RunnerGlobals.score = 0;
  // A deactivated instance stays out of its object's lists.
  EXPECT_EQ(Object_FindByIndex(1)->allInstances.first, nullptr);
}

// A missing text is saved as the one-character text of byte 4; it loads back missing, so saving
// again gives the same bytes and no caption turns into that byte.
TEST_F(SaveGameTest, MissingTextsLoadBackMissing) {
  RunnerGlobals& g = g_RunnerGlobals;
  Runner_SetText(&g.captionScore, "Points");
  Runner_SetText(&g.captionLives, nullptr);
  Runner_SetText(&room->caption, nullptr);
  RoomLayers_CreateLayerWithId(room, 7, 100, nullptr);
  const std::vector<uint8_t> first = StreamBytes(*Save());
  const char* error = nullptr;
  ASSERT_TRUE(Load(first, &error)) << error;
  EXPECT_STREQ(g.captionScore, "Points");
  EXPECT_EQ(g.captionLives, nullptr);
  EXPECT_EQ(CurrentRoom->caption, nullptr);
  CLayer* layer = RoomLayers_FindLayerById(CurrentRoom, 7);
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->name, nullptr);
  EXPECT_EQ(StreamBytes(*Save()), first);
}

// Each kind of element comes back into its layer with its fields, however the kinds were mixed in
// the layer. Loaded elements are linked at the head of the list, as a room's copies are: the
// elements of one kind come back in the reverse of their saved list order.
TEST_F(SaveGameTest, ALayersElementsOfEveryKindComeBackWithTheirFields) {
  CLayer* layer = RoomLayers_CreateLayerWithId(room, 7, 100, "things");
  auto sprite = [&](float x, int32_t index) {
    auto* s = static_cast<CLayerSpriteElement*>(RoomLayers_NewElement(eLayerElement_Sprite));
    s->sprite = index;
    s->x = x;
    s->y = -x;
    s->angle = 45;
    s->blend = 0x00FF00FFu;
    s->alpha = 0.5f;
    s->imageSpeed = 2;
    s->speedType = 1;
    s->xscale = 3;
    s->yscale = 4;
    RoomLayers_AddElement(room, layer, s, false);
  };
  sprite(1, 11);
  auto* background = static_cast<CLayerBackgroundElement*>(RoomLayers_NewElement(eLayerElement_Background));
  background->properties = static_cast<CLayerBackgroundProperties*>(MemAlloc(sizeof(CLayerBackgroundProperties)));
  *background->properties = CLayerBackgroundProperties{};
  background->properties->sprite = 5;
  background->properties->htiled = true;
  background->properties->alpha = 0.25f;
  background->properties->imageSpeed = 1.5f;
  RoomLayers_AddElement(room, layer, background, false);
  auto* tile = static_cast<CLayerTileElement*>(RoomLayers_NewElement(eLayerElement_Tile));
  tile->sprite = 6;
  tile->x = 32;
  tile->y = 48;
  tile->width = 16;
  tile->height = 8;
  tile->left = 2;
  tile->top = 3;
  tile->visible = false;
  RoomLayers_AddElement(room, layer, tile, false);
  auto* map = static_cast<CLayerTilemapElement*>(RoomLayers_NewElement(eLayerElement_Tilemap));
  map->tileset = 9;
  map->width = 3;
  map->height = 1;
  map->cells = static_cast<uint32_t*>(MemAlloc(3 * sizeof(uint32_t)));
  map->cellsOwned = true;
  map->cells[0] = 7;
  map->cells[1] = 0x80000001u;
  map->cells[2] = 0;
  map->mask = 0x0007FFFFu;
  map->frameTime = 0.125f;
  RoomLayers_AddElement(room, layer, map, false);
  // A tilemap without cells is saved as 0 by 0 and loads so.
  auto* bare = static_cast<CLayerTilemapElement*>(RoomLayers_NewElement(eLayerElement_Tilemap));
  bare->tileset = 4;
  bare->width = 5;
  bare->height = 5;
  RoomLayers_AddElement(room, layer, bare, false);
  sprite(2, 12);
  std::vector<int32_t> savedSprites;
  for (CLayerElementBase* e = layer->elements.first; e != nullptr; e = e->next) {
    if (e->kind == eLayerElement_Sprite) savedSprites.push_back(static_cast<CLayerSpriteElement*>(e)->sprite);
  }
  ASSERT_EQ(savedSprites, (std::vector<int32_t>{12, 11}));
  const std::vector<uint8_t> bytes = StreamBytes(*Save());
  RoomLayers_ClearRoom(room);
  const char* error = nullptr;
  ASSERT_TRUE(Load(bytes, &error)) << error;
  CLayer* back = RoomLayers_FindLayerById(CurrentRoom, 7);
  ASSERT_NE(back, nullptr);
  std::vector<CLayerElementBase*> of[eLayerElement_Tile + 1];
  for (CLayerElementBase* e = back->elements.first; e != nullptr; e = e->next) {
    ASSERT_GE(e->kind, 0);
    ASSERT_LE(e->kind, eLayerElement_Tile);
    of[e->kind].push_back(e);
  }
  ASSERT_EQ(back->elements.count, 6);

  ASSERT_EQ(of[eLayerElement_Sprite].size(), 2u);
  for (int k = 0; k < 2; ++k) {
    const auto* s = static_cast<CLayerSpriteElement*>(of[eLayerElement_Sprite][k]);
    EXPECT_EQ(s->sprite, 11 + k);
    EXPECT_EQ(s->x, 1.0f + k);
    EXPECT_EQ(s->y, -1.0f - k);
    EXPECT_EQ(s->angle, 45.0f);
    EXPECT_EQ(s->blend, 0x00FF00FFu);
    EXPECT_EQ(s->alpha, 0.5f);
    EXPECT_EQ(s->imageSpeed, 2.0f);
    EXPECT_EQ(s->speedType, 1);
    EXPECT_EQ(s->xscale, 3.0f);
    EXPECT_EQ(s->yscale, 4.0f);
  }
  ASSERT_EQ(of[eLayerElement_Background].size(), 1u);
  const CLayerBackgroundProperties* p =
      static_cast<CLayerBackgroundElement*>(of[eLayerElement_Background][0])->properties;
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->sprite, 5);
  EXPECT_TRUE(p->htiled);
  EXPECT_FALSE(p->vtiled);
  EXPECT_EQ(p->alpha, 0.25f);
  EXPECT_EQ(p->imageSpeed, 1.5f);
  ASSERT_EQ(of[eLayerElement_Tile].size(), 1u);
  const auto* t = static_cast<CLayerTileElement*>(of[eLayerElement_Tile][0]);
  EXPECT_EQ(t->sprite, 6);
  EXPECT_EQ(t->x, 32.0f);
  EXPECT_EQ(t->y, 48.0f);
  EXPECT_EQ(t->width, 16);
  EXPECT_EQ(t->height, 8);
  EXPECT_EQ(t->left, 2);
  EXPECT_EQ(t->top, 3);
  EXPECT_FALSE(t->visible);
  ASSERT_EQ(of[eLayerElement_Tilemap].size(), 2u);
  const auto* m = static_cast<CLayerTilemapElement*>(of[eLayerElement_Tilemap][0]);
  const auto* b = static_cast<CLayerTilemapElement*>(of[eLayerElement_Tilemap][1]);
  EXPECT_EQ(b->tileset, 4);
  EXPECT_EQ(b->width, 0);
  EXPECT_EQ(b->height, 0);
  EXPECT_EQ(m->tileset, 9);
  ASSERT_EQ(m->width, 3);
  ASSERT_EQ(m->height, 1);
  ASSERT_NE(m->cells, nullptr);
  EXPECT_EQ(std::vector<uint32_t>(m->cells, m->cells + 3), (std::vector<uint32_t>{7, 0x80000001u, 0}));
  EXPECT_EQ(m->mask, 0x0007FFFFu);
  EXPECT_EQ(m->frameTime, 0.125f);
}

// The deactivated list comes back in its saved order, whatever the depths; the render size then
// follows the loaded room.
TEST_F(SaveGameTest, ALoadKeepsTheDeactivatedOrderAndSizesTheRenderToTheRoom) {
  std::vector<int32_t> order;
  for (const float depth : {5.0f, -3.0f, 9.0f}) {
    CInstance* i = Make(0);
    i->depth = depth;
    i->instanceFlags |= INSTANCE_DEACTIVATED;
    room->active.Unlink(i);
    room->deactivated.Append(i);
    order.push_back(i->id);
  }
  room->width = 320;
  room->height = 200;
  const std::vector<uint8_t> bytes = StreamBytes(*Save());
  const DisplayDevice saved = g_Display;
  g_Display.windowWidth = g_Display.windowHeight = 4096;
  g_Display.outputWidth = g_Display.outputHeight = 0;
  g_Display.renderWidth = 640;
  g_Display.renderHeight = 480;
  const char* error = nullptr;
  ASSERT_TRUE(Load(bytes, &error)) << error;
  EXPECT_EQ(Ids(CurrentRoom->deactivated), order);
  EXPECT_EQ(g_Display.renderWidth, 320);
  EXPECT_EQ(g_Display.renderHeight, 200);
  g_Display = saved;
}

// A save made in an event holds the instances destroyed in that step: they come back dead and
// the next removal pass takes them out, as it would have in the step that saved.
TEST_F(SaveGameTest, DeadInstancesInASaveAreRemovedByTheNextRemovalPass) {
  CInstance* kept = Make(0);
  CInstance* dying = Make(0);
  dying->instanceFlags |= INSTANCE_DEAD;
  ++PendingRemovalCount;
  const int32_t keptId = kept->id, deadId = dying->id;
  const std::vector<uint8_t> bytes = StreamBytes(*Save());
  room->RemoveDeadInstances();  // the step that saved ends
  const char* error = nullptr;
  ASSERT_TRUE(Load(bytes, &error)) << error;
  EXPECT_EQ(Ids(CurrentRoom->active), (std::vector<int32_t>{keptId, deadId}));
  CurrentRoom->RemoveDeadInstances();
  EXPECT_EQ(Ids(CurrentRoom->active), (std::vector<int32_t>{keptId}));
  EXPECT_EQ(InstanceIdMap_Find(deadId), nullptr);
}

// An activation change made in the step that saved is still pending in the save: the instance
// comes back in the list it was in, and the next list update moves it as it would have, listing it
// under its object exactly when it ends up active. The loaded game may change it again before that
// update (reactivating one deactivated in the step that saved, or deactivating one activated then).
TEST_F(SaveGameTest, AnActivationChangePendingWhenSavedIsMadeByTheNextListUpdate) {
  const struct {
    bool wasActive, nowActive;
    int afterLoad;  // -1: left as loaded; else the activation set before the update
  } rows[] = {{false, true, -1}, {true, false, -1}, {true, false, 1}, {false, true, 0}};
  for (const auto& row : rows) {
    room = CurrentRoom;
    CInstance* b = Make(0);
    const int32_t id = b->id;
    if (!row.wasActive) {
      Instance_SetActive(b, false);
      UpdateActiveLists();
    }
    Instance_SetActive(b, row.nowActive);
    const std::vector<uint8_t> bytes = StreamBytes(*Save());
    const char* error = nullptr;
    ASSERT_TRUE(Load(bytes, &error)) << error;
    const std::string which = std::to_string(row.nowActive) + "," + std::to_string(row.afterLoad);
    auto in = [id](const InstanceList& list) {
      const std::vector<int32_t> ids = Ids(list);
      return std::find(ids.begin(), ids.end(), id) != ids.end();
    };
    EXPECT_TRUE(in(row.wasActive ? CurrentRoom->active : CurrentRoom->deactivated)) << which;
    if (row.afterLoad >= 0) Instance_SetActive(InstanceIdMap_Find(id), row.afterLoad == 1);
    const bool endsActive = row.afterLoad >= 0 ? row.afterLoad == 1 : row.nowActive;
    UpdateActiveLists();
    EXPECT_TRUE(in(endsActive ? CurrentRoom->active : CurrentRoom->deactivated)) << which;
    EXPECT_FALSE(in(endsActive ? CurrentRoom->deactivated : CurrentRoom->active)) << which;
    int listed = 0;
    for (ObjectInstanceNode* n = Object_FindByIndex(0)->ownInstances.first; n != nullptr; n = n->next) {
      listed += n->instance->id == id ? 1 : 0;
    }
    EXPECT_EQ(listed, endsActive ? 1 : 0) << which;
  }
}

// The cached instance lists were built for the room a load replaces, and the loaded room may be
// given that room's address: even when the old room held no instances, which marks nothing
// stale, the next walk must meet the loaded instances.
TEST_F(SaveGameTest, ALoadLeavesNoCachedInstanceListFreshEvenFromARoomWithoutInstances) {
  CInstance* a = Make(0);
  CInstance* b = Make(1);
  Instance_SetActive(b, false);
  UpdateActiveLists();
  const int32_t idA = a->id, idB = b->id;
  const std::vector<uint8_t> bytes = StreamBytes(*Save());
  room->DeleteActiveInstances();
  room->DeleteDeactivatedInstances();
  ASSERT_EQ(ActiveInstanceCache_Get()->count, 0);
  ASSERT_EQ(DeactivatedInstanceCache_Get()->count, 0);
  const char* error = nullptr;
  ASSERT_TRUE(Load(bytes, &error)) << error;
  EXPECT_TRUE(ActiveListStale);
  EXPECT_TRUE(DeactivatedListStale);
  const InstanceCache* active = ActiveInstanceCache_Get();
  ASSERT_EQ(active->count, 1);
  EXPECT_EQ(active->items[0]->id, idA);
  const InstanceCache* deactivated = DeactivatedInstanceCache_Get();
  ASSERT_EQ(deactivated->count, 1);
  EXPECT_EQ(deactivated->items[0]->id, idB);
  EXPECT_EQ(Object_FindByIndex(0)->allInstances.count, 1);
  EXPECT_EQ(Object_FindByIndex(1)->allInstances.count, 0);
}

// A depth set in the step that saved is still waiting for the list update that moves the
// instance to a layer of that depth: the instance comes back with that depth, and the next update
// moves it as it would have. A depth between two whole layer depths stays as it was set.
TEST_F(SaveGameTest, ADepthChangePendingWhenSavedIsMadeByTheNextListUpdate) {
  g_GameFile.secondGeneration = true;
  RoomLayers_CreateLayerWithId(room, 7, 0, "Instances");
  for (const float depth : {12.0f, -40.0f, 0.5f}) {
    room = CurrentRoom;
    CInstance* i = room->CreateInstanceOnLayer(0, 0, 7, 0);
    ASSERT_NE(i, nullptr);
    const int32_t id = i->id;
    i->depth = depth;  // as the depth variable's setter does
    InstanceDepthChangeList.AppendOnce(i);
    const std::vector<uint8_t> bytes = StreamBytes(*Save());
    InstanceDepthChangeList.Clear();  // the step that saved ends without its update
    const char* error = nullptr;
    ASSERT_TRUE(Load(bytes, &error)) << error;
    CInstance* back = InstanceIdMap_Find(id);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->depth, depth);
    UpdateActiveLists();
    EXPECT_EQ(back->depth, depth);
    CLayer* layer = RoomLayers_FindLayerById(CurrentRoom, back->layer);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->depth, static_cast<int32_t>(depth)) << depth;
  }
}

// A perspective camera's view area is the running room: after a load, the saved room rather than
// the room the game was in when it loaded; with no room running, one unit square.
TEST_F(SaveGameTest, APerspectiveCameraSpansTheRoomTheLoadBringsBack) {
  g_GameFile.secondGeneration = true;
  Camera_Init();
  room->width = 320;
  room->height = 200;
  Camera_PrepareRoom(room);
  CCamera* c = CameraManager_Create();
  c->viewWidth = 640, c->viewHeight = 360;
  Camera_BuildPerspective(c, 320, 180);
  const int32_t id = c->id;
  const std::vector<uint8_t> bytes = StreamBytes(*Save());
  // The game went on into a larger room before loading.
  room->width = 1000;
  room->height = 800;
  Camera_PrepareRoom(room);
  const char* error = nullptr;
  ASSERT_TRUE(Load(bytes, &error)) << error;
  CCamera* back = CameraManager_Find(id);
  ASSERT_NE(back, nullptr);
  ASSERT_NE(back->projMat[11], 0);
  const auto area = [&] {
    std::vector<float> a(5);
    Camera_DeriveViewArea(back, a.data());
    return a;
  };
  EXPECT_EQ(area(), (std::vector<float>{0, 0, 320, 200, 0}));
  CRoomClass* running = CurrentRoom;
  CurrentRoom = nullptr;
  EXPECT_EQ(area(), (std::vector<float>{0, 0, 1, 1, 0}));
  CurrentRoom = running;
  Camera_RoomEnd(running);
  Camera_Init();
}

// Numbers the save keeps as ints convert as the runtime converts any number: past the int range
// they become its lowest value.
TEST_F(SaveGameTest, NumbersPastTheIntRangeSaveAsTheLowestInt) {
  RunnerGlobals& g = g_RunnerGlobals;
  g.score = 3e9;
  g.lives = -1e12;
  room->views[2].x = 3e9f;
  room->views[2].width = -3e9f;
  room->views[2].y = 12.75f;
  const std::vector<uint8_t> bytes = StreamBytes(*Save());
  const char* error = nullptr;
  ASSERT_TRUE(Load(bytes, &error)) << error;
  EXPECT_EQ(g.score, INT32_MIN);
  EXPECT_EQ(g.lives, INT32_MIN);
  EXPECT_EQ(CurrentRoom->views[2].x, static_cast<float>(INT32_MIN));
  EXPECT_EQ(CurrentRoom->views[2].width, static_cast<float>(INT32_MIN));
  EXPECT_EQ(CurrentRoom->views[2].y, 12.0f);
  g.score = 0;
  g.lives = -1;
}

// Saved view ports are taken as they are: edges past the int range end at its ends and the render
// size stays within the window.
TEST_F(SaveGameTest, ViewPortsAtTheEndsOfTheIntRangeSizeTheRenderWithinTheWindow) {
  const struct {
    int32_t at, size, rendered;
  } rows[] = {{INT32_MAX - 10, 100, 4096}, {INT32_MIN, INT32_MIN, 8}, {100, 212, 312}};
  const DisplayDevice saved = g_Display;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.at);
    room->viewsEnabled = true;
    RoomView& view = room->views[0];
    view.visible = true;
    view.portX = view.portY = row.at;
    view.portWidth = view.portHeight = row.size;
    const std::vector<uint8_t> bytes = StreamBytes(*Save());
    g_Display.windowWidth = g_Display.windowHeight = 4096;
    g_Display.outputWidth = g_Display.outputHeight = 0;
    const char* error = nullptr;
    ASSERT_TRUE(Load(bytes, &error)) << error;
    EXPECT_EQ(g_Display.renderWidth, row.rendered);
    EXPECT_EQ(g_Display.renderHeight, row.rendered);
    room = CurrentRoom;
  }
  g_Display = saved;
}

// A layer that comes back with a begin or end script counts as given one: the layers' scratch
// instance exists, so the draw events do not take the one-instance shortcut past that layer.
TEST_F(SaveGameTest, ALayerLoadedWithAScriptMakesTheLayerScriptInstance) {
  struct Case {
    int32_t begin, end;
    bool made;
  };
  for (const Case c : {Case{3, -1, true}, Case{-1, 4, true}, Case{-1, -1, false}}) {
    SCOPED_TRACE(c.begin * 10 + c.end);
    RoomLayers_ClearRoom(CurrentRoom);
    CLayer* layer = RoomLayers_CreateLayerWithId(CurrentRoom, 7, 100, "scripted");
    layer->beginScript = c.begin;
    layer->endScript = c.end;
    const std::vector<uint8_t> bytes = StreamBytes(*Save());
    RoomLayers_TearDownRoom(CurrentRoom);
    ASSERT_EQ(LayerScriptInstance, nullptr);
    const char* error = nullptr;
    ASSERT_TRUE(Load(bytes, &error)) << error;
    EXPECT_EQ(LayerScriptInstance != nullptr, c.made);
  }
}

TEST_F(SaveGameTest, ATruncatedSaveChangesNothingAtAnyLength) {
  CInstance* a = Make(0, 0, 1, 2);
  const int32_t id = a->id;
  const std::vector<uint8_t> bytes = StreamBytes(*Save());
  a->x = 50;
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    const std::vector<uint8_t> part(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
    const char* error = nullptr;
    ASSERT_FALSE(Load(part, &error)) << cut;
    ASSERT_NE(error, nullptr) << cut;
    ASSERT_EQ(CurrentRoom, room) << cut;
    ASSERT_EQ(InstanceIdMap_Find(id), a) << cut;
    ASSERT_EQ(a->x, 50.0f) << cut;
  }
}

TEST_F(SaveGameTest, CountsLargerThanTheBytesPresentAreRefused) {
  Make(0);
  std::vector<uint8_t> bytes = StreamBytes(*Save());
  // The virtual key count sits before the last 128 records of 44 bytes.
  const size_t keyCount = bytes.size() - 128 * 44 - 4;
  const struct {
    int32_t count;
    const char* error;
  } rows[] = {{129, "the save holds more virtual keys than the table"},
              {1000000, "the virtual key count is larger than the save"},
              {-1, "the virtual key count is larger than the save"}};
  for (const auto& row : rows) {
    std::vector<uint8_t> bad = bytes;
    std::memcpy(&bad[keyCount], &row.count, 4);
    if (row.count == 129) bad.resize(bad.size() + 44);  // the bytes are there; the table is not
    const char* error = nullptr;
    EXPECT_FALSE(Load(bad, &error));
    EXPECT_STREQ(error, row.error);
    EXPECT_EQ(CurrentRoom, room);
  }
}

TEST_F(SaveGameTest, DamagedBytesNeverCrashAndAFailedLoadChangesNothing) {
  CInstance* a = Make(0, 0, 3, 4);
  a->SetObjectIndex(0, true);
  const std::vector<uint8_t> bytes = StreamBytes(*Save());
  std::mt19937 random(852);
  for (int round = 0; round < 300; ++round) {
    std::vector<uint8_t> bad = bytes;
    for (int flips = 0; flips < 3; ++flips) bad[random() % bad.size()] ^= static_cast<uint8_t>(1 + random() % 255);
    CRoomClass* before = CurrentRoom;
    const char* error = nullptr;
    if (!Load(bad, &error)) {
      ASSERT_EQ(CurrentRoom, before) << round;
    }
  }
}

// Layers are found by id: a room whose saved layers repeat one is refused before anything changes
// (an instance placed on one of them would outlive its deletion on the other).
TEST_F(SaveGameTest, ARoomWhoseLayersRepeatAnIdIsRefused) {
  RoomLayers_CreateLayerWithId(room, 7, 100, "first");
  RoomLayers_CreateLayerWithId(room, 7, 200, "second");
  const std::vector<uint8_t> bytes = StreamBytes(*Save());
  RoomLayers_ClearRoom(room);
  CInstance* a = Make(0);
  const char* error = nullptr;
  EXPECT_FALSE(Load(bytes, &error));
  EXPECT_STREQ(error, "a saved room gives two layers one id");
  EXPECT_EQ(CurrentRoom, room);
  EXPECT_EQ(InstanceIdMap_Find(a->id), a);
}

// Instances are found by id: a room whose saved instances repeat one, in either list, is refused
// before anything changes (the one the lookup missed stayed in the room, found by no id).
TEST_F(SaveGameTest, ARoomWhoseInstancesRepeatAnIdIsRefused) {
  for (const bool secondDeactivated : {false, true}) {
    SCOPED_TRACE(secondDeactivated ? "one active, one deactivated" : "both active");
    CInstance* a = Make(0, 0, 1, 2);
    CInstance* b = Make(1, 0, 3, 4);
    if (secondDeactivated) {
      b->instanceFlags |= INSTANCE_DEACTIVATED;
      room->active.Unlink(b);
      room->deactivated.InsertByDepth(b);
    }
    const int32_t idB = b->id;
    b->id = a->id;
    const std::vector<uint8_t> bytes = StreamBytes(*Save());
    b->id = idB;
    a->x = 50;
    const char* error = nullptr;
    EXPECT_FALSE(Load(bytes, &error));
    EXPECT_STREQ(error, "a saved room gives two instances one id");
    EXPECT_EQ(CurrentRoom, room);
    EXPECT_EQ(InstanceIdMap_Find(a->id), a);
    EXPECT_EQ(InstanceIdMap_Find(idB), b);
    EXPECT_EQ(a->x, 50.0f);
    room->DeleteActiveInstances();
    room->DeleteDeactivatedInstances();
  }
}

// No lookup finds a negative id, but a room's layers hold their instances by id as well: of two
// saved under one negative id, the second stood on no layer (never drawn, missed by the layer
// functions). Such a save is refused as a repeated positive id is.
TEST_F(SaveGameTest, ARoomWhoseInstancesRepeatANegativeIdIsRefused) {
  g_GameFile.secondGeneration = true;
  CInstance* a = Make(0, 0, 1, 2);
  CInstance* b = Make(1, 0, 3, 4);
  const int32_t idA = a->id, idB = b->id;
  a->id = b->id = -5;
  const std::vector<uint8_t> bytes = StreamBytes(*Save());
  a->id = idA;
  b->id = idB;
  a->x = 50;
  const char* error = nullptr;
  EXPECT_FALSE(Load(bytes, &error));
  EXPECT_STREQ(error, "a saved room gives two instances one id");
  EXPECT_EQ(CurrentRoom, room);
  EXPECT_EQ(InstanceIdMap_Find(idA), a);
  EXPECT_EQ(a->x, 50.0f);
  // One negative id alone still loads, on its layer.
  b->id = -5;
  const std::vector<uint8_t> single = StreamBytes(*Save());
  b->id = idB;
  ASSERT_TRUE(Load(single, &error)) << error;
  room = CurrentRoom;
  for (CInstance* i = room->active.first; i != nullptr; i = i->next) {
    EXPECT_TRUE(i->HasFlag(INSTANCE_ON_LAYER)) << i->id;
    EXPECT_NE(RoomLayers_FindLayerById(room, i->layer), nullptr) << i->id;
  }
  EXPECT_EQ(room->active.count, 2);
}

// A layer id of 2147483647 is one the game makes itself (a layer made after a layer id one below
// it): a save holding one loads, the layer keeps it, and a layer made afterwards starts the ids over
// with one the room does not hold. Such a save was refused as damaged.
TEST_F(SaveGameTest, ALayerIdAtTheEndOfTheRangeLoads) {
  RoomLayers_CreateLayerWithId(room, std::numeric_limits<int32_t>::max() - 1, 100, "before");
  const int32_t last = RoomLayers_CreateLayer(room, 100, "last")->id;
  ASSERT_EQ(last, std::numeric_limits<int32_t>::max());
  const std::vector<uint8_t> bytes = StreamBytes(*Save());
  RoomLayers_ClearRoom(room);
  LayerIdCounter = 0;
  const char* error = nullptr;
  ASSERT_TRUE(Load(bytes, &error)) << error;
  const CLayer* loaded = RoomLayers_FindLayerById(CurrentRoom, last);
  ASSERT_NE(loaded, nullptr);
  EXPECT_STREQ(loaded->name, "last");
  const CLayer* made = RoomLayers_CreateLayer(CurrentRoom, 0, nullptr);
  ASSERT_NE(made, nullptr);
  EXPECT_GT(made->id, 0);
  EXPECT_EQ(RoomLayers_FindLayerById(CurrentRoom, made->id), made);
  EXPECT_EQ(RoomLayers_FindLayerById(CurrentRoom, last), loaded);
}

// A counter at the last int id is one the game reaches itself (its next id starts over above the
// base): a save made then loads, keeps the counters it holds, and the next instance gets an id no
// loaded instance has. Such a save was refused as damaged, and with it the game's progress.
TEST_F(SaveGameTest, AnIdCounterAtTheEndOfTheRangeLoads) {
  room->AddTileRecord(RoomTile{});
  const int32_t first = Make(0)->id;
  LastInstanceId = std::numeric_limits<int32_t>::max() - 1;
  const int32_t last = Make(0)->id;
  ASSERT_EQ(LastInstanceId, std::numeric_limits<int32_t>::max());
  LastTileId = std::numeric_limits<int32_t>::max();
  const std::vector<uint8_t> bytes = StreamBytes(*Save());
  LastInstanceId = LastTileId = 5;
  const char* error = nullptr;
  ASSERT_TRUE(Load(bytes, &error)) << error;
  room = CurrentRoom;
  EXPECT_EQ(LastInstanceId, std::numeric_limits<int32_t>::max());
  EXPECT_EQ(LastTileId, std::numeric_limits<int32_t>::max());
  CInstance* made = Make(0);
  EXPECT_NE(made->id, first);
  EXPECT_NE(made->id, last);
  for (const int32_t id : {first, last, made->id}) {
    ASSERT_NE(InstanceIdMap_Find(id), nullptr) << id;
    EXPECT_EQ(InstanceIdMap_Find(id)->id, id);
  }
  EXPECT_EQ(room->active.count, 3);
}

// A save made after the tile ids started over holds a counter behind ids its tiles keep: loaded
// into a run whose counter never started over, the next tile took the id of a loaded one.
TEST_F(SaveGameTest, ATileCounterBehindTheSavedTilesPassesTheirIds) {
  LastTileId = 10000004;
  room->AddTileRecord(RoomTile{});
  room->AddTileRecord(RoomTile{});
  LastTileId = 10000004;
  const std::vector<uint8_t> bytes = StreamBytes(*Save());
  const char* error = nullptr;
  ASSERT_TRUE(Load(bytes, &error)) << error;
  room = CurrentRoom;
  ASSERT_EQ(room->tileCount, 2);
  EXPECT_EQ(LastTileId, 10000004);
  const int32_t index = room->AddTileRecord(RoomTile{});
  EXPECT_EQ(room->tiles[index].id, 10000007);
  for (int32_t i = 0; i < room->tileCount; ++i) EXPECT_EQ(room->FindTileIndex(room->tiles[i].id), i) << i;
}

// New instances take the counter plus one, and no id lookup finds a negative id: a save whose
// instance counter is negative is refused, and the next instance still gets an id it is found by.
TEST_F(SaveGameTest, ANegativeInstanceIdCounterIsRefused) {
  Make(0);
  const int32_t instances = LastInstanceId;
  for (const int32_t counter : {-1, -5, std::numeric_limits<int32_t>::min()}) {
    SCOPED_TRACE(counter);
    LastInstanceId = counter;
    const std::vector<uint8_t> bytes = StreamBytes(*Save());
    LastInstanceId = instances;
    const char* error = nullptr;
    EXPECT_FALSE(Load(bytes, &error));
    EXPECT_STREQ(error, "the save's instance id counter is negative");
    EXPECT_EQ(CurrentRoom, room);
    EXPECT_EQ(LastInstanceId, instances);
  }
  CInstance* made = Make(0);
  EXPECT_EQ(InstanceIdMap_Find(made->id), made);
}

// New instances take the counter plus one: a save whose counter lags an instance's id (a damaged
// counter) would hand that id out again, and the lookup keeps one instance per id, so a loaded
// instance was no longer found once the new one with its id was removed. New instances are
// numbered on from the highest id loaded, active or deactivated.
TEST_F(SaveGameTest, ASaveWhoseCounterLagsAnInstanceIdGivesNewInstancesFreshIds) {
  for (const bool deactivated : {false, true}) {
    SCOPED_TRACE(deactivated);
    CInstance* a = Make(0);
    const int32_t id = a->id;
    if (deactivated) {
      a->instanceFlags |= INSTANCE_DEACTIVATED;
      room->active.Unlink(a);
      room->deactivated.InsertByDepth(a);
    }
    LastInstanceId = id - 1;
    const std::vector<uint8_t> bytes = StreamBytes(*Save());
    const char* error = nullptr;
    ASSERT_TRUE(Load(bytes, &error)) << error;
    room = CurrentRoom;
    CInstance* made = Make(0);
    EXPECT_GT(made->id, id);
    Instance_DestroyTargets(made, made, -1, false);
    room->RemoveDeadInstances();
    CInstance* back = InstanceIdMap_Find(id);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->HasFlag(INSTANCE_DEACTIVATED), deactivated);
    room->DeleteActiveInstances();
    room->DeleteDeactivatedInstances();
  }
}

TEST_F(SaveGameTest, AStreamThatIsNotASaveChangesNothingSilently) {
  Make(0);
  std::vector<uint8_t> bytes = StreamBytes(*Save());
  bytes[0] = 0x55;
  const char* error = nullptr;
  EXPECT_FALSE(Load(bytes, &error));
  EXPECT_STREQ(error, "not a saved game");
  EXPECT_EQ(CurrentRoom, room);
}

TEST_F(SaveGameTest, FileLoadsQueueOnceAndApplyAtTheNextStep) {
  CInstance* a = Make(0, 0, 7, 8);
  const int32_t id = a->id;
  Game_SaveToFile("slot1.sav");
  std::ifstream file(scratch_.path() / "slot1.sav", std::ios::binary);
  const std::vector<char> head((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  ASSERT_GE(head.size(), 4u);
  EXPECT_EQ(std::string(head.data(), 4), std::string("\x54\x03\x00\x00", 4));

  a->x = 70;
  consoles.Clear();
  EXPECT_TRUE(Game_LoadFromFile("slot1.sav"));
  EXPECT_FALSE(Game_LoadFromFile("slot1.sav"));
  EXPECT_EQ(consoles.Debug(), "WARNING: Load game being ignored due to load game already queued\n");
  EXPECT_EQ(a->x, 70.0f);  // only queued
  EXPECT_TRUE(SaveGame_LoadPending());
  EXPECT_FALSE(SaveGame_LoadPending());
  EXPECT_EQ(InstanceIdMap_Find(id)->x, 7.0f);

  consoles.Clear();
  EXPECT_FALSE(Game_LoadFromFile("missing.sav"));
  EXPECT_FALSE(Game_LoadFromFile(nullptr));
  EXPECT_EQ(consoles.Debug(),
            "WARNING: Game load failed, missing.sav not found\nWARNING: Game load failed, null filename passed\n");
}

TEST_F(SaveGameTest, BufferSavesWriteAtThePositionAndBufferLoadsQueueFromIt) {
  CInstance* a = Make(0, 0, 11, 12);
  const int32_t id = a->id;
  const int32_t index = Buffer_Create(16, eBuffer_Grow, 1);
  IBuffer* buffer = Buffer_Get(index);
  ASSERT_NE(buffer, nullptr);
  buffer->Seek(eBuffer_SeekStart, 3);  // the save goes where the buffer stands
  ASSERT_TRUE(Game_SaveToBuffer(index));
  ASSERT_GT(buffer->m_Size, 7);
  EXPECT_EQ(std::vector<uint8_t>(buffer->m_pData + 3, buffer->m_pData + 7), (std::vector<uint8_t>{0x54, 0x03, 0x00, 0x00}));

  a->x = 90;
  buffer->Seek(eBuffer_SeekStart, 3);
  EXPECT_TRUE(Game_QueueLoad(index));
  EXPECT_EQ(a->x, 90.0f);  // only queued
  EXPECT_TRUE(SaveGame_LoadPending());
  EXPECT_EQ(InstanceIdMap_Find(id)->x, 11.0f);
  EXPECT_NE(Buffer_Get(index), nullptr);  // the buffer stays its owner's
  Buffer_DeleteByIndex(index);

  consoles.Clear();
  EXPECT_FALSE(Game_SaveToBuffer(index));
  EXPECT_FALSE(Game_QueueLoad(index));
  EXPECT_EQ(consoles.Debug(), "WARNING: No buffer available for " + std::to_string(index) + "\n");
}

TEST_F(SaveGameTest, ADamagedFileSaysWhyAndLoadsNothing) {
  Make(0);
  const std::vector<uint8_t> bytes = StreamBytes(*Save());
  ASSERT_TRUE(File_WriteSaveFile("cut.sav", bytes.data(), bytes.size() / 2));
  consoles.Clear();
  ASSERT_TRUE(Game_LoadFromFile("cut.sav"));
  EXPECT_FALSE(SaveGame_LoadPending());
  EXPECT_EQ(CurrentRoom, room);
  EXPECT_THAT(consoles.Debug(), HasSubstr("ERROR: game_load failed, the save is damaged ("));
}

TEST_F(SaveGameTest, AVariableCountMismatchWarnsAndGoesOn) {
  Object_Seams().instanceVariableCount = [] { return int32_t{2}; };
  Make(0);
  const std::vector<uint8_t> bytes = StreamBytes(*Save());
  Object_Seams().instanceVariableCount = [] { return int32_t{3}; };
  consoles.Clear();
  const char* error = nullptr;
  EXPECT_TRUE(Load(bytes, &error)) << error;
  EXPECT_EQ(consoles.Debug(), "WARNING! game_load variable mismatch - unpredictable results!");
}

// A loaded array variable is its instance's own, as before the save: a copy taken after the load
// sees the instance's later writes, and the copy's writes stay its own.
TEST_F(SaveGameTest, ALoadedArrayVariableIsOwnedByItsInstance) {
  Object_Seams().instanceVariableCount = [] { return int32_t{1}; };
  CInstance* a = Make(0);
  const int32_t id = a->id;
  RValue one;
  RValue_InitUnset(&one);
  RValue_SetReal(&one, 1);
  RValue_ArraySetElement(a->GetSlot(0), &one, 0);
  const std::vector<uint8_t> bytes = StreamBytes(*Save());
  const char* error = nullptr;
  ASSERT_TRUE(Load(bytes, &error)) << error;
  CInstance* back = InstanceIdMap_Find(id);
  ASSERT_NE(back, nullptr);
  RValue* slot = back->GetSlot(0);
  ASSERT_EQ(RValue_Kind(slot), VALUE_ARRAY);
  EXPECT_EQ(slot->pArray->owner, slot);

  RValue copy;
  RValue_InitUnset(&copy);
  RValue_Assign(&copy, slot);
  RValue_SetReal(RValue_ArrayElementForWrite(slot, 0), 5);
  EXPECT_EQ(copy.pArray, slot->pArray);
  EXPECT_EQ(RValue_ArrayElementOrNull(&copy, 0)->val, 5.0);
  RValue_SetReal(RValue_ArrayElementForWrite(&copy, 0), 7);
  EXPECT_EQ(RValue_ArrayElementOrNull(slot, 0)->val, 5.0);
  RValue_Free(&copy);
}

TEST_F(SaveGameTest, ARoomWithPhysicsReportsYetTheStreamIsComplete) {
  room->physicsWorldEnabled = true;
  Make(0);
  const std::vector<uint8_t> bytes = StreamBytes(*Save());
  EXPECT_THAT(Error_GetLast(), HasSubstr("ERROR: game_save unavailable for rooms using physics"));
  EXPECT_TRUE(g_ErrorState.endingByError);  // the game is made to quit
  g_ErrorState.endingByError = false;
  room->physicsWorldEnabled = false;
  const char* error = nullptr;
  EXPECT_TRUE(Load(bytes, &error)) << error;
}

TEST_F(SaveGameTest, AKilledSaveLeavesTheOldOrTheNewSave) {
  CInstance* a = Make(0, 0, 1, 1);
  const std::vector<uint8_t> first = StreamBytes(*Save());
  a->x = 2;
  Make(1);
  const std::vector<uint8_t> second = StreamBytes(*Save());
  ASSERT_NE(first, second);
  ASSERT_TRUE(File_WriteSaveFile("crash.sav", first.data(), first.size()));
  const auto path = scratch_.path() / "crash.sav";
  std::mt19937 random(34);
  for (int round = 0; round < 25; ++round) {
    {
      testkit::ChildProcess child([&] {
        for (;;) {
          File_WriteSaveFile("crash.sav", second.data(), second.size());
          File_WriteSaveFile("crash.sav", first.data(), first.size());
        }
      });
      ASSERT_TRUE(child.Started());
      std::this_thread::sleep_for(std::chrono::microseconds(200 + random() % 5000));
      child.KillAndWait();
    }
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> left((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(left == first || left == second) << "round " << round << ": " << left.size() << " bytes";
    const char* error = nullptr;
    ASSERT_TRUE(Load(left, &error)) << error;
  }
}

// Instance counts are bounded by the smallest record the writer makes: 180 bytes without a
// variable block, 184 + 4 per unset variable with one. Rooms of many instances load back.
TEST_F(SaveGameTest, RoomsOfManyInstancesLoadBack) {
  static int32_t variables = 0;
  Object_Seams().instanceVariableCount = [] { return variables; };
  const struct {
    int32_t variables, instances;
    bool noKeys;  // the instance records end the bytes
  } rows[] = {{0, 400, false}, {1, 1000, false}, {2, 2000, false}, {3, 3000, false},
              {0, 300, false}, {0, 20, true},    {1, 20, true},     {0, 1, true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << row.variables << " variables, " << row.instances << " instances");
    variables = row.variables;
    room->DeleteActiveInstances();
    int32_t lastId = -1;
    for (int32_t k = 0; k < row.instances; ++k) lastId = Make(0, 0, static_cast<float>(k), 0)->id;
    std::vector<uint8_t> bytes = StreamBytes(*Save());
    if (row.noKeys) bytes = WithNoKeys(bytes);
    const char* error = nullptr;
    ASSERT_TRUE(Load(bytes, &error)) << error;
    room = CurrentRoom;
    EXPECT_EQ(room->active.count, row.instances);
    ASSERT_NE(InstanceIdMap_Find(lastId), nullptr);
    EXPECT_EQ(InstanceIdMap_Find(lastId)->x, static_cast<float>(row.instances - 1));
  }
}

// The smallest tilemap record is 29 bytes: no cells and a name of only its NUL.
TEST_F(SaveGameTest, EmptyTilemapsEndingTheBytesLoadBack) {
  const struct {
    const char* name;
    int32_t maps;
  } rows[] = {{"", 30}, {"", 1}, {nullptr, 30}};
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << (row.name != nullptr ? "empty name, " : "no name, ") << row.maps);
    RoomLayers_ClearRoom(room);
    CLayer* layer = RoomLayers_CreateLayerWithId(room, 7, 100, "maps");
    for (int32_t k = 0; k < row.maps; ++k) {
      auto* map = static_cast<CLayerTilemapElement*>(RoomLayers_NewElement(eLayerElement_Tilemap));
      map->tileset = k;
      map->name = row.name;
      RoomLayers_AddElement(room, layer, map, false);
    }
    const std::vector<uint8_t> bytes = WithNoKeys(StreamBytes(*Save()));
    const char* error = nullptr;
    ASSERT_TRUE(Load(bytes, &error)) << error;
    room = CurrentRoom;
    CLayer* back = RoomLayers_FindLayerById(room, 7);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->elements.count, row.maps);
  }
}

// The running rooms take the save's slot count: a save made before a room_add loads, and the
// added room's running copy goes with the load.
TEST_F(SaveGameTest, ASaveFromBeforeARoomAddLoads) {
  CInstance* a = Make(0, 0, 5, 5);
  const int32_t id = a->id;
  const std::vector<uint8_t> bytes = StreamBytes(*Save());
  a->x = 9;
  ASSERT_EQ(Room_AddNew(), 1);
  Room_SetRunning(1, new CRoomClass());  // a persistent copy of the added room, parked
  const char* error = nullptr;
  ASSERT_TRUE(Load(bytes, &error)) << error;
  ASSERT_NE(InstanceIdMap_Find(id), nullptr);
  EXPECT_EQ(InstanceIdMap_Find(id)->x, 5.0f);
  EXPECT_EQ(CurrentRoomIndex, 0);
  EXPECT_EQ(Room_GetRunning(1), nullptr);
  EXPECT_EQ(Room_Count(), 2);  // the room table is not part of a save
}

// Hand-made slot counts of the rooms block. Slots past the game's rooms load when they are empty;
// one holding a room, or a count that cannot be right, is refused and changes nothing.
TEST_F(SaveGameTest, TheSavesRoomSlotCountIsTakenWhenItCanBeRight) {
  CInstance* a = Make(0, 0, 5, 5);
  const int32_t id = a->id;
  const std::vector<uint8_t> bytes = StreamBytes(*Save());
  // The rooms block starts with the slot count, LastInstanceId and LastTileId.
  const int32_t head[3] = {1, LastInstanceId, LastTileId};
  const uint8_t* headBytes = reinterpret_cast<const uint8_t*>(head);
  const auto found = std::search(bytes.begin(), bytes.end(), headBytes, headBytes + sizeof head);
  ASSERT_NE(found, bytes.end());
  const size_t roomsAt = static_cast<size_t>(found - bytes.begin());
  const size_t keysAt = KeyCountAt(bytes) - 4;
  ASSERT_EQ(std::search(found + 1, bytes.end(), headBytes, headBytes + sizeof head), bytes.end());
  const std::vector<uint8_t> before(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(roomsAt));
  // Slot 0's present flag and record, up to the virtual keys.
  const std::vector<uint8_t> slot0(bytes.begin() + static_cast<std::ptrdiff_t>(roomsAt + 12),
                                   bytes.begin() + static_cast<std::ptrdiff_t>(keysAt));
  const std::vector<uint8_t> keys(bytes.begin() + static_cast<std::ptrdiff_t>(keysAt), bytes.end());
  const std::vector<uint8_t> emptySlot = {0, 0, 0, 0};
  auto make = [&](int32_t count, std::vector<std::vector<uint8_t>> slots) {
    std::vector<uint8_t> out = before;
    const int32_t words[3] = {count, head[1], head[2]};
    out.insert(out.end(), reinterpret_cast<const uint8_t*>(words), reinterpret_cast<const uint8_t*>(words) + 12);
    for (const std::vector<uint8_t>& slot : slots) out.insert(out.end(), slot.begin(), slot.end());
    out.insert(out.end(), keys.begin(), keys.end());
    return out;
  };
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* error;  // null: loads
  } rows[] = {
      {"as saved", make(1, {slot0}), nullptr},
      {"an empty slot past the game's rooms", make(2, {slot0, emptySlot}), nullptr},
      {"a room past the game's rooms", make(2, {slot0, slot0}), "a saved room is past the game's rooms"},
      {"no slots", make(0, {}), "the save's current room is not one of its rooms"},
      {"a negative count", make(-1, {slot0}), "the save's room count is larger than the save"},
      {"a count past the bytes", make(1 << 30, {slot0}), "the save's room count is larger than the save"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    room = CurrentRoom;
    CInstance* now = InstanceIdMap_Find(id);
    ASSERT_NE(now, nullptr);
    now->x = 9;
    const char* error = nullptr;
    const bool loaded = Load(row.bytes, &error);
    if (row.error == nullptr) {
      ASSERT_TRUE(loaded) << error;
      EXPECT_EQ(InstanceIdMap_Find(id)->x, 5.0f);
      EXPECT_EQ(Room_GetRunning(1), nullptr);
    } else {
      EXPECT_FALSE(loaded);
      EXPECT_STREQ(error, row.error);
      EXPECT_EQ(CurrentRoom, room);
      EXPECT_EQ(InstanceIdMap_Find(id), now);
      EXPECT_EQ(now->x, 9.0f);
    }
  }
}

// The virtual key count read becomes the table's slot count; keys added after the save go.
TEST_F(SaveGameTest, TheVirtualKeyCountReadBecomesTheSlotCount) {
  for (const int32_t count : {10, 0, 1, 128}) {
    SCOPED_TRACE(count);
    IO_AllocVirtualButtons();
    *IO_GetVirtualButton(0) = VirtualButton{kVirtualButtonInUse, 0, 10, 20, 40, 60, 30, 40, 0, 0, 65, 0};
    std::vector<uint8_t> bytes = StreamBytes(*Save());
    const size_t at = KeyCountAt(bytes);
    std::memcpy(&bytes[at], &count, 4);
    bytes.resize(at + 4 + static_cast<size_t>(count) * 44);
    IO_GetVirtualButton(0)->key = 66;
    IO_GetVirtualButton(20)->flags = kVirtualButtonInUse;  // a key added after the save
    const char* error = nullptr;
    ASSERT_TRUE(Load(bytes, &error)) << error;
    EXPECT_EQ(IO_VirtualButtonCount(), count);
    if (count > 0) {
      ASSERT_NE(IO_GetVirtualButton(0), nullptr);
      EXPECT_EQ(IO_GetVirtualButton(0)->key, 65);
    }
    EXPECT_EQ(IO_GetVirtualButton(count), nullptr);
    VirtualButton* added = IO_GetVirtualButton(20);
    EXPECT_TRUE(added == nullptr || (added->flags & kVirtualButtonInUse) == 0);
    room = CurrentRoom;
  }
  IO_AllocVirtualButtons();
}

// The header's game id is read into the game's id, as its other fields are read into theirs; a
// load that fails leaves it.
TEST_F(SaveGameTest, TheHeadersGameIdIsLoaded) {
  const int32_t kept = g_GameFile.header.gameId;
  g_GameFile.header.gameId = 1234;
  const std::vector<uint8_t> bytes = StreamBytes(*Save());
  g_GameFile.header.gameId = 99;
  const char* error = nullptr;
  ASSERT_FALSE(Load(std::vector<uint8_t>(bytes.begin(), bytes.end() - 1), &error));
  EXPECT_EQ(g_GameFile.header.gameId, 99);
  ASSERT_TRUE(Load(bytes, &error)) << error;
  EXPECT_EQ(g_GameFile.header.gameId, 1234);
  g_GameFile.header.gameId = kept;
}

// Visible and solid are the instance's own, changed at run time away from its object's defaults:
// they come back as saved, in the active list and in the deactivated one.
TEST_F(SaveGameTest, AnInstancesVisibleAndSolidComeBackAsSaved) {
  const uint32_t looks[] = {0, INSTANCE_VISIBLE, INSTANCE_SOLID, INSTANCE_VISIBLE | INSTANCE_SOLID};
  for (const bool deactivated : {false, true}) {
    for (const uint32_t look : looks) {
      CInstance* i = Make(0);
      i->instanceFlags = (i->instanceFlags & ~(INSTANCE_VISIBLE | INSTANCE_SOLID)) | look;
      if (deactivated) {
        i->instanceFlags |= INSTANCE_DEACTIVATED;
        room->active.Unlink(i);
        room->deactivated.Append(i);
      }
      const int32_t id = i->id;
      const std::vector<uint8_t> bytes = StreamBytes(*Save());
      const char* error = nullptr;
      ASSERT_TRUE(Load(bytes, &error)) << error;
      room = CurrentRoom;
      CInstance* back = InstanceIdMap_Find(id);
      ASSERT_NE(back, nullptr);
      EXPECT_EQ(back->instanceFlags & (INSTANCE_VISIBLE | INSTANCE_SOLID), look)
          << "flags " << look << (deactivated ? " deactivated" : " active");
    }
  }
}

// A loaded instance poses the skeleton of the sprite it was saved showing, and none for a bitmap
// sprite: the one made for its object's sprite gave it that sprite's box and precise tests.
TEST_F(SaveGameTest, AnInstanceComesBackWithTheSkeletonOfItsSavedSprite) {
  sprfix::SpriteFile sprites;
  Sprite_FreeTable();
  ASSERT_TRUE(skelfix::LoadSkeletonAndBlock(sprites));  // sprite 0 the skeleton, 1 a 4 x 4 block
  struct Case {
    int32_t objectSprite, shown;
  };
  for (const Case c : {Case{0, 1}, Case{1, 0}}) {
    SCOPED_TRACE(c.shown);
    Object_FindByIndex(0)->sprite = c.objectSprite;
    CInstance* i = Make(0, 0, 100, 100);
    i->SetSpriteIndex(c.shown);
    Compute_BoundingBox(i, false);
    const std::vector<int32_t> box{i->bbox_left, i->bbox_top, i->bbox_right, i->bbox_bottom};
    const bool posed = i->skeleton != nullptr;
    ASSERT_EQ(posed, c.shown == 0);
    const bool corner = Instance_ContainsPoint(i, 103.5f, 103.5f, true);  // the block's last pixel
    ASSERT_EQ(corner, c.shown == 1);
    const int32_t id = i->id;
    const std::vector<uint8_t> bytes = StreamBytes(*Save());
    const char* error = nullptr;
    ASSERT_TRUE(Load(bytes, &error)) << error;
    room = CurrentRoom;
    CInstance* back = InstanceIdMap_Find(id);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->sprite_index, c.shown);
    EXPECT_EQ(back->skeleton != nullptr, posed);
    Compute_BoundingBox(back, false);
    EXPECT_EQ((std::vector<int32_t>{back->bbox_left, back->bbox_top, back->bbox_right, back->bbox_bottom}), box);
    EXPECT_EQ(Instance_ContainsPoint(back, 103.5f, 103.5f, true), corner);
  }
  room->DeleteActiveInstances();
  Sprite_FreeAll();
}

// A save made from an instance's Clean Up event holds the mark of that run; the loaded instance
// is not in its Clean Up, so a destroy without events still runs it and removes the instance.
TEST_F(SaveGameTest, AnInstanceSavedFromItsCleanUpCanBeDestroyedAfterTheLoad) {
  CInstance* i = Make(0);
  const int32_t id = i->id;
  i->instanceFlags |= INSTANCE_CLEANUP_RUNNING;
  const std::vector<uint8_t> bytes = StreamBytes(*Save());
  i->instanceFlags &= ~INSTANCE_CLEANUP_RUNNING;
  const char* error = nullptr;
  ASSERT_TRUE(Load(bytes, &error)) << error;
  CInstance* back = InstanceIdMap_Find(id);
  ASSERT_NE(back, nullptr);
  Instance_DestroyTargets(back, back, id, false);
  EXPECT_TRUE(back->HasFlag(INSTANCE_DEAD));
}

// A save made from an instance's Destroy event holds the mark that its destruction has begun; the
// loaded instance is alive again, so destroying it runs its Destroy event and removes it.
TEST_F(SaveGameTest, AnInstanceSavedFromItsDestroyEventCanBeDestroyedAfterTheLoad) {
  LoadAndBuild({Obj("obj_thing", -1, {Ev(EVENT_DESTROY, 0, 0)})});
  CInstance* i = Make(0);
  const int32_t id = i->id;
  std::vector<uint8_t> bytes;
  actions[0] = [&](CInstance*, CInstance*) {
    if (bytes.empty()) bytes = StreamBytes(*Save());
  };
  Instance_Destroy(i);
  ASSERT_FALSE(bytes.empty());
  const char* error = nullptr;
  ASSERT_TRUE(Load(bytes, &error)) << error;
  CInstance* back = InstanceIdMap_Find(id);
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(back->Alive());
  log.clear();
  Instance_DestroyTargets(back, back, id, true);
  EXPECT_EQ(log, (std::vector<EventRecord>{{EVENT_DESTROY, 0, id, id, 0}}));
  EXPECT_TRUE(back->HasFlag(INSTANCE_DEAD));
}

}  // namespace save_game_test

namespace save_game_test {

// Of two buffer loads asked for in one step the later is made, silently; a file load waiting
// refuses a buffer load, and a file load replaces a waiting buffer load.
TEST_F(SaveGameTest, ALaterBufferLoadReplacesAWaitingOneAndAFileLoadRefusesBufferLoads) {
  CInstance* a = Make(0, 0, 1, 1);
  const int32_t id = a->id;
  auto saveAt = [&](float x) {
    a->x = x;
    const int32_t index = Buffer_Create(16, eBuffer_Grow, 1);
    EXPECT_TRUE(Game_SaveToBuffer(index));
    Buffer_Get(index)->Seek(eBuffer_SeekStart, 0);
    return index;
  };
  const int32_t first = saveAt(10), second = saveAt(20);
  a->x = 30;
  Game_SaveToFile("f.sav");
  consoles.Clear();
  EXPECT_TRUE(Game_QueueLoad(first));
  EXPECT_TRUE(Game_QueueLoad(second));
  EXPECT_EQ(consoles.Debug(), "");
  EXPECT_TRUE(SaveGame_LoadPending());
  EXPECT_EQ(InstanceIdMap_Find(id)->x, 20.0f);
  EXPECT_TRUE(Game_QueueLoad(first));
  EXPECT_TRUE(Game_LoadFromFile("f.sav"));
  EXPECT_FALSE(Game_QueueLoad(second));
  EXPECT_EQ(consoles.Debug(), "WARNING: Load game being ignored due to load game already queued\n");
  EXPECT_TRUE(SaveGame_LoadPending());
  EXPECT_EQ(InstanceIdMap_Find(id)->x, 30.0f);
  EXPECT_FALSE(SaveGame_LoadPending());
  Buffer_DeleteByIndex(first);
  Buffer_DeleteByIndex(second);
}

}  // namespace save_game_test

namespace save_game_test {

// Random sequences of activation changes, object changes, depth changes, destruction, creation,
// list updates and save-and-load rounds: after every list update the room's lists and the object
// lists agree with the instances' flags, and a load saved again gives the bytes loaded (while no
// depth change waits, which the load sorts at once, and no dead instance, whose destruction mark
// the load drops).
class SaveGameSequenceTest : public SaveGameTest, public ::testing::WithParamInterface<uint32_t> {};

int32_t CountIn(const InstanceList& list, const CInstance* instance) {
  int32_t n = 0;
  for (const CInstance* i = list.first; i != nullptr; i = i->next) n += i == instance ? 1 : 0;
  return n;
}

int32_t CountIn(const ObjectInstanceList& list, const CInstance* instance) {
  int32_t n = 0;
  for (const ObjectInstanceNode* node = list.first; node != nullptr; node = node->next) {
    n += node->instance == instance ? 1 : 0;
  }
  return n;
}

bool HoldsDead(const CRoomClass* room) {
  for (const InstanceList* list : {&room->active, &room->deactivated}) {
    for (const CInstance* i = list->first; i != nullptr; i = i->next) {
      if (i->HasFlag(INSTANCE_DEAD)) return true;
    }
  }
  return false;
}

TEST_P(SaveGameSequenceTest, ListsStayInStepAndALoadSavesBackAsLoaded) {
  std::mt19937 random(GetParam());
  auto pick = [&random](size_t n) { return static_cast<int32_t>(random() % n); };
  std::vector<int32_t> ids;
  for (int k = 0; k < 8; ++k) ids.push_back(Make(pick(2), static_cast<float>(pick(5)))->id);
  for (int step = 0; step < 1500; ++step) {
    CInstance* i = InstanceIdMap_Find(ids[static_cast<size_t>(pick(ids.size()))]);
    ASSERT_NE(i, nullptr) << step;
    const int op = pick(9);
    switch (op) {
      case 0:
      case 1:
        if (!i->HasFlag(INSTANCE_DEAD)) Instance_SetActive(i, op == 1);
        break;
      case 2:
        if (i->Alive()) Instance_ChangeObject(i, pick(2), false);
        break;
      case 3:
        i->depth = static_cast<float>(pick(5));
        InstanceDepthChangeList.AppendOnce(i);
        break;
      case 4: {
        const bool comparable = InstanceDepthChangeList.count == 0 && !HoldsDead(room);
        const std::vector<uint8_t> bytes = StreamBytes(*Save());
        const char* error = nullptr;
        ASSERT_TRUE(Load(bytes, &error)) << error << " at step " << step;
        room = CurrentRoom;
        if (comparable) {
          ASSERT_EQ(StreamBytes(*Save()), bytes) << step;
        }
        break;
      }
      case 5:
        if (i->Alive() && ids.size() > 2) Instance_Destroy(i);
        break;
      case 6:
        if (ids.size() < 14) ids.push_back(Make(pick(2), static_cast<float>(pick(5)))->id);
        break;
      default: {
        UpdateActiveLists();
        room->RemoveDeadInstances();
        std::erase_if(ids, [](int32_t id) { return InstanceIdMap_Find(id) == nullptr; });
        float depth = -1e9f;
        for (const CInstance* a = room->active.first; a != nullptr; a = a->next) {
          ASSERT_GE(a->depth, depth) << step;
          depth = a->depth;
        }
        for (int32_t id : ids) {
          const CInstance* x = InstanceIdMap_Find(id);
          ASSERT_NE(x, nullptr) << step;
          const int32_t deactivated = x->HasFlag(INSTANCE_DEACTIVATED) ? 1 : 0;
          ASSERT_EQ(CountIn(room->deactivated, x), deactivated) << step;
          ASSERT_EQ(CountIn(room->active, x), 1 - deactivated) << step;
          ASSERT_EQ(x->object->index, x->object_index) << step;
          ASSERT_EQ(CountIn(x->object->ownInstances, x), 1 - deactivated) << step;
          ASSERT_EQ(CountIn(Object_FindByIndex(1 - x->object_index)->ownInstances, x), 0) << step;
        }
        ASSERT_EQ(room->active.count + room->deactivated.count, static_cast<int32_t>(ids.size())) << step;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, SaveGameSequenceTest, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u));

}  // namespace save_game_test

namespace save_game_test {

// Damaged copies of a save of two running rooms holding every kind of record the stream has
// (legacy tiles, layers with elements of every kind and a script, active, deactivated, dead and
// path-following instances with variables of every kind, a camera, a virtual key). Each load
// either succeeds and leaves a room that saves and loads again, or is refused with a reason and
// changes nothing: saving after it gives the bytes saved before it.
class SaveGameDamageTest : public SaveGameTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    SaveGameTest::SetUp();
    g_GameFile.secondGeneration = GetParam();
    Object_Seams().instanceVariableCount = [] { return int32_t{3}; };
    Camera_Init();
    IO_AllocVirtualButtons();
  }
  void TearDown() override {
    Camera_Init();
    SaveGameTest::TearDown();
  }

  static void SetVariables(CInstance* i, double number, const char* text) {
    RValue value;
    RValue_InitUnset(&value);
    RValue_SetReal(i->GetSlot(0), number);
    RValue_SetString(i->GetSlot(1), text);
    RValue_SetReal(&value, number + 1);
    RValue_ArraySetElement(i->GetSlot(2), &value, 0);
    RValue_SetString(&value, text);
    RValue_ArraySetElement(i->GetSlot(2), &value, 1);
    RValue inner;
    RValue_InitUnset(&inner);
    RValue_SetReal(&value, -number);
    RValue_ArraySetElement(&inner, &value, 0);
    RValue_ArraySetElement(i->GetSlot(2), &inner, 2);
    RValue_Free(&inner);
    RValue_Free(&value);
  }

  static void AddElements(CRoomClass* r, CLayer* layer) {
    auto* s = static_cast<CLayerSpriteElement*>(RoomLayers_NewElement(eLayerElement_Sprite));
    s->sprite = 3;
    s->x = 12;
    RoomLayers_AddElement(r, layer, s, false);
    auto* b = static_cast<CLayerBackgroundElement*>(RoomLayers_NewElement(eLayerElement_Background));
    b->properties = static_cast<CLayerBackgroundProperties*>(MemAlloc(sizeof(CLayerBackgroundProperties)));
    *b->properties = CLayerBackgroundProperties{};
    b->properties->sprite = 2;
    RoomLayers_AddElement(r, layer, b, false);
    auto* t = static_cast<CLayerTileElement*>(RoomLayers_NewElement(eLayerElement_Tile));
    t->sprite = 1;
    t->width = t->height = 16;
    RoomLayers_AddElement(r, layer, t, false);
    auto* m = static_cast<CLayerTilemapElement*>(RoomLayers_NewElement(eLayerElement_Tilemap));
    m->tileset = 0;
    m->width = 3;
    m->height = 2;
    m->cells = static_cast<uint32_t*>(MemAllocClear(6 * sizeof(uint32_t)));
    m->cellsOwned = true;
    for (uint32_t c = 0; c < 6; ++c) m->cells[c] = c * 0x10001u;
    m->name = layer->name;
    RoomLayers_AddElement(r, layer, m, false);
  }

  // The bytes of the world described above, as a load leaves it.
  std::vector<uint8_t> BuildWorld() {
    EXPECT_EQ(Room_AddNew(), 1);
    Runner_SetText(&room->caption, "Guarded");
    room->views[0].visible = true;
    room->views[0].width = 320;
    room->views[0].height = 240;
    room->backgrounds[1].index = 4;
    for (int k = 0; k < 2; ++k) {
      RoomTile tile;
      tile.x = 16.0f * static_cast<float>(k);
      tile.depth = 10;
      room->AddTileRecord(tile);
    }
    CLayer* things = RoomLayers_CreateLayerWithId(room, 3, 100, "things");
    AddElements(room, things);
    CLayer* scripted = RoomLayers_CreateLayerWithId(room, 4, -50, "scripted");
    scripted->beginScript = 2;
    scripted->endScript = 5;
    CInstance* a = Make(0, 100, 10, 20);
    if (g_GameFile.secondGeneration) RoomLayers_MoveInstanceToLayer(room, a, 3);
    a->alarm[2] = 9;
    SetVariables(a, 1, "first");
    CInstance* b = Make(1, -50, 30, 40);
    if (g_GameFile.secondGeneration) RoomLayers_MoveInstanceToLayer(room, b, 4);
    Path_SetInstanceField(b, kPathField_Index, 2);
    Path_SetInstanceField(b, kPathField_Position, 0.25);
    Path_SetInstanceField(b, kPathField_Speed, 3);
    SetVariables(b, 2, "second");
    CInstance* c = Make(0, 7, 50, 60);
    SetVariables(c, 3, "deactivated");
    c->instanceFlags |= INSTANCE_DEACTIVATED;
    room->active.Unlink(c);
    room->deactivated.Append(c);
    CInstance* d = Make(1, 7, 70, 80);
    SetVariables(d, 4, "dead");
    d->instanceFlags |= INSTANCE_DEAD;
    // A parked room (a persistent one the game left): its instances are in no lookup or list.
    auto* parked = new CRoomClass();
    Room_SetRunning(1, parked);
    RoomLayers_CreateLayerWithId(parked, 8, 0, "parked");
    RoomTile tile;
    tile.background = 2;
    parked->AddTileRecord(tile);
    for (int k = 0; k < 2; ++k) {
      auto* p = new CInstance(0, 0, 0, 0, false);
      p->id = ++LastInstanceId;
      p->SetObjectIndex(k, false);
      p->x = 5.0f * static_cast<float>(k);
      SetVariables(p, 10 + k, "parked");
      parked->active.InsertByDepth(p);
    }
    CCamera* camera = CameraManager_Create();
    camera->viewWidth = 320;
    camera->viewHeight = 240;
    *IO_GetVirtualButton(0) = VirtualButton{kVirtualButtonInUse, 0, 10, 20, 40, 60, 30, 40, 0, 0, 65, 0};
    const std::vector<uint8_t> built = StreamBytes(*Save());
    const char* error = nullptr;
    EXPECT_TRUE(Load(built, &error)) << error;
    room = CurrentRoom;
    return StreamBytes(*Save());
  }

  // A room a load made: every instance under its object, found by its id and, in a game with
  // layers, on a layer the room holds; saved again, it loads again.
  void ExpectWhole(const std::string& where) {
    SCOPED_TRACE(where);
    ASSERT_NE(CurrentRoom, nullptr);
    ASSERT_EQ(Room_GetRunning(CurrentRoomIndex), CurrentRoom);
    room = CurrentRoom;
    for (const InstanceList* list : {&room->active, &room->deactivated}) {
      for (CInstance* i = list->first; i != nullptr; i = i->next) {
        ASSERT_NE(i->object, nullptr) << i->id;
        if (i->id >= 0) {
          ASSERT_EQ(InstanceIdMap_Find(i->id), i) << i->id;
        }
        if (g_GameFile.secondGeneration) {
          ASSERT_TRUE(i->HasFlag(INSTANCE_ON_LAYER)) << i->id;
          ASSERT_NE(RoomLayers_FindLayerById(room, i->layer), nullptr) << i->id;
        }
      }
    }
    const std::vector<uint8_t> again = StreamBytes(*Save());
    const char* error = nullptr;
    ASSERT_TRUE(Load(again, &error)) << error;
    room = CurrentRoom;
    UpdateActiveLists();
    room->RemoveDeadInstances();
    for (CInstance* i = room->active.first; i != nullptr; i = i->next) Compute_BoundingBox(i, true);
    // The game goes on with it: what was deactivated comes back, a new instance gets an id of its
    // own, and everything can be destroyed.
    for (CInstance* i = room->deactivated.first; i != nullptr; i = i->next) {
      if (!i->HasFlag(INSTANCE_DEAD)) Instance_SetActive(i, true);
    }
    UpdateActiveLists();
    CInstance* made = Instance_Create(0, 1, 2);
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(InstanceIdMap_Find(made->id), made);
    Instance_DestroyTargets(nullptr, nullptr, -3, true);
    UpdateActiveLists();
    room->RemoveDeadInstances();
    ASSERT_EQ(room->active.count, 0);
  }

  // Loads `bad` over the state saved as `before`: refused with a reason and no trace, or whole.
  // A global count other than the game's is the one refusal reported as a fatal error, which ends
  // the game; the game is put back as it was for the next round.
  void LoadDamaged(const std::vector<uint8_t>& bad, const std::vector<uint8_t>& before, const std::string& where) {
    const char* error = nullptr;
    const int32_t request = NewRoomRequest;
    const ErrorState errorState = g_ErrorState;
    const size_t exits = errors.ExitCodes().size();
    if (Load(bad, &error)) {
      ExpectWhole(where);
    } else {
      ASSERT_NE(error, nullptr) << where;
      if (std::strcmp(error, "Save game format has changed") == 0) {
        ASSERT_EQ(errors.ExitCodes().size(), exits + 1) << where;
        NewRoomRequest = request;
        g_ErrorState = errorState;
      }
      ASSERT_EQ(CurrentRoom, room) << where;
      const std::vector<uint8_t> now = StreamBytes(*Save());
      const size_t differs = static_cast<size_t>(
          std::mismatch(now.begin(), now.end(), before.begin(), before.end()).first - now.begin());
      ASSERT_TRUE(now == before) << where << ": a refused load (" << error << ") changed the state from byte "
                                 << differs;
    }
  }
};

// Random damage: bytes changed, words overwritten with counts, ids and ends of the range, spans
// cut out or repeated, the end cut off; most of it aimed before the virtual keys, which are most of
// the bytes.
TEST_P(SaveGameDamageTest, DamagedSavesLoadWholeOrAreRefusedWithoutATrace) {
  const std::vector<uint8_t> original = BuildWorld();
  ASSERT_FALSE(HasFailure());
  const size_t keysAt = KeyCountAt(original) - 4;
  std::mt19937 random(GetParam() ? 105u : 106u);
  auto at = [&](size_t size) {
    const size_t end = random() % 8 != 0 ? std::min(keysAt, size) : size;
    return static_cast<size_t>(random() % std::max<size_t>(end, 1));
  };
  static const int32_t kWords[] = {0, 1, -1, 2, 3, 4, 7, 8, 100, 129, 852, 100000, 65536,
                                   std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()};
  for (int round = 0; round < 3000; ++round) {
    std::vector<uint8_t> bad = original;
    const int kind = static_cast<int>(random() % 5);
    for (int edits = 1 + static_cast<int>(random() % 3); edits > 0 && !bad.empty(); --edits) {
      const size_t p = at(bad.size());
      switch (kind) {
        case 0:
          bad[p] ^= static_cast<uint8_t>(1 + random() % 255);
          break;
        case 1: {
          const int32_t w = random() % 4 != 0 ? kWords[random() % std::size(kWords)] : static_cast<int32_t>(random());
          for (size_t k = 0; k < 4 && p + k < bad.size(); ++k) bad[p + k] = static_cast<uint8_t>(static_cast<uint32_t>(w) >> (8 * k));
          break;
        }
        case 2: {
          const size_t n = std::min<size_t>(1 + random() % 64, bad.size() - p);
          bad.erase(bad.begin() + static_cast<std::ptrdiff_t>(p), bad.begin() + static_cast<std::ptrdiff_t>(p + n));
          break;
        }
        case 3: {
          const size_t n = std::min<size_t>(1 + random() % 64, bad.size() - p);
          const std::vector<uint8_t> span(bad.begin() + static_cast<std::ptrdiff_t>(p),
                                          bad.begin() + static_cast<std::ptrdiff_t>(p + n));
          bad.insert(bad.begin() + static_cast<std::ptrdiff_t>(at(bad.size())), span.begin(), span.end());
          break;
        }
        default:
          bad.resize(p);
          break;
      }
    }
    const std::string where = "round " + std::to_string(round) + ", kind " + std::to_string(kind);
    LoadDamaged(bad, original, where);
    if (HasFatalFailure()) return;
    const char* error = nullptr;
    ASSERT_TRUE(Load(original, &error)) << where << ": " << error;
    room = CurrentRoom;
  }
}

// Cut off at every length, the save is refused and nothing changes.
TEST_P(SaveGameDamageTest, ACutSaveIsRefusedWithoutATraceAtEveryLength) {
  const std::vector<uint8_t> original = BuildWorld();
  ASSERT_FALSE(HasFailure());
  for (size_t cut = 0; cut < original.size(); ++cut) {
    const std::vector<uint8_t> part(original.begin(), original.begin() + static_cast<std::ptrdiff_t>(cut));
    const char* error = nullptr;
    ASSERT_FALSE(Load(part, &error)) << cut;
    ASSERT_NE(error, nullptr) << cut;
    ASSERT_EQ(CurrentRoom, room) << cut;
    ASSERT_TRUE(StreamBytes(*Save()) == original) << "cut at " << cut;
  }
}

INSTANTIATE_TEST_SUITE_P(Generations, SaveGameDamageTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Layered" : "Legacy"; });

}  // namespace save_game_test
