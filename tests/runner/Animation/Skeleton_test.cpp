// Skeleton sprites on the recording device: a small skeleton written for the tests loads from the
// sprite chunk, poses by frame number, draws its regions into the batch, hands out its events,
// answers its bounding-box collisions, and bad data gets the loader's report.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "runner/Animation/Skeleton.h"
#include "runner/Animation/SkeletonRuntime.h"
#include "runner/Graphics/DrawColour.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics_API/GPUTexture.h"
#include "runner/Room/RoomSeams.h"
#include "runner/Sprite/CSprite.h"
#include "runner/Sprite/SpriteMask.h"
#include "runner/Support/OptionsRecord.h"
#include "runner/Support/Paths.h"
#include "testkit/ReferenceImages.h"
#include "testkit/ScratchDir.h"
#include "tests/runner/Animation/SkeletonFixture.h"
#include "tests/runner/Graphics_API/BatchTestSupport.h"

namespace skeleton_test {

using namespace host::gpu;

class SkeletonTest : public batchtest::BatchTest {
 protected:
  void SetUp() override {
    BatchTest::SetUp();
    GR_Draw_InitDefaults();
    Sprite_FreeTable();
  }
  void TearDown() override {
    FlushVertexBatch();
    Sprite_FreeAll();
    Texture_FreeAll();
    g_GameFile.secondGeneration = false;
    BatchTest::TearDown();
  }
  bool LoadOne(const std::string& json = skelfix::kJson, const std::string& atlas = skelfix::kAtlas,
               uint32_t version = 2) {
    return skelfix::Load(file_, {skelfix::Sprite("spr_skel", json, atlas, version)});
  }
  static std::vector<VertexTexColourPos> Vertices(const DrawRecord& d) {
    std::vector<VertexTexColourPos> out(d.vertices.size() / 24);
    if (!out.empty()) std::memcpy(out.data(), d.vertices.data(), out.size() * 24);
    return out;
  }
  sprfix::SpriteFile file_;
};

TEST_F(SkeletonTest, LoadsFromTheSpriteChunkInBothLayouts) {
  for (uint32_t version : {2u, 1u, 0u}) {
    Sprite_FreeTable();
    file_ = sprfix::SpriteFile{};
    ASSERT_TRUE(LoadOne(skelfix::kJson, skelfix::kAtlas, version)) << version;
    EXPECT_EQ(consoles_.Main(), "") << version;
    const CSprite* s = Sprite_Data(0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->kind, kSpriteKind_Skeleton);
    EXPECT_EQ(s->frameCount, 2147483647);
    const CSkeletonSprite* sk = Skeleton_SpriteData(0);
    ASSERT_NE(sk, nullptr);
    ASSERT_TRUE(sk->Valid());
    EXPECT_EQ(CSkeletonSprite_GetPageCount(sk), 1);
    const int32_t page = CSkeletonSprite_GetPageTexture(sk, 5);  // past the end: the first page
    EXPECT_TRUE(Texture_Exists(page));
    EXPECT_EQ(sk->data->bones.size(), 2u);
    EXPECT_EQ(sk->data->slots.size(), 3u);
    EXPECT_EQ(sk->data->skins.size(), 2u);
    ASSERT_NE(sk->data->FindAnimation("walk"), nullptr);
    EXPECT_FLOAT_EQ(sk->data->FindAnimation("walk")->duration, 1.0f);
    EXPECT_FLOAT_EQ(sk->data->FindAnimation("idle")->duration, 2.0f);
  }
}

TEST_F(SkeletonTest, BadDataIsReportedWithTheRuntimesErrorAndTheSpriteStays) {
  struct Case {
    std::string json, atlas;
    uint32_t version;
    std::string error;
  };
  std::string noRegion = skelfix::kJson;
  const std::string bodyAt = "{\"x\": 0, \"y\": 4";
  noRegion.replace(noRegion.find(bodyAt), bodyAt.size(), "{\"path\": \"gone\", \"x\": 0, \"y\": 4");
  // Keys that would read past their arrays: a short curve, a draw-order move off the slot list,
  // deform values past the attachment's vertices.
  auto withWalk = [](const std::string& keys) {
    std::string json = skelfix::kJson;
    const std::string walk = R"("walk": {)";
    json.replace(json.find(walk), walk.size(), walk + keys + ", ");
    return json;
  };
  const std::string shortCurve =
      withWalk(R"("slots": {"body": {"color": [{"time": 0, "color": "ffffffff", "curve": [0.5]}, {"time": 1}]}})");
  const std::string farOrder = withWalk(R"("drawOrder": [{"time": 0, "offsets": [{"slot": "arm", "offset": 2}]}])");
  const std::string longDeform =
      withWalk(R"("deform": {"default": {"hit": {"hit": [{"time": 0, "offset": 6, "vertices": [1, 1, 1]}]}}})");
  // Timeline sections that are not objects of objects.
  auto withBad = [](const std::string& bad) {
    std::string json = skelfix::kJson;
    const std::string walk = R"("walk": {)";
    json.replace(json.find(walk), walk.size(), R"("bad": )" + bad + ", " + walk);
    return json;
  };
  // Vertex and triangle numbers far past any whole number a count or an index can hold.
  auto withHit = [](const std::string& hit) {
    std::string json = skelfix::kJson;
    const std::string from = R"("vertexCount": 4, "vertices": [-4, 0, 4, 0, 4, 8, -4, 8])";
    json.replace(json.find(from), from.size(), hit);
    return json;
  };
  std::string farTriangle = skelfix::kJson;
  const std::string bodyRegion = R"({"x": 0, "y": 4, "width": 8, "height": 8})";
  farTriangle.replace(farTriangle.find(bodyRegion), bodyRegion.size(),
                      R"({"type": "mesh", "uvs": [0, 0, 1, 0, 1, 1], "triangles": [0, 1, 1e30],)"
                      R"( "vertices": [0, 0, 8, 0, 8, 8]})");
  // Keys that keep a value per vertex or per slot even when they give none: 2049 deform keys of
  // a mesh of 4096 vertices, 4097 draw-order keys of 4096 slots, each just past what a skeleton
  // may keep.
  auto repeated = [](size_t n, const std::string& item) {
    std::string out;
    for (size_t i = 0; i < n; ++i) out += (i > 0 ? "," : "") + item;
    return out;
  };
  const std::string manyDeforms = R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root"}],)"
                                  R"( "skins": {"default": {"s": {"m": {"type": "mesh", "path": "body", "uvs": [)" +
                                  repeated(4096 * 2, "0") + R"(], "triangles": [0, 0, 0], "vertices": [)" +
                                  repeated(4096 * 2, "0") + R"(]}}}}, "animations": {"a": {"deform": {"default":)" +
                                  R"( {"s": {"m": [)" + repeated(2049, "{}") + "]}}}}}}";
  std::string slots;
  for (int i = 0; i < 4096; ++i)
    slots += (i > 0 ? "," : "") + (R"({"name": "s)" + std::to_string(i) + R"(", "bone": "root"})");
  const std::string manyOrders = R"({"bones": [{"name": "root"}], "slots": [)" + slots +
                                 R"(], "animations": {"a": {"drawOrder": [)" + repeated(4097, R"({"offsets": []})") +
                                 "]}}}";
  const Case cases[] = {
      {"{ not json", skelfix::kAtlas, 2, "Invalid skeleton JSON"},
      {manyDeforms, skelfix::kAtlas, 2, "deform of m keeps more key values than a skeleton may hold"},
      {manyOrders, skelfix::kAtlas, 2, "draw order of animation a keeps more key values than a skeleton may hold"},
      {farTriangle, skelfix::kAtlas, 2, "mesh body has a triangle outside its vertices"},
      {withHit(R"("vertexCount": 1, "vertices": [1e30, 0, 0, 0, 1])"), skelfix::kAtlas, 2,
       "attachment hit has bad vertex weights"},
      {withHit(R"("vertexCount": 1, "vertices": [1, 1e30, 0, 0, 1])"), skelfix::kAtlas, 2,
       "attachment hit names a bone that does not exist"},
      {shortCurve, skelfix::kAtlas, 2, "color of slot body key 0 has a curve of 1 numbers, fewer than 4"},
      {farOrder, skelfix::kAtlas, 2, "draw order key 0 moves slot arm to a place out of range"},
      {longDeform, skelfix::kAtlas, 2, "deform of hit has 3 vertex values from 6, more than the 8 it has"},
      {skelfix::kJson, "", 2, "atlas holds no page"},
      {noRegion, skelfix::kAtlas, 2, "Region not found in atlas: gone (region attachment: body)"},
      {R"({"bones": [{"name": "a", "parent": "nobody"}]})", skelfix::kAtlas, 2, "Parent bone not found: nobody"},
      {skelfix::kJson, skelfix::kAtlas, 3, "skeleton version 3 is not supported"},
      {withBad(R"({"slots": 5})"), skelfix::kAtlas, 2, "slots of animation bad are not an object"},
      {withBad(R"({"bones": {"arm": 7}})"), skelfix::kAtlas, 2, "bone arm of animation bad is not an object"},
      {withBad(R"({"bones": [{"arm": {}}]})"), skelfix::kAtlas, 2, "bones of animation bad are not an object"},
      {withBad(R"({"slots": {"arm": null}})"), skelfix::kAtlas, 2, "slot arm of animation bad is not an object"},
      {withBad(R"({"slots": {"gone": 1}})"), skelfix::kAtlas, 2, "Slot not found: gone"},
      // Posing and drawing start from the root bone.
      {R"({"bones": []})", skelfix::kAtlas, 2, "skeleton has no bones"},
      {R"({"bones": {}})", skelfix::kAtlas, 2, "skeleton has no bones"},
  };
  const std::string bangs(77, '!');
  for (const Case& c : cases) {
    Sprite_FreeTable();
    file_ = sprfix::SpriteFile{};
    consoles_.Clear();
    ASSERT_TRUE(LoadOne(c.json, c.atlas, c.version));
    const std::string line = "Spine Error Detected: spr_skel - " + c.error + "\n";
    EXPECT_EQ(consoles_.Main(), bangs + "\n" + bangs + "\n" + line + bangs + "\n" + bangs + "\n") << c.error;
    ASSERT_NE(Sprite_Data(0), nullptr);
    EXPECT_TRUE(Sprite_IsSkeleton(0));
    EXPECT_EQ(Skeleton_CreateInstance(0), nullptr);
    EXPECT_EQ(Skeleton_SpriteData(0)->LastError(), line) << "the formatted line replaces the last error";
    Rec().Reset();
    Sprite_Data(0)->Draw(0, 10, 10, 1, 1, 0, 0xFFFFFF, 1);
    FlushVertexBatch();
    EXPECT_TRUE(Rec().draws.empty()) << "an invalid skeleton draws nothing";
  }
}

TEST_F(SkeletonTest, EmptyTimelineSectionsLoad) {
  std::string json = skelfix::kJson;
  const std::string walk = R"("walk": {)";
  json.replace(json.find(walk), walk.size(), R"("still": {"bones": {}, "slots": {"arm": {}}}, )" + walk);
  ASSERT_TRUE(LoadOne(json));
  EXPECT_EQ(consoles_.Main(), "");
  const CSkeletonSprite* sk = Skeleton_SpriteData(0);
  ASSERT_TRUE(sk != nullptr && sk->Valid());
  ASSERT_NE(sk->data->FindAnimation("still"), nullptr);
  EXPECT_TRUE(sk->data->FindAnimation("still")->timelines.empty());
}

TEST_F(SkeletonTest, TruncatedBodiesNeverReadPastTheChunk) {
  std::vector<uint8_t> body = datafile::SkeletonBody(2, skelfix::kJson, skelfix::kAtlas, {{16, 16, skelfix::Page()}});
  // Claim a JSON text far longer than the body; then a page record longer than what is left.
  std::vector<uint8_t> longText = body;
  const uint32_t huge = 0x7FFFFFF0u;
  std::memcpy(longText.data() + 4, &huge, 4);
  datafile::SpriteDef a = skelfix::Sprite("a", "", "");
  a.body = longText;
  ASSERT_TRUE(skelfix::Load(file_, {a}));
  EXPECT_NE(consoles_.Main().find("Spine Error Detected: a - skeleton body lies outside the file"), std::string::npos);
  EXPECT_EQ(Skeleton_CreateInstance(0), nullptr);
}

// A skeleton of the sprite chunk with no page images of its own reads its pages from files named
// after them (save area, then bundle); one whose page records are cut short has no texture.
TEST_F(SkeletonTest, ChunkSkeletonsWithoutPageImagesReadTheirPagesFromFiles) {
  testkit::ScratchDir dir("skelchunkpages");
  Paths_SetSavePrePend((dir.path().string() + "/").c_str());
  testkit::PngImage image{PNG_COLOR_TYPE_RGB_ALPHA, 16, 16, std::vector<uint16_t>(16 * 16 * 4, 200), {}, {}};
  const std::vector<uint8_t> png = testkit::EncodePng(image);
  std::ofstream(dir.File("page.png"), std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  datafile::SpriteDef none = skelfix::Sprite("none", skelfix::kJson, skelfix::kAtlas);
  none.body = datafile::SkeletonBody(2, skelfix::kJson, skelfix::kAtlas, {});
  // One page record claimed, and nothing after the texts to hold it.
  datafile::SpriteDef cut = none;
  cut.name = "cut";
  const uint32_t one = 1;
  std::memcpy(cut.body->data() + 12, &one, 4);
  const bool loaded = skelfix::Load(file_, {none, cut});
  Paths_SetSavePrePend(nullptr);
  ASSERT_TRUE(loaded);
  for (int32_t sprite : {0, 1}) {
    const CSkeletonSprite* sk = Skeleton_SpriteData(sprite);
    ASSERT_NE(sk, nullptr) << sprite;
    ASSERT_TRUE(sk->Valid()) << sprite;
  }
  const GPUTexture* page = Texture_GetTexture(CSkeletonSprite_GetPageTexture(Skeleton_SpriteData(0), 0));
  ASSERT_NE(page, nullptr) << "the page file";
  EXPECT_EQ(page->width, 16);
  EXPECT_EQ(CSkeletonSprite_GetPageTexture(Skeleton_SpriteData(1), 0), -1);
}

TEST_F(SkeletonTest, DrawsItsRegionsAtTheirWorldCornersWithTheirPageCoordinates) {
  ASSERT_TRUE(LoadOne());
  GR_SetDrawColour(0xFFFFFF);
  CSkeletonSprite_DrawAnimated(0, "walk", nullptr, 0, 50, 60, 1, 1, 0, 0xFFFFFF, 1, nullptr);
  FlushVertexBatch();
  ASSERT_EQ(Rec().draws.size(), 1u);
  const DrawRecord& d = Rec().draws[0];
  EXPECT_EQ(d.topology, PrimitiveTopology::kTriangleList);
  const auto v = Vertices(d);
  ASSERT_EQ(v.size(), 12u) << "two regions; the bounding box draws nothing";
  // Body: corners BL UL UR BR at (46, 60) (46, 52) (54, 52) (54, 60); the y axis grows down.
  const float want[6][4] = {{46, 60, 0, 0.5f}, {46, 52, 0, 0}, {54, 52, 0.5f, 0},
                            {54, 52, 0.5f, 0}, {54, 60, 0.5f, 0.5f}, {46, 60, 0, 0.5f}};
  for (int i = 0; i < 6; ++i) {
    EXPECT_FLOAT_EQ(v[i].x, want[i][0]) << i;
    EXPECT_FLOAT_EQ(v[i].y, want[i][1]) << i;
    EXPECT_FLOAT_EQ(v[i].u, want[i][2]) << i;
    EXPECT_FLOAT_EQ(v[i].v, want[i][3]) << i;
    EXPECT_EQ(v[i].colour, 0xFFFFFFFFu);
  }
  // The arm sits on its bone 4 to the right: its region spans x 54..62.
  EXPECT_FLOAT_EQ(v[6].x, 54);
  EXPECT_FLOAT_EQ(v[8].x, 62);
  EXPECT_FLOAT_EQ(v[6].u, 0.5f);

  // Colours multiply: draw colour, alpha and the slot colour.
  Rec().Reset();
  CSkeletonSprite_DrawAnimated(0, "walk", nullptr, 0, 50, 60, 1, 1, 0, 0x0080FF, 0.5f, nullptr);
  FlushVertexBatch();
  ASSERT_EQ(Rec().draws.size(), 1u);
  EXPECT_EQ(Vertices(Rec().draws[0])[0].colour, 0x7F0080FFu);
}

// A skeleton made for a draw has never been posed: drawn at the origin at frame 0, unscaled and
// unturned, it still poses (bones placed, y axis down) and lands one pixel left of the same draw
// at x = 1.
TEST_F(SkeletonTest, ANewSkeletonPosesAtTheOriginAsAnywhereElse) {
  ASSERT_TRUE(LoadOne());
  struct Case {
    const char* what;
    void (*draw)(float x);
  };
  const Case cases[] = {
      {"draw_skeleton", [](float x) { CSkeletonSprite_DrawAnimated(0, "walk", nullptr, 0, x, 0, 1, 1, 0, 0xFFFFFF, 1,
                                                                   nullptr); }},
      {"draw_skeleton_time", [](float x) { CSkeletonSprite_DrawTime(0, "walk", nullptr, 0, x, 0, 1, 1, 0, 0xFFFFFF,
                                                                    1); }},
  };
  for (const Case& c : cases) {
    std::vector<VertexTexColourPos> drawn[2];
    for (int x = 0; x < 2; ++x) {
      Rec().Reset();
      c.draw(static_cast<float>(x));
      FlushVertexBatch();
      ASSERT_EQ(Rec().draws.size(), 1u) << c.what;
      drawn[x] = Vertices(Rec().draws[0]);
    }
    ASSERT_EQ(drawn[0].size(), 12u) << c.what;
    ASSERT_EQ(drawn[1].size(), 12u) << c.what;
    for (size_t i = 0; i < 12; ++i) {
      EXPECT_FLOAT_EQ(drawn[0][i].x, drawn[1][i].x - 1) << c.what << " vertex " << i;
      EXPECT_FLOAT_EQ(drawn[0][i].y, drawn[1][i].y) << c.what << " vertex " << i;
    }
    // The body's upper corner is above the origin, and the arm starts 4 to the right on its bone.
    EXPECT_FLOAT_EQ(drawn[0][1].y, -8) << c.what;
    EXPECT_FLOAT_EQ(drawn[0][6].x, 4) << c.what;
  }
}

TEST_F(SkeletonTest, PosesAtAFrameAndStepsTheShortWay) {
  ASSERT_TRUE(LoadOne());
  CSkeletonInstance* si = Skeleton_CreateInstance(0);
  ASSERT_NE(si, nullptr);
  // No room: 30 frames a second, so the one-second walk is 30 frames.
  EXPECT_EQ(Skeleton_FrameCount(si), 30);
  const SkBone& arm = si->skeleton->bones[1];
  CSkeletonInstance_Pose(si, 12, 0, 0, 1, 1, 0, nullptr, 0);
  EXPECT_NEAR(arm.rotation, 36.0f, 1e-3f);
  EXPECT_EQ(si->direction, 1);
  // The same frame and place: nothing advances.
  CSkeletonInstance_Pose(si, 12, 0, 0, 1, 1, 0, nullptr, 0);
  EXPECT_NEAR(si->state->GetCurrent(0)->trackTime, 0.4f, 1e-5f);
  // Moved by one pixel: posed again without advancing.
  CSkeletonInstance_Pose(si, 12, 1, 0, 1, 1, 0, nullptr, 0);
  EXPECT_NEAR(si->state->GetCurrent(0)->trackTime, 0.4f, 1e-5f);
  EXPECT_FLOAT_EQ(si->skeleton->x, 1);
  // Forwards from 29 to 0 is one frame on, not 29 back.
  CSkeletonInstance_Pose(si, 29, 0, 0, 1, 1, 0, nullptr, 0);
  const float before = si->state->GetCurrent(0)->trackTime;
  CSkeletonInstance_Pose(si, 0, 0, 0, 1, 1, 0, nullptr, 0);
  EXPECT_NEAR(si->state->GetCurrent(0)->trackTime - before, 1.0f / 30, 1e-5f);
  // A jump of more than half the animation: direction unknown, played the short way (back 10).
  CSkeletonInstance_Pose(si, 20, 0, 0, 1, 1, 0, nullptr, 0);
  EXPECT_EQ(si->direction, 0);
  // Scale signs and rotation go to the skeleton and its root.
  CSkeletonInstance_Pose(si, 20, 0, 0, -2, 1, 30, nullptr, 0);
  EXPECT_EQ(si->skeleton->scaleX, -1);
  EXPECT_EQ(si->skeleton->bones[0].scaleX, 2);
  EXPECT_EQ(si->skeleton->bones[0].rotation, -30);
  Skeleton_Destroy(si);
}

TEST_F(SkeletonTest, KeyframeEventsArriveOnceAsTheirTimePasses) {
  ASSERT_TRUE(LoadOne());
  CSkeletonInstance* si = Skeleton_CreateInstance(0);
  ASSERT_NE(si, nullptr);
  static std::vector<std::string> seen;
  seen.clear();
  si->state->listener = [](SkAnimState*, int32_t kind, int32_t track, const SkEvent* e) {
    seen.push_back(std::to_string(kind) + " " + std::to_string(track) + " " + e->data->name + " " +
                   std::to_string(e->intValue) + " " + std::to_string(e->floatValue) + " " + e->stringValue);
  };
  for (float frame : {10.0f, 14.0f, 16.0f, 20.0f, 29.0f, 5.0f, 14.0f, 15.0f})
    CSkeletonInstance_Pose(si, frame, 0, 0, 1, 1, 0, nullptr, 0);
  const std::string step = "5 0 step 3 1.500000 left";
  EXPECT_EQ(seen, (std::vector<std::string>{step, step})) << "passed at frame 16 and again at 15 of the next loop";
  Skeleton_Destroy(si);
}

// skeleton_animation_set sets the animation and then its frame 0: a key at the start still fires
// on the first pose. A track already playing that is set to a frame hands out only the keys after
// it, so a frame set again each step fires nothing again.
TEST_F(SkeletonTest, AnAnimationSetAtItsStartFiresItsKeysAtTimeZero) {
  std::string json = skelfix::kJson;
  const std::string keys = R"("events": [{"time": 0.5, "name": "step"}])";
  json.replace(json.find(keys), keys.size(), R"("events": [{"time": 0, "name": "step"}, {"time": 0.5, "name": "step"}])");
  ASSERT_TRUE(LoadOne(json));
  CSkeletonInstance* si = Skeleton_CreateInstance(0);
  ASSERT_NE(si, nullptr);
  static int fired;
  fired = 0;
  si->state->listener = [](SkAnimState*, int32_t, int32_t, const SkEvent*) { ++fired; };
  CSkeletonInstance_Pose(si, 5, 0, 0, 1, 1, 0, nullptr, 0);
  EXPECT_EQ(fired, 1);
  ASSERT_TRUE(CSkeletonInstance_SetAnimation(si, "walk"));
  CSkeletonInstance_SetTrackFrame(si, 0, 0);
  CSkeletonInstance_Pose(si, 0, 0, 0, 1, 1, 0, nullptr, 0);
  EXPECT_EQ(fired, 2) << "the key at time 0 of the animation just set";
  CSkeletonInstance_Pose(si, 1, 0, 0, 1, 1, 0, nullptr, 0);
  EXPECT_EQ(fired, 2);
  for (int i = 0; i < 3; ++i) {
    CSkeletonInstance_SetTrackFrame(si, 0, 15);
    CSkeletonInstance_Pose(si, 1, 0, 0, 1, 1, 0, nullptr, 0);
  }
  EXPECT_EQ(fired, 2) << "the playing track set to the frame of a key";
  Skeleton_Destroy(si);
}

TEST_F(SkeletonTest, DrawOrderKeysAndDeformedMeshesReachTheBatch) {
  // A mesh over the body region bent by a deform key, and a key that draws the arm first.
  std::string json = skelfix::kJson;
  const std::string bodyAt = R"("body": {"body": {"x": 0, "y": 4, "width": 8, "height": 8}})";
  json.replace(json.find(bodyAt), bodyAt.size(),
               R"("body": {"body": {"type": "mesh", "uvs": [0, 1, 1, 1, 1, 0], "triangles": [0, 1, 2],
                                    "vertices": [0, 0, 8, 0, 8, 8], "hull": 3}})");
  const std::string walk = R"("walk": {)";
  json.replace(json.find(walk), walk.size(),
               walk + R"("drawOrder": [{"time": 0.5, "offsets": [{"slot": "body", "offset": 1}]}],
                         "deform": {"default": {"body": {"body": [{"time": 0}, {"time": 1, "offset": 4, "vertices": [2, 4]}]}}}, )");
  ASSERT_TRUE(LoadOne(json));
  ASSERT_EQ(consoles_.Main(), "");
  auto draw = [&](float frame) {
    Rec().Reset();
    CSkeletonSprite_DrawAnimated(0, "walk", nullptr, frame, 50, 60, 1, 1, 0, 0xFFFFFF, 1, nullptr);
    FlushVertexBatch();
    EXPECT_EQ(Rec().draws.size(), 1u);
    return Rec().draws.empty() ? std::vector<VertexTexColourPos>{} : Vertices(Rec().draws[0]);
  };
  // Frame 6 of 30 (0.2 s): setup order, the mesh's third vertex moved a fifth of (2, 4).
  std::vector<VertexTexColourPos> v = draw(6);
  ASSERT_EQ(v.size(), 9u) << "the mesh's one triangle, then the arm's two";
  EXPECT_FLOAT_EQ(v[1].x, 58);
  EXPECT_FLOAT_EQ(v[2].x, 58.4f);
  EXPECT_FLOAT_EQ(v[2].y, 60 - 8.8f) << "y grows downwards";
  // Frame 15 (0.5 s): the body draws after the arm; its vertex half way.
  v = draw(15);
  ASSERT_EQ(v.size(), 9u);
  EXPECT_FLOAT_EQ(v[0].x, 54) << "the arm's first corner comes first";
  EXPECT_FLOAT_EQ(v[6].x, 50);
  EXPECT_FLOAT_EQ(v[8].x, 59);
  EXPECT_FLOAT_EQ(v[8].y, 50);
}

