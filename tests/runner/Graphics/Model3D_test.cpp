// 3-D models: the table, the text form in files and buffers (checked against the text written
// by hand here), damaged texts, and drawing through recordings on the recording device.
#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>

#include "host/gpu/Device.h"
#include "runner/Buffer/Buffer.h"
#include "runner/Buffer/IBuffer.h"
#include "runner/Function/Function_Draw.h"
#include "runner/Graphics/DrawColour.h"
#include "runner/Graphics/GraphicsRecorder.h"
#include "runner/Graphics/Model3D.h"
#include "runner/Graphics/Prim3D.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics_API/Display.h"
#include "runner/Graphics_API/Frame.h"
#include "runner/Graphics_API/ViewArea.h"
#include "runner/Platform/FileSandbox.h"
#include "runner/Support/Paths.h"
#include "testkit/ChildProcess.h"
#include "testkit/ScratchDir.h"
#include "tests/runner/Function/BuiltinDisplayTest.h"
#include "tests/runner/Graphics_API/BatchTestSupport.h"

namespace model3d_test {

using namespace host::gpu;

// The values come in as floats and the slot decides how each is stored: in a coloured vertex {1,
// 2, 3, 255, 0.5} slot 3 becomes the integer 255 and the rest stay floats. Colours survive the
// trip, as a float holds whole numbers up to 2^24 exactly. At most ten values fit.
ModelItem Item(int32_t type, std::initializer_list<float> values) {
  ModelItem it;
  it.type = type;
  int k = 0;
  for (float v : values) {
    if (ModelItem_SlotIsInteger(type, k))
      it.v[k].i = static_cast<int32_t>(v);
    else
      it.v[k].f = v;
    ++k;
  }
  return it;
}

// Slots are compared by their bits, so one loop serves integer and float slots alike. The
// comparison is strict: 0.0 and -0.0 would differ. Capacity is left out, since a loaded model may
// have another one than a model built item by item.
bool SameItems(const C3DModel& a, const C3DModel& b) {
  if (a.count != b.count) return false;
  for (int32_t i = 0; i < a.count; ++i) {
    if (a.items[i].type != b.items[i].type) return false;
    for (int k = 0; k < 10; ++k)
      if (std::memcmp(&a.items[i].v[k], &b.items[i].v[k], 4) != 0) return false;
  }
  return true;
}

// Binary mode keeps line ends as they are on disk. A file that cannot be opened gives an empty
// string, so the checks on the text fail rather than this function.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class Model3DTest : public batchtest::BatchTest {
 protected:
  void SetUp() override {
    BatchTest::SetUp();
    Prim3D_ResetState();
    GR_Draw_InitDefaults();
  }
  // The models go first, while what the base class set up is still there, because their recordings
  // draw from buffers of the device.
  void TearDown() override {
    Model3D_FreeAll();
    Prim3D_ResetState();
    GR_Draw_InitDefaults();
    BatchTest::TearDown();
  }
  // Covers items with integer slots (colour, closed, steps) and with float slots. The fractions,
  // such as -2.25 and 0.125, are exact in four decimals, so the text form can give back the same
  // bits. The table owns the model; TearDown frees it.
  C3DModel* Sample() {
    C3DModel* m = Model3D_Get(Model3D_Create());
    C3DModel_AddItem(m, Item(kModelBegin, {4}));
    C3DModel_AddItem(m, Item(kModelVertexColour, {1, 2, 3, 255, 0.5f}));
    C3DModel_AddItem(m, Item(kModelVertexNormalTexture, {1.5f, -2.25f, 3, 0, 0, 1, 0.125f, 1}));
    C3DModel_AddItem(m, Item(kModelVertex, {0, 0, 0}));
    C3DModel_AddItem(m, Item(kModelEnd, {}));
    C3DModel_AddItem(m, Item(kModelCylinder, {0, 0, 0, 10, 10, 20, 1, 2, 1, 24}));
    C3DModel_AddItem(m, Item(kModelEllipsoid, {0, 0, 0, 4, 4, 4, 1, 1, 12}));
    return m;
  }
};

