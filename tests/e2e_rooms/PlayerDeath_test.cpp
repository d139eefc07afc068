// Dodor standing on a timed spike trap in a small room, played through the real executable in a
// window: every shock the trap gives him (14 of his 50 health points, each half second while it is
// on) flashes the window red, and the flash fades out over 12 frames; the fourth shock kills him,
// and the death sequence plays: the white and red flashes, the death sounds 12 and 10, the
// darkening vignette and the death animation at his place on screen, fading out at the end. One
// game run serves every check.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "e2e/AudioCapture.h"
#include "e2e_rooms/FixtureRoom.h"
#include "e2e_rooms/PictureAreas.h"
#include "testkit/ScratchDir.h"

namespace {

using e2e::AudioCapture;
using e2e::Picture;

// The red of the hit flash, the tint and the death flash.
constexpr uint32_t kRed = 0xFB4934;
// Dodor's idle card (sprite 71).
constexpr uint32_t kPurple = 0x963CD2;
// The death sounds are filler tones (200 Hz + 10 Hz a number).
constexpr double kSound10 = 300, kSound12 = 320;

// The empty floor left of Dodor, away from the HUD and the trap (picture pixels).
constexpr int kFloor0 = 20, kFloor1 = 90, kFloorTop = 20, kFloorBottom = 50;
double FloorBrightness(const Picture& p) {
  return e2e::Brightness(p, kFloor0, kFloorTop, kFloor1, kFloorBottom) /
         ((kFloor1 - kFloor0) * (kFloorBottom - kFloorTop));
}
// The pixels of the whole window that match, but for its top left corner, where the pointer's
// mark may lie over everything.
template <typename Keep>
int Window(const Picture& p, Keep keep) {
  return p.Count(0, 4, p.width, p.height, keep) + p.Count(4, 0, p.width, 4, keep);
}
// The whole window in one colour.
bool AllOf(const Picture& p, uint32_t rgb) {
  return Window(p, e2e::NearColour{rgb, 8}) == p.width * p.height - 16;
}
using e2e::NotBlack;

// The frames written once the sound card has played `ms` on past now.
size_t MarkAfter(const AudioCapture& audio, int ms) {
  const size_t from = audio.Mark();
  for (int i = 0; i < 400 && audio.Mark() < from + static_cast<size_t>(AudioCapture::kRate) * ms / 1000; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return audio.Mark();
}

TEST(PlayerDeathE2ETest, AHitFlashesRedAndTheFourthKillsDodorWithTheDeathSequence) {
  testkit::ScratchDir scratch{"e2e_player_death"};
  AudioCapture audio(scratch.path() / "audio.raw");
  e2e::FixtureRoomRun::Options options;
  options.environment = audio.Environment();
  // The trap's 16 x 16 plate lies under his feet.
  std::vector<gamedata::PlacedEntry> instances = e2e::RoomControllers(240, 135);
  instances.push_back(e2e::Placed("obj_spike_trap_timer", "Instances", 232, 128));
  instances.push_back(e2e::Placed("obj_dodor", "Instances", 240, 135));
  e2e::FixtureRoomRun run(scratch.path(), instances, options);
  if (!run.Started()) GTEST_SKIP() << "no virtual X screen";
  const auto shotAt = [&](int step) {
    EXPECT_TRUE(run.RunTo(step)) << run.Game().Output();
    return run.Shot();
  };

  // The trap switches on 1.8 s after the room starts (between steps 500 and 550). Dodor's card is
  // looked for above the HUD, whose slot cards have colours of their own.
  const Picture before = shotAt(640);
  ASSERT_EQ(FloorBrightness(before), 0) << "the room's floor is black";
  const e2e::Bounds dodor = e2e::BoundsOf(before, 60, 0, 180, 100, e2e::NearColour{kPurple});
  ASSERT_GT(dodor.count, 100) << "Dodor's card";

  // The first shock: the flash starts at 0.6 of the red and loses a twelfth of that each frame.
  int hit = 0;
  for (int step = 641; step <= 680 && hit == 0; ++step)
    if (FloorBrightness(shotAt(step)) > 0) hit = step;
  ASSERT_NE(hit, 0) << "no hit flash";
  const double full = (0xFB + 0x49 + 0x34) * 0.6;
  std::string trace;
  for (int frame = 0; frame <= 12; ++frame) {
    const Picture p = frame == 0 ? run.Shot() : shotAt(hit + frame);
    const double b = FloorBrightness(p);
    trace += std::to_string(frame) + ": " + std::to_string(b) + " ";
    EXPECT_NEAR(b / full, (12 - frame) / 12.0, 0.03) << trace;
    if (frame == 0) {
      EXPECT_EQ(p.Count(kFloor0, kFloorTop, kFloor1, kFloorBottom, e2e::NearColour{0x972C1F, 3}),
                (kFloor1 - kFloor0) * (kFloorBottom - kFloorTop))
          << "red at 0.6 over the black floor";
    }
  }
  EXPECT_EQ(FloorBrightness(run.Shot()), 0) << "gone after 12 frames: " << trace;

  // Two more shocks half a second apart; the fourth takes him below 1 and the sequence starts with
  // a white frame.
  int death = 0;
  for (int step = hit + 85; step <= hit + 100 && death == 0; ++step)
    if (AllOf(shotAt(step), 0xFFFFFF)) death = step;
  ASSERT_NE(death, 0) << "no white flash";
  const size_t heardFrom = audio.Mark();
  for (int frame = 1; frame <= 6; ++frame) {
    const Picture p = shotAt(death + frame);
    if (frame <= 2) {
      EXPECT_TRUE(AllOf(p, 0xFFFFFF)) << "white, frame " << frame;
    } else if (frame <= 5) {
      EXPECT_TRUE(AllOf(p, kRed)) << "red, frame " << frame;
    }
    if (frame == 6) {
      // Then the red tint of a character without health, at 0.6, over the room.
      EXPECT_NEAR(FloorBrightness(p) / full, 1.0, 0.03);
    }
  }
  const size_t flashesHeard = MarkAfter(audio, 300);

  // Sound 10 once, at the 45th frame.
  ASSERT_TRUE(run.RunTo(death + 40));
  const size_t lateFrom = audio.Mark();
  const Picture tinted = shotAt(death + 48);
  const size_t lateHeard = MarkAfter(audio, 300);
  // Before the animation Dodor still stands there, under the tint (0.6 of the red over 0.64 of him).
  EXPECT_GT(tinted.Count(dodor.x0, dodor.y0, dodor.x1, dodor.y1, e2e::NearColour{0xF752A5, 12}), dodor.count / 2);

  // The vignette darkens from the 50th frame; the death animation is drawn over it at his feet.
  const Picture v100 = shotAt(death + 100);
  const Picture v160 = shotAt(death + 160);
  const size_t quietFrom = lateHeard;
  EXPECT_NEAR(FloorBrightness(v100) / FloorBrightness(tinted), 0.5, 0.08);
  EXPECT_EQ(FloorBrightness(v160), 0) << "fully black";
  const e2e::Bounds card = e2e::BoundsOf(v160, 60, 0, 180, 110, NotBlack);
  // Sprite 0 stands on his feet as his idle card does, 64 pixels to its 48.
  EXPECT_NEAR(card.x0 + card.x1, dodor.x0 + dodor.x1, 2) << "the animation centred on his feet";
  EXPECT_NEAR(card.y1, dodor.y1, 1);
  EXPECT_NEAR(card.x1 - card.x0, 36, 1) << "64 pixels at the zoom of 3, in picture pixels";
  EXPECT_NEAR(card.y1 - card.y0, 36, 1);
  EXPECT_EQ(card.count, (card.x1 - card.x0) * (card.y1 - card.y0));
  EXPECT_EQ(Window(v160, NotBlack), card.count) << "nothing else shows";
  const double cardLit = e2e::Brightness(v160, card.x0, card.y0, card.x1, card.y1);
  EXPECT_NEAR(e2e::Brightness(v100, card.x0, card.y0, card.x1, card.y1) / cardLit, 1.0, 0.02)
      << "drawn over the vignette, not darkened by it";
  int changed = 0;
  for (int y = card.y0; y < card.y1; ++y)
    for (int x = card.x0; x < card.x1; ++x) changed += v100.At(x, y) != v160.At(x, y) ? 1 : 0;
  EXPECT_GT(changed, 0) << "the animation plays on from frame 7 to frame 16";

  // From about the 200th frame it fades: dimmer at 215, gone at 250.
  const Picture fading = shotAt(death + 215);
  const double fadingLit = e2e::Brightness(fading, card.x0, card.y0, card.x1, card.y1);
  EXPECT_LT(fadingLit, 0.8 * cardLit);
  EXPECT_GT(fadingLit, 0.1 * cardLit);
  const Picture gone = shotAt(death + 250);
  EXPECT_EQ(Window(gone, NotBlack), 0) << "all black";
  const size_t quietTo = audio.Mark();

  // The sounds: 12 with the flashes, 10 at the 45th frame, and 10 not again. The two 50 ms tones
  // lie 20 Hz apart, so each shows at about a third of its level in the other's band.
  const size_t window = AudioCapture::kRate / 20;
  const double early12 = audio.PeakTone(heardFrom, flashesHeard, kSound12, window);
  const double early10 = audio.PeakTone(heardFrom, flashesHeard, kSound10, window);
  const double late12 = audio.PeakTone(lateFrom, lateHeard, kSound12, window);
  const double late10 = audio.PeakTone(lateFrom, lateHeard, kSound10, window);
  const double quiet10 = audio.PeakTone(quietFrom, quietTo, kSound10, window);
  const std::string sounds = "12 then 10: " + std::to_string(early12) + "/" + std::to_string(early10) + ", " +
                             std::to_string(late12) + "/" + std::to_string(late10) + ", later " +
                             std::to_string(quiet10);
  EXPECT_GT(early12, 0.02) << sounds;
  EXPECT_GT(early12, 2 * early10) << sounds;
  EXPECT_GT(late10, 0.02) << sounds;
  EXPECT_GT(late10, 2 * late12) << sounds;
  EXPECT_LT(quiet10, late10 / 5) << sounds;
  EXPECT_EQ(run.Game().Output().find("ERROR"), std::string::npos) << run.Game().Output();
}

}  // namespace
