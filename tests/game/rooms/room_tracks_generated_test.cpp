// Every room of the generated game entered as after an exit that faded every channel out: the
// tracks the rooms start on the music emitters are music and those on the ambience emitter are
// ambience, all looping, and no channel's stored volume leaves 0 to its target at the end of a step.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/rooms/GeneratedRoomsGame.h"

namespace xyl::test {
namespace room_tracks_generated_test {

// Walks all rooms of the manifest in one running game, sets the dim flags to 1 and three volumes
// to 0 before each, and runs the room for a fixed number of steps. Volumes are checked after each
// step, while the started tracks are judged once the steps are over, from the recorded play calls.
// Faults gather in one report, so a bad room doesn't hide those after it.
constexpr int kStepsInRoom = 30;

// Names of the globals behind one volume: the stored value must lie between 0 and level times
// scalar. The three music rows have levels of their own but share one scalar.
struct Channel {
  const char* volume;
  const char* level;
  const char* scalar;
};
constexpr Channel kChannels[] = {{"sound_volume", "sound_volume_def", "sound_volume_scalar"},
                                 {"music_volume", "music_volume_def", "music_volume_scalar"},
                                 {"music_volume_2", "music_volume_def_2", "music_volume_scalar"},
                                 {"music_volume_3", "music_volume_def_3", "music_volume_scalar"},
                                 {"ambience_volume", "ambience_volume_def", "ambience_volume_scalar"}};

TEST_F(EveryGeneratedRoom, RoomsStartLoopingTracksOfTheirKindAndKeepVolumesInRange) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  std::map<int, std::string> kinds;
  for (const gamedata::SoundEntry& s : manifest_.sounds) kinds[s.index] = s.kind;
  std::string report;
  std::set<std::string> startedKinds;
  for (const gamedata::RoomEntry& room : manifest_.rooms) {
    for (const char* flag : {"dim_music", "dim_sound", "dim_ambience"}) game.SetGlobal(flag, 1);
    for (const char* volume : {"music_volume", "sound_volume", "ambience_volume"}) game.SetGlobal(volume, 0);
    // Recorded calls pile up from room to room, so the count before the change is the index of
    // this room's first call.
    const size_t since = SoundsStarted();
    game.Call("room_goto", {room.index});
    for (int i = 0; i < kStepsInRoom; ++i) {
      game.Step();
      for (const Channel& c : kChannels) {
        const double v = G(c.volume), target = G(c.level) * G(c.scalar);
        // The slack takes up floating-point rounding in the product of level and scalar.
        if (v < 0 || v > target + 1e-9) {
          report += room.name + ": " + c.volume + " " + std::to_string(v) + " outside 0.." + std::to_string(target) + "\n";
        }
      }
    }
    const std::map<double, std::string> wanted = {{G("music_em"), "music"}, {G("music_em_2"), "music"},
                                                  {G("music_em_3"), "music"}, {G("ambience_em"), "ambience"}};
    const std::vector<StandInCall> calls = game.Calls("audio_play_sound_on");
    for (size_t n = since; n < calls.size(); ++n) {
      const auto want = wanted.find(calls[n].arguments.at(0).real());
      // Sounds on other emitters are not tracks and may be of any kind, looping or not.
      if (want == wanted.end()) continue;
      const int sound = calls[n].arguments.at(1).int32();
      // Looked up with count first, since operator[] alone would add an empty kind for an unknown
      // index.
      const std::string kind = kinds.count(sound) ? kinds[sound] : "no fixed sound";
      startedKinds.insert(want->second);
      if (kind != want->second || calls[n].arguments.at(2).real() != 1) {
        report += room.name + ": sound " + std::to_string(sound) + " (" + kind + ") on the " + want->second +
                  " emitter, loop " + std::to_string(calls[n].arguments.at(2).real()) + "\n";
      }
    }
    Collect(room.name);
  }
  EXPECT_EQ(report, "");
  // Without this, a run in which no track started would pass with an empty report.
  EXPECT_EQ(startedKinds, (std::set<std::string>{"ambience", "music"})) << "the rooms started no tracks";
  EXPECT_EQ(failures_, "");
}

}  // namespace room_tracks_generated_test
}  // namespace xyl::test
