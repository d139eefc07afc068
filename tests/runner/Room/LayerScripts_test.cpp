// Layer scripts and shaders in a drawn frame: from the deepest layer to the shallowest, each
// layer's shader is set, its begin script runs, its instances draw, its end script runs and the
// shader is reset. Scripts run as the shared layer-script instance with its layer id naming the
// layer; the forced draw depth replaces every layer's own.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "runner/Graphics/D3D.h"
#include "runner/Graphics_API/ShaderProgram.h"
#include "runner/Room/LayerScripts.h"
#include "runner/Room/RoomLayers.h"
#include "runner/Script/Script.h"
#include "tests/runner/Room/RoomDrawWorld.h"
#include "tests/runner/Script/ScriptTestSupport.h"

namespace {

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

constexpr int kScripts = 2;
const char* const kScriptNames[kScripts] = {"scr_begin", "scr_end"};
enum { kBegin = 0, kEnd = 1 };

class LayerScriptsTest : public RoomDrawTest {
 public:
  static inline std::vector<Seen> seen;

  static Seen Now(const char* what, const CInstance* self) {
    const ShaderRecord* shader = Shader_Pending();
    return {what, self != nullptr ? self->id : -2, self != nullptr ? self->layer : -2, GR_GetDrawDepth(),
            shader != nullptr ? shader->index : -1};
  }
  template <int N>
  static RValue* Script(CInstance* self, CInstance*, RValue* result, int, RValue**) {
    seen.push_back(Now(kScriptNames[N], self));
    return result;
  }

 protected:
  void SetUp() override {
    RoomDrawTest::SetUp();
    seen.clear();
    // The fixture's event code names, then the two scripts' code; bound before the objects
    // take their events from the table.
    CompiledCode_Register("code_scr_begin", &Script<kBegin>);
    CompiledCode_Register("code_scr_end", &Script<kEnd>);
    BindScriptCode({std::begin(kScriptNames), std::end(kScriptNames)});
    // The Draw event of o_drawn (code 0) notes where it ran.
    LoadAndBuild({Obj("o_drawn", -1, {Ev(8, 0, 0)})});
    actions[0] = [](CInstance* self, CInstance*) {
      seen.push_back(Now("draw", nullptr));
      seen.back().self = self->id;
    };
    scripts_ = std::make_unique<ScriptImage>(std::vector<std::optional<datafile::ScriptDef>>{
        datafile::ScriptDef{"scr_begin", kCodes + kBegin, std::nullopt},
        datafile::ScriptDef{"scr_end", kCodes + kEnd, std::nullopt}});
    ASSERT_TRUE(scripts_->Load());
    ASSERT_TRUE(Script_Prepare());
    Shader_FreeAll();
    tint_ = Shader_Add("sh_tint", 1)->index;
  }
  void TearDown() override {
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
  int32_t On(CLayer* layer) {
    CInstance* i = Spawn(0);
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

}  // namespace