TEST_F(SkeletonTest, BoundingBoxAndCollisionsUseTheBoundingPolygon) {
  ASSERT_TRUE(LoadOne());
  CSkeletonInstance* si = Skeleton_CreateInstance(0);
  ASSERT_NE(si, nullptr);
  CollisionRect box{};
  ASSERT_TRUE(Skeleton_BoundingBox(si, 0, 100, 100, 1, 1, 0, &box));
  EXPECT_EQ(box.left, 96);
  EXPECT_EQ(box.top, 92);
  EXPECT_EQ(box.right, 104);
  EXPECT_EQ(box.bottom, 100);
  EXPECT_TRUE(Skeleton_CollidePoint(si, 100, 96));
  EXPECT_FALSE(Skeleton_CollidePoint(si, 105, 96));
  EXPECT_TRUE(Skeleton_CollideSegment(si, 90, 96, 110, 96));
  EXPECT_FALSE(Skeleton_CollideSegment(si, 90, 80, 110, 80));
  EXPECT_FALSE(Skeleton_CollideRect(si, 98, 94, 102, 98)) << "wholly inside does not count";
  EXPECT_TRUE(Skeleton_CollideRect(si, 102, 94, 110, 98));
  EXPECT_TRUE(Skeleton_CollideBBox(si, CollisionRect{98, 94, 110, 98}));
  EXPECT_FALSE(Skeleton_CollideBBox(si, CollisionRect{110, 80, 120, 90}));
  // Rectangles at the ends of the coordinate range: the centre and half-sizes must not overflow.
  EXPECT_FALSE(Skeleton_CollideBBox(si, CollisionRect{INT32_MAX - 4, INT32_MAX - 4, INT32_MAX, INT32_MAX}));
  EXPECT_TRUE(Skeleton_CollideBBox(si, CollisionRect{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}));

  CSkeletonInstance* other = Skeleton_CreateInstance(0);
  ASSERT_TRUE(Skeleton_BoundingBox(other, 0, 106, 100, 1, 1, 0, &box));
  EXPECT_TRUE(Skeleton_CollideSkeleton(si, other));
  ASSERT_TRUE(Skeleton_BoundingBox(other, 0, 130, 100, 1, 1, 0, &box));
  EXPECT_FALSE(Skeleton_CollideSkeleton(si, other));

  // A sprite without masks: any pixel of its frame inside the polygon.
  CSprite block;
  block.frameCount = 1;
  block.width = block.height = 4;
  EXPECT_TRUE(Skeleton_CollideSprite(si, &block, 0, CollisionRect{98, 94, 101, 97}, 98, 94, 1, 1, 0));
  EXPECT_FALSE(Skeleton_CollideSprite(si, &block, 0, CollisionRect{120, 94, 123, 97}, 120, 94, 1, 1, 0));

  float minmax[4];
  ASSERT_TRUE(CSkeletonInstance_GetMinMax(si, minmax));
  EXPECT_FLOAT_EQ(minmax[0], 96);
  EXPECT_FLOAT_EQ(minmax[3], 100);
  EXPECT_EQ(CSkeletonInstance_GetBoundsCount(si), 1);
  std::string name;
  std::vector<float> points;
  ASSERT_TRUE(CSkeletonInstance_GetBoundsPolygon(si, 0, &name, &points));
  EXPECT_EQ(name, "hit");
  EXPECT_EQ(points, (std::vector<float>{96, 100, 104, 100, 104, 92, 96, 92}));
  EXPECT_FALSE(CSkeletonInstance_GetBoundsPolygon(si, 1, &name, &points));
  Skeleton_Destroy(other);
  Skeleton_Destroy(si);
}