TEST_F(Model3DTest, IdsOfDestroyedModelsAreReused) {
  EXPECT_EQ(Model3D_Create(), 0);
  EXPECT_EQ(Model3D_Create(), 1);
  Model3D_Destroy(0);
  EXPECT_EQ(Model3D_Get(0), nullptr);
  EXPECT_EQ(Model3D_Get(-1), nullptr);
  EXPECT_EQ(Model3D_Get(2), nullptr);
  // The lowest free number is taken first: 0 was released and comes back, and the next model goes
  // after 1.
  EXPECT_EQ(Model3D_Create(), 0);
  EXPECT_EQ(Model3D_Create(), 2);
}

TEST_F(Model3DTest, ItemArrayGrowsToTwiceTheLargerOfCountAndSixteen) {
  C3DModel* m = Model3D_Get(Model3D_Create());
  C3DModel_AddItem(m, Item(kModelEnd, {}));
  // The first item finds a count of 0, so the larger of 0 and 16 is doubled to 32.
  EXPECT_EQ(m->capacity, 32);
  // Brings the total to 33. Items 2 to 32 fit; the last one finds the array full at 32 and doubles
  // that to 64.
  for (int i = 1; i < 33; ++i) C3DModel_AddItem(m, Item(kModelEnd, {}));
  EXPECT_EQ(m->capacity, 64);
  // Clearing releases the array as well, so the next item starts again from the smallest capacity.
  C3DModel_Clear(m);
  EXPECT_EQ(m->count, 0);
  EXPECT_EQ(m->capacity, 0);
  EXPECT_EQ(m->items, nullptr);
}

TEST_F(Model3DTest, FileTextMatchesTheFormatAndLoadsBackEqual) {
  testkit::ScratchDir dir("model");
  C3DModel* m = Sample();
  const std::string path = dir.File("m.d3d");
  ASSERT_TRUE(C3DModel_SaveFile(m, path.c_str()));
  const std::string text = Slurp(path);
  char line[256];
  // The line expected for the coloured vertex, the second item. All ten slots are written, the
  // unused ones as zero, and the integer colour is printed in the same form as the floats, as
  // 255.0000.
  std::snprintf(line, sizeof line, "%d %10.4f %10.4f %10.4f %10.4f %10.4f %10.4f %10.4f %10.4f %10.4f %10.4f\n", 3, 1.0,
                2.0, 3.0, 255.0, 0.5, 0.0, 0.0, 0.0, 0.0, 0.0);
  // Searching backwards from position 0 matches at the very start only, so this is a prefix test:
  // the header 100, then the count of 7 items.
  EXPECT_EQ(text.rfind("100\n7\n", 0), 0u);
  EXPECT_NE(text.find(line), std::string::npos) << text;
  EXPECT_NE(text.find("     1.0000    24.0000\n"), std::string::npos) << "closed and steps as integers";

  C3DModel* back = Model3D_Get(Model3D_Create());
  ASSERT_TRUE(C3DModel_LoadFile(back, path.c_str()));
  EXPECT_TRUE(SameItems(*m, *back));
  EXPECT_EQ(back->items[5].v[9].i, 24);
  EXPECT_EQ(back->items[1].v[3].i, 255);
  // The load sizes the array from the items it read, giving 7 here, where adding the same items
  // one by one would have given 32.
  EXPECT_EQ(back->capacity, back->count) << "exactly count entries: grown as added";
}

TEST_F(Model3DTest, BufferTextIsWrittenAtThePositionAndReadFromTheStart) {
  C3DModel* m = Sample();
  // Sixteen bytes are far too few for the text, so saving has to grow the buffer. With an
  // alignment of 1 the strings follow each other without gaps, which the byte offsets below rely
  // on.
  const int32_t buffer = Buffer_Create(16, eBuffer_Grow, 1);
  ASSERT_GE(buffer, 0);
  ASSERT_TRUE(C3DModel_SaveBuffer(m, buffer));
  // The data pointer is read after the save, since growing a buffer may move its memory.
  IBuffer* b = Buffer_Get(buffer);
  EXPECT_EQ(b->m_Position, 0);
  const std::string first(reinterpret_cast<const char*>(b->m_pData));
  EXPECT_EQ(first, "100\n") << "each line is a string with its NUL";
  // "100\n" and its NUL take 5 bytes, and "7\n" with its NUL takes 3 more, so the first item
  // starts at byte 8. Unlike the file form, numbers here are not padded to a width.
  const std::string second(reinterpret_cast<const char*>(b->m_pData) + 5);
  EXPECT_EQ(second, "7\n");
  const std::string third(reinterpret_cast<const char*>(b->m_pData) + 8);
  EXPECT_EQ(third, "0 4.0000 0.0000 0.0000 0.0000 0.0000 0.0000 0.0000 0.0000 0.0000 0.0000\n");
  C3DModel* back = Model3D_Get(Model3D_Create());
  b->Seek(eBuffer_SeekStart, 20);  // whatever the position, the whole buffer is read
  ASSERT_TRUE(C3DModel_LoadBuffer(back, buffer));
  EXPECT_TRUE(SameItems(*m, *back));
  Buffer_DeleteByIndex(buffer);
}

