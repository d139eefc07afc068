// Layer scripts and shaders in a drawn frame: from the deepest layer to the shallowest, each
// layer's shader is set, its begin script runs, its instances draw, its end script runs and the
// shader is reset; the draw events of the frame walk the layers the same way. Scripts run as the
// shared layer-script instance with its layer id and on-layer flag naming the layer, inside an
// event context of the layer and the event; the forced draw depth replaces every layer's own.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "runner/Graphics/D3D.h"
#include "runner/Graphics_API/ShaderProgram.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "runner/Object/PerformEvent.h"
#include "runner/Room/LayerScripts.h"
#include "runner/Room/RoomLayers.h"
#include "runner/Run/Run_Instance.h"
#include "runner/Run/Run_Room.h"
#include "runner/Script/Script.h"
#include "tests/runner/Room/RoomDrawWorld.h"
#include "tests/runner/Script/ScriptTestSupport.h"
#include "testkit/ConsoleCapture.h"

namespace layer_scripts_test {

// One thing that happened while the room was drawn.
struct Seen {
  std::string what;  // "begin", "end" or "draw"
  int32_t self;      // the instance it ran as
  int32_t layer;     // that instance's layer id at the time
  float depth;       // the draw depth
  int32_t shader;    // the shader set (-1 none)
  bool operator==(const Seen&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Seen& s) {
  return os << "{" << s.what << " self " << s.self << " layer " << s.layer << " depth " << s.depth << " shader "
            << s.shader << "}";
}

// The event context a script or an event ran in.
struct Context {
  std::string what;  // "begin", "end" or the event's subtype
  int32_t type;      // event_type
  int32_t number;    // event_number
  int32_t object;    // event_object
  bool onLayer;      // the shared instance's on-layer flag (events: false)
  float depth;       // the draw depth (events only, else 0)
  int32_t shader;    // the shader set (events only, else -1)
  bool operator==(const Context&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Context& c) {
  return os << "{" << c.what << " " << c.type << "," << c.number << "," << c.object << (c.onLayer ? " on layer" : "")
            << " depth " << c.depth << " shader " << c.shader << "}";
}

constexpr int kScripts = 2;
const char* const kScriptNames[kScripts] = {"scr_begin", "scr_end"};
enum { kBegin = 0, kEnd = 1 };

class LayerScriptsTest : public RoomDrawTest {
 public:
  static inline std::vector<Seen> seen;
  static inline std::vector<Context> contexts;
  // What a script does besides noting itself.
  static inline std::function<void(CInstance*)> also;

  static int32_t PendingShader() {
    const ShaderRecord* shader = Shader_Pending();
    return shader != nullptr ? shader->index : -1;
  }

  static Seen Now(const char* what, const CInstance* self) {
    const ShaderRecord* shader = Shader_Pending();
    return {what, self != nullptr ? self->id : -2, self != nullptr ? self->layer : -2, GR_GetDrawDepth(),
            shader != nullptr ? shader->index : -1};
  }
  template <int N>
  static RValue* Script(CInstance* self, CInstance*, RValue* result, int, RValue**) {
    seen.push_back(Now(kScriptNames[N], self));
    if (also) also(self);
    contexts.push_back({N == kBegin ? "begin" : "end", g_EventState.type, g_EventState.number, g_EventState.object,
                        self != nullptr && self->HasFlag(INSTANCE_ON_LAYER), 0, -1});
    return result;
  }