// The ellipse inscribed in a rectangle has its centre and half-sizes in whole halves, as the
// ellipse test against sprites: in a 4 x 4 rectangle (L, T)-(L + 3, T + 3) the centre is
// (L + 1, T + 1), so (L + 1, T) and (L, T + 1) lie on the ellipse and (L + 2, T + 2) outside it.
TEST_F(SkeletonTest, EllipseTestsTakeTheCentreAndHalfSizesInWholeHalves) {
  ASSERT_TRUE(LoadOne());
  CSkeletonInstance* si = Skeleton_CreateInstance(0);
  ASSERT_NE(si, nullptr);
  CollisionRect box{};
  // The polygon holds the room points with 96 < x <= 104 and 92 < y <= 100.
  ASSERT_TRUE(Skeleton_BoundingBox(si, 0, 100, 100, 1, 1, 0, &box));
  struct Case {
    CollisionRect rect;
    bool hit;
  };
  const Case cases[] = {
      {{98, 100, 101, 103}, true},   // only its top pixel (99, 100) is in the polygon
      {{104, 94, 107, 97}, true},    // only its left pixel (104, 95)
      {{95, 91, 98, 94}, false},     // only (97, 93), outside the ellipse, is in the polygon
      {{100, 94, 101, 98}, true},    // half-width 0: the pair of columns inside the vertical radius
      {{105, 94, 106, 98}, false},   // that pair wholly right of the polygon
      {{110, 80, 120, 90}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rect.left << "," << c.rect.top << "," << c.rect.right << "," << c.rect.bottom);
    EXPECT_EQ(Skeleton_CollideBBox(si, c.rect), c.hit);
  }
  Skeleton_Destroy(si);
}