TEST_F(Model3DTest, DamagedTextsLoadWhatIsThereAndNeverMore) {
  struct Case {
    const char* text;
    bool ok;
    int32_t count;
  };
  // A wrong or missing header makes the load fail, whereas a header without a count loads as an
  // empty model. Blank lines are passed over, a line that is no item adds nothing, and an item
  // line with fewer than ten values still counts as one.
  const Case cases[] = {
      {"101\n1\n2 1 2 3 0 0 0 0 0 0 0\n", false, 0},
      {"", false, 0},
      {"100\n", true, 0},
      {"100\r\n\r\n2\r\n2 1 2 3 0 0 0 0 0 0 0\r\n\r\n1 0 0 0 0 0 0 0 0 0 0\r\n", true, 2},
      {"100\n2000000000\n2 1 2 3\n", true, 1},  // the count is bounded by the lines present
      {"100\n-5\n2 1 2 3\n", true, 0},
      {"100\n3\nbad line\n2 1 2\n", true, 1},
  };
  C3DModel* m = Model3D_Get(Model3D_Create());
  for (const Case& c : cases) {
    // An item is put in before each load, so a count of 0 proves that the old content is dropped
    // even when the load fails, and a count of 1 that the new items replace the old ones.
    C3DModel_AddItem(m, Item(kModelEnd, {}));
    EXPECT_EQ(C3DModel_LoadText(m, reinterpret_cast<const uint8_t*>(c.text), std::strlen(c.text)), c.ok) << c.text;
    EXPECT_EQ(m->count, c.count) << c.text;
  }
  // The literal is split after each NUL because "\0" followed by a digit would be read as one
  // longer octal escape. NUL ends a line here just as a newline does, as in the buffer form.
  const char nul[] = "100\0" "1\0" "2 5 6 7 0 0 0 0 0 0 0";
  // Subtracting 1 leaves out the terminator of the literal, so the last line ends with the data
  // and not with a separator.
  ASSERT_TRUE(C3DModel_LoadText(m, reinterpret_cast<const uint8_t*>(nul), sizeof nul - 1));
  ASSERT_EQ(m->count, 1);
  EXPECT_EQ(m->items[0].v[2].f, 7.0f);
  EXPECT_EQ(m->items[0].v[3].f, 0.0f);
}

// The number of buffers created on the device tells the tests whether a draw reused the
// recording's buffer or had to make a new one.
size_t Creates(Recorder& rec) {
  size_t n = 0;
  for (const CallRecord& c : rec.calls)
    if (c.call == Call::kCreateBuffer) ++n;
  return n;
}

