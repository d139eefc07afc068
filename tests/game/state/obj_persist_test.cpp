// The persistent controller: its Create event's order and create-once guards, the particle
// controller check, Game End and Clean Up.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "game/state/PersistGame.h"
#include "testkit/GameHarness.h"
#include "testkit/SurfaceStandIns.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(persist_test_parent_ran);

// A parent for the controller whose Pre-Create leaves a mark.
KW_EVENT(obj_persist_test_parent, PreCreate_0) { global::persist_test_parent_ran = 1; }

namespace test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

constexpr const char* kFamilies[3] = {"simp", "trad", "jp"};
constexpr const char* kSizes[9] = {"16", "18", "20", "22", "24", "30", "34", "60", "80"};

std::vector<double> FirstArguments(const std::vector<StandInCall>& calls) {
  std::vector<double> numbers;
  for (const StandInCall& call : calls) numbers.push_back(call.arguments.empty() ? -999 : call.arguments[0].real());
  return numbers;
}

class PersistTest : public PersistGameTest {
 protected:
  CInstance* CreatePersist() {
    CInstance* persist = game.Create("obj_persist", 40, 50, "Instances");
    EXPECT_NE(persist, nullptr);
    return persist;
  }
  void RunCreateAgain(CInstance* persist) { game.RunEvent(persist, EVENT_CREATE, 0); }
  // What the display manager does at its creation: every font handle of the language sets is -1.
  void NoLanguageFonts() {
    for (const char* family : kFamilies) {
      for (const char* size : kSizes) game.SetGlobal(std::string("fnt_") + size + "_" + family, -1);
    }
  }
};

TEST_F(PersistTest, PreCreateRunsTheParentsPreCreate) {
  LoadGame({}, "obj_persist_test_parent");
  game.SetGlobal("persist_test_parent_ran", 0);
  CreatePersist();
  EXPECT_EQ(game.Global("persist_test_parent_ran").real(), 1);
}

TEST_F(PersistTest, CreateBuildsTheGlobalsWithoutErrors) {
  LoadGame();
  CInstance* persist = CreatePersist();
  EXPECT_EQ(game.LastError(), "");
  EXPECT_EQ(game.Get(persist, "stored_language_index").real(), 0);
  EXPECT_EQ(game.Get(persist, "create_map").real(), 0);
  for (const char* made : {"player_grid", "god_mode", "achievements", "total_enemies", "lore_count",
                           "keyboard_key_to_name", "keyboard_name_to_key", "checkpoint", "key_list", "SurfaceList",
                           "SurfaceMap"}) {
    EXPECT_TRUE(game.GlobalExists(made)) << made;
  }
  // The safe-surface registry starts empty with its full time.
  EXPECT_TRUE(game.ListItems(game.Global("SurfaceList")).empty());
  EXPECT_EQ(game.Global("SurfaceTimeCheck").real(), 60);
  // The font built-ins it calls are bound.
  EXPECT_THAT(game.console().Debug(), Not(HasSubstr("Built-in function not found: font_exists\n")));
}

TEST_F(PersistTest, EndStepAgesTheSafeSurfaceRegistry) {
  StandInSurfaces(game);
  LoadGame();
  CInstance* persist = CreatePersist();
  game.RunScript("surface_create_safe", {8, 8}, persist);
  for (int i = 0; i < 3; ++i) game.RunEvent(persist, EVENT_STEP, 2);
  const std::vector<Value> entries = game.ListItems(game.Global("SurfaceList"));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].at(1).real(), 57);
}

