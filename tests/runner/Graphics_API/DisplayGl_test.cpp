// Pixels through the display layer on the GL back end, offscreen: the frame is drawn into the
// screen target, presented to the swap chain's back buffer and read back from there.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/gpu/BuiltinGlsl.h"
#include "host/gpu/Device.h"
#include "host/gpu/Recorder.h"
#include "runner/Graphics_API/Display.h"
#include "tests/runner/Graphics_API/DisplayTestSupport.h"
#include "runner/Graphics_API/Frame.h"
#include "tests/host/gpu/GpuTestSupport.h"

namespace display_gl_test {

using namespace host::gpu;

using gputest::Pixel;

constexpr int kSize = 16;

struct PosColour {
  float x, y, z;
  uint32_t colour;
};

// Back-buffer bytes are blue, green, red, alpha.
constexpr uint32_t Bgra(uint32_t r, uint32_t g, uint32_t b) { return b | (g << 8) | (r << 16) | (0xFFu << 24); }

class DisplayGlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    window_ = disptest::OpenGlDisplay(kSize, kSize, &why);
    if (window_ == nullptr) GTEST_SKIP() << why;
    ASSERT_TRUE(GR_D3D_Init(window_, kSize, kSize, 0));
    g_FramePacing.vsyncCounting = false;
    device_ = g_Display.device;
    context_ = g_Display.context;
  }
  void TearDown() override {
    for (Object* o : std::vector<Object*>{vb_, layout_, vs_, ps_, rs_, matrices_, material_, pixelMaterial_})
      if (o != nullptr) o->Release();
    disptest::CloseGlDisplay(window_);
  }

  // Draws the vertices into the frame's target with the built-in untextured programs.
  void Draw(const PosColour* vertices, uint32_t count, CullMode cull) {
    ASSERT_EQ(device_->CreateVertexShader(BuiltinGlsl(BuiltinProgram::kVertexUntextured), &vs_), kOk);
    ASSERT_EQ(device_->CreatePixelShader(BuiltinGlsl(BuiltinProgram::kPixelUntextured), &ps_), kOk);
    const InputElementDesc layout[] = {{"POSITION", 0, Format::kR32G32B32_Float, 0, 0},
                                       {"COLOR", 0, Format::kR8G8B8A8_UNorm, 0, 12}};
    ASSERT_EQ(device_->CreateInputLayout(layout, 2, vs_, &layout_), kOk);
    BufferDesc bd;
    bd.byteWidth = count * sizeof(PosColour);
    bd.bindFlags = kBindVertexBuffer;
    const SubresourceData init{vertices, 0, 0};
    ASSERT_EQ(device_->CreateBuffer(bd, &init, &vb_), kOk);
    float identity[48] = {};
    for (int m = 0; m < 3; ++m)
      for (int i = 0; i < 4; ++i) identity[m * 16 + i * 5] = 1.0f;
    const uint32_t zeros[8] = {};
    matrices_ = gputest::ConstantBuffer(device_, identity, sizeof identity);
    material_ = gputest::ConstantBuffer(device_, zeros, 16);
    pixelMaterial_ = gputest::ConstantBuffer(device_, zeros, 32);
    RasterizerDesc rd;
    rd.cullMode = cull;
    ASSERT_EQ(device_->CreateRasterizerState(rd, &rs_), kOk);
    const uint32_t stride = sizeof(PosColour), offset = 0;
    context_->IASetVertexBuffers(0, 1, &vb_, &stride, &offset);
    context_->IASetInputLayout(layout_);
    context_->IASetPrimitiveTopology(PrimitiveTopology::kTriangleList);
    context_->VSSetShader(vs_);
    context_->PSSetShader(ps_);
    Buffer* vsb[2] = {matrices_, material_};
    context_->VSSetConstantBuffers(0, 2, vsb);
    context_->PSSetConstantBuffers(0, 1, &pixelMaterial_);
    context_->RSSetState(rs_);
    context_->Draw(count, 0);
  }

  std::vector<uint8_t> Presented() { return gputest::ReadBack(device_, context_, g_Display.backBuffer); }

  SDL_Window* window_ = nullptr;
  Device* device_ = nullptr;
  Context* context_ = nullptr;
  Buffer* vb_ = nullptr;
  InputLayout* layout_ = nullptr;
  VertexShader* vs_ = nullptr;
  PixelShader* ps_ = nullptr;
  RasterizerState* rs_ = nullptr;
  Buffer* matrices_ = nullptr;
  Buffer* material_ = nullptr;
  Buffer* pixelMaterial_ = nullptr;
};