TEST_F(Model3DTest, DrawRecordsOnceAndRecoloursOnlyInheritedVerticesAfterAColourChange) {
  C3DModel* m = Model3D_Get(Model3D_Create());
  C3DModel_AddItem(m, Item(kModelBegin, {4}));
  C3DModel_AddItem(m, Item(kModelVertex, {0, 0, 0}));
  C3DModel_AddItem(m, Item(kModelVertexColour, {1, 0, 0, 0x00FF00, 1}));
  C3DModel_AddItem(m, Item(kModelVertex, {0, 1, 0}));
  C3DModel_AddItem(m, Item(kModelEnd, {}));
  GR_SetDrawColour(0xFFFFFF);
  C3DModel_Draw(m, 0, 0, 0, -1);
  const size_t creates = Creates(Rec());
  // Another position does not touch the recorded vertices, so no buffer is created and the same
  // recording serves both draws.
  C3DModel_Draw(m, 10, 0, 0, -1);
  EXPECT_EQ(m->recordingCount, 1);
  EXPECT_EQ(Creates(Rec()), creates);
  ASSERT_EQ(Rec().draws.size(), 2u);

  GR_SetDrawColour(0x0000FF);
  C3DModel_Draw(m, 0, 0, 0, -1);
  // The new draw colour changes vertices already in the buffer, so one new buffer is needed, while
  // the recording itself stays.
  EXPECT_EQ(Creates(Rec()), creates + 1);
  const GraphicsRecorder* r = m->firstRecording;
  // The low bit of a colour tells the two kinds of vertex apart. An inherited colour has it
  // cleared, so 0x0000FF is stored as 0x0000FE; a vertex's own colour has it set, so 0x00FF00 is
  // stored as 0x00FF01 and is left alone by the recolouring.
  EXPECT_EQ(r->triangles.vertices[0].colour, 0xFF0000FEu);
  EXPECT_EQ(r->triangles.vertices[1].colour, 0xFF00FF01u);
  EXPECT_EQ(r->triangles.vertices[2].colour, 0xFF0000FEu);
}

TEST_F(Model3DTest, ColouredOnlyModelsRecordColourZeroAndDropTheirBuffersOnce) {
  C3DModel* m = Model3D_Get(Model3D_Create());
  C3DModel_AddItem(m, Item(kModelBegin, {1}));
  C3DModel_AddItem(m, Item(kModelVertexColour, {1, 0, 0, 0x00FF00, 1}));
  C3DModel_AddItem(m, Item(kModelEnd, {}));
  GR_SetDrawColour(0x123456);
  C3DModel_Draw(m, 0, 0, 0, -1);
  // No vertex took the draw colour, so 0 is noted instead of 0x123456. The next draw therefore
  // sees a difference once, makes its buffer again, and finds the colours equal from then on.
  EXPECT_EQ(m->firstRecording->recordedColour, 0);
  const size_t creates = Creates(Rec());
  C3DModel_Draw(m, 0, 0, 0, -1);
  C3DModel_Draw(m, 0, 0, 0, -1);
  EXPECT_EQ(Creates(Rec()), creates + 1) << "recoloured once (nothing matched), then equal";
  EXPECT_EQ(m->firstRecording->points.vertices[0].colour, 0xFF00FF01u);
}

TEST_F(Model3DTest, EachTextureKeepsItsRecordingAndAFreedTextureRebuildsIt) {
  std::vector<uint32_t> px(4 * 4, 0xFFFFFFFFu);
  const int32_t a = Texture_CreateFromPixels(4, 4, reinterpret_cast<const uint8_t*>(px.data()), 64);
  const int32_t b = Texture_CreateFromPixels(4, 4, reinterpret_cast<const uint8_t*>(px.data()), 64);
  C3DModel* m = Model3D_Get(Model3D_Create());
  C3DModel_AddItem(m, Item(kModelBlock, {0, 0, 0, 1, 1, 1, 1, 1}));
  C3DModel_Draw(m, 0, 0, 0, a);
  C3DModel_Draw(m, 0, 0, 0, b);
  C3DModel_Draw(m, 0, 0, 0, a);
  // Three draws with two textures leave two recordings: the third draw finds the one made for the
  // first texture.
  EXPECT_EQ(m->recordingCount, 2);
  EXPECT_EQ(m->firstRecording->texture, Texture_GetTexture(a));
  // A block has 6 faces of 2 triangles, and 3 vertices each make 36.
  EXPECT_EQ(m->firstRecording->triangles.count, 36);
  // The same id is drawn again after this, so the key alone would still match. The recording also
  // holds the texture it was made with, which no longer fits.
  Texture_Free(a);
  C3DModel_Draw(m, 0, 0, 0, a);
  EXPECT_EQ(m->recordingCount, 2);
  EXPECT_EQ(m->firstRecording->key, b) << "the stale one was dropped and made again at the end";
  EXPECT_EQ(m->lastRecording->key, a);
  EXPECT_EQ(m->lastRecording->texture, nullptr);
  Texture_Free(b);
}

