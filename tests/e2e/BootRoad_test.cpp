// The boot road as a player meets it, through the real executable on the generated data file in a
// window, with its sound captured: the first room's black, each logo centred on black, its fade to
// black and the wait there, then the title room with its music, its one-shot sound and its
// ambience rising.
#include <gtest/gtest.h>

#include "e2e/WindowedRoad.h"
#include "e2e_rooms/PictureAreas.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using e2e::AudioCapture;
using e2e::Picture;

// The steps (counted as RunTo counts them: the steps run so far) at which a frame first shows:
// the start-up room runs one step, the first room 120, each logo 180 frames before its fade, which
// darkens the screen over 101 frames, then 30 (logo 1) or 90 (logo 2) steps at black. The title
// room's first step is the last of kTitle.
constexpr int kLogo1 = 122, kLogo2 = kLogo1 + 180 + 101 + 31, kTitle = kLogo2 + 180 + 101 + 91;
// The music's root (music 187: a chord on 132 Hz) and the ambience's hum (188: 55 Hz).
constexpr double kMusicRoot = 132, kAmbienceHum = 55;

double Brightness(const Picture& p) { return e2e::Brightness(p, 0, 0, p.width, p.height); }

// The logo cards: 960 is green, 961 purple.
bool Green(uint32_t rgb) { return (rgb >> 8 & 0xFF) > 0xB0 && (rgb >> 16 & 0xFF) > 0x80 && (rgb & 0xFF) < 0x80; }
bool Purple(uint32_t rgb) { return (rgb & 0xFF) > 0xB0 && (rgb >> 16 & 0xFF) > 0x60 && (rgb >> 8 & 0xFF) < 0x70; }

// A card drawn with its origin (its middle) on the middle of the GUI: its box's middle lies on the
// picture's middle, within a pixel or two of rounding.
template <typename Keep>
void ExpectCentredCard(const Picture& p, Keep keep, const char* name) {
  const e2e::Bounds b = e2e::BoundsOf(p, 0, 0, p.width, p.height, keep);
  ASSERT_GT(b.count, 1000) << name;
  EXPECT_NEAR((b.x0 + b.x1) / 2.0, p.width / 2.0, 2.5) << name;
  EXPECT_NEAR((b.y0 + b.y1) / 2.0, p.height / 2.0, 2.5) << name;
  // 512 x 256 GUI pixels on a 1280-wide GUI: 96 x 48 of the picture's pixels.
  EXPECT_NEAR(b.x1 - b.x0, 96, 3) << name;
  EXPECT_NEAR(b.y1 - b.y0, 48, 3) << name;
}

struct Sample {
  size_t from, to;
};