TEST_F(SkeletonTest, SlotsAttachmentsSkinsAndAnimations) {
  ASSERT_TRUE(LoadOne());
  CSkeletonInstance* si = Skeleton_CreateInstance(0);
  ASSERT_NE(si, nullptr);
  CSkeletonInstance_SetSlotColour(si, "body", 0x0000FF);
  EXPECT_EQ(CSkeletonInstance_GetSlotColour(si, "body"), 4278190335.0);
  EXPECT_EQ(CSkeletonInstance_GetSlotColour(si, "nope"), 4294967295.0);
  CSkeletonInstance_SetSlotAlpha(si, "body", 0.25f);
  EXPECT_EQ(CSkeletonInstance_GetSlotAlpha(si, "body"), 0.25);
  EXPECT_EQ(CSkeletonInstance_GetSlotAlpha(si, "nope"), 1.0);

  EXPECT_EQ(CSkeletonInstance_GetAttachment(si, "arm"), "arm");
  EXPECT_EQ(CSkeletonInstance_GetAttachment(si, "nope"), "");
  CSkeletonInstance_SetAttachment(si, "arm", "stump", false);  // from another skin
  EXPECT_EQ(CSkeletonInstance_GetAttachment(si, "arm"), "stump");
  CSkeletonInstance_SetAttachment(si, "arm", "missing", false);
  EXPECT_EQ(CSkeletonInstance_GetAttachment(si, "arm"), "stump") << "unknown names change nothing";
  CSkeletonInstance_SetAttachment(si, "arm", nullptr, false);
  EXPECT_EQ(CSkeletonInstance_GetAttachment(si, "arm"), "");
  EXPECT_TRUE(CSkeletonInstance_FindAttachment(si, "arm", "stump"));
  EXPECT_FALSE(CSkeletonInstance_FindAttachment(si, "body", "stump"));

  EXPECT_TRUE(CSkeletonInstance_SetSkin(si, "bare"));
  EXPECT_EQ(CSkeletonInstance_GetSkinName(si), "bare");
  EXPECT_EQ(CSkeletonInstance_GetAttachment(si, "arm"), "arm") << "setup pose from the default skin";
  EXPECT_FALSE(CSkeletonInstance_SetSkin(si, "nope"));
  EXPECT_EQ(CSkeletonInstance_GetSkinName(si), "bare");

  EXPECT_EQ(CSkeletonInstance_GetAnimationName(si, 0), "walk");
  EXPECT_TRUE(CSkeletonInstance_SetAnimation(si, "idle"));
  EXPECT_FALSE(CSkeletonInstance_SetAnimation(si, "nope"));
  EXPECT_EQ(CSkeletonInstance_GetAnimationName(si, 0), "idle");
  EXPECT_EQ(CSkeletonInstance_GetAnimationFrames(si, "idle"), 60);
  consoles_.Clear();
  EXPECT_EQ(CSkeletonInstance_GetAnimationDuration(si, "nope"), 0);
  EXPECT_EQ(consoles_.Debug(), "WARNING: Could not find animation \"nope\"\n");
  CSkeletonInstance_SetTrackFrame(si, 0, 75);  // wraps into the 60 frames
  EXPECT_NEAR(CSkeletonInstance_GetTrackPosition(si, 0), 15.0f, 1e-4f);
  CSkeletonInstance_Pose(si, 0, 0, 0, 1, 1, 0, nullptr, 0);
  EXPECT_EQ(CSkeletonInstance_GetAttachment(si, "arm"), "") << "the idle key hides the arm";
  EXPECT_EQ(CSkeletonInstance_GetAnimationName(si, 3), "");
  CSkeletonInstance_ClearTrack(si, 0);
  EXPECT_EQ(CSkeletonInstance_GetAnimationName(si, 0), "");
  Skeleton_Destroy(si);
}