// The ready step of the platform objects runs the Create again: surfaces made before it stay
// registered, so safe draws still show them and the scan still frees them.
TEST_F(PersistTest, ASecondCreateKeepsTheSafeSurfaceRegistry) {
  const auto surfaces = std::make_shared<SurfaceTable>();
  StandInSurfaces(game, surfaces);
  LoadGame();
  CInstance* persist = CreatePersist();
  const Value surface = game.RunScript("surface_create_safe", {8, 8}, persist);
  const Value list = game.Global("SurfaceList");
  const Value map = game.Global("SurfaceMap");

  RunCreateAgain(persist);

  EXPECT_TRUE(game.Global("SurfaceList") == list);
  EXPECT_TRUE(game.Global("SurfaceMap") == map);
  ASSERT_EQ(game.ListItems(game.Global("SurfaceList")).size(), 1u);
  EXPECT_EQ(game.Call("ds_map_exists", {game.Global("SurfaceMap"), surface}).real(), 1);
  for (int i = 0; i < 61; ++i) game.RunEvent(persist, EVENT_STEP, 2);
  EXPECT_FALSE(surfaces->Live(static_cast<int>(surface.real()))) << "freed by the scan, not leaked";
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(PersistTest, ASecondCreateKeepsTheGuardedBlocksAndRedoesTheRest) {
  game.StandIn("draw_set_circle_precision");
  LoadGame();
  CInstance* persist = CreatePersist();
  const Value achievements = game.Global("achievements");
  const Value totals = game.Global("total_enemies");
  const Value keyNames = game.Global("keyboard_key_to_name");
  game.SetGlobal("player_grid", 12);
  game.SetGlobal("floor_grid", 13);
  game.Set(persist, "stored_language_index", 4);
  game.Set(persist, "create_map", 1);
  game.SetGlobal("lore_count", 5);
  game.SetGlobal("god_mode", 1);
  game.SetGlobal("plus_text", "Plus !");

  RunCreateAgain(persist);

  EXPECT_TRUE(game.Global("achievements") == achievements);
  EXPECT_TRUE(game.Global("total_enemies") == totals);
  EXPECT_TRUE(game.Global("keyboard_key_to_name") == keyNames);
  EXPECT_EQ(game.MapSize(achievements), 21);
  EXPECT_EQ(game.ListItems(totals).size(), 17u);
  EXPECT_EQ(game.Global("lore_count").real(), 5);
  EXPECT_EQ(game.Global("god_mode").real(), 1);
  EXPECT_STREQ(game.Global("plus_text").text(), "Plus !");
  EXPECT_EQ(game.Global("player_grid").real(), -1);
  EXPECT_EQ(game.Global("floor_grid").real(), -1);
  // The kept texts' language is not known here: the End Step translates them again.
  EXPECT_EQ(game.Get(persist, "stored_language_index").real(), -1);
  EXPECT_EQ(game.Get(persist, "create_map").real(), 0);
  EXPECT_THAT(FirstArguments(game.Calls("draw_set_circle_precision")), ElementsAre(32, 32)) << "every run";
  EXPECT_EQ(game.LastError(), "");
}

// The game's copies of the area map belong to nobody else: a later Create (a restart of the game,
// a console's user change) that lets go of them frees them.
TEST_F(PersistTest, ASecondCreateFreesTheAreaMapCopiesItLetsGo) {
  LoadGame();
  CInstance* persist = CreatePersist();
  const int before = LiveGrids();
  game.SetGlobal("player_grid", game.Call("ds_grid_create", {30, 20}));
  game.SetGlobal("floor_grid", game.Call("ds_grid_create", {30, 20}));

  RunCreateAgain(persist);

  EXPECT_EQ(game.Global("player_grid").real(), -1);
  EXPECT_EQ(game.Global("floor_grid").real(), -1);
  EXPECT_EQ(LiveGrids(), before);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(PersistTest, WithoutAParticleControllerExactlyOneIsMadeOnControllersAtTheControllersPlace) {
  LoadGame();
  CreatePersist();
  const std::vector<CInstance*> made = game.Instances("obj_Particle_Controller");
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0]->x, 40);
  EXPECT_EQ(made[0]->y, 50);
  EXPECT_EQ(game.LayerOf(made[0]), "Controllers");
}

TEST_F(PersistTest, WithAParticleControllerPresentNoSecondOneIsMade) {
  LoadGame({PlacedInstance("obj_Particle_Controller", 7, 8, "Controllers")});
  CInstance* persist = CreatePersist();
  RunCreateAgain(persist);
  const std::vector<CInstance*> controllers = game.Instances("obj_Particle_Controller");
  ASSERT_EQ(controllers.size(), 1u);
  EXPECT_EQ(controllers[0]->x, 7);
}

TEST_F(PersistTest, AControllerMadeByTheFirstCreateServesTheSecond) {
  LoadGame();
  RunCreateAgain(CreatePersist());
  EXPECT_EQ(game.Instances("obj_Particle_Controller").size(), 1u);
}

TEST_F(PersistTest, GameEndFreesExactlyTheSoundAndMusicEmitters) {
  game.StandIn("audio_emitter_free");
  LoadGame();
  CInstance* persist = CreatePersist();
  game.SetGlobal("sound_em", 3);
  game.SetGlobal("music_em", 4);
  game.RunEvent(persist, EVENT_OTHER, 3);
  EXPECT_THAT(FirstArguments(game.Calls("audio_emitter_free")), ElementsAre(3, 4));
}

// Clean Up, by which font families were added: the families' handles, and the deletions expected.
struct CleanUpCase {
  const char* what;
  std::vector<const char*> added;
};

class PersistCleanUpTest : public PersistTest, public ::testing::WithParamInterface<CleanUpCase> {};