// A lost device is rebuilt with new device objects; a recording made before must not go on
// drawing from its buffer of the old device, which holds nothing any more.
TEST_F(Model3DTest, ARecordingDrawsAgainAfterTheDeviceIsRebuilt) {
  C3DModel* m = Model3D_Get(Model3D_Create());
  C3DModel_AddItem(m, Item(kModelBlock, {0, 0, 0, 1, 1, 1, 1, 1}));
  C3DModel_Draw(m, 0, 0, 0, -1);
  ASSERT_EQ(Rec().draws.size(), 1u);
  // A copy, because resetting the recorder further down discards the draws. Its size is 36
  // vertices of 36 bytes: position 12, normal 12, colour 4 and texture coordinates 8.
  const std::vector<uint8_t> before = Rec().draws[0].vertices;
  ASSERT_EQ(before.size(), 36u * 36u);

  const bool vsyncCounting = g_FramePacing.vsyncCounting;
  g_FramePacing.vsyncCounting = false;
  // The loss is only simulated here; the device is replaced in the course of the frame started and
  // ended below, which is why both calls must succeed before anything is checked.
  g_Display.device->Faults().RemoveDevice(kErrorDeviceRemoved);
  ASSERT_TRUE(Start_Frame());
  ASSERT_TRUE(End_Frame(true));
  g_FramePacing.vsyncCounting = vsyncCounting;
  ASSERT_FALSE(g_Display.device->Faults().Removed()) << "a new device";

  Rec().Reset();
  Rec().enabled = true;
  GR_SetViewport(0, 0, 64, 64);
  C3DModel_Draw(m, 0, 0, 0, -1);
  EXPECT_EQ(m->recordingCount, 1) << "the recording is kept";
  ASSERT_EQ(Rec().draws.size(), 1u);
  const auto* buffer = static_cast<const Buffer*>(Rec().draws[0].vertexBuffer);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(buffer->GetDevice(), g_Display.device) << "drawn from a buffer of the new device";
  // Equal bytes show that the new buffer was filled from the vertices kept in the recording, not
  // from the lost one.
  EXPECT_EQ(Rec().draws[0].vertices, before);
}

// Model playback and the d3d solids draw with repeat on everywhere, then give every stage back its
// own addressing: the sampler states as the gpu_* setters left them, and the flags the texture_*
// setters keep.
TEST_F(Model3DTest, PlaybackAndSolidsGiveEveryStageBackItsOwnTextureAddressing) {
  struct Case {
    const char* what;
    void (*set)();
  };
  // Each case defeats a simpler way of restoring: the first has states that disagree with the
  // repeat flags, the second has one stage unlike the others, and the third has different
  // addressing for the two directions of one stage.
  const Case cases[] = {
      {"wrap set through the sampler states alone",
       [] {
         GR_SetTextureRepeatAll(false);
         for (int s = 0; s < kSamplerStages; ++s) {
           SamplerState_Set(s, kSS_AddressU, 0);
           SamplerState_Set(s, kSS_AddressV, 0);
         }
       }},
      {"one stage clamped among repeating ones",
       [] {
         GR_SetTextureRepeatAll(true);
         GR_SetTextureRepeatStage(2, false);
       }},
      {"only stage 5 repeating, vertically",
       [] {
         GR_SetTextureRepeatAll(false);
         SamplerState_Set(5, kSS_AddressV, 0);
       }},
  };
  GraphicsRecorder r;
  // Three zeroed vertices are enough, as the playback has to issue a draw but nothing looks at its
  // picture.
  VertexPosNormColourTex v[3] = {};
  GraphicsRecorder_AddPrimitive(&r, kPrimTriangleList, 3, v);
  const std::pair<const char*, std::function<void()>> draws[] = {
      {"model playback", [&] { GraphicsRecorder_Draw(&r, 0, 0, 0); }},
      {"d3d block", [] { Mesh_DrawBlock(0, 0, 0, 1, 1, 1, -1, 1, 1); }},
  };
  for (const auto& [drawn, draw] : draws) {
    for (const Case& c : cases) {
      c.set();
      uint32_t before[kSamplerStages][2];
      bool flags[kSamplerStages];
      for (int s = 0; s < kSamplerStages; ++s) {
        before[s][0] = SamplerState_Get(s, kSS_AddressU);
        before[s][1] = SamplerState_Get(s, kSS_AddressV);
        flags[s] = g_RenderState.repeat[s];
      }
      // Drops the draws of earlier rounds, so the check for a draw below speaks for this one.
      // Without that check, a call that did nothing would pass as having restored everything.
      Rec().Reset();
      draw();
      EXPECT_FALSE(Rec().draws.empty()) << drawn << ", " << c.what;
      for (int s = 0; s < kSamplerStages; ++s) {
        EXPECT_EQ(SamplerState_Get(s, kSS_AddressU), before[s][0]) << drawn << ", " << c.what << ", stage " << s;
        EXPECT_EQ(SamplerState_Get(s, kSS_AddressV), before[s][1]) << drawn << ", " << c.what << ", stage " << s;
        EXPECT_EQ(g_RenderState.repeat[s], flags[s]) << drawn << ", " << c.what << ", stage " << s;
      }
    }
  }
  // This recording belongs to no model, so freeing the models in TearDown would not reach it.
  GraphicsRecorder_Destroy(&r);
  GR_SetTextureRepeatAll(false);
}