TEST_F(SkeletonTest, MixingCrossFadesFromThePreviousAnimation) {
  ASSERT_TRUE(LoadOne());
  CSkeletonInstance* si = Skeleton_CreateInstance(0);
  ASSERT_TRUE(CSkeletonInstance_SetMix(si, "walk", "idle", 1.0f));
  EXPECT_FALSE(CSkeletonInstance_SetMix(si, "walk", "nope", 1.0f));
  CSkeletonInstance_Pose(si, 15, 0, 0, 1, 1, 0, nullptr, 0);  // arm at 45 degrees
  CSkeletonInstance_SetAnimation(si, "idle");
  ASSERT_NE(si->state->GetCurrent(0)->mixingFrom, nullptr);
  si->state->Update(0.25f);
  si->state->Apply(si->skeleton.get());
  // The walk goes on under the fade (0.75 s: 67.5 degrees); idle's move (5.25 at 0.25 s) comes in
  // with a quarter of its weight over the setup x of 4.
  EXPECT_NEAR(si->skeleton->bones[1].rotation, 67.5f, 1e-3f);
  EXPECT_NEAR(si->skeleton->bones[1].x, 4.3125f, 1e-4f);
  si->state->Update(0.8f);
  EXPECT_EQ(si->state->GetCurrent(0)->mixingFrom, nullptr) << "the fade ends with its duration";
  Skeleton_Destroy(si);
}

// An animation that replaces another on its track poses what the other keyed and it does not from
// the setup pose again: the walk's arm turn ends with the walk, the arm idle hid shows again in the
// walk. After a fade that happens as the fade ends. What no animation keys keeps what the game set,
// and what a lower track's animation keys stays that track's.
TEST_F(SkeletonTest, AReplacedAnimationLeavesWhatOnlyItKeyedInTheSetupPose) {
  ASSERT_TRUE(LoadOne());
  CSkeletonInstance* si = Skeleton_CreateInstance(0);
  ASSERT_NE(si, nullptr);
  const SkBone& arm = si->skeleton->bones[1];
  CSkeletonInstance_SetSlotColour(si, "body", 0x0000FF);
  CSkeletonInstance_Pose(si, 15, 0, 0, 1, 1, 0, nullptr, 0);
  EXPECT_NEAR(arm.rotation, 45.0f, 1e-3f);
  // Setting an animation starts it at frame 0.
  ASSERT_TRUE(CSkeletonInstance_SetAnimation(si, "idle"));
  CSkeletonInstance_Pose(si, 1, 0, 0, 1, 1, 0, nullptr, 0);
  EXPECT_NEAR(arm.rotation, 0.0f, 1e-3f) << "the walk's turn";
  EXPECT_EQ(CSkeletonInstance_GetAttachment(si, "arm"), "");
  EXPECT_GT(arm.x, 4.0f);
  ASSERT_TRUE(CSkeletonInstance_SetAnimation(si, "walk"));
  CSkeletonInstance_Pose(si, 1, 0, 0, 1, 1, 0, nullptr, 0);
  EXPECT_EQ(CSkeletonInstance_GetAttachment(si, "arm"), "arm") << "the arm idle hid";
  EXPECT_FLOAT_EQ(arm.x, 4.0f) << "idle's move";
  EXPECT_NEAR(arm.rotation, 3.0f, 1e-3f);
  EXPECT_EQ(CSkeletonInstance_GetSlotColour(si, "body"), 4278190335.0) << "no animation keys the body's colour";

  // Faded over half a second: the walk turns the arm on until the fade is over.
  ASSERT_TRUE(CSkeletonInstance_SetMix(si, "walk", "idle", 0.5f));
  CSkeletonInstance_SetAnimation(si, "idle");
  CSkeletonInstance_Pose(si, 6, 0, 0, 1, 1, 0, nullptr, 0);
  EXPECT_NEAR(arm.rotation, 21.0f, 1e-3f);
  CSkeletonInstance_Pose(si, 21, 0, 0, 1, 1, 0, nullptr, 0);
  EXPECT_EQ(si->state->GetCurrent(0)->mixingFrom, nullptr);
  EXPECT_NEAR(arm.rotation, 0.0f, 1e-3f);

  // Idle on track 0 keys the arm's attachment and move: replacing idle on track 1 leaves them.
  ASSERT_TRUE(CSkeletonInstance_SetAnimationExt(si, "idle", 1));
  CSkeletonInstance_Pose(si, 22, 0, 0, 1, 1, 0, nullptr, 0);
  ASSERT_TRUE(CSkeletonInstance_SetAnimationExt(si, "walk", 1));
  CSkeletonInstance_Pose(si, 23, 0, 0, 1, 1, 0, nullptr, 0);
  EXPECT_EQ(CSkeletonInstance_GetAttachment(si, "arm"), "");
  EXPECT_GT(arm.x, 4.0f);
  Skeleton_Destroy(si);
}

TEST_F(SkeletonTest, ClonesKeepAnimationSkinAttachmentsAndPose) {
  ASSERT_TRUE(LoadOne());
  CSkeletonInstance* si = Skeleton_CreateInstance(0);
  CSkeletonInstance_SetSkin(si, "bare");
  CSkeletonInstance_SetAttachment(si, "arm", "stump", false);
  CSkeletonInstance_SetMix(si, "walk", "idle", 0.25f);
  si->drawBounds = true;
  CSkeletonInstance_Pose(si, 12, 40, 50, 1, 1, 10, nullptr, 0);
  CSkeletonInstance* copy = Skeleton_Clone(si);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(CSkeletonInstance_GetSkinName(copy), "bare");
  EXPECT_EQ(CSkeletonInstance_GetAttachment(copy, "arm"), "stump");
  EXPECT_EQ(CSkeletonInstance_GetAnimationName(copy, 0), "walk");
  EXPECT_TRUE(copy->drawBounds);
  EXPECT_EQ(copy->lastFrame, 12);
  EXPECT_EQ(copy->skeleton->x, 40);
  EXPECT_EQ(copy->skeleton->bones[0].rotation, -10);
  EXPECT_EQ(copy->stateData->mixes.size(), 1u);
  Skeleton_Destroy(copy);
  Skeleton_Destroy(si);
}