TEST_P(PersistCleanUpTest, DeletesTheFontsOfEachAddedFamilyOnly) {
  game.StandIn("font_exists", [](const std::vector<Value>& a) { return Value(!a.empty() && a[0].real() >= 0); });
  game.StandIn("font_delete");
  LoadGame();
  CInstance* persist = CreatePersist();
  NoLanguageFonts();
  // Added fonts take increasing indices from 10, family by family, in the order of the sizes.
  std::vector<double> expected;
  int next = 10;
  for (const char* family : kFamilies) {
    bool added = false;
    for (const char* a : GetParam().added) added = added || std::string(a) == family;
    if (!added) continue;
    for (const char* size : kSizes) {
      game.SetGlobal(std::string("fnt_") + size + "_" + family, next);
      expected.push_back(next++);
    }
  }
  game.RunEvent(persist, EVENT_CLEANUP, 0);
  EXPECT_EQ(FirstArguments(game.Calls("font_delete")), expected) << GetParam().what;
  EXPECT_EQ(game.Calls("font_exists").size(), 3u) << "one test per family";
  // The handles keep their values.
  if (!expected.empty()) {
    EXPECT_EQ(game.Global("fnt_16_" + std::string(GetParam().added[0])).real(), expected[0]);
  }
}

INSTANTIATE_TEST_SUITE_P(Families, PersistCleanUpTest,
                         ::testing::Values(CleanUpCase{"none added", {}}, CleanUpCase{"Japanese only", {"jp"}},
                                           CleanUpCase{"Traditional Chinese only", {"trad"}},
                                           CleanUpCase{"all three", {"simp", "trad", "jp"}}));

TEST_F(PersistTest, AtTheEndOfTheGameGameEndRunsBeforeCleanUp) {
  game.StandIn("audio_emitter_free");
  game.StandIn("font_exists", [](const std::vector<Value>&) { return Value(false); });
  LoadGame();
  CreatePersist();
  NoLanguageFonts();
  game.SetGlobal("sound_em", 1);
  game.SetGlobal("music_em", 2);
  game.EndGame();
  std::vector<std::string> order;
  for (const StandInCall& call : game.Calls()) order.push_back(call.name);
  EXPECT_THAT(order, ElementsAre("audio_emitter_free", "audio_emitter_free", "font_exists", "font_exists",
                                 "font_exists"));
  EXPECT_EQ(game.LastError(), "");
}

// A restart runs Game End, which frees two of the emitters, while the globals stay; the new
// controller's guarded set-up is skipped, so without new emitters those two channels stay silent
// (and a freed emitter's number goes to the next object that asks for one).
TEST_F(PersistTest, ARestartedGameGivesTheChannelsWhoseEmittersGameEndFreedNewOnes) {
  std::vector<double> live;
  game.StandIn("audio_emitter_create", [&live](const std::vector<Value>&) {
    live.push_back(static_cast<double>(live.size() + 1));
    return Value(live.back());
  });
  game.StandIn("audio_emitter_free", [&live](const std::vector<Value>& a) {
    for (double& e : live) {
      if (e == a[0].real()) e = -e;
    }
    return Value();
  });
  game.StandIn("audio_emitter_exists", [&live](const std::vector<Value>& a) {
    for (double e : live) {
      if (e == a[0].real()) return Value(true);
    }
    return Value(false);
  });
  game.StandIn("audio_emitter_gain");
  game.StandIn("font_exists", [](const std::vector<Value>&) { return Value(false); });
  persistentController = true;
  LoadGame({PlacedInstance("obj_persist")});
  NoLanguageFonts();
  const char* emitters[5] = {"sound_em", "music_em", "music_em_2", "music_em_3", "ambience_em"};
  std::vector<double> before;
  for (const char* e : emitters) before.push_back(game.Global(e).real());
  ASSERT_EQ(live.size(), 5u);
  game.SetGlobal("sound_volume", 0.5);

  game.Call("game_restart");
  game.Step();
  ASSERT_EQ(game.Instances("obj_persist").size(), 1u);
  EXPECT_THAT(FirstArguments(game.Calls("audio_emitter_free")), ElementsAre(before[0], before[1]));
  for (int i = 0; i < 5; ++i) {
    const Value emitter = game.Global(emitters[i]);
    EXPECT_TRUE(game.Call("audio_emitter_exists", {emitter}).real() > 0.5) << emitters[i];
    if (i >= 2) {
      EXPECT_EQ(emitter.real(), before[i]) << emitters[i] << " was not freed: it stays";
    }
  }
  // The new sound emitter plays at the channel's volume.
  bool gained = false;
  for (const StandInCall& call : game.Calls("audio_emitter_gain")) {
    gained = gained || (call.arguments[0] == game.Global("sound_em") && call.arguments[1].real() == 0.5);
  }
  EXPECT_TRUE(gained);

  // A further run of the Create while the emitters live makes none.
  const size_t made = live.size();
  RunCreateAgain(game.Instances("obj_persist")[0]);
  EXPECT_EQ(live.size(), made);
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace
}  // namespace test
}  // namespace xyl
