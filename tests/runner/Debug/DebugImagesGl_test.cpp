// The debugger's image read (18) of a surface on the GL back end (SDL's offscreen driver).
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "runner/Buffer/IBuffer.h"
#include "runner/Debug/DebugPacket.h"
#include "runner/Debug/Debugger.h"
#include "runner/Graphics/Surface.h"
#include "runner/Networking/NetFraming.h"
#include "runner/Support/RunState.h"
#include "tests/runner/Graphics/SurfaceGlFixture.h"

namespace debug_images_gl_test {

using surfacegl::kSurf;
using surfacegl::Pattern;
using surfacegl::SurfaceGlTest;

// An image read (18) of the given words, as the debugger sends it.
std::vector<uint8_t> ImagesPacket(const std::vector<uint32_t>& words) {
  std::vector<uint8_t> p(16 + words.size() * 4);
  Net_WriteU32(p.data(), kNet_DebugMagic);
  Net_WriteU32(p.data() + 4, 44);
  Net_WriteU32(p.data() + 8, static_cast<uint32_t>(p.size()));
  Net_WriteU32(p.data() + 12, 18);
  for (size_t i = 0; i < words.size(); ++i) Net_WriteU32(p.data() + 16 + i * 4, words[i]);
  return p;
}

// The runner records its main thread at start; the pixels are read on it.
class MainThreadSurfaceGlTest : public SurfaceGlTest {
 protected:
  void SetUp() override {
    SurfaceGlTest::SetUp();
    saved_ = g_RunnerState.mainThreadId;
    Runner_RecordMainThread();
  }
  void TearDown() override {
    g_RunnerState.mainThreadId = saved_;
    SurfaceGlTest::TearDown();
  }
  uint64_t saved_ = 0;
};

TEST_F(MainThreadSurfaceGlTest, TheDebuggerReadsASurfacesPixelsAndMissesWhatIsNotThere) {
  const int32_t id = PatternSurface();
  // A surface, a surface that does not exist, a texture page that does not exist, a negative id.
  const std::vector<uint8_t> p = ImagesPacket({4, static_cast<uint32_t>(id), 0, 99, 0, 7, 1, 0xFFFFFFFF, 1});
  Buffer_Standard reply(64, eBuffer_Grow, 1);
  ProcessDebugPacket(nullptr, &reply, p.data(), static_cast<int32_t>(p.size()));

  DebugPacketReader in(reply.m_pData, reply.m_Position, 12);
  EXPECT_EQ(in.S32(), 4);
  EXPECT_EQ(in.S32(), Surface_GetTexture(id));
  EXPECT_EQ(in.S32(), id);
  EXPECT_EQ(in.U32(), static_cast<uint32_t>(kSurf));
  EXPECT_EQ(in.U32(), static_cast<uint32_t>(kSurf));
  ASSERT_EQ(in.U32(), static_cast<uint32_t>(kSurf * kSurf * 4));
  const uint8_t* pixels = nullptr;
  ASSERT_TRUE(in.Bytes(kSurf * kSurf * 4, &pixels));
  for (int y = 0; y < kSurf; ++y) {
    for (int x = 0; x < kSurf; ++x) {
      EXPECT_EQ(Net_ReadU32(pixels + (y * kSurf + x) * 4), Pattern(x, y)) << x << "," << y;
    }
  }
  EXPECT_EQ(in.S32(), -1);
  EXPECT_EQ(in.S32(), -1);
  EXPECT_EQ(in.S32(), -1);
  EXPECT_EQ(in.Remaining(), 0);
  EXPECT_EQ(Net_ReadU32(reply.m_pData + 4), static_cast<uint32_t>(reply.m_Position));
}

// The debugger thread answers while a modal dialog holds the main thread: the display device is
// not its to drive, so a surface's pixels are missing there rather than read wrong.
TEST_F(MainThreadSurfaceGlTest, OffTheMainThreadASurfacesPixelsAreMissing) {
  const int32_t id = PatternSurface();
  const std::vector<uint8_t> p = ImagesPacket({1, static_cast<uint32_t>(id), 0});
  Buffer_Standard reply(64, eBuffer_Grow, 1);
  std::thread debuggerThread([&] { ProcessDebugPacket(nullptr, &reply, p.data(), static_cast<int32_t>(p.size())); });
  debuggerThread.join();
  DebugPacketReader in(reply.m_pData, reply.m_Position, 12);
  EXPECT_EQ(in.S32(), 1);
  EXPECT_EQ(in.S32(), -1);
  EXPECT_EQ(in.Remaining(), 0);
  // The main thread still reads them.
  uint32_t* pixels = Surface_ReadPixels(id, 0, 0, kSurf, kSurf);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(pixels[kSurf + 1], Pattern(1, 1));
  MemoryManager_Free(pixels);
}

}  // namespace debug_images_gl_test
