// Random runs of surface_set_target, surface_set_target_ext and surface_reset_target (unknown ids,
// repeated sets of the current target, full stacks and slots above 0 among them) on the GL back
// end, against a direct model of the target stack: each call answers as the model says, the
// device draws into the targets the surface layer names, and a clear lands on those surfaces or,
// with none named, on the screen.
#include <random>

#include "runner/Graphics_API/ClearTarget.h"
#include "runner/Graphics_API/TextureStage.h"
#include "tests/runner/Graphics/SurfaceGlFixture.h"

namespace xyl::test {
namespace surface_stack_model_gl_test {

using surfacegl::kScreen;

constexpr int kSide = 4;
constexpr int kSurfaces = 5;
constexpr int kDeviceLevels = 8;  // pushes the device target stack holds above the screen

// The stack as the rules give it: an entry per slot-0 set that got past the checks, holding the
// four targets of before the set and whether it took a device level.
struct StackModel {
  struct Entry {
    int32_t saved[4];
    bool pushed;
  };
  int32_t targets[4] = {-1, -1, -1, -1};
  std::vector<Entry> entries;
  int levels = 0;

  bool Set(int slot, int32_t id, bool known) {
    if (!known || static_cast<int>(entries.size()) >= kSurfaceStackDepth) return false;
    if (slot > 0) {
      targets[slot] = id;
      return true;
    }
    Entry e{{targets[0], targets[1], targets[2], targets[3]}, false};
    if (id != targets[0] && levels < kDeviceLevels) {
      e.pushed = true;
      ++levels;
      targets[0] = id;
    }
    const bool refused = id != targets[0];
    entries.push_back(e);
    return !refused;
  }
  bool Reset() {
    if (entries.empty()) return false;
    const Entry e = entries.back();
    entries.pop_back();
    if (e.pushed) --levels;
    for (int k = 0; k < 4; ++k) targets[k] = e.saved[k];
    return true;
  }
};

class SurfaceStackModelGlTest : public surfacegl::SurfaceGlTest {
 protected:
  uint32_t SurfacePixel(int32_t id) {
    uint32_t* p = Surface_ReadPixels(id, 1, 1, 1, 1);
    EXPECT_NE(p, nullptr);
    const uint32_t v = p != nullptr ? *p : 0;
    if (p != nullptr) MemoryManager_Free(p);
    return v;
  }
  uint32_t ScreenPixel() {
    const std::vector<uint8_t> s = Screen();
    const size_t at = (static_cast<size_t>(kScreen / 2) * kScreen + kScreen / 2) * 4;
    return static_cast<uint32_t>(s[at]) | static_cast<uint32_t>(s[at + 1]) << 8 |
           static_cast<uint32_t>(s[at + 2]) << 16 | static_cast<uint32_t>(s[at + 3]) << 24;
  }
};

TEST_F(SurfaceStackModelGlTest, RandomSetsAndResetsFollowTheModel) {
  int32_t ids[kSurfaces];
  for (int32_t& id : ids) id = Surface_Create(kSide, kSide, -1);
  constexpr int32_t kUnknown = 99;
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    StackModel model;
    uint32_t want[kSurfaces] = {};
    uint32_t wantScreen = 0;
    // Every surface and the screen start from a known colour.
    for (int i = 0; i < kSurfaces; ++i) {
      want[i] = 0xFF000000u | static_cast<uint32_t>(0x10 * (i + 1));
      ASSERT_TRUE(Surface_SetTarget(0, ids[i]));
      GR_ClearTarget(want[i], 1.0f, kClearColour);
      ASSERT_TRUE(Surface_ResetTarget());
    }
    wantScreen = 0xFF202020u;
    GR_ClearTarget(wantScreen, 1.0f, kClearColour);
    for (int step = 0; step < 160; ++step) {
      SCOPED_TRACE(step);
      const int op = static_cast<int>(rng() % 10);
      if (op < 4 || op == 5) {
        // Slot 0 mostly, now and then a slot above it; an unknown id now and then.
        const int slot = op == 5 ? 1 + static_cast<int>(rng() % 3) : 0;
        const bool known = rng() % 12 != 0;
        const int32_t id = known ? ids[rng() % kSurfaces] : kUnknown;
        // Two slots holding one texture have no defined result on the device: skip those.
        bool twice = false;
        for (int k = 0; k < 4; ++k) twice = twice || (k != slot && model.targets[k] == id);
        if (twice) continue;
        EXPECT_EQ(Surface_SetTarget(slot, id), model.Set(slot, id, known)) << "set " << slot << " " << id;
      } else if (op < 9) {
        EXPECT_EQ(Surface_ResetTarget(), model.Reset()) << "reset";
      } else {
        const uint32_t colour = 0xFF000000u | (rng() & 0xFFFFFFu);
        GR_ClearTarget(colour, 1.0f, kClearColour);
        bool any = false;
        for (int k = 0; k < 4; ++k) {
          for (int i = 0; i < kSurfaces; ++i)
            if (model.targets[k] == ids[i]) want[i] = colour, any = true;
        }
        if (!any) wantScreen = colour;
      }
      ASSERT_EQ(Surface_StackCount(), static_cast<int32_t>(model.entries.size()));
      for (int k = 0; k < 4; ++k) {
        ASSERT_EQ(Surface_GetTargetExt(k), model.targets[k]) << "slot " << k;
        const GPUTexture* t = model.targets[k] >= 0 ? Texture_GetTexture(Surface_GetTexture(model.targets[k])) : nullptr;
        ASSERT_EQ(GR_GetTarget(k), t) << "device slot " << k;
      }
    }
    for (int i = 0; i < kSurfaces; ++i) EXPECT_EQ(SurfacePixel(ids[i]), want[i]) << "surface " << i;
    EXPECT_EQ(ScreenPixel(), wantScreen);
    while (model.Reset()) ASSERT_TRUE(Surface_ResetTarget());
    EXPECT_EQ(GR_TargetLevel(), 0);
    // Slots above 0 set with nothing under them stay set: the next seed starts without them.
    Surface_FreeAll();
    for (int32_t& id : ids) id = Surface_Create(kSide, kSide, -1);
  }
}

}  // namespace surface_stack_model_gl_test
}  // namespace xyl::test