// A new animation or skin is a change of pose: the next pose at the same frame and place applies
// it rather than keeping the last one (draw_skeleton switching animations at frame 0, a skin set
// while the instance stands still).
TEST_F(SkeletonTest, AnAnimationOrSkinSetPosesAgainAtTheSameFrame) {
  ASSERT_TRUE(LoadOne());
  struct Case {
    const char* what;
    void (*change)(CSkeletonInstance* si);
  };
  const Case cases[] = {
      {"animation", [](CSkeletonInstance* si) { ASSERT_TRUE(CSkeletonInstance_SetAnimation(si, "idle")); }},
      {"animation on track 1",
       [](CSkeletonInstance* si) { ASSERT_TRUE(CSkeletonInstance_SetAnimationExt(si, "idle", 1)); }},
      {"skin",
       [](CSkeletonInstance* si) {
         ASSERT_TRUE(CSkeletonInstance_SetAnimation(si, "idle"));
         CSkeletonInstance_SetTrackFrame(si, 0, 0);  // as skeleton_animation_set does
         CSkeletonInstance_Pose(si, 0, 0, 0, 1, 1, 0, nullptr, 0);
         ASSERT_EQ(CSkeletonInstance_GetAttachment(si, "arm"), "");
         ASSERT_TRUE(CSkeletonInstance_SetSkin(si, "bare"));  // the setup pose shows the arm again
       }},
  };
  for (const Case& c : cases) {
    CSkeletonInstance* si = Skeleton_CreateInstance(0);
    ASSERT_NE(si, nullptr);
    CSkeletonInstance_Pose(si, 0, 0, 0, 1, 1, 0, nullptr, 0);
    ASSERT_EQ(CSkeletonInstance_GetAttachment(si, "arm"), "arm") << c.what;
    c.change(si);
    CSkeletonInstance_Pose(si, 0, 0, 0, 1, 1, 0, nullptr, 0);
    EXPECT_EQ(CSkeletonInstance_GetAttachment(si, "arm"), "") << c.what << ": the idle key hides the arm";
    Skeleton_Destroy(si);
  }
  // Through draw_skeleton with the instance's own skeleton: walk at frame 15, then idle at frame 0.
  CSkeletonInstance* own = Skeleton_CreateInstance(0);
  ASSERT_NE(own, nullptr);
  CSkeletonSprite_DrawAnimated(0, "walk", nullptr, 15, 0, 0, 1, 1, 0, 0xFFFFFF, 1, own);
  EXPECT_NEAR(own->skeleton->bones[1].rotation, 45.0f, 1e-3f);
  CSkeletonSprite_DrawAnimated(0, "idle", nullptr, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1, own);
  EXPECT_NEAR(own->skeleton->bones[1].rotation, 0.0f, 1e-3f) << "idle's frame 0, not walk's frame 15";
  EXPECT_EQ(CSkeletonInstance_GetAttachment(own, "arm"), "");
  Skeleton_Destroy(own);
}

TEST_F(SkeletonTest, LoadsFromFilesBesideTheJsonAndFallsBackToAnImage) {
  testkit::ScratchDir dir("skelfiles");
  const auto put = [&](const std::string& name, const std::string& text) {
    std::ofstream(dir.File(name), std::ios::binary) << text;
  };
  put("hero.json", skelfix::kJson);
  put("hero.atlas", skelfix::kAtlas);  // its page image is missing: the page has no texture
  CSprite s;
  SpriteLoadParams params;
  const std::string path = dir.File("hero.JSON");
  params.path = path.c_str();
  params.xOrigin = 3;
  consoles_.Clear();
  std::rename(dir.File("hero.json").c_str(), path.c_str());
  // The upper-case extension is a skeleton too; the texts are found by the path's own name.
  put("hero.json", skelfix::kJson);
  ASSERT_TRUE(s.LoadFromFile(params));
  EXPECT_EQ(s.kind, kSpriteKind_Skeleton);
  EXPECT_EQ(s.frameCount, 2147483647);
  EXPECT_EQ(s.xOrigin, 3);
  ASSERT_NE(s.skeletonSprite, nullptr);
  EXPECT_EQ(CSkeletonSprite_GetPageTexture(s.skeletonSprite, 0), -1);
  EXPECT_EQ(consoles_.Debug(),
            "First region name: body, x: 0, y: 0\nFirst page name: page.png, size: 16, 16\nDefault skin name: default\n");

  // Not a skeleton and not an image: the load fails.
  put("bad.json", "{ nope");
  put("bad.atlas", skelfix::kAtlas);
  const std::string bad = dir.File("bad.json");
  params.path = bad.c_str();
  consoles_.Clear();
  CSprite t;
  EXPECT_FALSE(t.LoadFromFile(params));
  EXPECT_EQ(t.skeletonSprite, nullptr);
  EXPECT_NE(consoles_.Debug().find("Error: Invalid skeleton JSON\n"), std::string::npos);
}

// A page image read from a file becomes a texture padded to powers of two: the regions' texture
// coordinates address their pixels in that texture, not in a page of the image's own width.
TEST_F(SkeletonTest, RegionsOfAPageFileOfAnySizeShowTheirOwnPixels) {
  testkit::ScratchDir dir("skelnpot");
  // 24 x 12: columns 0..7 red, 8..15 green, 16..23 blue; the texture is 32 x 16.
  const uint16_t colours[3][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  testkit::PngImage image{PNG_COLOR_TYPE_RGB_ALPHA, 24, 12, {}, {}, {}};
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 24; ++x) {
      const uint16_t* c = colours[x / 8];
      image.samples.insert(image.samples.end(), {c[0], c[1], c[2], 255});
    }
  const std::vector<uint8_t> png = testkit::EncodePng(image);
  std::ofstream(dir.File("page.png"), std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  std::string atlas = skelfix::kAtlas;
  atlas.replace(atlas.find("size: 16,16"), 11, "size: 24,12");
  std::ofstream(dir.File("hero.json"), std::ios::binary) << skelfix::kJson;
  std::ofstream(dir.File("hero.atlas"), std::ios::binary) << atlas;
  CSprite s;
  SpriteLoadParams params;
  const std::string path = dir.File("hero.json");
  params.path = path.c_str();
  ASSERT_TRUE(s.LoadFromFile(params));
  ASSERT_NE(s.skeletonSprite, nullptr);
  const GPUTexture* page = Texture_GetTexture(CSkeletonSprite_GetPageTexture(s.skeletonSprite, 0));
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->width, 32);
  ASSERT_EQ(page->height, 16);
  struct Case {
    const char* region;
    uint32_t colour;  // as the texture holds it
  };
  for (const Case& c : {Case{"body", 0xFF0000FFu}, Case{"arm", 0xFF00FF00u}}) {
    SCOPED_TRACE(c.region);
    const SkAtlasRegion* r = s.skeletonSprite->atlas->FindRegion(c.region);
    ASSERT_NE(r, nullptr);
    EXPECT_FLOAT_EQ(r->u * 32, static_cast<float>(r->x));
    EXPECT_FLOAT_EQ(r->u2 * 32, static_cast<float>(r->x + r->width));
    EXPECT_FLOAT_EQ(r->v * 16, static_cast<float>(r->y));
    EXPECT_FLOAT_EQ(r->v2 * 16, static_cast<float>(r->y + r->height));
    // The texel inside each corner of the region is the region's colour.
    const int left = static_cast<int>(r->u * 32), right = static_cast<int>(r->u2 * 32) - 1;
    const int top = static_cast<int>(r->v * 16), bottom = static_cast<int>(r->v2 * 16) - 1;
    for (int y : {top, bottom})
      for (int x : {left, right}) EXPECT_EQ(page->cpuPixels[y * 32 + x], c.colour) << x << "," << y;
  }
}

