// The rooms of chapter 16 and the ending, run through the room start on stand-ins of the objects
// the generated rooms place, and their entries checked against the compiled entries and the
// generated rooms.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "game/framework/EntryNames.h"
#include "game/rooms/Rooms45Game.h"

namespace xyl::test {
namespace {

using ::testing::ElementsAre;

// Checks the chapter's rooms at two levels: first that the generated placements and the compiled
// entry names agree, then that entering a room leaves the right instance fields, globals and
// runtime calls. This table drives both, the number beside a room being its entry count, so that
// its entries run from 0 to count - 1. The room tests share one fixture, and within a test its
// globals last from one entry to the next. That is why a case writes the flags it depends on
// before Enter, reads the instances by entry number, and leaves before the next room.
const std::vector<std::pair<std::string, int>> kRooms = {
    {"rm_16_0_0", 21},        {"rm_16_0_1", 24},        {"rm_16_train", 2},         {"rm_16_1", 81},
    {"rm_16_2", 60},          {"rm_16_3", 75},          {"rm_16_4", 6},             {"rm_epilogue_date", 1},
    {"rm_epilogue_news", 3},  {"rm_dodor_cinematic", 2}, {"rm_epilogue_dodor", 14}, {"rm_ziv_cinematic", 2},
    {"rm_epilogue_ziv", 4},   {"rm_spider_cinematic", 2}, {"rm_epilogue_spider", 13}, {"rm_thanks", 1},
    {"rm_level_select", 1},
};

// Takes the names from the table in its own order, so the rooms that get loaded and started are
// the very ones whose entries are counted.
std::vector<std::string> AllRooms() {
  std::vector<std::string> out;
  for (const auto& [room, count] : kRooms) out.push_back(room);
  return out;
}

// The count is checked from both sides: the generated room must hold that many entry objects, and
// the compiled names must exist up to that number and stop there.
TEST(Chapter16GeneratedRooms, EachRoomPlacesExactlyItsCompiledEntriesOnTheNamedObjects) {
  gamedata::Manifest manifest;
  std::string error;
  ASSERT_TRUE(gamedata::LoadManifest(KW_MANIFEST_DIR, &manifest, &error)) << error;
  // The binary_search below needs these names in ascending order; on an unsorted list it could
  // miss a name that is there.
  const std::vector<std::string> compiled = GameCode_SortedNames();
  // The objects the entries name.
  const std::map<std::string, std::map<int, std::string>> named = {
      {"rm_16_0_0", {{14, "obj_dodor_doodad"}, {15, "obj_spider_doodad"}, {16, "o_speech_collide"}}},
      {"rm_16_0_1",
       {{14, "obj_doodad_spawner"}, {15, "obj_doodad_spawner"}, {16, "obj_doodad_spawner"},
        {17, "obj_player_spawner_dodor"}, {18, "obj_player_spawner_ziv"}, {19, "obj_player_spawner_spider"},
        {20, "obj_stairs_room"}}},
      {"rm_16_train", {{1, "obj_train_controller"}}},
      {"rm_16_1", {{0, "obj_checkpoint"}, {68, "obj_door"}, {75, "obj_stairs_room"}}},
      {"rm_16_2", {{56, "obj_stairs_room"}, {57, "obj_checkpoint"}}},
      {"rm_16_3", {{0, "obj_checkpoint"}, {69, "obj_stairs_room"}}},
      {"rm_16_4", {{2, "o_speech_collide"}, {3, "obj_ability_allow"}, {4, "obj_mason"}, {5, "obj_player_spawner"}}},
      {"rm_epilogue_date", {{0, "obj_time_place_text"}}},
      {"rm_epilogue_news", {{1, "obj_dim"}, {2, "obj_city"}}},
      {"rm_dodor_cinematic", {{0, "obj_dim"}, {1, "obj_cinematic_controller"}}},
      {"rm_ziv_cinematic", {{0, "obj_dim"}, {1, "obj_cinematic_controller"}}},
      {"rm_spider_cinematic", {{0, "obj_dim"}, {1, "obj_cinematic_controller"}}},
      {"rm_epilogue_dodor", {{1, "obj_phone"}, {2, "obj_stairs_room"}, {13, "obj_dodor"}}},
      {"rm_epilogue_spider", {{2, "obj_phone"}, {6, "obj_stairs_room"}}},
  };
  for (const auto& [room, count] : kRooms) {
    SCOPED_TRACE(room);
    const std::vector<std::string> objects = GeneratedEntryObjects(manifest, room);
    // This check is fatal because the named entries index straight into the vector: with a list
    // that is too short, objects[75] would read past its end.
    ASSERT_EQ(objects.size(), static_cast<size_t>(count));
    // Rooms such as rm_thanks have no row in the map and skip only the object check. Without this
    // test, at() would throw for them.
    if (named.count(room) > 0) {
      for (const auto& [n, object] : named.at(room)) EXPECT_EQ(objects[static_cast<size_t>(n)], object) << n;
    }
    // Runs one past the last entry. For rm_16_train the names 0 and 1 must be compiled and 2 must
    // not, so a surplus entry right after the last one fails just as a missing one does.
    for (int n = 0; n <= count; ++n) {
      const std::string entry = CompiledEntryName(room, n);
      EXPECT_EQ(std::binary_search(compiled.begin(), compiled.end(), entry), n < count) << entry;
    }
  }
}

// Adds to Rooms45Test what these rooms read as they start. SetUp keeps an order: the object, the
// scripts and the extension init are registered before LoadRooms, while paths, grids, lists and
// globals are made after it through the loaded game's own functions.
class Chapter16RoomsTest : public Rooms45Test {
 protected:
  void SetUp() override {
    // The epilogue message builder outlives the rooms, as the game's does.
    game.AddObject({"obj_epilogue_1", "", true, false});
    // The saved game, written through the async buffer queue.
    for (const char* s : {"game_save_ini", "game_save_write", "game_save_save", "buffer_async_ini", "buffer_async_save",
                          "buffer_async_load", "buffer_async_queue", "buffer_async_process"}) {
      game.AddScript(s);
    }
    game.AddExtensionInit("buffer_async_ini");
    LoadRooms(AllRooms());
    // Paths 358 to 518 after the fixture's, each from its own first point.
    for (int p = 358; p <= 518; ++p) {
      // The returned index is not used: the points go to path p, so there must be exactly one
      // path_add per p for the two to stay in step. The first point differs from path to path, for
      // example (716, 642) for 358 and (928, 536) for 464.
      game.Call("path_add");
      game.Call("path_add_point", {p, 2.0 * p, 1000.0 - p, 100});
      game.Call("path_add_point", {p, 900, 500, 100});
    }
    // 32 rows make row 31 the last valid one, and that is the row the end scene marks.
    game.SetGlobal("objective_grid_checkpoint_temp", game.Call("ds_grid_create", {4, 32}));
    game.SetGlobal("UserId", -1);
    game.RunScript("game_save_ini");
    const Value kills = game.Call("ds_list_create");
    // One slot for each chapter from 0 to 17. SetKills replaces values by chapter number and never
    // adds any, so the list has to have its full length here.
    for (int i = 0; i < 18; ++i) game.Call("ds_list_add", {kills, 0});
    game.SetGlobal("kills_list", kills);
    for (const char* g : {"dim_music_2", "dim_music_3", "music_track_2", "music_track_3", "music_volume_2",
                          "music_volume_3", "music_fade_in_2", "music_fade_in_3", "epilogue_order"}) {
      game.SetGlobal(g, 0);
    }
    // Ties the music layers to their emitters: a play expected on emitter 4 belongs to layer 2,
    // one on emitter 5 to layer 3.
    game.SetGlobal("music_em_2", 4);
    game.SetGlobal("music_em_3", 5);
  }
  // Goes through variable_instance_get so that built-in variables such as path_index can be read
  // by name, and turns the result into a number, which lets visible be compared with 0.
  double B(CInstance* i, const char* builtin) { return game.Call("variable_instance_get", {i->id, builtin}).real(); }
  // Clears all 18 chapters before it writes, so the counts of an earlier case cannot leak into
  // this one. A chapter missing from the map counts as 0.
  void SetKills(const std::map<int, double>& kills) {
    for (int i = 0; i < 18; ++i) game.Call("ds_list_replace", {game.Global("kills_list"), i, 0});
    for (const auto& [chapter, n] : kills) game.Call("ds_list_replace", {game.Global("kills_list"), chapter, n});
  }
};

// Enters each room with dim_music set and not set, so both outcomes of its music test run. The
// check is not fatal, so one failing room does not keep the others from being tried.
TEST_F(Chapter16RoomsTest, EveryRoomStartsWithoutAnError) {
  for (const std::string& room : AllRooms()) {
    for (double dim : {1.0, 0.0}) {
      SCOPED_TRACE(testing::Message() << room << " dim_music " << dim);
      ResetGlobals(dim);
      Enter(room);
      EXPECT_EQ(game.LastError(), "");
      Leave();
    }
  }
}

// ---- room audio ---------------------------------------------------------------------------------

// The flags a previous room leaves, and what the room's entry makes of them.
struct AudioCase {
  const char* room;
  double dimMusic, dimMusic2, dimMusic3, dimAmbience;
  // Plays expected, as (emitter, track).
  std::vector<std::pair<double, double>> plays;
  // The values once the entries have run. dim_sound has no column for its start because the test
  // never writes it; in the rows without a play it is expected to end at 1.
  double dimMusicAfter, dimMusic2After, dimMusic3After, dimAmbienceAfter, dimSoundAfter;
  bool level;    // current_level := the room
  bool centred;  // the mouse put in the middle
};
// A row reads as flags before, plays, flags after, level, mouse. For rm_16_3 with 1 0 0 1, track
// 196 starts on emitter 5, dim_music stays 1 because it is not that layer's flag, and dim_ambience
// and dim_sound drop to 0. The level select row is the only one in which a flag rises: dim_music
// goes from 0 to 1.
const AudioCase kAudio[] = {
    // Hubs: everything under dim_music, the ambience alone under dim_ambience, else only the level.
    {"rm_16_0_0", 1, 0, 0, 1, {{1, 179}, {3, 224}}, 0, 0, 0, 0, 0, true, true},
    {"rm_16_0_1", 1, 0, 0, 1, {{1, 179}, {3, 224}}, 0, 0, 0, 0, 0, true, true},
    {"rm_16_0_1", 0, 0, 0, 1, {{3, 224}}, 0, 0, 0, 0, 1, true, true},
    {"rm_16_0_1", 0, 0, 0, 0, {}, 0, 0, 0, 0, 1, true, false},
    // The mission floor has no ambience-only branch.
    {"rm_16_1", 1, 0, 0, 1, {{1, 194}, {3, 228}}, 0, 0, 0, 0, 0, true, true},
    {"rm_16_1", 0, 0, 0, 1, {}, 0, 0, 0, 1, 1, true, false},
    // The train: layer 1 from silence, the ambience untouched.
    {"rm_16_train", 1, 0, 0, 1, {{1, 190}}, 0, 0, 0, 1, 0, true, true},
    // Layers: any music flag starts the room's layer and clears only that layer's flag.
    {"rm_16_2", 0, 0, 1, 1, {{4, 195}}, 0, 0, 1, 0, 0, false, true},
    {"rm_16_3", 1, 0, 0, 1, {{5, 196}}, 1, 0, 0, 0, 0, false, true},
    {"rm_16_3", 0, 0, 0, 1, {}, 0, 0, 0, 1, 1, false, false},
    {"rm_thanks", 0, 1, 0, 0, {{5, 199}}, 0, 1, 0, 0, 0, false, true},
    // The news room restarts its ambience on every entry.
    {"rm_epilogue_news", 0, 0, 0, 0, {{3, 220}}, 0, 0, 0, 0, 1, false, false},
    // Cinematics: layer 2 under dim_music, which stays set; dodor's also clears dim_music_3.
    {"rm_dodor_cinematic", 1, 1, 1, 0, {{4, 198}}, 1, 0, 0, 0, 0, false, false},
    {"rm_ziv_cinematic", 1, 1, 1, 1, {{4, 198}, {3, 223}}, 1, 0, 1, 0, 0, false, false},
    {"rm_spider_cinematic", 0, 1, 0, 1, {{3, 220}}, 0, 1, 0, 0, 1, false, false},
    // Epilogues: the mouse and the level always, then the cinematic tests.
    {"rm_epilogue_dodor", 1, 0, 1, 1, {{4, 198}, {3, 220}}, 1, 0, 0, 0, 0, true, true},
    {"rm_epilogue_ziv", 0, 0, 1, 0, {}, 0, 0, 1, 0, 1, true, true},
    {"rm_epilogue_spider", 1, 0, 1, 0, {{4, 198}}, 1, 0, 1, 0, 0, true, true},
    // The level select room only asks the next room for its music.
    {"rm_level_select", 0, 1, 1, 1, {}, 1, 1, 1, 1, 1, false, false},
};

TEST_F(Chapter16RoomsTest, RoomAudioRestartsOnlyWhatThePreviousRoomFadedOut) {
  for (const AudioCase& c : kAudio) {
    SCOPED_TRACE(testing::Message() << c.room << " " << c.dimMusic << c.dimMusic2 << c.dimMusic3 << c.dimAmbience);
    ResetGlobals(c.dimMusic);
    game.SetGlobal("controller", 1);  // Dodor's hidden start moves the mouse only with the keyboard
    game.SetGlobal("dim_music_2", c.dimMusic2);
    game.SetGlobal("dim_music_3", c.dimMusic3);
    game.SetGlobal("dim_ambience", c.dimAmbience);
    // Set after the globals and right before Enter, so that the calls fetched with Since are those
    // of this room alone and not of the rows before it.
    Mark();
    Enter(c.room);
    ASSERT_EQ(game.LastError(), "");
    std::vector<std::vector<double>> plays;
    // The table leaves out the last two arguments because they are the same for each play: looping
    // on and priority 300.
    for (const auto& [emitter, track] : c.plays) plays.push_back({emitter, track, 1, 300});
    // Compares the whole list, so an extra play or a wrong order fails too: the hub must start 179
    // before 224, and an empty list means the room starts nothing.
    EXPECT_EQ(Since("audio_play_sound_on"), plays);
    EXPECT_EQ(G("dim_music"), c.dimMusicAfter);
    EXPECT_EQ(G("dim_music_2"), c.dimMusic2After);
    EXPECT_EQ(G("dim_music_3"), c.dimMusic3After);
    EXPECT_EQ(G("dim_ambience"), c.dimAmbienceAfter);
    EXPECT_EQ(G("dim_sound"), c.dimSoundAfter);
    // 2 is what current_level holds when the room does not record itself.
    EXPECT_EQ(G("current_level"), c.level ? IndexOf(c.room) : 2);
    EXPECT_EQ(Since("window_mouse_set").size(), c.centred ? 1u : 0u);
    // Only channels that started a track are looked at further. The emitter tells which globals
    // belong to it: 3 is the ambience, 1 the main music, 4 and 5 the layers.
    for (const auto& [emitter, track] : c.plays) {
      if (emitter == 3) {
        EXPECT_EQ(G("ambience_track"), track);
        EXPECT_EQ(G("ambience_volume"), 0);
        EXPECT_EQ(G("ambience_fade_in"), 1);
      } else if (emitter == 1) {
        // Full gain in the hubs and on the floor, from silence on the train.
        const bool silent = std::string(c.room) == "rm_16_train";
        EXPECT_EQ(G("music_track"), track);
        // Volume and fade-in go together: either 0.3 at once with no fade, or 0 with the fade flag
        // set so that the track rises from silence.
        EXPECT_NEAR(G("music_volume"), silent ? 0 : 0.3, 1e-12);
        EXPECT_EQ(G("music_fade_in"), silent ? 1 : 0);
        EXPECT_EQ(G("sound_volume"), 0);
        EXPECT_EQ(G("sound_fade_in"), 1);
      } else {
        // The layer number is the emitter less two: emitter 4 is checked through music_track_2,
        // emitter 5 through music_track_3.
        const std::string layer = emitter == 4 ? "_2" : "_3";
        EXPECT_EQ(G("music_track" + layer), track);
        EXPECT_EQ(G("music_volume" + layer), 0);
        EXPECT_EQ(G("music_fade_in" + layer), 1);
        EXPECT_EQ(G("sound_volume"), 0.4) << "the layer forms give the sound effects no fade-in";
      }
    }
    Leave();
  }
}

// A channel that already holds the room's track is restarted all the same: the old asset's voices
// are stopped before the track plays again, so it starts from its beginning.
TEST_F(Chapter16RoomsTest, ARestartedTrackStartsOverAlthoughTheChannelHeldIt) {
  using Call = std::pair<std::string, std::vector<double>>;
  struct Case {
    const char* room;
    // The arguments as logged: stop has the track, play has emitter, track, loop and priority, and
    // gain has emitter and level.
    std::vector<Call> calls;
  };
  // In each list a track's stop stands directly before its play, and the gain follows. The order
  // matters because audio_stop_sound on an asset ends all its voices, so a stop after the play
  // would silence the new voice too.
  const Case cases[] = {
      {"rm_16_0_1",
       {{"stop", {179}}, {"play", {1, 179, 1, 300}}, {"gain", {1, 0.3}}, {"gain", {2, 0}},
        {"stop", {224}}, {"play", {3, 224, 1, 300}}, {"gain", {3, 0}}}},
      {"rm_16_train", {{"stop", {190}}, {"play", {1, 190, 1, 300}}, {"gain", {1, 0}}, {"gain", {2, 0}}}},
      {"rm_16_2", {{"stop", {195}}, {"play", {4, 195, 1, 300}}, {"gain", {4, 0}}}},
      {"rm_epilogue_date", {{"stop", {197}}, {"play", {1, 197, 1, 300}}, {"gain", {1, 0.3}}}},
      {"rm_epilogue_news", {{"stop", {220}}, {"play", {3, 220, 1, 300}}, {"gain", {3, 0}}}},
      {"rm_dodor_cinematic",
       {{"stop", {198}}, {"play", {4, 198, 1, 300}}, {"gain", {4, 0}}, {"stop", {220}}, {"play", {3, 220, 1, 300}},
        {"gain", {3, 0}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.room);
    ResetGlobals(1);
    // The tracks the room is about to start are the ones already playing.
    for (const auto& [channel, track] : c.calls) {
      if (channel != "play") continue;
      const double emitter = track[0];
      // The plays listed here use emitters 1, 3 and 4 only, so the last branch can stand for layer
      // 2. A case with emitter 5 would need a branch of its own.
      const char* global = emitter == 1 ? "music_track" : emitter == 3 ? "ambience_track" : "music_track_2";
      game.SetGlobal(global, track[1]);
    }
    // The call log keeps growing from case to case, so its length before Enter marks where this
    // room's calls begin.
    const size_t from = game.Calls().size();
    Enter(c.room);
    ASSERT_EQ(game.LastError(), "");
    std::vector<Call> calls;
    for (size_t i = from; i < game.Calls().size(); ++i) {
      const StandInCall& call = game.Calls()[i];
      // Cuts the log down to the three audio calls whose order is compared. Any other call gets an
      // empty name and is skipped.
      const std::string name = call.name == "audio_stop_sound"      ? "stop"
                               : call.name == "audio_play_sound_on" ? "play"
                               : call.name == "audio_emitter_gain"  ? "gain"
                                                                    : "";
      if (name.empty()) continue;
      std::vector<double> arguments;
      for (const Value& v : call.arguments) arguments.push_back(v.real());
      calls.emplace_back(name, arguments);
    }
    EXPECT_EQ(calls, c.calls);
    Leave();
  }
}

// A fade-out flag asks for a new track only when it equals 1 under the runtime's comparison (within
// 1e-5); any other value, a stray 2 included, leaves the channel playing.
TEST_F(Chapter16RoomsTest, OnlyAFlagEqualToOneRestartsAChannel) {
  struct Case {
    const char* room;
    const char* flag;
    std::vector<double> play;  // the first play once the flag counts as set
  };
  const Case cases[] = {
      {"rm_16_0_1", "dim_music", {1, 179, 1, 300}},      {"rm_16_0_1", "dim_ambience", {3, 224, 1, 300}},
      {"rm_16_train", "dim_music", {1, 190, 1, 300}},    {"rm_16_1", "dim_music", {1, 194, 1, 300}},
      {"rm_epilogue_date", "dim_music", {1, 197, 1, 300}}, {"rm_16_3", "dim_music_2", {5, 196, 1, 300}},
      {"rm_ziv_cinematic", "dim_music", {4, 198, 1, 300}}, {"rm_epilogue_spider", "dim_ambience", {3, 220, 1, 300}},
  };
  for (const Case& c : cases) {
    for (const double value : {1 + 1e-6, 1 - 1e-6, 2.0, 0.99, -1.0}) {
      SCOPED_TRACE(testing::Message() << c.room << " " << c.flag << " " << value);
      // These bounds are much wider than the runtime's 1e-5, which is enough for the values in the
      // loop: 1 + 1e-6 and 1 - 1e-6 fall inside, while 0.99, 2 and -1 fall outside.
      const bool set = value > 0.999 && value < 1.001;
      ResetGlobals(0);
      game.SetGlobal("controller", 1);
      // Clears the other flags so that a play can only be due to the flag under test. That flag
      // has to be written afterwards, since dim_ambience and dim_music_2 are themselves in this
      // list.
      for (const char* flag : {"dim_ambience", "dim_sound", "dim_music_2", "dim_music_3"}) game.SetGlobal(flag, 0);
      game.SetGlobal(c.flag, value);
      Mark();
      Enter(c.room);
      ASSERT_EQ(game.LastError(), "");
      const std::vector<std::vector<double>> plays = Since("audio_play_sound_on");
      if (set) {
        // Fatal, because front() on an empty vector is undefined.
        ASSERT_FALSE(plays.empty());
        EXPECT_EQ(plays.front(), c.play);
      } else {
        EXPECT_TRUE(plays.empty());
        EXPECT_EQ(G(c.flag), value) << "a flag that does not count is left as it was";
      }
      Leave();
    }
  }
}

// The room has a single entry, which does both the audio and the card's own fields. The texts and
// alarms must therefore come out the same whether or not the music is restarted.
TEST_F(Chapter16RoomsTest, TheDateCardRunsItsMusicBeforeItsAlarms) {
  for (double dim : {1.0, 0.0}) {
    SCOPED_TRACE(dim);
    ResetGlobals(dim);
    Mark();
    Enter("rm_epilogue_date");
    CInstance* card = Entry(0);
    EXPECT_EQ(T(card, "text1"), " November 24, 2048");
    EXPECT_EQ(T(card, "text2"), "New York City");
    EXPECT_EQ(V(card, "first_room"), 0);
    EXPECT_EQ(Alarm(card, 4), 150);
    EXPECT_EQ(Alarm(card, 0), 180);
    // With dim_music at 1 the card starts track 197 at volume 0.3. With 0 it starts nothing, so
    // 187 and 0.1 are expected to stand, and the dim flags below to stay at 1.
    EXPECT_EQ(G("music_track"), dim == 1 ? 197 : 187);
    EXPECT_NEAR(G("music_volume"), dim == 1 ? 0.3 : 0.1, 1e-12);
    EXPECT_EQ(G("dim_sound"), dim == 1 ? 0 : 1);
    EXPECT_EQ(G("dim_ambience"), dim == 1 ? 0 : 1);
    // Holds in both passes: the card clears dim_sound but does not bring the sound effects back
    // from 0 as the hubs do. This agrees with its call list above, which has no gain for emitter
    // 2.
    EXPECT_EQ(G("sound_volume"), 0.4);
    EXPECT_EQ(G("current_level"), 2);
    EXPECT_EQ(Since("window_mouse_set").size(), dim == 1 ? 1u : 0u);
    Leave();
  }
}

// ---- the hub ------------------------------------------------------------------------------------

TEST_F(Chapter16RoomsTest, TheWorkshopsPropsTriggerGateAndLights) {
  Enter("rm_16_0_0");
  ASSERT_EQ(game.LastError(), "");
  EXPECT_EQ(Entry(14)->sprite_index, 69);
  EXPECT_EQ(Entry(15)->sprite_index, 155);
  for (int n : {14, 15, 17}) EXPECT_EQ(V(Entry(n), "activate_trigger"), 0) << n;
  CInstance* talk = Entry(16);
  EXPECT_EQ(V(talk, "object_follow"), 277);
  EXPECT_EQ(T(talk, "section"), "level16_start");
  EXPECT_EQ(V(talk, "portrait_sprite_npc"), 887);
  EXPECT_EQ(V(talk, "portrait_sprite_player"), 999);
  EXPECT_EQ(T(talk, "npc_name"), "Ziv");
  EXPECT_EQ(T(talk, "player_name"), "");
  for (const char* flag : {"dim_music_flag", "dim_sound_flag", "dim_ambience_flag"}) EXPECT_EQ(V(talk, flag), 0);
  EXPECT_EQ(V(talk, "spawn_dim"), 1);
  EXPECT_EQ(V(talk, "restart_game"), 0);
  EXPECT_EQ(V(talk, "activate_time"), 60);
  EXPECT_EQ(V(Entry(13), "move_angle"), 90);
  // Sprite and facing go together as 30 + angle / 90, so 90 gives 31, the same rule as for the
  // guards on the mission floors.
  EXPECT_EQ(Entry(13)->sprite_index, 31);
  EXPECT_EQ(V(Entry(1), "left_door_sprite"), 915);
  EXPECT_EQ(V(Entry(2), "right_door_sprite"), 916);
  EXPECT_EQ(Entry(2)->sprite_index, 923);
  // In the order of the names on the next line, so allow_dermal is the one thing switched off
  // here.
  const std::vector<double> gate = {1, 1, 1, 1, 0};
  const char* flags[] = {"allow_stealth", "allow_healthbar", "allow_info", "allow_objective", "allow_dermal"};
  for (size_t k = 0; k < 5; ++k) EXPECT_EQ(V(Entry(12), flags[k]), gate[k]) << flags[k];
  for (int n = 3; n <= 11; ++n) {
    // Colours are packed as red + green * 256 + blue * 65536, so this one is (88, 169, 244). The
    // 65280 below is 255 * 256, pure green.
    EXPECT_EQ(V(Entry(n), "color"), 88 + 169 * 256 + 244 * 65536) << n;
    EXPECT_NEAR(V(Entry(n), "alpha"), 0.4, 1e-12) << n;
  }
  for (int n = 18; n <= 20; ++n) {
    EXPECT_EQ(V(Entry(n), "color"), 65280) << n;
    EXPECT_NEAR(V(Entry(n), "alpha"), 0.2, 1e-12) << n;
  }
}

TEST_F(Chapter16RoomsTest, TheHubPicksEachCompanionsConversationFromTheKillsOfItsOwnChapters) {
  struct Case {
    std::map<int, double> kills;
    const char* dodor;
    const char* spider;
    const char* ziv;
  };
  // The counts lie on either side of the steps between the levels: 10 and 11 for low and med, 25
  // and 26 for med and high. With no kills at all, everyone gets the low conversation.
  const Case cases[] = {
      {{}, "low", "low", "low"},
      {{{1, 4}, {13, 6}, {8, 10}, {3, 11}}, "low", "low", "med"},
      {{{2, 25}, {14, 11}, {15, 26}}, "med", "med", "high"},
      {{{7, 26}, {8, 30}}, "high", "high", "low"},
      // Chapters 0, 16 and 17 count for no one.
      {{{0, 40}, {16, 40}, {17, 40}}, "low", "low", "low"},
  };
  for (const Case& c : cases) {
    // Has to come before Enter, as the entries pick the conversation while the room starts.
    SetKills(c.kills);
    Enter("rm_16_0_1");
    ASSERT_EQ(game.LastError(), "");
    EXPECT_EQ(T(Entry(14), "section"), std::string("level16_start_dodor_") + c.dodor + "_kill");
    EXPECT_EQ(T(Entry(15), "section"), std::string("level16_start_spider_") + c.spider + "_kill");
    EXPECT_EQ(T(Entry(16), "section"), std::string("level16_start_ziv_") + c.ziv + "_kill");
    Leave();
  }
  struct Prop {
    int entry;
    double sprite, character, portrait;
    const char* name;
  };
  Enter("rm_16_0_1");
  // The characters 54, 55 and 56 are the same numbers the character global takes further down.
  // Entry 15's companion is "spider" in the section names but "Vudodu" in npc_name, so the two
  // must not be derived from each other.
  for (const Prop& p : {Prop{14, 69, 54, 885, "Dodor"}, Prop{15, 155, 56, 886, "Vudodu"}, Prop{16, 197, 55, 887, "Ziv"}}) {
    CInstance* spawner = Entry(p.entry);
    EXPECT_EQ(V(spawner, "_sprite_index"), p.sprite);
    EXPECT_EQ(V(spawner, "_character"), p.character);
    EXPECT_EQ(V(spawner, "portrait_sprite_npc"), p.portrait);
    EXPECT_EQ(T(spawner, "npc_name"), p.name);
    EXPECT_EQ(V(spawner, "spawn_trigger_dialogue"), 1);
  }
  Leave();
  // The player side follows the played character; any other leaves it unwritten.
  for (const auto& [character, portrait, name] : std::vector<std::tuple<double, double, const char*>>{
           {54, 885, "Dodor"}, {55, 887, "Ziv"}, {56, 886, "Vudodu"}, {57, -1, "<not a text>"}}) {
    // Each character needs a fresh entry into the room, because the player's name and portrait are
    // written as it starts.
    game.SetGlobal("character", character);
    Enter("rm_16_0_1");
    for (int n : {14, 15, 16}) {
      EXPECT_EQ(T(Entry(n), "player_name"), name) << character;
      // The row for character 57 has -1 for the portrait, since there is no value to compare, and
      // only its name is checked.
      if (portrait > 0) {
        EXPECT_EQ(V(Entry(n), "portrait_sprite_player"), portrait);
      }
      EXPECT_EQ(V(Entry(n), "spawn_trigger_dialogue"), 1);
    }
    Leave();
  }
}

TEST_F(Chapter16RoomsTest, TheHubsSpawnersPropGateExitAndLights) {
  Enter("rm_16_0_1");
  ASSERT_EQ(game.LastError(), "");
  // The list index is the angle divided by 90: 180 gives 2, 90 gives 1 and 0 gives 0.
  for (const auto& [n, angle, index] : std::vector<std::tuple<int, double, double>>{{17, 180, 2}, {18, 90, 1}, {19, 0, 0}}) {
    EXPECT_EQ(V(Entry(n), "set_direction"), 1) << n;
    EXPECT_EQ(V(Entry(n), "move_angle"), angle) << n;
    EXPECT_EQ(V(Entry(n), "sprite_list_index"), index) << n;
  }
  EXPECT_EQ(V(Entry(13), "activate_trigger"), 0);
  // The hub's gate lets only stealth through, whereas the workshop's lets through everything but
  // dermal.
  EXPECT_EQ(V(Entry(12), "allow_stealth"), 1);
  for (const char* flag : {"allow_healthbar", "allow_info", "allow_objective", "allow_dermal"}) {
    EXPECT_EQ(V(Entry(12), flag), 0) << flag;
  }
  CInstance* exit = Entry(20);
  EXPECT_EQ(V(exit, "alarm_time"), 120);
  EXPECT_EQ(V(exit, "dim_ambience_flag"), 1);
  EXPECT_EQ(V(exit, "dim_music_flag"), 0);
  for (int n = 21; n <= 23; ++n) EXPECT_EQ(V(Entry(n), "color"), 65280) << n;
}

TEST_F(Chapter16RoomsTest, TheTrainNamesItsRouteAndWaitsThreeSeconds) {
  Enter("rm_16_train");
  CInstance* train = Entry(1);
  EXPECT_EQ(V(train, "dim_music_flag"), 0);
  EXPECT_EQ(V(train, "dim_sound_flag"), 0);
  EXPECT_EQ(V(train, "dim_ambience_flag"), 1) << "kept from the Create";
  // Counted in steps: at 60 steps a second, 180 is the three seconds in the test's name.
  EXPECT_EQ(V(train, "alarm_time"), 180);
  EXPECT_EQ(T(train, "origin_text"), "Vaz's Workshop");
  EXPECT_EQ(T(train, "destination_text"), "Zirozu-Krauss Research Facility");
}

// ---- the mission floors -------------------------------------------------------------------------

struct Floor {
  const char* room;
  std::vector<std::tuple<int, double, double>> patrols;  // entry, path, position
  std::map<int, double> posts;                           // entry -> facing
  std::vector<int> turrets, doors, lights;
  // The entry of the room's checkpoint. 0 is a real entry number here and does not mean "none":
  // two of the three floors have their node at entry 0.
  int node;
};

TEST_F(Chapter16RoomsTest, TheMissionFloorsGuardsTurretsDoorsNodesAndLights) {
  // Guards may share a path and are then told apart by where on it they start: in rm_16_1 the
  // entries 16 to 19 are all on path 469, at 0, 0.25, 0.5 and 0.75.
  const Floor floors[] = {
      {"rm_16_1",
       {{2, 464, 0.5}, {8, 465, 0.5}, {10, 468, 0.5}, {11, 468, 0}, {15, 470, 0.5}, {16, 469, 0}, {17, 469, 0.25},
        {18, 469, 0.5}, {19, 469, 0.75}, {23, 466, 0.5}, {24, 467, 0.5}, {32, 472, 0.5}, {42, 474, 0.5},
        {43, 474, 0}, {44, 475, 0.5}, {46, 476, 0.5}, {47, 477, 0.5}, {48, 477, 0}, {49, 473, 0.5},
        {54, 482, 0.5}, {55, 478, 0.5}, {56, 478, 0}, {60, 480, 0.5}, {61, 479, 0.5}, {62, 481, 0.5},
        {70, 482, 0}, {80, 471, 0.5}},
       {{5, 0}, {66, 0}, {12, 90}, {63, 90}, {4, 180}, {73, 180}, {7, 270}, {74, 270}},
       {3, 25, 26, 37, 38, 50, 59, 64, 65},
       {68, 69},
       {76, 77, 78, 79},
       0},
      {"rm_16_2",
       {{2, 483, 0.5}, {3, 484, 0.5}, {7, 485, 0.5}, {9, 486, 0.5}, {10, 488, 0.5}, {22, 487, 0.5}, {23, 490, 0.5},
        {24, 493, 0.5}, {25, 497, 0}, {26, 495, 0.99}, {27, 495, 0.66}, {28, 495, 0.33}, {29, 491, 0},
        {30, 491, 0.5}, {31, 493, 0}, {32, 492, 0.5}, {33, 494, 0}, {34, 496, 0}},
       {{4, 90}, {5, 270}, {6, 180}, {16, 0}, {38, 0}, {53, 0}, {54, 180}, {55, 270}},
       {8, 12, 35, 36, 40},
       {1, 11},
       {58, 59},
       57},
      {"rm_16_3",
       {{3, 498, 0.5}, {4, 499, 0.5}, {7, 500, 0}, {8, 502, 0.5}, {9, 502, 0}, {13, 503, 0.5}, {14, 504, 0.5},
        {16, 505, 0.5}, {23, 506, 0.5}, {24, 510, 0.5}, {25, 513, 0.5}, {26, 518, 0.33}, {27, 518, 0.66},
        {28, 518, 0.99}, {29, 508, 0.5}, {39, 511, 0.5}, {40, 512, 0.5}, {41, 514, 0}, {42, 514, 0.25},
        {43, 514, 0.5}, {44, 514, 0.75}, {58, 517, 0.5}, {59, 517, 0}, {73, 507, 0.5}, {74, 501, 0.5}},
       {{5, 270}, {6, 90}, {12, 180}, {19, 0}, {56, 0}, {63, 180}, {67, 90}, {68, 90}},
       {10, 15, 20, 31, 38, 48, 49, 51, 62, 70},
       {2, 65, 66},
       {71, 72},
       0},
  };
  for (const Floor& f : floors) {
    SCOPED_TRACE(f.room);
    ResetGlobals(0);
    Enter(f.room);
    ASSERT_EQ(game.LastError(), "");
    for (const auto& [n, path, position] : f.patrols) {
      CInstance* guard = Entry(n);
      EXPECT_EQ(B(guard, "path_index"), path) << n;
      EXPECT_EQ(V(guard, "move_angle"), 0) << n;
      EXPECT_NEAR(PathPosition(guard), position, 1e-6) << n;
      EXPECT_NEAR(B(guard, "path_speed"), 1, 1e-6) << n << ": a third of the walking speed 3";
      EXPECT_EQ(game.Get(guard, "return_x").is_undefined(), true) << n << ": no return point is kept";
    }
    for (const auto& [n, angle] : f.posts) {
      EXPECT_EQ(V(Entry(n), "move_angle"), angle) << n;
      // A post's sprite follows from its facing, so the table needs only the angle: 180 gives 30 +
      // 2 = 32, and the four facings use 30 to 33.
      EXPECT_EQ(Entry(n)->sprite_index, 30 + angle / 90) << n;
    }
    for (int n : f.turrets) {
      EXPECT_EQ(V(Entry(n), "sprite_turret_floor"), 538) << n;
      EXPECT_EQ(V(Entry(n), "sprite_turret_body_floor"), 541) << n;
    }
    for (int n : f.doors) {
      EXPECT_EQ(V(Entry(n), "left_door_sprite"), 913) << n;
      EXPECT_EQ(V(Entry(n), "right_door_sprite"), 914) << n;
      EXPECT_EQ(Entry(n)->sprite_index, 926) << n;
    }
    for (int n : f.lights) {
      // 8421376 is 128 * 256 + 128 * 65536, which is green and blue at 128 with no red.
      EXPECT_EQ(V(Entry(n), "color"), 8421376) << n;
      EXPECT_NEAR(V(Entry(n), "alpha"), 0.6, 1e-12) << n << ": the Create's";
    }
    EXPECT_EQ(V(Entry(f.node), "blinking_sprite"), 753);
    EXPECT_EQ(V(Entry(f.node), "uplink_node_on"), 751);
    EXPECT_EQ(Entry(f.node)->sprite_index, 752);
    Leave();
  }
}

TEST_F(Chapter16RoomsTest, TheFloorsStairsFadeTheirOwnLayers) {
  struct Stairs {
    const char* room;
    int entry;
    double music1, music2, music3, healthEnergy;
  };
  // The flags fit the emitters in the audio table. rm_16_1 plays on the main channel and its
  // stairs set only that flag, rm_16_2 plays on layer 2 and sets that one, and rm_16_3, which
  // plays on layer 3, sets all three.
  for (const Stairs& s : {Stairs{"rm_16_1", 75, 1, -1, -1, 1}, Stairs{"rm_16_2", 56, 0, 1, -1, 1},
                          Stairs{"rm_16_3", 69, 1, 1, 1, 0}}) {
    SCOPED_TRACE(s.room);
    Enter(s.room);
    CInstance* stairs = Entry(s.entry);
    // -1: not written (the stand-in's Create has no such field).
    const auto expect = [&](const char* name, double v) {
      if (v < 0) {
        EXPECT_TRUE(game.Get(stairs, name).is_undefined()) << name;
      } else {
        EXPECT_EQ(V(stairs, name), v) << name;
      }
    };
    expect("dim_music_flag", s.music1);
    expect("dim_music_flag_2", s.music2);
    expect("dim_music_flag_3", s.music3);
    EXPECT_EQ(V(stairs, "health_energy_flag"), s.healthEnergy);
    Leave();
  }
}

// ---- the end scene ------------------------------------------------------------------------------

TEST_F(Chapter16RoomsTest, TheEndSceneMarksTheObjectiveDressesTheBossAndSavesTheEpilogueOrder) {
  struct Case {
    double character;
    double portrait;
    const char* name;
    const char* section;
    double order;
  };
  // The rows depend on their order: the loop does not reset epilogue_order, so character 57 enters
  // with the 2 that the row before it left behind.
  const Case cases[] = {{54, 885, "Dodor", "level16_end_1_dodor", 0},
                        {55, 887, "Ziv", "level16_end_1_ziv", 1},
                        {56, 886, "Vudodu", "level16_end_1_spider", 2},
                        {57, 885, "Dodor", "zudez_dodor_prologue", 2}};  // kept: the conversation's own
  for (const Case& c : cases) {
    SCOPED_TRACE(c.character);
    game.SetGlobal("character", c.character);
    Enter("rm_16_4");
    ASSERT_EQ(game.LastError(), "");
    // Column 2 of the last row of the grid made in SetUp.
    EXPECT_EQ(game.Call("ds_grid_get", {game.Global("objective_grid_checkpoint_temp"), 2, 31}).real(), 1);
    EXPECT_EQ(V(Entry(1), "move_angle"), 0);
    EXPECT_EQ(Entry(1)->sprite_index, 30);
    CInstance* talk = Entry(2);
    EXPECT_EQ(V(talk, "object_follow"), 129);
    EXPECT_EQ(V(talk, "spawn_dim"), 1);
    EXPECT_EQ(V(talk, "restart_game"), 0);
    EXPECT_EQ(V(talk, "spawn_dialogue"), 0);
    EXPECT_EQ(V(talk, "portrait_sprite_npc"), 899);
    EXPECT_EQ(T(talk, "npc_name"), "Zirozu");
    EXPECT_EQ(V(talk, "portrait_sprite_player"), c.portrait);
    EXPECT_EQ(T(talk, "player_name"), c.name);
    EXPECT_EQ(T(talk, "section"), c.section);
    EXPECT_EQ(V(talk, "alarm_time"), 180);
    EXPECT_EQ(V(Entry(3), "allow_dermal"), 0);
    EXPECT_EQ(V(Entry(3), "cinematic_flag"), 1);
    EXPECT_EQ(V(Entry(3), "allow_stealth"), 0);
    CInstance* boss = Entry(4);
    // The idle list is picked from by facing, so four equal entries keep the boss on sprite 793
    // whichever way it is turned.
    EXPECT_THAT(game.ListItems(game.Get(boss, "sprite_list_idle")), ElementsAre(793, 793, 793, 793));
    EXPECT_THAT(game.ListItems(game.Get(boss, "sprite_list")), ElementsAre(793, 793, 793, 793));
    EXPECT_EQ(V(boss, "sprite_body"), 795);
    EXPECT_EQ(V(boss, "sprite_death"), 794);
    EXPECT_EQ(boss->sprite_index, 793);
    EXPECT_EQ(V(Entry(5), "cinematic"), 1);
    EXPECT_EQ(G("epilogue_order"), c.order);
    // The order must reach the save map as well as the global. The epilogue exits go by the
    // global, and the map is what the saved game holds.
    EXPECT_EQ(game.MapGet(game.Global("Game_Save_Map"), "epilogue_order").real(), c.order);
    Leave();
  }
}

// ---- the ending ---------------------------------------------------------------------------------

TEST_F(Chapter16RoomsTest, TheNewsRoomAndCinematicsFadeInAndLeadToTheirEpilogues) {
  Enter("rm_epilogue_news");
  EXPECT_NEAR(V(Entry(1), "dim_speed"), 0.005, 1e-15);
  // The news room does not write the delay, whereas the cinematics below replace it with 60.
  EXPECT_EQ(V(Entry(1), "dim_delay"), 1) << "the Create's";
  EXPECT_EQ(V(Entry(2), "dim_music_flag"), 1);
  EXPECT_EQ(V(Entry(2), "dim_ambience_flag"), 1);
  Leave();
  // The targets are two apart because cinematics and epilogues alternate, as they do in the table
  // of rooms at the top.
  for (const auto& [room, sprite, next] : std::vector<std::tuple<const char*, double, double>>{
           {"rm_dodor_cinematic", 973, 135}, {"rm_ziv_cinematic", 975, 137}, {"rm_spider_cinematic", 974, 139}}) {
    SCOPED_TRACE(room);
    Enter(room);
    EXPECT_NEAR(V(Entry(0), "dim_speed"), 0.005, 1e-15);
    EXPECT_EQ(V(Entry(0), "dim_delay"), 60);
    EXPECT_EQ(V(Entry(1), "cinema_sprite"), sprite);
    EXPECT_EQ(V(Entry(1), "next_location"), next);
    Leave();
  }
}

TEST_F(Chapter16RoomsTest, TheEpilogueExitsWaitUnlessTheirsIsTheLastEpilogue) {
  struct Case {
    double order;
    double dodorAlarm, dodorLayer2;
    double spiderAlarm, spiderLayer2;
  };
  // The order is the one the end scene stores: 0 for Dodor, 1 for Ziv, 2 for Vudodu. With 0,
  // Dodor's exit waits 1 step and fades layer 2 while the spider's waits 120 and does not; 2 swaps
  // them. With 1 or an unknown 5, both wait 120.
  for (const Case& c : {Case{0, 1, 1, 120, 0}, Case{1, 120, 0, 120, 0}, Case{2, 120, 0, 1, 1},
                        Case{5, 120, 0, 120, 0}}) {
    SCOPED_TRACE(c.order);
    game.SetGlobal("epilogue_order", c.order);
    Enter("rm_epilogue_dodor");
    CInstance* stairs = Entry(2);
    EXPECT_EQ(V(stairs, "alarm_time"), c.dodorAlarm);
    EXPECT_EQ(V(stairs, "dim_ambience_flag"), 1);
    EXPECT_EQ(V(stairs, "dim_music_flag"), 0) << "the exit's own";
    // The field may never have been written. Counting a missing one as 0 lets a single comparison
    // cover both situations.
    EXPECT_EQ(game.Get(stairs, "dim_music_flag_2").is_undefined() ? 0 : V(stairs, "dim_music_flag_2"), c.dodorLayer2);
    Leave();
    Enter("rm_epilogue_spider");
    stairs = Entry(6);
    EXPECT_EQ(V(stairs, "alarm_time"), c.spiderAlarm);
    EXPECT_EQ(V(stairs, "dim_ambience_flag"), 1);
    EXPECT_EQ(V(stairs, "dim_music_flag"), 0);
    EXPECT_EQ(game.Get(stairs, "dim_music_flag_2").is_undefined() ? 0 : V(stairs, "dim_music_flag_2"), c.spiderLayer2);
    Leave();
  }
}

TEST_F(Chapter16RoomsTest, DodorsPhoneGoesOnlyForHisOwnClosingAndHeStartsHidden) {
  struct Case {
    double dodorEnd;  // -1: no message builder
    bool phoneStays;
  };
  // The phone stays without a builder and with dodor_end at 5, and goes with 8, so a builder
  // merely being there is not enough to remove it.
  for (const Case& c : {Case{-1, true}, Case{5, true}, Case{8, false}}) {
    SCOPED_TRACE(c.dodorEnd);
    // The builder has to exist before Enter, because the room's entry looks at it while the room
    // starts. In the -1 case the entry must get by without one and raise no error.
    if (c.dodorEnd >= 0) game.Set(game.Create("obj_epilogue_1"), "dodor_end", c.dodorEnd);
    Enter("rm_epilogue_dodor");
    ASSERT_EQ(game.LastError(), "");
    // Counted by object and not read through Entry(1), since in the last case that instance is
    // gone.
    EXPECT_EQ(game.Instances("obj_phone").size(), c.phoneStays ? 1u : 0u);
    if (c.phoneStays) {
      EXPECT_EQ(V(Entry(1), "dialogue_teleport"), 1);
    }
    Leave();
    // The builder stays alive when the room is left, so it is removed by hand; otherwise the next
    // case would run with two of them.
    for (CInstance* builder : game.Instances("obj_epilogue_1")) game.Call("instance_destroy", {builder->id});
  }
  for (double controller : {0.0, 1.0}) {
    SCOPED_TRACE(controller);
    game.SetGlobal("controller", controller);
    Mark();
    Enter("rm_epilogue_dodor");
    CInstance* dodor = Entry(13);
    EXPECT_EQ(V(dodor, "move_angle"), 270);
    EXPECT_EQ(dodor->sprite_index, 33);
    EXPECT_EQ(B(dodor, "visible"), 0);
    EXPECT_EQ(V(dodor, "state"), 13);
    EXPECT_EQ(B(dodor, "image_speed"), 0.5);
    // The room's audio entry centres the mouse as well.
    EXPECT_EQ(Since("window_mouse_set").size(), controller == 0 ? 2u : 1u);
    Leave();
  }
}

TEST_F(Chapter16RoomsTest, TheEpilogueRoomsLightsDustGateDoorAndPosts) {
  Enter("rm_epilogue_dodor");
  for (int n = 3; n <= 6; ++n) {
    EXPECT_EQ(V(Entry(n), "color"), 250 + 189 * 256 + 47 * 65536) << n;
    EXPECT_NEAR(V(Entry(n), "alpha"), 0.6, 1e-12) << n;
  }
  // These entries keep a colour name in color where the lights hold a packed number, so the field
  // is compared as text.
  for (int n = 7; n <= 12; ++n) EXPECT_EQ(T(Entry(n), "color"), "yellow") << n;
  Leave();
  Enter("rm_epilogue_ziv");
  EXPECT_EQ(V(Entry(1), "left_door_sprite"), 915);
  EXPECT_EQ(Entry(1)->sprite_index, 923);
  for (const char* flag : {"allow_stealth", "allow_healthbar", "allow_info", "allow_objective", "allow_dermal"}) {
    EXPECT_EQ(V(Entry(2), flag), 0) << flag;
  }
  EXPECT_EQ(V(Entry(3), "move_angle"), 90);
  EXPECT_EQ(Entry(3)->sprite_index, 31);
  Leave();
  Enter("rm_epilogue_spider");
  EXPECT_EQ(V(Entry(0), "move_angle"), 270);
  EXPECT_EQ(Entry(0)->sprite_index, 33);
  EXPECT_EQ(V(Entry(4), "move_angle"), 90);
  EXPECT_EQ(V(Entry(2), "dialogue_teleport"), 1);
  for (int n : {3, 5}) {
    EXPECT_EQ(V(Entry(n), "color"), 250 + 189 * 256 + 47 * 65536) << n;
    EXPECT_NEAR(V(Entry(n), "alpha"), 0.6, 1e-12) << n;
  }
  // The two kinds are mixed in placement order: 10 and 11 carry a colour name, while their
  // neighbours 9 and 12 carry the packed colour (74, 70, 84).
  for (int n : {7, 8, 9, 12}) EXPECT_EQ(V(Entry(n), "color"), 74 + 70 * 256 + 84 * 65536) << n;
  for (int n : {10, 11}) EXPECT_EQ(T(Entry(n), "color"), "yellow") << n;
  Leave();
}

}  // namespace
}  // namespace xyl::test