TEST(BootRoadE2ETest, TheLogosFadeToBlackAndTheTitleRoomStartsItsSounds) {
  testkit::ScratchDir scratch{"e2e_boot_road"};
  e2e::WindowedRoad road(scratch.path());
  if (!road.Started()) GTEST_SKIP() << "Xvfb is not installed";
  const AudioCapture& audio = road.Audio();

  // Room 1: black from the first frame until its 120 steps are over; then logo 1.
  ASSERT_TRUE(road.RunTo(2)) << road.Game().Output();
  EXPECT_EQ(road.Shot().Lit(), 0.0);
  ASSERT_TRUE(road.RunTo(kLogo1 - 1)) << road.Game().Output();
  EXPECT_EQ(road.Shot().Lit(), 0.0);
  ASSERT_TRUE(road.RunTo(kLogo1));
  const Picture logo1 = road.Shot();
  ExpectCentredCard(logo1, Green, "logo 1");
  const double shown = Brightness(logo1);

  // Shown unchanged for 180 frames, then darkened frame by frame to black.
  ASSERT_TRUE(road.RunTo(kLogo1 + 179));
  EXPECT_EQ(Brightness(road.Shot()), shown);
  ASSERT_TRUE(road.RunTo(kLogo1 + 180));
  const double firstFaded = Brightness(road.Shot());
  EXPECT_LT(firstFaded, shown);
  EXPECT_GT(firstFaded, 0.95 * shown);
  ASSERT_TRUE(road.RunTo(kLogo1 + 230));
  const double halfway = Brightness(road.Shot());
  EXPECT_GT(halfway, 0.35 * shown);
  EXPECT_LT(halfway, 0.65 * shown);
  ASSERT_TRUE(road.RunTo(kLogo1 + 278));
  EXPECT_GT(Brightness(road.Shot()), 0);
  EXPECT_LT(Brightness(road.Shot()), 0.1 * shown);
  // Black once the fade has run its hundred-odd frames, for the 30 steps of rm_logo's wait.
  ASSERT_TRUE(road.RunTo(kLogo1 + 282));
  EXPECT_EQ(road.Shot().Lit(), 0.0);
  ASSERT_TRUE(road.RunTo(kLogo2 - 1));
  EXPECT_EQ(road.Shot().Lit(), 0.0);

  // Logo 2 the same way, then 90 steps at black.
  ASSERT_TRUE(road.RunTo(kLogo2));
  const Picture logo2 = road.Shot();
  ExpectCentredCard(logo2, Purple, "logo 2");
  EXPECT_EQ(logo2.Count(0, 0, logo2.width, logo2.height, Green), 0);
  const double shown2 = Brightness(logo2);
  ASSERT_TRUE(road.RunTo(kLogo2 + 179));
  EXPECT_EQ(Brightness(road.Shot()), shown2);
  ASSERT_TRUE(road.RunTo(kLogo2 + 180));
  EXPECT_LT(Brightness(road.Shot()), shown2);
  ASSERT_TRUE(road.RunTo(kLogo2 + 230));
  EXPECT_LT(Brightness(road.Shot()), 0.65 * shown2);
  EXPECT_GT(Brightness(road.Shot()), 0.35 * shown2);
  ASSERT_TRUE(road.RunTo(kLogo2 + 282));
  EXPECT_EQ(road.Shot().Lit(), 0.0);
  // The sound written by the end of each step from here: the step whose sound first holds the
  // music is the one that enters the title room.
  constexpr int kFrom = kLogo2 + 282;
  std::vector<size_t> marks = {audio.Mark()};
  for (int step = kFrom + 1; step <= kTitle + 20; ++step) {
    ASSERT_TRUE(road.RunTo(step));
    if (step == kTitle - 1) {
      EXPECT_EQ(road.Shot().Lit(), 0.0);
    }
    marks.push_back(audio.Mark());
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  int musicFrom = -1;
  for (size_t i = 0; i + 1 < marks.size() && musicFrom < 0; ++i) {
    if (AudioCapture::Tone(audio.Samples(marks[i], marks[i + 1]), kMusicRoot) > 0.01) {
      musicFrom = kFrom + 1 + static_cast<int>(i);
    }
  }
  // The title room is entered at the end of the step before its first, where its creation code
  // starts the music.
  EXPECT_EQ(musicFrom, kTitle - 1) << "the music starts in the step counted " << musicFrom;
  ASSERT_GT(musicFrom, kFrom);
  const size_t started = marks[static_cast<size_t>(musicFrom - kFrom - 1)];
  const Sample opening{started, started + AudioCapture::kRate};
  // Music 187 at full volume from the start, sound 189 with it, ambience 188 from 0.
  const std::vector<float> firstHalfSecond = audio.Samples(started, started + AudioCapture::kRate / 2);
  EXPECT_GT(AudioCapture::Tone(firstHalfSecond, kMusicRoot), 0.02);
  EXPECT_LT(AudioCapture::Tone(audio.Samples(marks.front(), started), kMusicRoot), 0.002);
  const double ambienceAtFirst = AudioCapture::Tone(firstHalfSecond, kAmbienceHum);
  const double once = audio.PeakTone(opening.from, opening.to, e2e::EffectPitch(189));
  EXPECT_GT(once, 0.01);
  // The ambience rises (a fade in real time, at the machine's pace): listen until it has grown.
  double ambience = 0;
  for (int step = kTitle + 80; step <= kTitle + 320; step += 60) {
    ASSERT_TRUE(road.RunTo(step));
    const size_t from = audio.Mark();
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    ambience = AudioCapture::Tone(audio.Samples(from, from + AudioCapture::kRate / 2), kAmbienceHum);
    if (ambience > 2 * ambienceAtFirst && ambience > 0.01) break;
  }
  EXPECT_GT(ambience, 2 * ambienceAtFirst);
  // Sound 189 was played once: nothing of its pitch after the opening.
  EXPECT_LT(audio.PeakTone(opening.to, audio.Mark(), e2e::EffectPitch(189)), once / 4);
  EXPECT_EQ(road.Game().Output().find("ERROR!!!"), std::string::npos) << road.Game().Output();
}

}  // namespace
