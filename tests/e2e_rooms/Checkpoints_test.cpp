// Checkpoints and the level flow through the real executable, in a window with the game's sound
// captured: Dodor takes a key card, stands on an uplink node until it captures the level (its six
// fill tones, the lit node, the banner, "save.json"), takes a second card, dies on a spike trap and
// restarts from the checkpoint (the reload room, then the room as it was captured), fires a shot
// and climbs the room's stairs into the next room with the clip he has left. The game is
// then quit, started again on the same saved files, and the title menu's Continue puts back the
// captured room.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "e2e/AudioCapture.h"
#include "e2e_rooms/FixtureRoom.h"
#include "e2e_rooms/PictureAreas.h"
#include "testkit/ScratchDir.h"

namespace checkpoints_test {

namespace fs = std::filesystem;
using e2e::AudioCapture;
using e2e::NearColour;
using e2e::Picture;
using e2e::Placed;

// Room places: Dodor starts left of the node, with the first key card in reach below him; the
// second card lies below his way on, a spike trap's plate below that, the stairs further right. The
// next room places Dodor at the top right, where nothing stood in the first.
constexpr int kStartX = 100, kY = 135, kNodeX = 150, kFirstCardX = 112, kSecondCardX = 196, kCardY = 150,
              kTrapX = 172, kTrapY = 172, kStairsX = 300, kStairsY = 120, kNextX = 360, kNextY = 80;
using e2e::P;

// Placeholder colours: the node's card (blue) and its lit card (yellow), the key cards, Dodor's idle.
const NearColour kNode{0x3060D0}, kLitNode{0xE0C020}, kKeyCard{0x30B040}, kDodor{0x963CD2};
bool White(uint32_t c) { return (c >> 16 & 0xFF) > 0x90 && (c >> 8 & 0xFF) > 0x90 && (c & 0xFF) > 0x90; }
bool Lit(uint32_t c) { return (c >> 16 & 0xFF) + (c >> 8 & 0xFF) + (c & 0xFF) > 30; }
// The health bar's red cells (bottom left).
bool Red(uint32_t c) { return (c >> 16 & 0xFF) > 0xC0 && (c >> 8 & 0xFF) < 0x80 && (c & 0xFF) < 0x70; }
int Health(const Picture& p) { return p.Count(11, 113, 61, 117, Red); }
// The dark red laid over the screen once he has no health left.
bool DeathRed(uint32_t c) {
  const int r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF;
  return r > 0x50 && r < 0xA0 && r > 2 * g && r > 2 * b;
}

std::vector<gamedata::PlacedEntry> CheckpointRoom() {
  std::vector<gamedata::PlacedEntry> instances = e2e::RoomControllers(240, 135);
  instances.push_back(Placed("obj_dodor", "Instances", kStartX, kY));
  instances.push_back(Placed("obj_checkpoint", "Instances", kNodeX, kY));
  instances.push_back(Placed("obj_key", "Instances", kFirstCardX, kCardY));
  instances.push_back(Placed("obj_key", "Instances", kSecondCardX, kCardY));
  instances.push_back(Placed("obj_spike_trap", "Instances", kTrapX, kTrapY));
  instances.push_back(Placed("obj_stairs_room", "Instances", kStairsX, kStairsY));
  return instances;
}

// The next room of the order after the checkpoint's.
void AddNextRoom(gamedata::Manifest& m) {
  gamedata::RoomEntry& next = e2e::AddFixtureRoom(m, "rm_fixture_next", 480, 270);
  next.instances = e2e::RoomControllers(240, 135);
  next.instances.push_back(Placed("obj_dodor", "Instances", kNextX, kNextY));
  m.roomOrder.push_back(next.index);
}

// Areas of the picture: the node's bottom rows, which Dodor standing on it leaves uncovered; a key
// card; Dodor in the next room; the banner at the top right.
int NodeRows(const Picture& p, const NearColour& c) { return p.Count(P(kNodeX - 16), P(140), P(kNodeX + 16), P(152), c); }
int Card(const Picture& p, int x) { return p.Count(P(x), P(kCardY), P(x + 16), P(kCardY + 16), kKeyCard); }
// A card lying there: it is painted 2 pixels inside its 16-pixel frame, 6 x 6 picture pixels of
// which its number and rim leave 16 to 19 in its colour; a taken card leaves none.
constexpr int kCardLying = 10;
int DodorOnTheNode(const Picture& p) { return p.Count(P(kNodeX - 24), P(kY - 60), P(kNodeX + 24), P(kY), kDodor); }
int DodorInTheNextRoom(const Picture& p) {
  return p.Count(P(kNextX - 24), P(kNextY - 60), P(kNextX + 24), P(kNextY + 4), kDodor);
}
int Banner(const Picture& p) { return p.Count(180, 0, 240, 10, White); }

// The keys and values of a saved-game file as python3's json reads them (the text ends at the
// first zero byte, as e2e::JsonProblem reads it); values in JSON form.
std::map<std::string, std::string> SavedRecord(const fs::path& file) {
  const std::string command =
      "python3 -c 'import json,sys; t=open(sys.argv[1],\"rb\").read(); n=t.find(b\"\\0\"); n=len(t) if n<0 else n; "
      "[print(k+\"\\t\"+json.dumps(v)) for k,v in json.loads(t[:n].decode(\"utf-8\")).items()]' '" +
      file.string() + "' 2>&1";
  std::map<std::string, std::string> record;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return record;
  std::string out;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  pclose(pipe);
  size_t at = 0;
  while (at < out.size()) {
    const size_t end = out.find('\n', at) == std::string::npos ? out.size() : out.find('\n', at);
    const std::string line = out.substr(at, end - at);
    const size_t tab = line.find('\t');
    if (tab != std::string::npos) record[line.substr(0, tab)] = line.substr(tab + 1);
    at = end + 1;
  }
  return record;
}

// Where a pitch is loudest in [from, to): the start of the strongest of 0.1 s windows a quarter
// window apart, and its level.
struct Peak {
  size_t at = 0;
  double level = 0;
};
Peak LoudestAt(const AudioCapture& audio, size_t from, size_t to, double hz) {
  const size_t window = AudioCapture::kRate / 10;
  const std::vector<float> all = audio.Samples(from, to);
  Peak best;
  for (size_t at = 0; at + window <= all.size(); at += window / 4) {
    const double level = AudioCapture::Tone(
        std::vector<float>(all.begin() + static_cast<std::ptrdiff_t>(at), all.begin() + static_cast<std::ptrdiff_t>(at + window)),
        hz);
    if (level > best.level) best = {from + at, level};
  }
  return best;
}

void ExpectNoErrors(const std::string& console) {
  for (const char* fault : {"ERROR", "not set before reading", "does not exist"})
    EXPECT_EQ(console.find(fault), std::string::npos) << fault << "\n" << console;
}

TEST(CheckpointsE2ETest, TheNodeCapturesADeathRestartsThereTheStairsCarryTheClipAndContinueRestores) {
  testkit::ScratchDir scratch{"e2e_checkpoints"};
  AudioCapture audio(scratch.path() / "audio.raw");
  // The pointer stays at the window's right, clear of the menus' rows, the banner and the HUD.
  e2e::Recording input;
  input.moves = {{0, 1270, 400}};
  // Interact takes the first card; Dodor walks onto the node and stands; walks on to the second
  // card and takes it; walks down onto the trap's plate and stands there until he dies; interact
  // restarts at once; back on the node he fires once and walks right onto the stairs.
  constexpr int kFirstCard = 580, kWalkOn = 600, kStood = 700, kWalkOff = 730, kSecondCard = 760, kToTrap = 775,
                kRestart = 985, kFire = 1095, kToStairs = 1115;
  input.keys = {{kFirstCard, e2e::kKeySpace}, {kWalkOn, 'D', 26},         {kWalkOff, 'D', 22},
                {kSecondCard, e2e::kKeySpace}, {kToTrap, e2e::Key('s'), 24}, {kRestart, e2e::kKeySpace},
                {kToStairs, 'D', 110}};
  input.clicks = {{kFire, 1}};
  const fs::path saves = scratch.path() / "xdg" / "Kestrune" / "-1";
  Picture stood, afterFirstCard, secondTaken;
  int32_t checkpointRoom = -1;
  {
    e2e::FixtureRoomRun::Options options;
    options.environment = audio.Environment();
    options.edit = [&](gamedata::Manifest& m) {
      checkpointRoom = m.rooms.back().index;
      AddNextRoom(m);
    };
    e2e::FixtureRoomRun run(scratch.path(), CheckpointRoom(), options);
    if (!run.Started()) GTEST_SKIP() << "no virtual X screen";
    const auto shotAt = [&](int step) {
      EXPECT_TRUE(run.RunTo(step, input)) << run.Game().Output();
      return run.Shot();
    };

    // The first card is taken; the node stands empty (its own card), no banner, no saved game.
    afterFirstCard = shotAt(kWalkOn - 2);
    EXPECT_EQ(Card(afterFirstCard, kFirstCardX), 0) << "the first card taken";
    EXPECT_GT(Card(afterFirstCard, kSecondCardX), kCardLying);
    EXPECT_GT(NodeRows(afterFirstCard, kNode), 20) << "the empty node";
    EXPECT_EQ(NodeRows(afterFirstCard, kLitNode), 0);
    EXPECT_EQ(Banner(afterFirstCard), 0);
    EXPECT_FALSE(fs::exists(saves / "save.json"));
    const size_t standing = audio.Mark();

    // Standing on the node: it fills, plays its six tones one after another and then the capture's
    // sound, and lights up; "Checkpoint Activated" fades in at the top right.
    int banner = 0;
    for (int step = kWalkOn + 50; step <= kStood; step += 5) banner = std::max(banner, Banner(shotAt(step)));
    stood = run.Shot();
    const size_t captured = audio.Mark();
    EXPECT_GT(banner, 10) << "the banner";
    EXPECT_GT(DodorOnTheNode(stood), 300) << "Dodor stands on the node";
    EXPECT_GT(NodeRows(stood, kLitNode), 20) << "the lit node";
    EXPECT_EQ(NodeRows(stood, kNode), 0);
    std::vector<Peak> tones;
    std::string trace;
    for (int sound = 211; sound <= 217; ++sound) {
      tones.push_back(LoudestAt(audio, standing, captured, e2e::EffectPitch(sound)));
      trace += std::to_string(sound) + ": " + std::to_string(tones.back().level) + " at " +
               std::to_string(tones.back().at) + "  ";
    }
    // In order: the audio thread mixes every sound started since it last ran from the same frame,
    // so on a busy machine two tones a few steps apart can start together; the seven cannot.
    for (size_t i = 0; i < tones.size(); ++i) {
      EXPECT_GT(tones[i].level, 0.02) << trace;
      if (i > 0) {
        EXPECT_GE(tones[i].at, tones[i - 1].at) << "one after another: " << trace;
      }
    }
    EXPECT_GT(tones.back().at, tones.front().at) << "one after another: " << trace;
    // The capture wrote the saved game.
    ASSERT_TRUE(fs::exists(saves / "save.json"));
    EXPECT_EQ(e2e::JsonProblem(saves / "save.json"), "");

    // The second card, taken after the checkpoint: the "Keys: " count goes up.
    secondTaken = shotAt(kSecondCard + 10);
    EXPECT_EQ(Card(secondTaken, kSecondCardX), 0) << "the second card taken";
    EXPECT_EQ(e2e::KeysLineDiffers(stood, secondTaken, 0, 10), 0);
    EXPECT_GT(e2e::KeysLineDiffers(stood, secondTaken, 10, 16), 0) << "the count went up";

    // On the plate the trap strikes him again and again: his health bar falls, then he dies (the
    // HUD goes, the red of the blows stays over the whole screen).
    const int full = Health(stood);
    EXPECT_GT(full, 100) << "the full health bar";
    int lowest = full;
    for (int step = kToTrap + 60; step <= kToTrap + 120; step += 15) lowest = std::min(lowest, Health(shotAt(step)));
    EXPECT_LT(lowest, full * 3 / 4) << "the trap hurts him";
    const Picture dead = shotAt(kRestart - 2);
    EXPECT_EQ(Health(dead), 0) << "dead: no HUD";
    EXPECT_GT(dead.Count(0, 0, 240, 135, DeathRed), 240 * 135 * 3 / 4) << "the red of death";
    EXPECT_LT(stood.Count(0, 0, 240, 135, DeathRed), 240 * 135 / 10) << "only the stairs' lines before";

    // Interact restarts: the reload room (nothing drawn) and then the room as captured: the second
    // card lying again, the first still gone, the count of the checkpoint, Dodor on the lit node
    // with the health he had there.
    int blank = 0;
    for (int step = kRestart + 5; step <= kRestart + 45; step += 4) blank += shotAt(step).Count(0, 0, 240, 135, Lit) == 0;
    EXPECT_GT(blank, 0) << "the reload room";
    const Picture restored = shotAt(kFire - 3);
    EXPECT_GT(Card(restored, kSecondCardX), kCardLying) << "the second card lies again";
    EXPECT_EQ(Card(restored, kFirstCardX), 0) << "the first card, taken before the checkpoint, stays taken";
    EXPECT_EQ(e2e::KeysLineDiffers(stood, restored, 0, 16), 0) << "the count of the checkpoint";
    EXPECT_GT(DodorOnTheNode(restored), 200) << "Dodor on the node";
    EXPECT_GT(NodeRows(restored, kLitNode), 20) << "the node lit";
    EXPECT_TRUE(e2e::ClipReadsSix(restored));
    EXPECT_EQ(Health(restored), full) << "the health of the checkpoint";

    // A shot takes one from the clip; the stairs' fade leads into the next room, where Dodor's
    // clip is the one he left with.
    EXPECT_TRUE(e2e::ClipReadsFive(shotAt(kFire + 10))) << "the shot";
    int next = 0;
    Picture inNext;
    for (int step = kToStairs + 160; step <= kToStairs + 340 && next == 0; step += 20) {
      inNext = shotAt(step);
      if (DodorInTheNextRoom(inNext) > 200) next = step;
    }
    ASSERT_GT(next, 0) << "the next room never started";
    inNext = shotAt(next + 20);
    EXPECT_GT(DodorInTheNextRoom(inNext), 200);
    EXPECT_EQ(NodeRows(inNext, kLitNode) + NodeRows(inNext, kNode), 0) << "no node there";
    EXPECT_TRUE(e2e::ClipReadsFive(inNext)) << "the clip carried into the next room";
    ExpectNoErrors(run.Game().Output());
  }

  // The saved game holds the record of the capture: the room, the character, the node's place,
  // the level-state grids with their sizes, the lists, the key tiers (one card at the
  // checkpoint), the objective tiers, Dodor's stats and the counters' tiers.
  const std::map<std::string, std::string> record = SavedRecord(saves / "save.json");
  std::vector<std::string> keys = {"level", "current_level", "character", "checkpoint_x", "checkpoint_y", "object_list",
                                   "key_list", "global_key", "global_key_temp", "kills_list", "objective_grid",
                                   "objective_grid_room", "objective_grid_checkpoint", "objective_grid_checkpoint_temp"};
  for (const char* grid : {"enemy_grid", "door_grid", "electric_grid", "body_grid", "blood_grid", "ammo_grid",
                           "turret_grid", "dialogue_grid", "checkpoint_grid"})
    for (const char* end : {"", "_w", "_h"}) keys.push_back(std::string(grid) + end);
  for (const char* stat : {"ammo_clip", "ammo_clip_size", "ammo_capacity", "hp", "energy", "kills", "kills_temp",
                           "kills_temp_room"})
    keys.push_back(std::string("dodor_") + stat);
  for (const char* tier : {"lore_count", "alert_flag", "invincible_flag", "expert_flag"})
    for (const char* end : {"", "_level", "_temp"}) keys.push_back(std::string(tier) + end);
  for (const std::string& key : keys) EXPECT_EQ(record.count(key), 1u) << key;
  const auto number = [&](const char* key) { return record.count(key) ? std::stod(record.at(key)) : -1.0; };
  EXPECT_EQ(number("level"), checkpointRoom);
  EXPECT_EQ(record.count("character") ? record.at("character") : "", "\"obj_dodor\"");
  EXPECT_EQ(number("checkpoint_x"), kNodeX);
  EXPECT_EQ(number("checkpoint_y"), kY);
  EXPECT_EQ(number("global_key"), 1);
  EXPECT_EQ(number("global_key_temp"), 1);
  EXPECT_EQ(number("dodor_ammo_clip"), 6);
  EXPECT_EQ(number("dodor_kills"), number("dodor_kills_temp_room"));
  for (const char* temp : {"lore_count_temp", "alert_flag_temp", "invincible_flag_temp", "expert_flag_temp"})
    EXPECT_EQ(number(temp), 0) << temp;

  // Quit and start again on the same saved files: Down, Enter on the title menu is Continue, which
  // leads into the saved room as it was captured.
  const fs::path again = scratch.path() / "continue";
  fs::create_directories(again);
  fs::copy(scratch.path() / "xdg", again / "xdg", fs::copy_options::recursive);
  e2e::FixtureRoomRun::Options options;
  options.edit = AddNextRoom;
  e2e::FixtureRoomRun run(again, CheckpointRoom(), options);
  e2e::Recording title;
  title.moves = input.moves;
  title.keys = {{e2e::kFixtureNewGame - 4, e2e::kKeyDown}};
  ASSERT_TRUE(run.RunTo(700, title)) << run.Game().Output();
  const Picture continued = run.Shot();
  EXPECT_GT(DodorOnTheNode(continued), 200) << "Dodor on the node";
  EXPECT_GT(Card(continued, kSecondCardX), kCardLying) << "the second card lies";
  EXPECT_EQ(Card(continued, kFirstCardX), 0) << "the first card stays taken";
  EXPECT_EQ(e2e::KeysLineDiffers(stood, continued, 0, 16), 0) << "the count of the checkpoint";
  EXPECT_TRUE(e2e::ClipReadsSix(continued)) << "the clip of the checkpoint";
  EXPECT_EQ(DodorInTheNextRoom(continued), 0);
  ExpectNoErrors(run.Game().Output());
}

}  // namespace checkpoints_test