TEST_F(DisplayGlTest, ClearAndTriangleReachTheBackBufferExactly) {
  ASSERT_TRUE(Start_Frame());
  ASSERT_TRUE(Display_Clear(0xFF0080FFu, 1.0f, 7));  // opaque, red 0, green 128, blue 255
  const uint32_t red = gputest::Rgba(255, 0, 0, 255);
  const PosColour tri[3] = {{-1, -1, 0, red}, {0, 1, 0, red}, {1, -1, 0, red}};  // clockwise on screen
  Draw(tri, 3, CullMode::kBack);
  ASSERT_TRUE(End_Frame(true));
  const std::vector<uint8_t> px = Presented();
  ASSERT_EQ(px.size(), static_cast<size_t>(kSize * kSize * 4));
  EXPECT_EQ(Pixel(px, kSize, 8, 13), Bgra(255, 0, 0));   // inside, near the base
  EXPECT_EQ(Pixel(px, kSize, 0, 0), Bgra(0, 128, 255));  // top corners stay the clear colour
  EXPECT_EQ(Pixel(px, kSize, 15, 0), Bgra(0, 128, 255));
  EXPECT_EQ(Pixel(px, kSize, 8, 3), Bgra(255, 0, 0));    // near the apex, which is at the top
  EXPECT_EQ(Pixel(px, kSize, 2, 3), Bgra(0, 128, 255));
}

TEST_F(DisplayGlTest, ClockwiseIsFrontCounterClockwiseIsCulled) {
  ASSERT_TRUE(Start_Frame());
  ASSERT_TRUE(Display_Clear(0xFF000000u, 1.0f, 7));
  const uint32_t green = gputest::Rgba(0, 255, 0, 255);
  const PosColour both[6] = {
      {-1, -1, 0, green}, {-1, 1, 0, green}, {0, -1, 0, green},  // left half: clockwise
      {0, -1, 0, green},  {1, -1, 0, green}, {1, 1, 0, green},   // right half: counter-clockwise
  };
  Draw(both, 6, CullMode::kBack);
  ASSERT_TRUE(End_Frame(true));
  const std::vector<uint8_t> px = Presented();
  EXPECT_EQ(Pixel(px, kSize, 1, 8), Bgra(0, 255, 0));
  EXPECT_EQ(Pixel(px, kSize, 14, 8), Bgra(0, 0, 0));
}

// The present copies a screen target of the back buffer's size (alpha and all, as the unblended
// quad would) and draws the quad for any other size.
TEST_F(DisplayGlTest, ThePresentCopiesAScreenTargetOfTheBackBuffersSizeAndDrawsOtherSizes) {
  Recorder& recorder = device_->GetRecorder();
  recorder.enabled = true;
  ASSERT_TRUE(Start_Frame());
  ASSERT_TRUE(Display_Clear(0x80FF0080u, 1.0f, 7));  // alpha 128, red 255, green 0, blue 128
  recorder.Reset();
  ASSERT_TRUE(End_Frame(true));
  EXPECT_EQ(recorder.Count(Call::kCopyPixels), 1u);
  EXPECT_EQ(recorder.Count(Call::kDraw), 0u);
  std::vector<uint8_t> px = Presented();
  EXPECT_EQ(Pixel(px, kSize, 0, 0), (Bgra(255, 0, 128) & 0x00FFFFFFu) | 0x80000000u);
  EXPECT_EQ(Pixel(px, kSize, 15, 15), (Bgra(255, 0, 128) & 0x00FFFFFFu) | 0x80000000u);

  // Half the size: each texel covers 2 x 2 pixels of the back buffer.
  ASSERT_TRUE(Display_CreateScreenTarget(kSize / 2, kSize / 2));
  ASSERT_TRUE(Start_Frame());
  ASSERT_TRUE(Display_Clear(0xFF00FF00u, 1.0f, 7));
  recorder.Reset();
  ASSERT_TRUE(End_Frame(true));
  EXPECT_EQ(recorder.Count(Call::kCopyPixels), 0u);
  EXPECT_EQ(recorder.Count(Call::kDraw), 1u);
  recorder.enabled = false;
  px = Presented();
  EXPECT_EQ(Pixel(px, kSize, 0, 0), Bgra(0, 255, 0));
  EXPECT_EQ(Pixel(px, kSize, 15, 15), Bgra(0, 255, 0));
}

}  // namespace display_gl_test