// A page name comes from the atlas text: one that climbs out of the atlas's folder is read through
// the sandbox as any other name, so a page outside the bundle and the save area stays unread.
TEST_F(SkeletonTest, APageNameThatLeavesTheAtlasFolderStaysInTheSandbox) {
  testkit::ScratchDir dir("skelpages");
  const std::string root = std::filesystem::weakly_canonical(dir.path()).string();
  for (const char* folder : {"game/skel", "save", "elsewhere"}) {
    std::filesystem::create_directories(root + "/" + folder);
  }
  // The game in root/game (the current directory), its save area root/save.
  struct Sandbox {
    std::filesystem::path oldCwd = std::filesystem::current_path();
    uint32_t oldOptions = g_Options.bits;
    ~Sandbox() {
      std::filesystem::current_path(oldCwd);
      g_Options.bits = oldOptions;
      Paths_SetSavePrePend("");
      Paths_SetDataFilePath("");
    }
  } sandbox;
  Paths_SetDataFilePath((root + "/game/data.win").c_str());
  Paths_SetSavePrePend((root + "/save/").c_str());
  g_Options.bits &= ~kOption_FileSandbox;
  std::filesystem::current_path(root + "/game");
  testkit::PngImage image{PNG_COLOR_TYPE_RGB_ALPHA, 2, 2, std::vector<uint16_t>(16, 200), {}, {}};
  const std::vector<uint8_t> png = testkit::EncodePng(image);
  for (const char* at : {"game/skel/page.png", "game/up.png", "elsewhere/out.png"}) {
    std::ofstream(root + "/" + at, std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                            static_cast<std::streamsize>(png.size()));
  }
  struct Case {
    const char* page;
    bool loads;
  };
  const Case cases[] = {
      {"page.png", true},
      {"../up.png", true},  // still in the bundle
      {"../../elsewhere/out.png", false},
      {"x/../../../elsewhere/out.png", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    std::string atlas = skelfix::kAtlas;
    atlas.replace(atlas.find("page.png"), 8, c.page);
    std::ofstream(root + "/game/skel/hero.json", std::ios::binary) << skelfix::kJson;
    std::ofstream(root + "/game/skel/hero.atlas", std::ios::binary) << atlas;
    CSprite s;
    SpriteLoadParams params;
    const std::string path = root + "/game/skel/hero.json";
    params.path = path.c_str();
    ASSERT_TRUE(s.LoadFromFile(params));
    ASSERT_NE(s.skeletonSprite, nullptr);
    EXPECT_EQ(CSkeletonSprite_GetPageTexture(s.skeletonSprite, 0) >= 0, c.loads);
  }
}

// Times and vertices far past any real skeleton give saturated whole numbers, not overflowed ones.
// The other sprite's frame and scales come from script values: a far frame is frame 0, the one
// the instance is drawn with, and a scale so small that a pixel maps past the int range misses
// the frame.
TEST_F(SkeletonTest, SpriteCollisionsTakeFarFramesAndTinyScales) {
  ASSERT_TRUE(LoadOne());
  CSkeletonInstance* si = Skeleton_CreateInstance(0);
  ASSERT_NE(si, nullptr);
  CollisionRect box{};
  ASSERT_TRUE(Skeleton_BoundingBox(si, 0, 100, 100, 1, 1, 0, &box));
  CSprite block;
  block.frameCount = 1;
  block.width = block.height = 4;
  const std::vector<uint8_t> solid(16, 1);
  const uint8_t* frames[] = {solid.data()};
  block.SetMasks(frames, 1);
  struct Case {
    float frame, xscale, yscale, x;
    bool hit;
    float y = 94;
  };
  const Case cases[] = {
      {0, 1, 1, 98, true},
      {1e10f, 1, 1, 98, true},
      {-1e10f, 1, 1, 98, true},
      {0, 1e-30f, 1, 98, true},   // only the column at x itself lies in the frame
      {0, 1e-30f, 1, 97.5f, false},
      {0, 1, -1e-30f, 98, false},  // mirrored, only the row above y: outside the box
      {0, 1, -1e-30f, 98, true, 95},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.frame << " " << c.xscale << " " << c.yscale << " " << c.x << " " << c.y);
    EXPECT_EQ(Skeleton_CollideSprite(si, &block, c.frame, CollisionRect{98, 94, 101, 97}, c.x, c.y, c.xscale,
                                     c.yscale, 0),
              c.hit);
  }
  // Three frames of which only frame 0 is solid.
  CSprite frames3;
  frames3.frameCount = 3;
  frames3.width = frames3.height = 4;
  const std::vector<uint8_t> empty(16, 0);
  const uint8_t* three[] = {solid.data(), empty.data(), empty.data()};
  frames3.SetMasks(three, 3);
  for (const float frame : {1e10f, -1e10f, std::numeric_limits<float>::infinity()}) {
    SCOPED_TRACE(frame);
    EXPECT_TRUE(Skeleton_CollideSprite(si, &frames3, frame, CollisionRect{98, 94, 101, 97}, 98, 94, 1, 1, 0));
  }
  EXPECT_FALSE(Skeleton_CollideSprite(si, &frames3, 1, CollisionRect{98, 94, 101, 97}, 98, 94, 1, 1, 0));
  Skeleton_Destroy(si);
}

// A sprite meets a skeleton where it is drawn, mirrored or turned: a mirrored frame reaches back
// from its position (column 0 of an x scale of -1 is the room column left of x), and a scaled one
// keeps its columns apart on both sides of the origin. The polygon (96.5, 92.5)-(104.5, 100.5)
// puts no pixel on its edges; each sprite is 4 x 4 with one column or row solid.
TEST_F(SkeletonTest, SpriteCollisionsSeeTheSpriteWhereItIsDrawn) {
  ASSERT_TRUE(LoadOne());
  struct Case {
    float skeletonX, x, y, xscale, yscale, angle;
    int32_t xOrigin, column, row;
    CollisionRect box;
    bool hit;
  };
  const Case cases[] = {
      {100.5f, 100, 94, -1, 1, 0, 0, 0, -1, {96, 94, 99, 97}, true},     // column 0 drawn at 99
      {100.5f, 100, 94, -1, 1, 0, 0, 3, -1, {96, 94, 99, 97}, false},    // column 3 at 96, outside
      {100.5f, 98, 98, 1, -1, 0, 0, -1, 0, {98, 94, 101, 97}, true},     // row 0 at 97
      {100.5f, 98, 96, 1, -1, 0, 0, -1, 3, {98, 92, 101, 95}, false},    // row 3 at 92, outside
      {100.5f, 96, 94, 1, 1, 0, 0, 0, -1, {96, 94, 99, 97}, false},      // unmirrored: column 0 at 96
      {100.5f, 96, 94, 1, 1, 0, 0, 1, -1, {96, 94, 99, 97}, true},       // and column 1 at 97
      {95.5f, 100, 94, 2, 1, 0, 2, 2, -1, {96, 94, 103, 97}, false},     // column 2 at 100-101, outside
      {95.5f, 100, 94, 2, 1, 0, 2, 1, -1, {96, 94, 103, 97}, true},      // column 1 at 98-99
      {100.5f, 98, 98, 1, 1, 90, 0, 0, -1, {98, 94, 101, 97}, true},     // turned: column 0 is row 97
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "x scale " << c.xscale << " y scale " << c.yscale << " angle " << c.angle
                                    << " column " << c.column << " row " << c.row);
    CSkeletonInstance* si = Skeleton_CreateInstance(0);
    ASSERT_NE(si, nullptr);
    CollisionRect bounds{};
    ASSERT_TRUE(Skeleton_BoundingBox(si, 0, c.skeletonX, 100.5f, 1, 1, 0, &bounds));
    CSprite sprite;
    sprite.frameCount = 1;
    sprite.width = sprite.height = 4;
    sprite.xOrigin = c.xOrigin;
    std::vector<uint8_t> mask(16, 0);
    for (int32_t v = 0; v < 4; ++v)
      for (int32_t u = 0; u < 4; ++u) mask[static_cast<size_t>(v * 4 + u)] = u == c.column || v == c.row ? 1 : 0;
    const uint8_t* frames[] = {mask.data()};
    sprite.SetMasks(frames, 1);
    EXPECT_EQ(Skeleton_CollideSprite(si, &sprite, 0, c.box, c.x, c.y, c.xscale, c.yscale, c.angle), c.hit);
    Skeleton_Destroy(si);
  }
}

// A skeleton past the int range has its box held at INT32_MAX: the scan over its overlap with a
// sprite box reaching that far ends at the last row and column instead of stepping past them.
TEST_F(SkeletonTest, SpriteCollisionsAtTheEndOfTheRangeEnd) {
  ASSERT_TRUE(LoadOne());
  CSkeletonInstance* si = Skeleton_CreateInstance(0);
  ASSERT_NE(si, nullptr);
  const float far = 2147483648.0f;
  CollisionRect box{};
  ASSERT_TRUE(Skeleton_BoundingBox(si, 0, far, far, 1, 1, 0, &box));
  ASSERT_EQ(box.right, INT32_MAX);
  ASSERT_EQ(box.bottom, INT32_MAX);
  CSprite block;
  block.frameCount = 1;
  block.width = block.height = 4;
  const CollisionRect end{INT32_MAX - 3, INT32_MAX - 3, INT32_MAX, INT32_MAX};
  EXPECT_FALSE(Skeleton_CollideSprite(si, &block, 0, end, far, far, 1, 1, 0));
  Skeleton_Destroy(si);
}

