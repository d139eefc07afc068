// Physics particles drawn with a sprite frame on the GL back end (SDL's offscreen driver), read
// back: each particle shows the frame with its origin on the particle.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "host/gpu/Device.h"
#include "runner/Graphics/CullBounds.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics/TexturePage.h"
#include "runner/Graphics_API/Display.h"
#include "runner/Graphics_API/Frame.h"
#include "runner/Graphics_API/RenderState.h"
#include "runner/Graphics_API/StateManager.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "runner/Physics/PhysicsParticles.h"
#include "runner/Physics/PhysicsWorld.h"
#include "runner/Sprite/Sprite.h"
#include "tests/host/gpu/GpuTestSupport.h"
#include "tests/runner/Graphics/TexturePageFixture.h"
#include "tests/runner/Graphics_API/GlDrawingScreen.h"
#include "tests/runner/Sprite/SpriteFixture.h"

namespace physics_particle_draw_gl_test {

constexpr int kPhysicsScreen = 32;
constexpr uint32_t kBlack = 0xFF000000u;

// Fixture that puts one sprite on a small offscreen screen and keeps the page's pixels in page_,
// so what is drawn can be compared with its source.
class PhysicsParticleDrawGlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    // The skip leaves SetUp at once, but gtest still calls TearDown, which is why that checks
    // IsOpen first.
    if (!screen_.Open(kPhysicsScreen, &why)) GTEST_SKIP() << why;
    page_ = texfix::Numbered(16, 16);
    // A 4 x 2 frame at (1, 1) of the page, origin (1, 1).
    file_.pages = {{0, 0, datafile::RawImage(16, 16, page_)}};
    file_.items = {{1, 1, 4, 2, 0, 0, 4, 2, 4, 2, 0}};
    file_.sprites = {sprfix::Strip("spr_drop", 4, 2, 0, 1, 1, 1)};
    ASSERT_TRUE(file_.Build());
    ASSERT_TRUE(file_.Load());
    world_ = Physics_CreateWorld(0.5f, 60);  // exact in binary: positions come back unchanged
  }
  void TearDown() override {
    if (!screen_.IsOpen()) return;
    Physics_DestroyWorld(world_);
    screen_.Close();
  }

  void Clear() { screen_.Clear(kBlack); }
  // Source pixel (u, v) of the frame, for u 0 to 3 and v 0 to 1. The page is 16 wide and the frame
  // starts at (1, 1), so (0, 0) is index 17 and (3, 1) is index 36.
  uint32_t Block(int32_t u, int32_t v) const { return page_[static_cast<size_t>((1 + v) * 16 + 1 + u)]; }
  // Compares the whole screen, so a stray pixel fails as surely as a missing one. It stops at the
  // first mismatch.
  void Expect(const std::function<uint32_t(int32_t, int32_t)>& want) {
    const std::vector<uint8_t> px = screen_.Pixels();
    // 32 x 32 pixels of 4 bytes, 4096 in all; checked before the loop reads from them.
    ASSERT_EQ(px.size(), static_cast<size_t>(kPhysicsScreen * kPhysicsScreen * 4));
    for (int32_t y = 0; y < kPhysicsScreen; ++y) {
      for (int32_t x = 0; x < kPhysicsScreen; ++x) {
        const uint32_t got = gputest::Pixel(px, kPhysicsScreen, static_cast<uint32_t>(x), static_cast<uint32_t>(y));
        ASSERT_EQ(got, want(x, y)) << "pixel " << x << ", " << y;
      }
    }
  }

  disptest::GlDrawingScreen screen_;
  sprfix::SpriteFile file_;
  std::vector<uint32_t> page_;
  PhysicsWorld* world_ = nullptr;
};

TEST_F(PhysicsParticleDrawGlTest, EachParticleShowsTheFrameAtItsPosition) {
  // White at alpha 1 leaves the page's colours as they are, so the comparison can be exact.
  PhysicsWorld_CreateParticle(world_, 0, 10, 10, 0, 0, 0xFFFFFF, 1, 0);
  PhysicsWorld_CreateParticle(world_, 0, 20, 20, 0, 0, 0xFFFFFF, 1, 0);
  PhysicsWorld_CreateParticle(world_, kParticleWall, 5, 25, 0, 0, 0xFFFFFF, 1, 0);  // masked out
  Clear();
  ASSERT_TRUE(PhysicsWorld_DrawParticles(world_, 0, 0, 0, 0));
  // Frame pixel (u, v) lands at (x - 1 + u, y - 1 + v).
  Expect([&](int32_t x, int32_t y) {
    // For 10 the frame covers x 9 to 12 and y 9 to 10, for 20 x 19 to 22 and y 19 to 20; the two
    // never overlap.
    for (const int32_t p : {10, 20}) {
      if (x >= p - 1 && x < p + 3 && y >= p - 1 && y < p + 1) return Block(x - (p - 1), y - (p - 1));
    }
    // This also covers the surroundings of (5, 25), where the wall particle would show if the mask
    // let it through.
    return kBlack;
  });
}

}  // namespace physics_particle_draw_gl_test