// ---- built-ins -----------------------------------------------------------------------------------

class ModelBuiltinsTest : public BuiltinDisplayTest {
 protected:
  void SetUp() override {
    BuiltinDisplayTest::SetUp();
    int index = -1;
    // The function table outlasts a single test, so the built-ins are registered only when a
    // lookup does not find them yet.
    if (!Code_Function_Find("d3d_model_create", &index)) D3D_RegisterFirstGenerationBuiltins();
    root_ = dir_.path().string();
    Paths_SetDataFilePath((root_ + "/data.win").c_str());
    Paths_SetSavePrePend((root_ + "/save/").c_str());
  }
  void TearDown() override {
    Model3D_FreeAll();
    FlushVertexBatch();
    // The paths are global and point into the scratch directory, which goes away with the fixture,
    // so they are emptied here.
    Paths_SetSavePrePend("");
    Paths_SetDataFilePath("");
    BuiltinDisplayTest::TearDown();
  }
  testkit::ScratchDir dir_{"modelbi"};
  std::string root_;
};

TEST_F(ModelBuiltinsTest, SaveAndLoadThroughTheSaveAreaAndAMissingFile) {
  const double id = CallReal("d3d_model_create", {});
  Call("d3d_model_cylinder", {Real(id), Real(0), Real(0), Real(0), Real(1), Real(1), Real(1), Real(1), Real(1),
                              Bool(true), Real(24)});
  Call("d3d_model_vertex_colour", {Real(id), Real(1), Real(2), Real(3), Real(255), Real(1)});
  // Nothing has created the directory "sub" before, so the save has to make it.
  Call("d3d_model_save", {Real(id), Str("sub/m.txt")});
  EXPECT_TRUE(std::filesystem::exists(root_ + "/save/sub/m.txt"));

  const double other = CallReal("d3d_model_create", {});
  EXPECT_EQ(CallReal("d3d_model_load", {Real(other), Str("sub/m.txt")}), 1);
  const C3DModel* m = Model3D_Get(static_cast<int32_t>(other));
  ASSERT_EQ(m->count, 2);
  // The Bool argument ends up as the integer 1 in slot 8, with the steps behind it in slot 9.
  EXPECT_EQ(m->items[0].v[8].i, 1);
  EXPECT_EQ(m->items[0].v[9].i, 24);
  EXPECT_EQ(m->items[1].v[3].i, 255);

  ClearErrors();
  // A missing file leaves the model alone, unlike a text with a wrong header, which empties it.
  EXPECT_EQ(CallReal("d3d_model_load", {Real(other), Str("absent.txt")}), 0);
  EXPECT_NE(DebugText().find("d3d_model_load - unable to find file absent.txt\n"), std::string::npos);
  EXPECT_EQ(Model3D_Get(static_cast<int32_t>(other))->count, 2) << "unchanged";

  // Ids outside the table do nothing.
  Call("d3d_model_vertex", {Real(99), Real(1), Real(2), Real(3)});
  Call("d3d_model_draw", {Real(99), Real(0), Real(0), Real(0), Real(-1)});
  Call("d3d_model_destroy", {Real(id)});
  // The first model's number is free again and is handed out before a new one, while the second
  // model is still in use.
  EXPECT_EQ(CallReal("d3d_model_create", {}), id);
}