// A skeleton posed a billion times its size meets a sprite whose box was set far beyond its frame
// (sprite_set_bbox in the manual mode): the scan over the two boxes' overlap, billions of pixels
// each way, looks only where the sprite's frame can reach, so it ends, with the frame's answers.
// Only the polygon's bottom edge, y = 100, stays near the sprite.
TEST_F(SkeletonTest, AHugeSkeletonMeetsAFarReachingSpriteBoxThroughTheFramesPixels) {
  ASSERT_TRUE(LoadOne());
  CSkeletonInstance* si = Skeleton_CreateInstance(0);
  ASSERT_NE(si, nullptr);
  CollisionRect box{};
  ASSERT_TRUE(Skeleton_BoundingBox(si, 0, 100, 100, 1e9f, 1e9f, 0, &box));
  ASSERT_EQ(box.left, INT32_MIN);
  ASSERT_EQ(box.right, INT32_MAX);
  ASSERT_EQ(box.top, INT32_MIN);
  ASSERT_EQ(box.bottom, 100);
  // A 4 x 4 frame whose only solid pixels are its bottom row.
  CSprite bar;
  bar.frameCount = 1;
  bar.width = bar.height = 4;
  std::vector<uint8_t> bottom(16, 0);
  std::fill(bottom.begin() + 12, bottom.end(), 1);
  const uint8_t* frames[] = {bottom.data()};
  bar.SetMasks(frames, 1);
  const CollisionRect far{-1000000000, -1000000000, 1000000000, 1000000000};
  struct Case {
    float x, y, xscale, yscale, angle;
    bool hit;
  };
  const Case cases[] = {
      {98, 96, 1, 1, 0, true},      // the solid row at y = 99
      {98, 97, 1, 1, 0, true},      // at y = 100, on the polygon's edge, which counts
      {98, 98, 1, 1, 0, false},     // below it; the frame's upper rows overlap the polygon
      {98, 98, -1, 1, 0, false},    // mirrored sideways
      {98, 98, 1, -1, 0, true},     // flipped: the frame reaches up from y, the solid row at y = 94
      {98, 104, 1, -1, 0, true},    // flipped, at y = 100, on the polygon's edge
      {98, 105, 1, -1, 0, false},   // flipped, at y = 101
      {98, 98, 1, 1, 180, true},    // turned half round: as flipped
      {98, 98, 1, 1, 90, true},     // a quarter turn: a solid column
      {98, 101, 1, 1, 270, false},  // the other way round, wholly below
      {98, 97, 1, 1, 270, true},
      {98, 90, 3, 3, 0, true},      // three times the size: the solid rows at y = 99 .. 101
      {98, 92, 3, 3, 0, false},
      {98.5f, 96.5f, 1, 1, 0, true},
      {-5e8f, 96, 1, 1, 0, true},   // far along the polygon's edge
      {98, -3e9f, 1, 1, 0, false},  // past the int range above: the frame lies nowhere in the box
      {3e9f, 96, 1, 1, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << " scale " << c.xscale << " x " << c.yscale << " angle "
                                    << c.angle);
    EXPECT_EQ(Skeleton_CollideSprite(si, &bar, 0, far, c.x, c.y, c.xscale, c.yscale, c.angle), c.hit);
  }
  Skeleton_Destroy(si);
}

TEST_F(SkeletonTest, HugeKeyTimesAndVerticesSaturateTheirWholeNumbers) {
  std::string json = skelfix::kJson;
  const auto replace = [&json](const std::string& from, const std::string& to) {
    json.replace(json.find(from), from.size(), to);
  };
  replace(R"({"time": 2, "x": 10, "y": 0})", R"({"time": 1e30, "x": 10, "y": 0})");
  replace("[-4, 0, 4, 0, 4, 8, -4, 8]", "[-4e30, 0, 4e30, 0, 4e30, 8, -4e30, 8]");
  ASSERT_TRUE(LoadOne(json));
  CSkeletonInstance* si = Skeleton_CreateInstance(0);
  ASSERT_NE(si, nullptr);
  EXPECT_EQ(CSkeletonInstance_GetAnimationFrames(si, "idle"), INT32_MAX);
  ASSERT_TRUE(CSkeletonInstance_SetAnimation(si, "idle"));
  EXPECT_EQ(Skeleton_FrameCount(si), INT32_MAX);
  CollisionRect box{};
  ASSERT_TRUE(Skeleton_BoundingBox(si, 0, 10, 0, 1, 1, 0, &box));
  EXPECT_EQ(box.left, INT32_MIN);
  EXPECT_EQ(box.right, INT32_MAX);
  EXPECT_TRUE(Skeleton_CollideBBox(si, CollisionRect{8, -6, 12, -2}));
  Skeleton_Destroy(si);
}

// Past 2^24 loops a float pass count no longer steps by one: the events still end.
TEST_F(SkeletonTest, EventsOfATrackPlayedForMillionsOfLoopsStillEnd) {
  ASSERT_TRUE(LoadOne());
  CSkeletonInstance* si = Skeleton_CreateInstance(0);
  ASSERT_NE(si, nullptr);
  static int events;
  events = 0;
  si->state->listener = [](SkAnimState*, int32_t, int32_t, const SkEvent*) { ++events; };
  SkTrackEntry* e = si->state->GetCurrent(0);
  e->trackTime = e->lastTime = 1.7e8f;
  si->state->Update(1.0f / 30);
  si->state->Apply(si->skeleton.get());
  EXPECT_EQ(events, 0) << "the time did not move";
  e->trackTime = 1.7e8f + 160;
  si->state->Apply(si->skeleton.get());
  EXPECT_GE(events, 1);
  EXPECT_LE(events, 17) << "at most a few passes of a huge jump";
  Skeleton_Destroy(si);
}

// game_set_speed takes any rate, NaN and rates past the int range among them: frame counts and
// positions hold at the range's end (0 for NaN) instead of converting out of range.
TEST_F(SkeletonTest, GameSpeedsPastTheIntRangeGiveWholeFrameRatesAtItsEnd) {
  ASSERT_TRUE(LoadOne());
  CSkeletonInstance* si = Skeleton_CreateInstance(0);
  ASSERT_NE(si, nullptr);
  g_GameFile.secondGeneration = true;
  static double speed;
  Room_Seams().gameSpeed = [] { return speed; };
  const struct {
    double speed;
    int32_t frames;  // of the two-second idle animation
    float position;  // after setting frame 3
  } cases[] = {{1e12, INT32_MAX, 3}, {INFINITY, INT32_MAX, 3}, {std::nan(""), 0, 0}, {30, 60, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.speed);
    speed = c.speed;
    EXPECT_EQ(CSkeletonInstance_GetAnimationFrames(si, "idle"), c.frames);
    CSkeletonInstance_SetTrackFrame(si, 0, 3);
    EXPECT_NEAR(CSkeletonInstance_GetTrackPosition(si, 0), c.position, 1e-3);
  }
  Room_ResetSeams();
  Skeleton_Destroy(si);
}

TEST_F(SkeletonTest, FramesThatAreNoNumberPoseAtTheLastFrame) {
  ASSERT_TRUE(LoadOne());
  CSkeletonInstance* si = Skeleton_CreateInstance(0);
  ASSERT_NE(si, nullptr);
  CSkeletonInstance_Pose(si, 5, 0, 0, 1, 1, 0, nullptr, 0);
  for (float bad : {std::nanf(""), INFINITY, -INFINITY}) {
    CSkeletonInstance_Pose(si, bad, 0, 0, 1, 1, 0, nullptr, 0);
    EXPECT_EQ(si->lastFrame, 5) << bad;
    EXPECT_NEAR(CSkeletonInstance_GetTrackPosition(si, 0), 5, 1e-3) << bad;
    CSkeletonInstance_SetTrackFrame(si, 0, bad);
    EXPECT_NEAR(CSkeletonInstance_GetTrackPosition(si, 0), 5, 1e-3) << "set to " << bad;
  }
  CSkeletonInstance_Pose(si, 10, 0, 0, 1, 1, 0, nullptr, 0);
  EXPECT_NEAR(CSkeletonInstance_GetTrackPosition(si, 0), 10, 1e-3) << "the track still plays";
  EXPECT_NEAR(si->skeleton->bones[1].rotation, 30, 1e-3);
  Skeleton_Destroy(si);
}

// Absolute colour curves may overshoot far past 0 .. 1; the colour number keeps each channel a byte.
TEST_F(SkeletonTest, SlotColoursOvershootingTheirRangeGiveByteChannels) {
  struct Case {
    const char* control;
    double colour;
  };
  for (const Case c : {Case{"-1e30", 4278190080.0}, Case{"1e30", 4294967295.0}, Case{"3e38", 4294967295.0}}) {
    Sprite_FreeTable();
    file_ = sprfix::SpriteFile{};
    std::string json = skelfix::kJson;
    json.replace(json.find(R"("hash": "t")"), 11, R"("hash": "t", "spine": "4.0")");
    std::string curve = "[";
    for (int k = 0; k < 4; ++k) curve += std::string(k > 0 ? ", " : "") + "0.3, " + c.control + ", 0.6, " + c.control;
    curve += "]";
    const std::string walk = R"("walk": {)";
    json.replace(json.find(walk), walk.size(),
                 walk + R"("slots": {"body": {"rgba": [{"time": 0, "color": "00000000", "curve": )" + curve +
                     R"(}, {"time": 1, "color": "ffffffff"}]}}, )");
    ASSERT_TRUE(LoadOne(json));
    CSkeletonInstance* si = Skeleton_CreateInstance(0);
    ASSERT_NE(si, nullptr) << Skeleton_SpriteData(0)->LastError();
    CSkeletonInstance_Pose(si, 15, 0, 0, 1, 1, 0, nullptr, 0);
    EXPECT_EQ(CSkeletonInstance_GetSlotColour(si, "body"), c.colour) << c.control;
    Skeleton_Destroy(si);
  }
}

}  // namespace skeleton_test
