// The CD built-ins' readings of device replies and the commands they build: the play range, the
// track position text and the parts of a "tt:mm:ss:ff" position.
#include <gtest/gtest.h>

#include "runner/Function/Function_CDAudio.h"

namespace cd_audio_test {

TEST(CDAudio, PlayCommandsCoverTheRangeToTheEndOfItsLastTrack) {
  struct Case {
    int32_t first, last, tracks;
    const char* command;
  };
  const Case cases[] = {
      {0, 1, 10, "play cdaudio from 1 to 2"},  // track 1 only: it plays to the start of track 2
      {2, 99, 10, "play cdaudio from 2"},      // to the end of the disc
      {3, 10, 10, "play cdaudio from 3"},
      {3, 9, 10, "play cdaudio from 3 to 10"},
      {-4, 3, 10, "play cdaudio from 1 to 4"},
  };
  for (const Case& c : cases) EXPECT_EQ(CD_PlayCommand(c.first, c.last, c.tracks), c.command);
}

TEST(CDAudio, PositionsReadTrackMinutesAndSecondsAndFramesAreIgnored) {
  EXPECT_EQ(CD_TrackOfPosition("04:12:35:10"), 4);
  EXPECT_EQ(CD_MillisecondsOfPosition("04:12:35:10"), 755000);
  // Short replies read what they hold.
  EXPECT_EQ(CD_MillisecondsOfPosition("04:1"), 0);
  EXPECT_EQ(CD_MillisecondsOfPosition("04:12"), 720000);
  EXPECT_EQ(CD_MillisecondsOfPosition("04:12:3"), 720000);
  EXPECT_EQ(CD_MillisecondsOfPosition(""), 0);
  EXPECT_EQ(CD_TrackOfPosition(""), 0);
  EXPECT_EQ(CD_WholeNumber("123 tracks"), 123);
  EXPECT_EQ(CD_WholeNumber("none"), 0);
  EXPECT_EQ(CD_TrackPositionText(4, 125500), "4:2:5");
}

TEST(CDAudio, WithoutADriveNothingIsPresent) { EXPECT_FALSE(CD_IsPresent()); }

}  // namespace cd_audio_test
