// What one view of a room draws between its Draw Begin and Draw End: in rooms without layers the
// instances and particle systems merged by depth (an instance before the systems of its own
// depth, the draw depth limited to 11,000, systems at or below -100,000,000 left out); in rooms
// with layers a background without a sprite as one clip-space quad over the whole target; which
// tile-set cells are drawn through the masks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "host/gpu/Recorder.h"
#include "runner/Background/Background.h"
#include "runner/Graphics/CullBounds.h"
#include "runner/Graphics/D3D.h"
#include "runner/Graphics/EmbeddedImages.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics_API/GPUTexture.h"
#include "runner/Graphics_API/RenderState.h"
#include "runner/Graphics_API/StateManager.h"
#include "runner/Graphics_API/TextureStage.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "runner/Particle/Particle.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Room/RoomLayers.h"
#include "runner/Room/TileDraw.h"
#include "runner/Room/Tilemap.h"
#include "runner/Sprite/CSprite.h"
#include "runner/Sprite/Sprite.h"
#include "testkit/ProfilerScopes.h"
#include "testkit/PythonReference.h"
#include "testkit/ScratchDir.h"
#include "tests/runner/Room/RoomDrawWorld.h"
#include "tests/runner/Sprite/SpriteFixture.h"

namespace room_content_draw_test {

using host::gpu::CullMode;
using host::gpu::DrawRecord;

std::vector<VertexTexColourPos> Vertices(const DrawRecord& d) {
  std::vector<VertexTexColourPos> out(d.vertices.size() / sizeof(VertexTexColourPos));
  if (!out.empty()) std::memcpy(out.data(), d.vertices.data(), out.size() * sizeof(VertexTexColourPos));
  return out;
}

GPUTexture* RoomTextureFromImage(const uint8_t* data, int32_t size, int32_t flag) {
  return GR_Texture_CreateFromData(data, size, nullptr, flag);
}

// ---- the profiler -----------------------------------------------------------------------------

// While the profiler records, the room's draw is a "DrawRoom" scope, each view's a "DrawTheRoom"
// scope inside it.
TEST_F(RoomDrawTest, WhileTheProfilerRecordsTheRoomAndEachViewAreScopes) {
  testkit::ProfilerScopes scopes;
  DrawRoom();
  using Phase = testkit::ProfilerScopes::Phase;
  const std::vector<Phase>& phases = scopes.Phases();
  ASSERT_GE(phases.size(), 2u);
  EXPECT_EQ(phases[0], (Phase{"DrawRoom", 0}));
  EXPECT_EQ(std::count(phases.begin(), phases.end(), Phase{"DrawTheRoom", 1}), 1);
  EXPECT_TRUE(scopes.Open().empty()) << "every scope closed";
}

// ---- rooms without layers ----------------------------------------------------------------------

// A first-generation room in 3-D mode, where the draw depth is what the walk sets: o_drawn's Draw
// event notes the depth it drew at and how many particle quads were drawn before it.
class LegacyContentTest : public RoomDrawTest {
 protected:
  struct Drawn {
    float depth;
    size_t quadsBefore;
    bool operator==(const Drawn&) const = default;
  };

  void SetUp() override {
    RoomDrawTest::SetUp();
    g_GameFile.secondGeneration = false;
    LoadAndBuild({Obj("o_drawn", -1, {Ev(8, 0, 0)})});
    actions[0] = [this](CInstance*, CInstance*) {
      FlushVertexBatch();
      drawn_.push_back({GR_GetDrawDepth(), Zs().size()});
    };
    Particle_InitModule();
    EmbeddedImages_InitBuiltin();
    GR_EmbeddedImages_SetTextureFactory(RoomTextureFromImage);
    Particle_CreateTextures();
    room->width = 320;
    room->height = 240;
    GR_Set3DMode(true);
  }
  void TearDown() override {
    FlushVertexBatch();
    GR_Set3DMode(false);
    Particle_FreeAll();
    RenderState_InitDefaults();
    GR_EmbeddedImages_SetTextureFactory(nullptr);
    delete[] room->tiles;
    room->tiles = nullptr;
    room->tileCount = 0;
    RoomDrawTest::TearDown();
  }
  // A system of one particle at `depth`.
  void System(float depth) {
    const int32_t s = ParticleSystem_Create(-1, true);
    ParticleSystem_SetDepth(s, depth);
    if (type_ < 0) type_ = ParticleType_Create();
    ParticleSystem_CreateParticles(s, 10, 10, type_, 1);
  }
  // The z of each particle quad drawn so far, in order.
  std::vector<float> Zs() {
    std::vector<float> zs;
    for (const DrawRecord& d : display_.Rec().draws) {
      const std::vector<VertexTexColourPos> v = Vertices(d);
      for (size_t quad = 0; quad + 6 <= v.size(); quad += 6) zs.push_back(v[quad].z);
    }
    return zs;
  }
  void Draw() { RecordView(); }