 protected:
  void SetUp() override {
    RoomDrawTest::SetUp();
    seen.clear();
    contexts.clear();
    also = nullptr;
    // The fixture's event code names, then the two scripts' code; bound before the objects
    // take their events from the table.
    CompiledCode_Register("code_scr_begin", &Script<kBegin>);
    CompiledCode_Register("code_scr_end", &Script<kEnd>);
    BindScriptCode({std::begin(kScriptNames), std::end(kScriptNames)});
    // The Draw event of o_drawn (code 0) notes where it ran. o_events has Pre Draw, Draw Begin,
    // Post Draw and Draw GUI (codes 1-4); o_idle has Draw GUI End (code 5) and is never made.
    LoadAndBuild({Obj("o_drawn", -1, {Ev(8, 0, 0)}),
                  Obj("o_events", -1, {Ev(8, 76, 1), Ev(8, 72, 2), Ev(8, 77, 3), Ev(8, 64, 4)}),
                  Obj("o_idle", -1, {Ev(8, 75, 5)})});
    actions[0] = [](CInstance* self, CInstance*) {
      seen.push_back(Now("draw", nullptr));
      seen.back().self = self->id;
      contexts.push_back({"0", g_EventState.type, g_EventState.number, g_EventState.object, false, GR_GetDrawDepth(),
                          PendingShader()});
    };
    for (int code = 1; code <= 5; ++code) {
      actions[code] = [](CInstance*, CInstance*) {
        contexts.push_back({std::to_string(g_EventState.number), g_EventState.type, g_EventState.number,
                            g_EventState.object, false, GR_GetDrawDepth(), PendingShader()});
      };
    }
    scripts_ = std::make_unique<ScriptImage>(std::vector<std::optional<datafile::ScriptDef>>{
        datafile::ScriptDef{"scr_begin", kCodes + kBegin, std::nullopt},
        datafile::ScriptDef{"scr_end", kCodes + kEnd, std::nullopt}});
    ASSERT_TRUE(scripts_->Load());
    ASSERT_TRUE(Script_Prepare());
    Shader_FreeAll();
    tint_ = Shader_Add("sh_tint", 1)->index;
  }
  void TearDown() override {
    also = nullptr;
    Direct_shader_reset();
    Shader_FreeAll();
    LayerDrawDepthForced = false;
    LayerForcedDrawDepth = 0;
    RoomLayers_ClearRoom(room);
    Instance_Delete(LayerScriptInstance);
    LayerScriptInstance = nullptr;
    Script_Free();
    RoomDrawTest::TearDown();
  }
  CLayer* Layer(int depth, int32_t begin, int32_t end, int32_t shader) {
    CLayer* layer = RoomLayers_CreateLayer(room, depth, nullptr);
    layer->beginScript = begin;
    layer->endScript = end;
    layer->shader = shader;
    return layer;
  }
  int32_t On(CLayer* layer, int32_t object = 0) {
    CInstance* i = Spawn(object);
    RoomLayers_AddInstanceToLayer(room, layer, i);
    return i->id;
  }