// The model file replaces the old one whole: a link left in its place is replaced, not written
// through (a dangling one would carry the write out of the save area), and a write that cannot
// finish leaves the old model as it was.
TEST_F(ModelBuiltinsTest, SaveReplacesTheFileWholeAndNeverWritesThroughALink) {
  namespace fs = std::filesystem;
  const double id = CallReal("d3d_model_create", {});
  for (int i = 0; i < 40; ++i) Call("d3d_model_vertex", {Real(id), Real(i), Real(i), Real(i)});
  fs::create_directories(root_ + "/save");
  fs::create_directories(root_ + "/elsewhere");
  const std::string outside = root_ + "/elsewhere/planted.txt";
  // The target does not exist but its directory does, so a write that followed the link would
  // create the file, and the check below would see it.
  fs::create_symlink(outside, root_ + "/save/linked.txt");
  Call("d3d_model_save", {Real(id), Str("linked.txt")});
  EXPECT_FALSE(fs::exists(outside)) << "written through the link";
  EXPECT_FALSE(fs::is_symlink(root_ + "/save/linked.txt"));
  const std::string whole = Slurp(root_ + "/save/linked.txt");
  EXPECT_EQ(whole.rfind("100\n40\n", 0), 0u) << whole;

  const std::string old = "100\n0\n";
  std::ofstream(root_ + "/save/old.txt", std::ios::binary) << old;
  // A lowered hard limit cannot be raised again by an ordinary process, so it is set in a child
  // and the test process keeps its own limits.
  const testkit::ChildResult child = testkit::RunInChild([&] {
    // Files may not grow past a few bytes: the new text cannot be written whole.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit small{};
    // One item line of the file form already takes 112 bytes, so the write fails within the first
    // vertex. With the signal ignored it returns an error instead of ending the process.
    small.rlim_cur = small.rlim_max = 64;
    if (setrlimit(RLIMIT_FSIZE, &small) != 0) return 2;
    Call("d3d_model_save", {Real(id), Str("old.txt")});
    return 0;
  });
  EXPECT_EQ(child.exitCode, 0) << child.output;
  EXPECT_EQ(Slurp(root_ + "/save/old.txt"), old);
  size_t left = 0;
  // Besides linked.txt just old.txt may be there; each further name adds 1 and would show up as a
  // leftover.
  for (const auto& entry : fs::directory_iterator(root_ + "/save")) left += entry.path().filename() != "linked.txt";
  EXPECT_EQ(left, 1u) << "a temporary file was left";
}

TEST_F(ModelBuiltinsTest, PrimitiveBuiltinsReadTheirArgumentsInOrder) {
  // Empties the batch first, so that the count of 1 after the primitive ends comes from this
  // test's vertex alone.
  FlushVertexBatch();
  Call("d3d_primitive_begin", {Real(kPrimPointList)});
  Call("d3d_vertex_normal_texture_colour",
       {Real(1), Real(2), Real(3), Real(4), Real(5), Real(6), Real(0.25), Real(0.5), Real(0xFF0000), Real(1)});
  Call("d3d_vertex", {Real(1), Real(2)});  // too few: nothing
  EXPECT_EQ(Prim3D_State().count, 1);
  // Copied while the primitive is still open, before its end passes the vertex on to the batch.
  const VertexPosNormColourTex v = Prim3D_Vertices()[0];
  EXPECT_EQ(v.z, 3.0f);
  EXPECT_EQ(v.nx, 4.0f);
  EXPECT_EQ(v.nz, 6.0f);
  EXPECT_EQ(v.u, 0.25f);
  // Alpha 1 gives the top byte 0xFF, and the set low bit marks a colour given with the vertex, so
  // 0xFF0000 becomes 0xFFFF0001.
  EXPECT_EQ(v.colour, 0xFFFF0001u);
  Call("d3d_primitive_end", {});
  EXPECT_EQ(g_VertexBatch.count, 1);
  FlushVertexBatch();
  Prim3D_ResetState();
}

}  // namespace model3d_test