  std::vector<Drawn> drawn_;
  int32_t type_ = -1;
};

// The same systems with an instance at the depth of one of them, or none, with legacy tiles or
// without: the deepest first, the instance before the system of its own depth, the depth limited
// to 11,000 (and by the draw depth's own -16,000), a system at -200,000,000 not drawn.
class LegacyOrderTest : public LegacyContentTest, public ::testing::WithParamInterface<std::tuple<bool, bool>> {};

TEST_P(LegacyOrderTest, AnInstanceGoesBeforeTheSystemsOfItsDepth) {
  const auto [tile, instance] = GetParam();
  for (float depth : {25.0f, -2e8f, 10.0f, 20000.0f, -20000.0f, 50.0f}) System(depth);
  if (tile) {
    // An invisible tile takes no part in the walk.
    room->tiles = new RoomTile[1];
    room->tiles[0].visible = false;
    room->tiles[0].depth = 30;
    room->tileCount = 1;
  }
  if (instance) Spawn(0, 25);
  Draw();
  EXPECT_EQ(Zs(), (std::vector<float>{11000, 50, 25, 10, -16000}));
  if (instance)
    EXPECT_EQ(drawn_, (std::vector<Drawn>{{25, 2}}));
  else
    EXPECT_TRUE(drawn_.empty());
}

INSTANTIATE_TEST_SUITE_P(LegacyRooms, LegacyOrderTest,
                         ::testing::Values(std::make_tuple(true, true), std::make_tuple(false, true),
                                           std::make_tuple(true, false), std::make_tuple(false, false)),
                         [](const ::testing::TestParamInfo<std::tuple<bool, bool>>& info) {
                           return std::string(std::get<0>(info.param) ? "Tiles" : "NoTiles") +
                                  (std::get<1>(info.param) ? "AndAnInstance" : "AndNoInstance");
                         });

// Random rooms of instances, tiles (shown and hidden, with no background to draw) and particle
// systems, ties included, against a Python model of the merge: at each turn the deepest system
// when it is deeper than the next instance and at least as deep as the next tile, else the
// instance when it is at least as deep as the tile, else the tile. The trace lists each system's
// quad (S and its z) and each instance (I and the draw depth it drew at) in drawn order.
TEST_F(LegacyContentTest, TheMergeByDepthAgreesWithAModelOverRandomRooms) {
  testkit::ScratchDir scratch("legacy_merge");
  const char* const script = R"PY(
import random, sys
mode, docs_path, ours_path = sys.argv[1], sys.argv[2], sys.argv[3]
def clamp(d): return max(-16000.0, min(min(d, 11000.0), 16000.0))
def trace(doc):
    parts = {k: [float(v) for v in part.split(',') if v] for k, part in (p.split(':') for p in doc.split())}
    inst = sorted(parts['I'], reverse=True)
    tiles = sorted(zip(parts['T'], parts['V']), key=lambda t: -t[0])
    tiles = [d for d, shown in tiles if shown]
    systems = sorted((d for d in parts['S'] if d > -1e8), reverse=True)
    out = []
    while inst or tiles or systems:
        s = systems[0] if systems else None
        i = inst[0] if inst else None
        t = tiles[0] if tiles else None
        if s is not None and (i is None or s > i) and (t is None or s >= t):
            out.append('S%g' % clamp(systems.pop(0)))
        elif i is not None and (t is None or i >= t):
            out.append('I%g' % clamp(inst.pop(0)))
        elif t is not None:
            tiles.pop(0)
    return ' '.join(out)
if mode == 'write':
    rng = random.Random(20270105)
    def depth():
        return float(rng.choice([rng.randint(-6, 6), rng.randint(-6, 6), rng.randint(-40, 40), 11000, 12000, -16000, -20000, 20000, -2e8]))
    with open(docs_path, 'w') as f:
        for _ in range(300):
            tiles = [depth() for _ in range(rng.randint(0, 5))]
            f.write('I:%s S:%s T:%s V:%s\n' % (','.join(repr(depth()) for _ in range(rng.randint(0, 6))),
                                               ','.join(repr(depth()) for _ in range(rng.randint(0, 6))),
                                               ','.join(repr(d) for d in tiles),
                                               ','.join(str(rng.randint(0, 1)) for _ in tiles)))
    sys.exit(0)
bad = 0
with open(docs_path) as d, open(ours_path) as o:
    for doc, mine in zip(d, o):
        want = trace(doc.strip())
        if want != mine.strip():
            bad += 1
            if bad < 6: print('differs:', doc.strip(), 'want', repr(want), 'got', repr(mine.strip()))
sys.exit(1 if bad else 0)
)PY";
  std::vector<CInstance*> spawned;
  const int count = testkit::CheckAgainstPython(scratch, script, [&](const std::string& doc) {
    // The last room's instances stay, hidden: they take their turns and draw nothing.
    for (CInstance* i : spawned) i->instanceFlags &= ~INSTANCE_VISIBLE;
    ParticleSystem_DestroyAll();
    delete[] room->tiles;
    room->tiles = nullptr;
    room->tileCount = 0;
    drawn_.clear();
    std::istringstream in(doc);
    std::vector<std::vector<float>> parts;
    for (std::string part; in >> part;) {
      std::vector<float> values;
      std::istringstream list(part.substr(2));
      for (std::string v; std::getline(list, v, ',');) values.push_back(std::stof(v));
      parts.push_back(values);
    }
    for (float d : parts[0]) spawned.push_back(Spawn(0, d));
    for (float d : parts[1]) System(d);
    std::vector<std::pair<float, bool>> tiles;
    for (size_t k = 0; k < parts[2].size(); ++k) tiles.emplace_back(parts[2][k], parts[3][k] != 0);
    // The room drawing sorts its tiles, the deepest first, before a view draws.
    std::stable_sort(tiles.begin(), tiles.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    room->tileCount = static_cast<int32_t>(tiles.size());
    room->tiles = new RoomTile[tiles.size()];
    for (size_t k = 0; k < tiles.size(); ++k) {
      room->tiles[k].depth = tiles[k].first;
      room->tiles[k].visible = tiles[k].second;
    }
    Draw();
    const std::vector<float> zs = Zs();
    std::ostringstream out;
    size_t quad = 0;
    const char* gap = "";
    auto quadsUpTo = [&](size_t n) {
      for (; quad < n && quad < zs.size(); ++quad, gap = " ") out << gap << 'S' << zs[quad];
    };
    for (const Drawn& d : drawn_) {
      quadsUpTo(d.quadsBefore);
      out << gap << 'I' << d.depth;
      gap = " ";
    }
    quadsUpTo(zs.size());
    return out.str();
  });
  EXPECT_EQ(count, 300);
}

// Outside 3-D mode, instances and systems without tiles leave the draw depth as the backgrounds
// set it. Seen in a second-generation room without layers, where a draw depth holds outside 3-D
// mode (the system is made first, as a first-generation one, so that it stays off the layers).
TEST_F(LegacyContentTest, WithoutTilesOutside3DModeTheDrawDepthIsNotSet) {
  GR_Set3DMode(false);
  System(50);
  Spawn(0, 25);
  g_GameFile.secondGeneration = true;
  Draw();
  g_GameFile.secondGeneration = false;
  EXPECT_EQ(Zs(), std::vector<float>{12000});
  EXPECT_EQ(drawn_, (std::vector<Drawn>{{12000, 1}}));
}

// ---- background elements ------------------------------------------------------------------------

// A room of one background layer holding one element, over sprite 0: one w x h frame of white on
// a page of its own, origin (ox, oy).
class BackgroundElementTest : public RoomDrawTest {
 protected:
  void Build(int16_t w, int16_t h, int32_t ox, int32_t oy) {
    LoadAndBuild({Obj("o_still")});
    file_.pages = {{0, 0, datafile::RawImage(w, h, std::vector<uint32_t>(static_cast<size_t>(w * h), 0xFFFFFFFFu))}};
    file_.items.push_back({0, 0, w, h, 0, 0, w, h, w, h, 0});
    file_.sprites = {sprfix::Strip("spr_background", w, h, 0, 1, ox, oy)};
    ASSERT_TRUE(file_.Build());
    ASSERT_TRUE(file_.Load());
    room->width = 320;
    room->height = 240;
    layer_ = RoomLayers_CreateLayer(room, 0, "Background");
    auto* e = static_cast<CLayerBackgroundElement*>(RoomLayers_NewElement(eLayerElement_Background));
    e->properties = static_cast<CLayerBackgroundProperties*>(MemAlloc(sizeof(CLayerBackgroundProperties)));
    *e->properties = CLayerBackgroundProperties{};
    e->properties->visible = true;
    RoomLayers_AddElement(room, layer_, e, true);
    properties_ = e->properties;
  }
  void TearDown() override {
    FlushVertexBatch();
    RoomLayers_ClearRoom(room);
    Sprite_FreeAll();
    Texture_FreeAll();
    RoomDrawTest::TearDown();
  }

