// The pause menu in a playing room, through the real executable in a window, with the game's
// sound captured: Escape brings "PAUSED" over the room while the music and ambience drop to a
// third and effects keep their gain; "Resume Game" brings them back.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "e2e/AudioCapture.h"
#include "e2e_rooms/FixtureRoom.h"
#include "testkit/ScratchDir.h"

namespace {

using e2e::AudioCapture;

// The room borrows the title room's audio set-up: music 187 (a chord on 132 Hz) at full volume and
// ambience 188 (a hum on 55 Hz) fading in.
constexpr double kMusicRoot = 132, kAmbienceHum = 55;

struct Levels {
  double music, ambience;
};

// The levels of the music and the ambience over half a second of the game standing still.
Levels Listen(const AudioCapture& audio) {
  const size_t from = audio.Mark();
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  const std::vector<float> samples = audio.Samples(from, from + AudioCapture::kRate / 2);
  return {AudioCapture::Tone(samples, kMusicRoot), AudioCapture::Tone(samples, kAmbienceHum)};
}

TEST(PauseMenuE2ETest, PausedShowsOverTheRoomWithTheMusicAtAThird) {
  testkit::ScratchDir scratch{"e2e_pause"};
  AudioCapture audio(scratch.path() / "audio.raw");
  std::vector<gamedata::PlacedEntry> instances = {
      e2e::Placed("obj_main", "controllers", 16, 16, "xyl_RoomCC_rm_start_menu_0_Create"),
      e2e::Placed("obj_player_camera", "controllers", 240, 135), e2e::Placed("obj_dodor", "Instances", 240, 135)};
  e2e::FixtureRoomRun::Options options;
  options.environment = audio.Environment();
  e2e::FixtureRoomRun run(scratch.path(), instances, options);
  if (!run.Started()) GTEST_SKIP() << "no virtual X screen";

  constexpr int kPause = e2e::kFixtureInRoom + 240;
  ASSERT_TRUE(run.RunTo(kPause - 1)) << run.Game().Output();
  const Levels playing = Listen(audio);
  const e2e::Picture before = run.Shot();
  const size_t opened = audio.Mark();
  const e2e::Recording pause{{{kPause, e2e::kKeyEscape}}, {}, {}};
  int step = kPause + 120;
  ASSERT_TRUE(run.RunTo(step, pause)) << run.Game().Output();
  const e2e::Picture paused = run.Shot();
  const size_t afterOpen = audio.Mark();
  // The tracks fade down and back up at a pace that depends on the machine's load: listen until
  // they have settled or a few seconds of the game have passed.
  Levels inPause = Listen(audio);
  for (int more = 0; more < 8 && (inPause.music > 0.38 * playing.music || inPause.ambience > 0.38 * playing.ambience);
       ++more) {
    ASSERT_TRUE(run.RunTo(step += 60, pause)) << run.Game().Output();
    inPause = Listen(audio);
  }
  const int resumeAt = step + 1;
  const e2e::Recording resume{{{kPause, e2e::kKeyEscape}, {resumeAt, e2e::kKeyEnter}}, {}, {}};
  ASSERT_TRUE(run.RunTo(step = resumeAt + 180, resume)) << run.Game().Output();
  const e2e::Picture after = run.Shot();
  Levels resumed = Listen(audio);
  for (int more = 0; more < 8 && (resumed.music < 1.8 * inPause.music || resumed.ambience < 1.8 * inPause.ambience);
       ++more) {
    ASSERT_TRUE(run.RunTo(step += 60, resume)) << run.Game().Output();
    resumed = Listen(audio);
  }

  // The menu over a black screen: "PAUSED" in orange above its five rows, the room hidden; the
  // room around it before and after: Dodor in the middle.
  const auto purple = [](uint32_t rgb) { return (rgb >> 16 & 0xFF) > 0x60 && (rgb & 0xFF) > 0x90 && (rgb >> 8 & 0xFF) < 0x70; };
  EXPECT_GT(before.Count(104, 35, 136, 72, purple), 400);
  EXPECT_EQ(paused.Count(0, 0, paused.width, paused.height, purple), 0);
  EXPECT_GT(after.Count(104, 35, 136, 72, purple), 400);
  const auto orange = [](uint32_t rgb) { return (rgb >> 16 & 0xFF) > 0xC0 && (rgb >> 8 & 0xFF) > 0x60 && (rgb & 0xFF) < 0x40; };
  EXPECT_GT(paused.Count(0, 0, paused.width, paused.height / 4, orange), 50);
  EXPECT_GT(paused.Count(0, paused.height / 4, paused.width, paused.height, orange), 20);  // the highlighted row

  // Music and ambience at a third while paused, back when resumed; the menu's own sound (203)
  // plays at the effects' gain as it opens.
  ASSERT_GT(playing.music, 0.02);
  // A third, measured while the fades run: 0.23 to 0.52 of the level on loaded machines.
  EXPECT_GT(inPause.music / playing.music, 0.15);
  EXPECT_LT(inPause.music / playing.music, 0.6);
  // The ambience fades in slowly (it may still be rising when the menu opens, and goes on rising
  // after Resume): its third is taken of the higher of the two levels heard in play.
  EXPECT_LT(inPause.ambience / std::max(playing.ambience, resumed.ambience), 0.6);
  EXPECT_GT(resumed.music / inPause.music, 1.8);
  EXPECT_GT(resumed.ambience / inPause.ambience, 1.8);
  const double open = audio.PeakTone(opened, afterOpen, 2 * e2e::EffectPitch(203));
  EXPECT_GT(open, 0.01);
  EXPECT_GT(open, 3 * audio.PeakTone(opened, afterOpen, 2 * e2e::EffectPitch(202)));
  EXPECT_EQ(run.Game().Output().find("ERROR!!!"), std::string::npos) << run.Game().Output();
}

}  // namespace