  std::unique_ptr<ScriptImage> scripts_;
  int32_t tint_ = -1;
};

TEST_F(LayerScriptsTest, ScriptsAndShaderBracketEachLayersDrawingFromTheDeepest) {
  CLayer* front = Layer(-100, kBegin, -1, -1);
  CLayer* back = Layer(200, kBegin, kEnd, tint_);
  const int32_t inFront = On(front);
  const int32_t inBack = On(back);
  CLayer* plain = Layer(50, -1, -1, -1);  // no scripts, no shader
  const int32_t inPlain = On(plain);
  const int32_t self = LayerScript_Instance()->id;
  DrawRoom();
  const std::vector<Seen> want = {
      {"scr_begin", self, back->id, 200, tint_},  {"draw", inBack, -2, 200, tint_},
      {"scr_end", self, back->id, 200, tint_},    {"draw", inPlain, -2, 50, -1},
      {"scr_begin", self, front->id, -100, -1},   {"draw", inFront, -2, -100, -1},
  };
  EXPECT_EQ(seen, want);
  EXPECT_EQ(LayerScriptInstance->layer, -1);
  EXPECT_EQ(Shader_Pending(), nullptr);
}

TEST_F(LayerScriptsTest, TheForcedDepthIsEveryLayersDepth) {
  CLayer* back = Layer(200, kBegin, -1, -1);
  const int32_t inBack = On(back);
  LayerDrawDepthForced = true;
  LayerForcedDrawDepth = 7;
  const int32_t self = LayerScript_Instance()->id;
  DrawRoom();
  const std::vector<Seen> want = {{"scr_begin", self, back->id, 7, -1}, {"draw", inBack, -2, 7, -1}};
  EXPECT_EQ(seen, want);
}

// Every draw event an instance has goes through the layers as the Draw event does: each visible
// layer's shader, its begin script with that event, the layer's instances and its end script;
// Pre Draw keeps the draw depth, the others draw at the layer's. Events no instance has (Draw End,
// and Draw GUI End of an object without instances) run no layer script.
TEST_F(LayerScriptsTest, EveryDrawEventIsBracketedByTheLayersScriptsWithItsOwnContext) {
  CLayer* back = Layer(300, kBegin, kEnd, tint_);
  CLayer* front = Layer(-50, kBegin, -1, -1);
  On(back, 1);  // o_events
  On(front);    // o_drawn
  LayerScript_Instance();
  GR_SetDrawDepth(123);
  g_EventState.type = 3;
  g_EventState.number = 2;
  g_EventState.object = 7;
  DrawRoom();
  const int32_t b = back->id, f = front->id;
  auto around = [&](int32_t subtype, float depth) {
    return std::vector<Context>{{"begin", 8, subtype, b, true, 0, -1},
                                {std::to_string(subtype), 8, subtype, 1, false, depth, tint_},
                                {"end", 8, subtype, b, true, 0, -1},
                                {"begin", 8, subtype, f, true, 0, -1}};
  };
  std::vector<Context> want = around(76, 123);
  for (const Context& c : around(72, 300)) want.push_back(c);
  // The room's own drawing: o_events draws no sprite, o_drawn has a Draw event.
  for (const Context& c : std::vector<Context>{{"begin", 8, 0, b, true, 0, -1},
                                               {"end", 8, 0, b, true, 0, -1},
                                               {"begin", 8, 0, f, true, 0, -1},
                                               {"0", 8, 0, 0, false, -50, -1}})
    want.push_back(c);
  for (const Context& c : around(77, 300)) want.push_back(c);
  for (const Context& c : around(64, 300)) want.push_back(c);
  EXPECT_EQ(contexts, want);
  // The context of the caller comes back, and the shared instance is no longer on a layer.
  EXPECT_EQ(g_EventState.type, 3);
  EXPECT_EQ(g_EventState.number, 2);
  EXPECT_EQ(g_EventState.object, 7);
  EXPECT_FALSE(LayerScriptInstance->HasFlag(INSTANCE_ON_LAYER));
  EXPECT_EQ(LayerScriptInstance->layer, -1);
}

// The scripts of an invisible layer do not run, and a layer's walk ends at its first deactivated
// instance; its end script still runs.
TEST_F(LayerScriptsTest, InvisibleLayersRunNoScriptsAndADeactivatedInstanceEndsTheWalk) {
  CLayer* hidden = Layer(300, kBegin, kEnd, -1);
  On(hidden, 1);
  hidden->visible = false;
  CLayer* shown = Layer(0, kBegin, kEnd, -1);
  const int32_t first = On(shown, 1);
  CInstance* asleep = Spawn(1);
  RoomLayers_AddInstanceToLayer(room, shown, asleep);
  CInstance* behind = Spawn(1);
  RoomLayers_AddInstanceToLayer(room, shown, behind);
  // Elements: behind, asleep, first; asleep is deactivated and ends the walk after behind.
  asleep->instanceFlags |= INSTANCE_DEACTIVATED;
  LayerScript_Instance();
  log.clear();
  const float rect[4] = {0, 0, 640, 480};
  PerformDrawEvent(rect, kDrawEvent_Gui);
  const std::vector<Context> want = {{"begin", 8, 64, shown->id, true, 0, -1},
                                     {"64", 8, 64, 1, false, 0, -1},
                                     {"end", 8, 64, shown->id, true, 0, -1}};
  EXPECT_EQ(contexts, want);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].self, behind->id);
  EXPECT_NE(log[0].self, first);
  asleep->instanceFlags &= ~INSTANCE_DEACTIVATED;
}

// The instance the scripts run as is in none of the room's lists. Changed to another object by a
// script, it stays out of them: entered into the room, it would take that object's events, and the
// room's list would keep it after the teardown frees it.
TEST_F(LayerScriptsTest, TheScriptsInstanceChangedToAnObjectStaysOutOfTheRoom) {
  CLayer* back = Layer(200, kBegin, -1, -1);
  const int32_t drawn = On(back);
  also = [](CInstance* self) { Instance_ChangeObject(self, 1, false); };
  CInstance* shared = LayerScript_Instance();
  DrawRoom();
  UpdateActiveLists();
  EXPECT_EQ(shared->object_index, 1) << "the change itself is made";
  std::vector<int32_t> listed;
  for (const CInstance* i = room->active.first; i != nullptr; i = i->next) listed.push_back(i->id);
  EXPECT_EQ(listed, std::vector<int32_t>{drawn});
  EXPECT_EQ(Object_FindByIndex(1)->ownInstances.count, 0);
}

// A script that moves its instance to another layer, as the `layer` variable does, leaves no
// element of it there: one would stand before that layer's own instances, in no instance list.
TEST_F(LayerScriptsTest, TheScriptsInstanceMovedToAnotherLayerLeavesNoElementThere) {
  CLayer* back = Layer(200, kBegin, -1, -1);
  CLayer* front = Layer(-100, -1, -1, -1);
  On(back);
  const int32_t inFront = On(front);
  const int32_t frontId = front->id;
  also = [frontId](CInstance* self) { RoomLayers_MoveInstanceToLayer(CurrentRoom, self, frontId); };
  ConsoleCapture consoles;
  for (int frame = 0; frame < 2; ++frame) {
    DrawRoom();
    EXPECT_EQ(consoles.Debug(), "") << "frame " << frame;
    std::vector<int32_t> held;
    for (CLayerElementBase* e = front->elements.first; e != nullptr; e = e->next) {
      held.push_back(e->kind == eLayerElement_Instance ? static_cast<CLayerInstanceElement*>(e)->instanceId : -1);
    }
    EXPECT_EQ(held, std::vector<int32_t>{inFront}) << "frame " << frame;
    EXPECT_EQ(RoomLayers_LayerIdOfInstance(room, LayerScriptInstance->id), -1) << "frame " << frame;
    EXPECT_FALSE(LayerScriptInstance->HasFlag(INSTANCE_ON_LAYER));
    EXPECT_EQ(LayerScriptInstance->layer, -1);
  }
}

}  // namespace layer_scripts_test