  sprfix::SpriteFile file_;
  CLayer* layer_ = nullptr;
  CLayerBackgroundProperties* properties_ = nullptr;
};

// An element without a sprite, over a sprite of one 2 x 2 frame.
class ColourBackgroundTest : public BackgroundElementTest {
 protected:
  void SetUp() override {
    RoomDrawTest::SetUp();
    Build(2, 2, 0, 0);
    properties_->blend = 0x336699;
    properties_->alpha = 0.5f;
  }
  void TearDown() override {
    FlushVertexBatch();
    GR_SetMatrix(kMatrixWorld, kIdentity);
    RenderState_InitDefaults();
    BackgroundElementTest::TearDown();
  }
  // The room's view, drawn with a world matrix of its own and culling on.
  std::vector<DrawRecord> Draw() {
    FlushVertexBatch();
    RenderState_Set(kRS_CullMode, 1);
    GR_SetMatrix(kMatrixWorld, kWorld);
    return RecordView();
  }

  static constexpr float kWorld[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, 5, 7, 0, 1};
  static constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

TEST_F(ColourBackgroundTest, OneClipSpaceQuadWithIdentityMatricesAndNoCulling) {
  const std::vector<DrawRecord> draws = Draw();
  ASSERT_EQ(draws.size(), 1u);
  const DrawRecord& d = draws[0];
  const std::vector<VertexTexColourPos> v = Vertices(d);
  ASSERT_EQ(v.size(), 6u);
  // Top-left, top-right, bottom-right, bottom-right, bottom-left, top-left, on the far plane.
  const float corners[6][4] = {{-1, 1, 0, 0}, {1, 1, 1, 0}, {1, -1, 1, 1}, {1, -1, 1, 1}, {-1, -1, 0, 1}, {-1, 1, 0, 0}};
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(v[k].x, corners[k][0]) << k;
    EXPECT_EQ(v[k].y, corners[k][1]) << k;
    EXPECT_EQ(v[k].u, corners[k][2]) << k;
    EXPECT_EQ(v[k].v, corners[k][3]) << k;
    EXPECT_EQ(v[k].z, 1.0f) << k;
    EXPECT_EQ(v[k].colour, 0x7F336699u) << k;  // alpha 0.5 of 255, truncated
  }
  ASSERT_TRUE(d.hasRasterizer);
  EXPECT_EQ(d.rasterizer.cullMode, CullMode::kNone);
  ASSERT_GE(d.vsConstants[0].size(), 192u);
  for (int m = 0; m < 3; ++m) EXPECT_EQ(std::memcmp(d.vsConstants[0].data() + m * 64, kIdentity, 64), 0) << m;
  // Afterwards the matrices and the culling are the caller's again.
  float world[16];
  GR_GetMatrix(kMatrixWorld, world);
  EXPECT_EQ(std::memcmp(world, kWorld, 64), 0);
  EXPECT_EQ(RenderState_Get(kRS_CullMode), 1u);
}

TEST_F(ColourBackgroundTest, TexturedWithTheTextureInForce) {
  // Nothing bound: the quad's stage holds no texture of the game's.
  GR_ResetTextureStages();
  std::vector<DrawRecord> draws = Draw();
  ASSERT_EQ(draws.size(), 1u);
  const void* plain = draws[0].textures[0];
  // A sprite drawn before the room leaves its page bound; the quad is drawn with it.
  Sprite_Data(0)->Draw(0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
  FlushVertexBatch();
  ASSERT_NE(GR_GetTextureStage(0), nullptr);
  display_.Rec().Reset();
  display_.Rec().enabled = true;
  Sprite_Data(0)->Draw(0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
  FlushVertexBatch();
  const void* page = display_.Rec().draws.at(0).textures[0];
  draws = Draw();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].textures[0], page);
  EXPECT_NE(page, plain);
}

TEST_F(ColourBackgroundTest, AnInvisibleElementDrawsNothing) {
  properties_->visible = false;
  EXPECT_TRUE(Draw().empty());
}

// A background draws its sprite from the corner whatever the sprite's origin, so its culling must
// measure from the corner too: a wide sprite of centred origin, placed with its left end off the
// view by more than its half-width but its right end inside, is still drawn.
class OffsetBackgroundTest : public BackgroundElementTest {
 protected:
  void SetUp() override {
    RoomDrawTest::SetUp();
    Build(100, 2, 50, 1);
    properties_->sprite = 0;
  }
  size_t QuadsDrawn() {
    size_t n = 0;
    for (const DrawRecord& d : RecordView()) n += Vertices(d).size() / 6;
    return n;
  }
};

TEST_F(OffsetBackgroundTest, ASpriteReachingIntoTheViewFromItsCornerIsDrawn) {
  const struct {
    float x;
    size_t quads;
  } cases[] = {{-60, 1}, {-99, 1}, {-110, 0}, {10, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    layer_->x = c.x;
    EXPECT_EQ(QuadsDrawn(), c.quads);
  }
  // The sprite's own culling, from its origin, is as it was.
  EXPECT_EQ(Sprite_Data(0)->cullRadius, 51);
}

// ---- tile-set cells --------------------------------------------------------------------------

// A tile set of two 16-pixel tiles on a texture of its own, and a tilemap of one cell.
class TileMaskDrawTest : public RoomDrawTest {
 protected:
  void SetUp() override {
    RoomDrawTest::SetUp();
    Background_FreeTable();
    const std::vector<uint8_t> pixels(32 * 16 * 4, 0xFF);
    tileset_ = Background_AddEmpty();
    CBackground* set = Background_Data(tileset_);
    set->texture = Texture_CreateFromPixels(32, 16, pixels.data(), static_cast<int32_t>(pixels.size()));
    set->tileWidth = set->tileHeight = 16;
    set->tileColumns = 2;
    set->tileCount = 2;
    map_.tileset = tileset_;
    map_.width = map_.height = 1;
    map_.cells = &cell_;
    GR_ResetCullBounds();
  }
  void TearDown() override {
    TilemapGlobalMask = 0x7FFFFFFFu;
    FlushVertexBatch();
    Background_FreeTable();
    Texture_FreeAll();
    RoomDrawTest::TearDown();
  }
  // The vertices one drawing call recorded.
  template <typename DrawFn>
  size_t VerticesDrawn(DrawFn draw) {
    FlushVertexBatch();
    display_.Rec().Reset();
    display_.Rec().enabled = true;
    draw();
    FlushVertexBatch();
    size_t n = 0;
    for (const DrawRecord& d : display_.Rec().draws) n += Vertices(d).size();
    return n;
  }

  int32_t tileset_ = -1;
  uint32_t cell_ = 0;
  CLayerTilemapElement map_;
};

// A tilemap's cells are drawn through its own mask and the global one: a cell whose index both
// leave at 0 draws nothing. draw_tile draws the word it is given.
TEST_F(TileMaskDrawTest, TilemapCellsGoThroughBothMasksAndDirectTilesThroughNone) {
  const struct {
    const char* label;
    uint32_t word, elementMask, globalMask;
    bool mapDraws, tileDraws;
  } cases[] = {
      {"both masks open", 1, 0x7FFFFFFFu, 0x7FFFFFFFu, true, true},
      {"the element's mask hides the index", 1, 0x7FFFFFFEu, 0x7FFFFFFFu, false, true},
      {"the global mask hides the index", 1, 0x7FFFFFFFu, 0x7FFFFFFEu, false, true},
      {"an empty word", 0, 0x7FFFFFFFu, 0x7FFFFFFFu, false, false},
  };
  for (const auto& c : cases) {
    cell_ = c.word;
    map_.mask = c.elementMask;
    TilemapGlobalMask = c.globalMask;
    const size_t mapped = VerticesDrawn([&] { RoomDraw_TilemapElement(nullptr, &map_, 0, 0, 0); });
    const size_t direct = VerticesDrawn([&] { RoomDraw_Tile(tileset_, c.word, 0, 0, 0, 0); });
    EXPECT_EQ(mapped != 0, c.mapDraws) << c.label;
    EXPECT_EQ(direct != 0, c.tileDraws) << c.label;
  }
}

// ---- the view's culling rectangle ---------------------------------------------------------------

// A view rectangle reaching past the 32-bit range (a script can set any view) culls at the
// range's ends; a NaN edge at 0.
TEST_F(RoomDrawTest, AViewBeyondTheIntegerRangeCullsAtTheRangesEnds) {
  const float nan = std::nanf("");
  const struct {
    const char* label;
    float rect[4];
    int32_t left, top, right, bottom;
  } cases[] = {
      {"inside", {-0.5f, 1.5f, 320.25f, 240.0f}, -1, 1, 321, 240},
      {"far edges", {0, 0, 3e9f, 1e20f}, 0, 0, INT32_MAX, INT32_MAX},
      {"far before", {-1e20f, -3e9f, 0, 0}, INT32_MIN, INT32_MIN, 0, 0},
      {"NaN", {nan, 0, 320, nan}, 0, 0, 320, 0},
  };
  for (const auto& c : cases) {
    DrawTheRoom(c.rect);
    const GR_CullRect& cull = GR_GetCullBounds();
    EXPECT_EQ(cull.left, c.left) << c.label;
    EXPECT_EQ(cull.top, c.top) << c.label;
    EXPECT_EQ(cull.right, c.right) << c.label;
    EXPECT_EQ(cull.bottom, c.bottom) << c.label;
  }
}

// A tiled background on a layer placed far off (a script's layer_x or layer_y) works out its first
// tile in single precision, where the view's span can come out negative or beyond the int range:
// it then draws nothing rather than convert that count, and never more tiles than cover the view.
TEST_F(OffsetBackgroundTest, ATiledBackgroundFarOffDrawsAtMostTheViewsTiles) {
  const float offsets[] = {1e30f, -1e30f, 1e20f, 1.5e10f, -3e9f, std::numeric_limits<float>::infinity(), std::nanf("")};
  // The 100 x 2 sprite over the 320 x 240 view: at most 5 tiles across and 121 down.
  const struct {
    bool across, down;
    size_t most;
  } tilings[] = {{true, false, 5}, {false, true, 121}, {true, true, 5 * 121}};
  for (const auto& t : tilings) {
    properties_->htiled = t.across;
    properties_->vtiled = t.down;
    for (const float offset : offsets) {
      SCOPED_TRACE(testing::Message() << t.across << t.down << " " << offset);
      layer_->x = t.across ? offset : 0;
      layer_->y = t.down ? offset : 0;
      EXPECT_LE(QuadsDrawn(), t.most);
    }
  }
  layer_->x = layer_->y = 0;
  EXPECT_EQ(QuadsDrawn(), 5u * 121u);
}

}  // namespace room_content_draw_test
