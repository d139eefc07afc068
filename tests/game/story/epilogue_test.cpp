// The epilogue: every story ending worked out from the kills and choices, the evening news with
// its witness groups, the characters' closing messages and the message boxes that show them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "game/story/EpilogueTexts.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "testkit/GameHarness.h"

namespace xyl::test {
namespace {

namespace t = epilogue_text;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using Record = std::map<int, double>;  // list entry: value (others 0)

// Each test loads a room, sets the kill and choice lists, then creates obj_epilogue_1 and reads
// its variables at once, with no step run in between. Globals therefore have to be set before
// Epilogue() is called; changing them later does not alter an object that already exists.
class EpilogueTest : public GameTest {
 protected:
  // A game whose one room has this name, with the characters stood in for; the message box is a
  // stand-in too unless `realBox`, whose box runs its own events (the lists it frees when it goes).
  void LoadRoom(const std::string& room, bool realBox = false) {
    game.AddObject({"obj_epilogue_1"});
    if (realBox) {
      for (const char* name : {"obj_dialogue_parent", "obj_dim", "o_speech_trigger", "obj_player_camera", "obj_city"}) {
        game.AddObject({name, "", false, false});
      }
      game.AddObject({"obj_dialogue", "obj_dialogue_parent"});
    } else {
      game.AddObject({"obj_dialogue", "", false, false});
    }
    game.AddObject({"obj_player_parent", "", false, false});
    for (const char* name : {"obj_dodor", "obj_ziv", "obj_spider"}) game.AddObject({name, "obj_player_parent", false, false});
    // The box is expected on the layer "Instances", so the test room has to have a layer of that
    // name.
    game.AddRoom(TestRoom(room, {}, {"Instances", "controllers"}));
    ASSERT_TRUE(game.Load()) << game.LastError();
    // The globals are set once the game has started and before any epilogue object exists. The
    // all-zero record is the default: a test that never calls SetRecord plays a game without kills
    // in which every choice is 0.
    game.Start();
    game.SetGlobal("epilogue_order", 0);
    game.SetGlobal("language_index", 0);
    SetRecord({}, {});
  }
  // Builds an 18-entry ds_list, indexes 0 to 17, where the index is the level or choice number.
  // {{3, 11}} becomes 0, 0, 0, 11, 0 and so on. A key outside 0 to 17 would be dropped silently,
  // because only those indexes are looked up.
  Value List(const Record& entries) {
    const Value list = game.Call("ds_list_create");
    for (int i = 0; i < 18; ++i) game.Call("ds_list_add", {list, entries.count(i) ? entries.at(i) : 0.0});
    return list;
  }
  // Both lists are replaced together, so nothing from an earlier record carries over into the next
  // case of a loop.
  void SetRecord(const Record& kills, const Record& choices) {
    game.SetGlobal("kills_list", List(kills));
    game.SetGlobal("choices_list", List(choices));
  }
  // A new epilogue object, the only one: the boxes read their lines from the first there is.
  CInstance* Epilogue(float x = 50, float y = 60) {
    // Destroying the old object leaves its boxes in the room, so they pile up over a loop. A
    // CInstance* from an earlier call must not be used after this one.
    for (CInstance* old : game.Instances("obj_epilogue_1")) game.Call("instance_destroy", {old->id});
    CInstance* e = game.Create("obj_epilogue_1", x, y);
    // An error raised by the object's create event shows up here, next to the record that caused
    // it, rather than as a puzzling value later on.
    EXPECT_EQ(game.LastError(), "");
    return e;
  }
  double V(CInstance* i, const std::string& name) const { return game.Get(i, name).real(); }
  // Follows the list handle held in the variable and copies the texts out, so the result can still
  // be compared after the object or the list is gone.
  std::vector<std::string> Lines(CInstance* i, const std::string& list) {
    std::vector<std::string> out;
    for (const Value& v : game.ListItems(game.Get(i, list))) out.emplace_back(v.text());
    return out;
  }
  // The message boxes, oldest first.
  std::vector<CInstance*> Boxes() const {
    // Ids grow as instances are created, so sorting by id gives the order of opening. Tests that
    // read boxes[0], boxes[1] and so on rely on this rather than on the order in which the harness
    // returns instances.
    std::vector<CInstance*> boxes = game.Instances("obj_dialogue");
    std::sort(boxes.begin(), boxes.end(), [](CInstance* a, CInstance* b) { return a->id < b->id; });
    return boxes;
  }
  // The box the epilogue object opened last.
  CInstance* LastBox(CInstance* e) const {
    for (CInstance* box : Boxes()) {
      if (box->id == game.Get(e, "_dialogue").real()) return box;
    }
    // The ASSERT macros need a function returning void, so this records an ordinary failure and
    // returns null; callers have to check the pointer before using it.
    ADD_FAILURE() << "no box";
    return nullptr;
  }
  // Outcomes of one record, read off a fresh epilogue object in this room.
  std::map<std::string, double> Outcomes(const Record& kills, const Record& choices, double order = 0) {
    SetRecord(kills, choices);
    // The order is written on every call, so a value from an earlier case falls back to 0 when the
    // caller leaves the argument out.
    game.SetGlobal("epilogue_order", order);
    CInstance* e = Epilogue();
    std::map<std::string, double> out;
    for (const char* name : {"dozudov_end", "deza_end", "zez_end", "zazizov_end", "mason_end", "ziduv_end",
                             "mob_ending", "testify_amount", "main_end", "dodor_end", "ziv_end", "spider_end"}) {
      out[name] = V(e, name);
    }
    return out;
  }
};

// Expected news line for main_end 2 and 3. The head ends with a space and the tail starts with
// one, so the groups go in without any padding.
std::string Protest(const std::string& groups) { return std::string(t::news_protest_head) + groups + t::news_protest_tail; }
// Expected news line for main_end 4 to 7, joined in the same way as the protest line.
std::string Testimony(const std::string& groups) {
  return std::string(t::news_testimony_head) + groups + t::news_testimony_tail;
}

// Kills that keep every figure from testifying: above every threshold.
const Record kLoud = {{3, 11}, {4, 9}, {6, 6}, {7, 6}, {8, 6}, {9, 9}, {10, 5}, {11, 5}, {13, 9}};

// Zero kills are below every threshold and choice 0 kills nobody, so all six figures count:
// Dozudov, Deza, Zez, Zazizov, Mason and Ziduv. Six witnesses with choice 16 at 0 give main_end 6.
TEST_F(EpilogueTest, AQuietGameWithEveryChoice0MakesEveryWitnessTestify) {
  LoadRoom("rm_epilogue_news");
  CInstance* e = Epilogue();
  EXPECT_EQ(V(e, "testify_amount"), 6);
  EXPECT_EQ(V(e, "ziduv_end"), 1);
  EXPECT_EQ(V(e, "mob_ending"), 0);
  EXPECT_EQ(V(e, "main_end"), 6);
  const std::string groups =
      "members of the Chinese and Russian mobs, Central City leaders, and various organized crime figures";
  EXPECT_EQ(game.Get(e, "witness_string").text(), groups);
  // The list holds the four paragraphs first, then the lines of the main story. With main_end 6
  // that is 4 + 4 = 8 lines.
  EXPECT_THAT(Lines(e, "news_list"),
              ElementsAre(t::news_intro, t::news_ziduv_released, t::news_war_ceasefire, t::news_shard_controlled,
                          t::news_main_implicated, Testimony(groups), t::news_mayor_refuses, t::news_zirozu_detained));
  // para_1 to para_4 are the same texts as the first four list entries; the first and the last of
  // them are compared here.
  EXPECT_EQ(game.Get(e, "para_1").text(), std::string(t::news_intro));
  EXPECT_EQ(game.Get(e, "para_4").text(), std::string(t::news_shard_controlled));
  // The object exposes its limits as variables. The first six decide who testifies; the low and
  // medium ones split the characters' own kills into bands, up to 10, 11 to 25 and above 25 for
  // Dodor and Ziv. Vudodu has only the split at 25.
  const std::pair<const char*, double> thresholds[] = {
      {"dozudov_kill_threshold", 10}, {"deza_kill_threshold", 15}, {"zez_kill_threshold", 8},
      {"zazizov_kill_threshold", 10}, {"mason_kill_threshold", 8}, {"ziduv_kill_threshold", 8},
      {"dodor_kills_low_thresh", 10}, {"ziv_kills_low_thresh", 10}, {"dodor_kills_med_thresh", 25},
      {"ziv_kills_med_thresh", 25},   {"spider_kills_med_thresh", 25}};
  for (const auto& [name, value] : thresholds) EXPECT_EQ(V(e, name), value) << name;
}

// The object is placed away from the default position so that the box can be seen to take its x
// and y from the epilogue object, unlike the characters' boxes.
TEST_F(EpilogueTest, TheNewsRoomOpensOneBoxWithTheBroadcast) {
  LoadRoom("rm_epilogue_news");
  CInstance* e = Epilogue(120, 340);
  ASSERT_EQ(Boxes().size(), 1u);
  CInstance* box = Boxes()[0];
  EXPECT_EQ(game.Get(e, "_dialogue").real(), box->id);
  EXPECT_EQ(box->x, 120);
  EXPECT_EQ(box->y, 340);
  EXPECT_EQ(game.LayerOf(box), "Instances");
  const std::vector<std::string> news = Lines(e, "news_list");
  EXPECT_EQ(Lines(box, "message_list"), news);
  // The handles must differ while the contents match. With a shared list, freeing it along with
  // one owner would leave the other holding a dead handle.
  EXPECT_NE(game.Get(box, "message_list").real(), game.Get(e, "news_list").real()) << "a list of the box's own";
  // message_item is an array holding the same lines as the list, index for index, so both have to
  // be filled together.
  for (size_t i = 0; i < news.size(); ++i) EXPECT_EQ(game.Get(box, "message_item").at(static_cast<int>(i)).text(), news[i]);
  EXPECT_EQ(V(box, "messages_to_write"), 8);
  EXPECT_EQ(game.Get(box, "message").text(), std::string(t::news_intro));
  // The length belongs to the current message, which is the first line when the box opens, not to
  // the whole broadcast.
  EXPECT_EQ(V(box, "message_length"), static_cast<double>(std::string(t::news_intro).size()));
  EXPECT_EQ(V(box, "flag_active"), 0);
  EXPECT_EQ(V(box, "slide_rate_in"), 0.01);
  EXPECT_EQ(V(box, "slide_rate_out"), 0.01);
  EXPECT_EQ(V(box, "spawn_tooltip_message"), 0);
  // The variable's existence is tested instead of its value, because the broadcast never sets it
  // and reading an unset variable is an error.
  EXPECT_EQ(game.Call("variable_instance_exists", {box->id, "portrait_name"}).real(), 0) << "no portrait";
}

// All four lists are built whatever the room is. The room name decides only about the broadcast
// box, and a character's box needs an instance of that character. The sizes 3, 4 and 2 are those
// of dodor_end, ziv_end and spider_end 0.
TEST_F(EpilogueTest, ACharacterRoomBuildsTheNewsButShowsNoBroadcast) {
  LoadRoom("rm_epilogue_dodor");
  CInstance* e = Epilogue();
  EXPECT_EQ(Lines(e, "news_list").size(), 8u);
  EXPECT_EQ(game.Get(e, "witness_string").text(),
            std::string("members of the Chinese and Russian mobs, Central City leaders, and various organized crime figures"));
  EXPECT_TRUE(Boxes().empty()) << "and no character is here";
  EXPECT_EQ(Lines(e, "dodor_list").size(), 3u);
  EXPECT_EQ(Lines(e, "ziv_list").size(), 4u);
  EXPECT_EQ(Lines(e, "spider_list").size(), 2u);
}

// One record and the exact witness_string it must give; an empty string means that nobody
// testifies.
struct WitnessCase {
  const char* what;
  Record kills;
  Record choices;
  const char* groups;
};

// Up to three groups are joined in a fixed order: mobs, city leaders, crime figures. Two groups
// are joined by ", and "; three read "A, B, and C". When both mobs testify they share one phrase
// and count as one group.
TEST_F(EpilogueTest, TheWitnessGroupsJoinWithTheirOwnSeparators) {
  LoadRoom("rm_epilogue_ziv");
  // Spared figures testify only with few kills; choice 13 = 1 keeps Ziduv Hubbard convicted.
  const Record noMob = {{6, 6}, {7, 6}, {8, 6}, {10, 5}, {11, 5}};
  // Levels 3, 4 and 9 go one kill over the limits of Zazizov (10), Mason (8) and Zez (8). The
  // record above does the same for the mobs: 6 + 6 = 12 is over 10, and 6 + 5 + 5 = 16 is over 15.
  const Record noCrime = {{3, 11}, {4, 9}, {9, 9}};
  // insert keeps the value already in `a` when both records have the same level. The records
  // joined here share no level, so the order of the arguments does not matter.
  auto merge = [](Record a, const Record& b) {
    a.insert(b.begin(), b.end());
    return a;
  };
  // In "only crime figures" levels 3 and 4 are too loud but level 9 has no kills, so Zez alone
  // brings in that group. In "mob and crime figures" Mason is the one left, as levels 3 and 9 are
  // over their limits.
  const WitnessCase cases[] = {
      {"only Ziduv Hubbard", merge(noMob, noCrime), {}, "Central City leaders"},
      {"Russian mob and Ziduv Hubbard", merge({{8, 6}, {10, 5}, {11, 5}}, noCrime), {},
       "members of the Russian mob, and Central City leaders"},
      {"Harmonious Path only", merge({{6, 6}, {7, 6}}, noCrime), {{13, 1}}, "members of the Harmonious Path"},
      {"only crime figures", merge(noMob, {{3, 11}, {4, 9}}), {{13, 1}}, "various organized crime figures"},
      {"mob and crime figures", merge({{6, 6}, {7, 6}}, {{3, 11}, {9, 9}}), {{13, 1}},
       "members of the Harmonious Path, and various organized crime figures"},
      {"Ziduv Hubbard and crime figures", noMob, {}, "Central City leaders, and various organized crime figures"},
      {"nobody", kLoud, {{13, 1}}, ""},
  };
  for (const WitnessCase& c : cases) {
    SCOPED_TRACE(c.what);
    SetRecord(c.kills, c.choices);
    CInstance* e = Epilogue();
    EXPECT_EQ(game.Get(e, "witness_string").text(), std::string(c.groups));
  }
}

// One record and the single outcome it decides. `variable` has to be a name that Outcomes
// collects.
struct ThresholdCase {
  const char* what;
  Record kills;
  Record choices;
  const char* variable;
  double value;
};

// Every limit is inclusive, so the cases come in pairs one kill apart. Dozudov's kills are the sum
// of levels 6 and 7: 4 + 6 = 10 still testifies, 5 + 6 = 11 does not. Deza's are the sum of levels
// 8, 10 and 11. A figure who was killed stays silent even with no kills on record. Choice 10 = 3
// goes before both of Deza's rules: he testifies at 60 kills and with choice 11 = 1.
TEST_F(EpilogueTest, TheWitnessesKillThresholdsAreAtMost) {
  LoadRoom("rm_epilogue_ziv");
  const ThresholdCase cases[] = {
      {"Zez at 8 kills", {{9, 8}}, {}, "zez_end", 1},
      {"Zez at 9 kills", {{9, 9}}, {}, "zez_end", 0},
      {"Dozudov at 10", {{6, 4}, {7, 6}}, {}, "dozudov_end", 1},
      {"Dozudov at 11", {{6, 5}, {7, 6}}, {}, "dozudov_end", 0},
      {"Dozudov killed", {}, {{7, 1}}, "dozudov_end", 0},
      {"Deza at 15", {{8, 5}, {10, 5}, {11, 5}}, {}, "deza_end", 1},
      {"Deza at 16", {{8, 6}, {10, 5}, {11, 5}}, {}, "deza_end", 0},
      {"Deza killed", {}, {{11, 1}}, "deza_end", 0},
      {"Deza keeps the Path whatever the kills", {{8, 60}}, {{10, 3}, {11, 1}}, "deza_end", 1},
      {"Zazizov at 10", {{3, 10}}, {}, "zazizov_end", 1},
      {"Zazizov at 11", {{3, 11}}, {}, "zazizov_end", 0},
      {"Zazizov killed", {}, {{3, 1}}, "zazizov_end", 0},
      {"Mason at 8", {{4, 8}}, {}, "mason_end", 1},
      {"Mason at 9", {{4, 9}}, {}, "mason_end", 0},
      {"Mason killed", {}, {{4, 1}}, "mason_end", 0},
  };
  for (const ThresholdCase& c : cases) {
    SCOPED_TRACE(c.what);
    // operator[] gives 0 for a name missing from the map, so a misspelt variable would satisfy the
    // cases that expect 0. Keep the names in step with the list in Outcomes.
    EXPECT_EQ(Outcomes(c.kills, c.choices)[c.variable], c.value);
  }
}

// Runs each choice at the limit of 8 kills in level 13 and one above it. Choice 2 gives ending 1
// at 8 kills but 3 at 9; choices 1 and 4 give 0 either way. The rows for 6 and -1 show that a
// value without a rule also ends in 0.
TEST_F(EpilogueTest, ZiduvHubbardsFateFollowsHowHeWasFreedAndHowQuietly) {
  LoadRoom("rm_epilogue_ziv");
  // choice 13: ending with at most 8 kills in level 13, ending with more.
  const double table[][3] = {{0, 1, 2}, {1, 0, 0}, {2, 1, 3}, {3, 4, 5}, {4, 0, 0}, {5, 2, 0}, {6, 0, 0}, {-1, 0, 0}};
  for (const auto& row : table) {
    SCOPED_TRACE(row[0]);
    EXPECT_EQ(Outcomes({{13, 8}}, {{13, row[0]}})["ziduv_end"], row[1]);
    EXPECT_EQ(Outcomes({{13, 9}}, {{13, row[0]}})["ziduv_end"], row[2]);
  }
}

// In the case names Z means that levels 6 and 7 add up to at most 10, and K that levels 8, 10 and
// 11 add up to at most 15. Choice 10 is the leadership: 0 Vudodu, 1 Vaz, 2 dissolved, 3 Deza.
TEST_F(EpilogueTest, TheGangWarFollowsBothKillSumsAndTheLeadership) {
  LoadRoom("rm_epilogue_ziv");
  const Record zk = {};                                     // both sums low
  const Record notZ = {{6, 6}, {7, 5}};                     // 11
  const Record notK = {{8, 16}};                            // 16
  const Record neither = {{6, 6}, {7, 5}, {8, 16}};
  // mob_ending 0 is a ceasefire, 1 a Russian advance, 2 a Chinese advance, 3 the same with a
  // splintered Path and 4 a ceasefire after heavy losses. When only Z holds, Dozudov's death
  // matters: with him spared the Russians advance, while with him killed and Vaz leading (choice
  // 10 = 1) the war stops.
  struct Case {
    const char* what;
    Record kills;
    Record choices;
    double mob;
  } cases[] = {
      {"Deza keeps the Path, both low", zk, {{10, 3}}, 0},
      {"Deza keeps the Path, only Z low", notK, {{10, 3}}, 0},
      {"Deza keeps the Path, neither", neither, {{10, 3}}, 4},
      {"Z, Dozudov spared, K", zk, {}, 0},
      {"Z, Dozudov spared, not K", notK, {}, 1},
      {"Z, Dozudov killed, K", zk, {{7, 1}}, 0},
      {"Z, Dozudov killed, not K, dissolved", notK, {{7, 1}, {10, 2}}, 1},
      {"Z, Dozudov killed, not K, Vaz", notK, {{7, 1}, {10, 1}}, 0},
      {"K only, Vudodu", notZ, {{10, 0}}, 0},
      {"K only, Vaz", notZ, {{10, 1}}, 2},
      {"K only, dissolved", notZ, {{10, 2}}, 3},
      {"K only, another value", notZ, {{10, 7}}, 0},
      {"neither", neither, {}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Outcomes(c.kills, c.choices)["mob_ending"], c.mob);
  }
}

// main_end is the witness count rounded down to an even number, plus 1 if Zede was killed (choice
// 16 = 1). Three witnesses give 2, or 3 with her dead. If she was let go or her offer was taken (2
// or 3), the result is 0 however many testify.
TEST_F(EpilogueTest, TheMainStoryPairsTheWitnessCountsAndFollowsZedesFate) {
  LoadRoom("rm_epilogue_ziv");
  // Witnesses added one at a time: Zez, Mason, Zazizov, Dozudov, Deza, then Ziduv Hubbard (choice
  // 13 = 1 keeps him convicted, 0 with no kills frees him).
  const Record steps[] = {
      {{3, 11}, {4, 9}, {6, 6}, {7, 6}, {8, 6}, {9, 9}, {10, 5}, {11, 5}},
      {{3, 11}, {4, 9}, {6, 6}, {7, 6}, {8, 6}, {10, 5}, {11, 5}},
      {{3, 11}, {6, 6}, {7, 6}, {8, 6}, {10, 5}, {11, 5}},
      {{6, 6}, {7, 6}, {8, 6}, {10, 5}, {11, 5}},
      {{8, 6}, {10, 5}, {11, 5}},
      {},
      {},
  };
  // Indexed by the witness count, for a game in which Zede is spared. Odd counts share the value
  // of the even count below them.
  const double spared[] = {0, 0, 2, 2, 4, 4, 6};
  for (int n = 0; n <= 6; ++n) {
    SCOPED_TRACE(n);
    // The last two records are both empty, so Ziduv's release alone makes the step from five
    // witnesses to six.
    const double ziduv = n == 6 ? 0 : 1;
    auto o = Outcomes(steps[n], {{13, ziduv}});
    EXPECT_EQ(o["testify_amount"], n);
    EXPECT_EQ(o["main_end"], spared[n]);
    EXPECT_EQ(Outcomes(steps[n], {{13, ziduv}, {16, 1}})["main_end"], spared[n] + 1);
    EXPECT_EQ(Outcomes(steps[n], {{13, ziduv}, {16, 2}})["main_end"], 0);
    EXPECT_EQ(Outcomes(steps[n], {{13, ziduv}, {16, 3}})["main_end"], 0);
  }
}

TEST_F(EpilogueTest, EachMainStoryHasItsLines) {
  LoadRoom("rm_epilogue_news");
  const std::string groups = "members of the Chinese and Russian mobs, Central City leaders, and various organized crime figures";
  // Witness counts 0, 2, 4, 6 from the steps above; Zede Zirozu spared (16 = 0) or killed (1).
  const Record counts[] = {kLoud, {{3, 11}, {4, 9}, {6, 6}, {7, 6}, {8, 6}, {10, 5}, {11, 5}, {13, 9}},
                           {{8, 6}, {10, 5}, {11, 5}, {13, 9}}, {}};
  // Indexed by main_end; each row lists what follows the four paragraphs. The words "protest" and
  // "testimony" are markers that the loop replaces with the full line, because that line contains
  // the witness groups of the record in play.
  const std::vector<std::vector<std::string>> tails = {
      {t::news_main_signing},
      {t::news_main_signing, t::news_zirozu_murdered},
      {t::news_main_allegations, t::news_mayor_dismisses, "protest"},
      {t::news_main_allegations, t::news_mayor_dismisses, "protest", t::news_zirozu_murdered_amid_conspiracy},
      {t::news_main_allegations, "testimony", t::news_mayor_refuses, t::news_company_denies},
      {t::news_main_allegations, "testimony", t::news_mayor_refuses, t::news_company_denies,
       t::news_zirozu_murdered_amid_conspiracy},
      {t::news_main_implicated, "testimony", t::news_mayor_refuses, t::news_zirozu_detained},
      {t::news_main_implicated, "testimony", t::news_mayor_refuses, t::news_company_denies,
       t::news_zirozu_murdered_amid_conspiracy},
  };
  // The number splits into a record and a fate: main / 2 picks the record and main % 2 is choice
  // 16. For main 5 that is the third record with Zede killed.
  for (int main = 0; main < 8; ++main) {
    SCOPED_TRACE(main);
    // Choice 13 is left at 0, so Ziduv is released and testifies even with 9 kills in level 13.
    // The second record therefore has two witnesses, Zez and Ziduv, and the third has five, which
    // rounds down to main_end 4.
    SetRecord(counts[main / 2], {{16, main % 2}});
    CInstance* e = Epilogue();
    ASSERT_EQ(V(e, "main_end"), main);
    // The groups are taken from the object itself, so this test checks where the joined line
    // stands and how it is framed. Their wording is checked by the witness group test.
    const std::string w = game.Get(e, "witness_string").text();
    std::vector<std::string> expected = tails[static_cast<size_t>(main)];
    for (std::string& line : expected) {
      if (line == "protest") line = Protest(w);
      if (line == "testimony") line = Testimony(w);
    }
    const std::vector<std::string> news = Lines(e, "news_list");
    // The size is asserted before the iterators are moved on by four, since begin() + 4 is only
    // valid if the list has that many lines.
    ASSERT_EQ(news.size(), 4 + expected.size());
    EXPECT_EQ(std::vector<std::string>(news.begin() + 4, news.end()), expected);
    game.Call("instance_destroy", {e->id});
  }
}

// para_2 follows ziduv_end, para_3 follows mob_ending, and para_4 follows choice 16 together with
// the kills in levels 6 and 7.
TEST_F(EpilogueTest, TheParagraphsFollowZiduvTheWarAndTheShardTrade) {
  LoadRoom("rm_epilogue_ziv");
  // With Zede let go (16 = 2) the trade is partly broken only above a limit that depends on
  // Dozudov: more than 15 kills if he lives, more than 10 if he was killed. So 8 + 7 = 15 still
  // gives the plague text and 8 + 8 = 16 the partial one, while with him dead 5 + 6 = 11 is
  // already enough.
  struct Case {
    const char* what;
    Record kills;
    Record choices;
    const char* para;
    const char* text;
  } cases[] = {
      {"convicted", {{13, 9}}, {{13, 1}}, "para_2", t::news_ziduv_guilty},
      {"released", {}, {}, "para_2", t::news_ziduv_released},
      {"released after a loud rescue", {{13, 9}}, {}, "para_2", t::news_ziduv_released},
      {"framed yet convicted", {{13, 9}}, {{13, 2}}, "para_2", t::news_ziduv_contested},
      {"escaped", {}, {{13, 3}}, "para_2", t::news_ziduv_escaped},
      {"convoy held", {{13, 9}}, {{13, 3}}, "para_2", t::news_convoy_repelled},
      {"ceasefire", {}, {}, "para_3", t::news_war_ceasefire},
      {"Russians advance", {{8, 16}}, {}, "para_3", t::news_war_russians_advance},
      {"Chinese advance", {{6, 6}, {7, 5}}, {{10, 1}}, "para_3", t::news_war_chinese_advance},
      {"splintered", {{6, 6}, {7, 5}}, {{10, 2}}, "para_3", t::news_war_chinese_advance_splintered},
      {"casualties", {{6, 6}, {7, 5}, {8, 16}}, {}, "para_3", t::news_war_ceasefire_casualties},
      {"controlled", {}, {}, "para_4", t::news_shard_controlled},
      {"15 in Dozudov's levels is not above 15", {{6, 8}, {7, 7}}, {{16, 2}}, "para_4", t::news_shard_plague},
      {"16 is", {{6, 8}, {7, 8}}, {{16, 2}}, "para_4", t::news_shard_partial},
      {"11 with Dozudov killed", {{6, 5}, {7, 6}}, {{7, 1}, {16, 2}}, "para_4", t::news_shard_partial},
      {"10 with Dozudov killed", {{6, 4}, {7, 6}}, {{7, 1}, {16, 2}}, "para_4", t::news_shard_plague},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetRecord(c.kills, c.choices);
    CInstance* e = Epilogue();
    EXPECT_EQ(game.Get(e, c.para).text(), std::string(c.text));
  }
}

// Only the pieces that go into a joined line are looked up while the epilogue is built. The
// finished line appears in no table, so it could not be translated as a whole later.
TEST_F(EpilogueTest, InAnotherLanguageTheWitnessPiecesAreTranslatedOnly) {
  LoadRoom("rm_epilogue_news");
  // Stands in for the table search: argument 5 is the text looked for, the result is its row, and
  // -1 means not found. Only two texts are known, so the other ten lookups also show that a
  // missing piece stays in English.
  game.StandIn("ds_grid_value_y", [](const std::vector<Value>& a) {
    const std::string text = a[5].text();
    if (text == "members of the Chinese and Russian mobs") return Value(0);
    if (text == t::news_protest_head) return Value(1);
    return Value(-1);
  });
  // The cells the search finds: the French column between two others.
  const Value table = game.Call("ds_grid_create", {3, 2});
  for (const auto& [x, y, text] : std::vector<std::tuple<int, int, const char*>>{
           {0, 0, "mobs"}, {1, 0, "des mafias"}, {2, 0, "de las mafias"},
           {0, 1, "Protests: "}, {1, 1, "\"Manifs: "}, {2, 1, "Protestas: "}}) {
    game.Call("ds_grid_set", {table, x, y, text});
  }
  game.SetGlobal("local_csv", table);
  // The width and height of the search come from these globals, not from the grid. They differ
  // from the real 3 by 2 size on purpose here, so the arguments checked below can only have come
  // from them.
  game.SetGlobal("local_csv_width", 9);
  game.SetGlobal("local_csv_height", 300);
  SetRecord({{3, 11}, {4, 9}, {9, 9}, {13, 9}}, {{13, 1}});  // the mobs only
  // English runs first, while no call has been recorded yet. After the second object the count of
  // 12 belongs to that object alone.
  game.SetGlobal("language_index", 0);
  Epilogue();
  EXPECT_TRUE(game.Calls("ds_grid_value_y").empty()) << "English looks nothing up";
  game.SetGlobal("language_index", 1);
  // language_index is also the column read from the row that was found, so 1 picks the middle cell
  // of each row.
  CInstance* e = Epilogue();
  EXPECT_EQ(game.Calls("ds_grid_value_y").size(), 12u) << "eight phrases and four frame pieces";
  EXPECT_EQ(game.Calls("ds_grid_value_y")[0].arguments[0].real(), table.real());
  EXPECT_EQ(game.Calls("ds_grid_value_y")[0].arguments[3].real(), 9);
  EXPECT_EQ(game.Calls("ds_grid_value_y")[0].arguments[4].real(), 300);
  EXPECT_EQ(game.Get(e, "witness_string").text(), std::string("des mafias")) << "the language's column";
  const std::vector<std::string> news = Lines(e, "news_list");
  EXPECT_EQ(news[0], t::news_intro) << "the box translates whole lines itself";
  ASSERT_EQ(news.size(), 7u) << "two witnesses: the protest story";
  // The head was found in row 1 and the tail was not found, so the line mixes both languages. The
  // opening quote comes from the translated cell, which means that a translation has to carry it
  // too.
  EXPECT_EQ(news[6], std::string("\"Manifs: des mafias") + t::news_protest_tail);
}

// ---- the characters' messages ----------------------------------------------------------------

struct DodorCase {
  const char* what;
  Record kills;
  Record choices;
  // epilogue_order says whose decision choice 16 was: 0 Dodor's, 1 Ziv's, 2 Vudodu's. The same
  // choice 16 = 2 gives dodor_end 8 with order 0 but leaves it at 0 with order 1.
  double order;
  double end;
};

// Up to 10 kills give 0, even if Ziduv escaped. Above that his fate decides: released gives 1 or 6
// and escaped gives 2 or 7, the higher number being for more than 25 kills. If he was convicted or
// the convoy held, the upper band no longer counts and the call to Malik (choice 2 = 1) does.
// Dodor's own deal with Zede gives 8 before any kills are looked at.
TEST_F(EpilogueTest, DodorsEndingFollowsHisKillsAndZiduvHubbardsFate) {
  LoadRoom("rm_epilogue_ziv");
  const DodorCase cases[] = {
      {"10 kills", {{1, 10}}, {}, 0, 0},
      {"10 kills, Ziduv escaped", {{1, 10}}, {{13, 3}}, 0, 0},
      {"11 kills, Ziduv released", {{1, 11}}, {}, 0, 1},
      {"25 kills, Ziduv released", {{1, 5}, {2, 5}, {6, 5}, {7, 5}, {13, 5}}, {}, 0, 1},
      {"26 kills, Ziduv released", {{1, 20}, {2, 6}}, {}, 0, 6},
      {"16 in level 16 count for no one", {{16, 16}}, {}, 0, 0},
      {"11 kills, escaped", {{1, 11}}, {{13, 3}}, 0, 2},
      {"26 kills, escaped", {{1, 26}}, {{13, 3}}, 0, 7},
      {"11 kills, convoy held, Malik called", {{1, 11}, {13, 9}}, {{2, 1}, {13, 3}}, 0, 3},
      {"11 kills, convicted, Malik called", {{1, 11}}, {{2, 1}, {13, 1}}, 0, 4},
      {"26 kills, convicted, Malik called", {{1, 26}}, {{2, 1}, {13, 1}}, 0, 4},
      {"11 kills, convicted, no call", {{1, 11}}, {{13, 1}}, 0, 5},
      {"26 kills, convoy held, no call", {{1, 26}, {13, 9}}, {{13, 3}, {2, 0}}, 0, 5},
      {"Dodor let Zede go", {{1, 40}}, {{16, 2}}, 0, 8},
      {"Dodor took her offer", {}, {{16, 3}}, 0, 8},
      {"Ziv let her go", {}, {{16, 2}}, 1, 0},
  };
  for (const DodorCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Outcomes(c.kills, c.choices, c.order)["dodor_end"], c.end);
  }
}

// The speaker follows the ending, not the character in the room. Only when Dodor himself speaks,
// in endings 5 and 8, does the box stand at his instance; Ziduv and Malik get a box at 0, 0.
TEST_F(EpilogueTest, DodorsMessagesAndTheirSpeakers) {
  LoadRoom("rm_epilogue_dodor");
  game.Create("obj_dodor", 300, 400);
  struct Case {
    Record kills;
    Record choices;
    double order;
    std::vector<std::string> lines;
    const char* speaker;
    double sprite;
    double x, y;
  } cases[] = {
      {{}, {}, 0, {t::msg_ziduv_thanks_opening, t::msg_ziduv_thanks_peaceful, t::msg_ziduv_open_door}, "Ziduv", 897, 0, 0},
      {{{1, 11}}, {}, 0, {t::msg_ziduv_thanks_opening, t::msg_ziduv_thanks_violent, t::msg_ziduv_hide_offer}, "Ziduv", 897, 0, 0},
      {{{1, 11}}, {{13, 3}}, 0, {t::msg_ziduv_convoy_opening, t::msg_ziduv_hiding_offer}, "Ziduv", 897, 0, 0},
      {{{1, 11}, {13, 9}}, {{2, 1}, {13, 3}}, 0, {t::msg_malik_apology, t::msg_malik_offer}, "Malik", 901, 0, 0},
      {{{1, 11}}, {{2, 1}, {13, 1}}, 0, {t::msg_malik_kills, t::msg_malik_offer}, "Malik", 901, 0, 0},
      {{{1, 11}}, {{13, 1}}, 0, {t::msg_dodor_slept, t::msg_dodor_lay_low}, "Dodor", 885, 300, 400},
      {{{1, 26}}, {}, 0, {t::msg_ziduv_thanks_opening, t::msg_ziduv_thanks_violent, t::msg_ziduv_hide_no_offer}, "Ziduv", 897, 0, 0},
      {{{1, 26}}, {{13, 3}}, 0, {t::msg_ziduv_convoy_opening, t::msg_ziduv_hiding_no_offer}, "Ziduv", 897, 0, 0},
      {{}, {{16, 3}}, 0, {t::msg_dodor_slept, t::msg_dodor_leave}, "Dodor", 885, 300, 400},
  };
  // The cases stand in the order of their ending, and this counter is the expected dodor_end. A
  // new case has to go in at the position of its number.
  double end = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(end);
    SetRecord(c.kills, c.choices);
    CInstance* e = Epilogue();
    ASSERT_EQ(V(e, "dodor_end"), end);
    EXPECT_EQ(Lines(e, "dodor_list"), c.lines);
    CInstance* box = LastBox(e);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(Lines(box, "message_list"), c.lines);
    EXPECT_EQ(game.Get(box, "portrait_name").text(), std::string(c.speaker));
    EXPECT_EQ(V(box, "portrait_sprite"), c.sprite);
    EXPECT_EQ(V(box, "spawn_dim"), 0);
    EXPECT_EQ(box->x, c.x);
    EXPECT_EQ(box->y, c.y);
    end += 1;
  }
  // Boxes outlive the epilogue object that opened them, which is why the loop asks for the last
  // box and not the first.
  EXPECT_EQ(Boxes().size(), 9u) << "one box for each epilogue object";
}

// With witnesses enough the kill bands give 0, 1 and 2, plus 3 if Zede was killed. With main_end 0
// there are only two bands, so 60 kills give 7 just as 11 do. If the choice was Ziv's own (order
// 1), letting her go gives 8 or 9 and taking her offer 10 or 11.
TEST_F(EpilogueTest, ZivsEndingFollowsHisKillsTheMainStoryAndHisLastChoice) {
  LoadRoom("rm_epilogue_dodor");
  const Record spare = {};                                   // main_end 6
  const Record kill = {};                                    // with 16 = 1: main_end 7
  // No witness but Ziduv Hubbard (main_end 0) without kills in Ziv's levels: Zazizov and Mason
  // were killed.
  const Record noWitness = {{6, 6}, {7, 6}, {8, 6}, {9, 9}, {10, 5}, {11, 5}, {13, 9}};
  // Zazizov and Mason have to be silenced by choice here. Loud kills in levels 3 and 4 would do it
  // too, but they would also add to Ziv's own count, which is what these cases vary.
  const Record killedBoth = {{3, 1}, {4, 1}};
  // Takes the record by value, so the shared records above stay unchanged. A level not yet listed
  // starts at 0 through operator[].
  auto plus = [](Record a, double zivKills) {
    a[5] += zivKills;  // level 5 is Ziv's alone
    return a;
  };
  struct Case {
    const char* what;
    Record kills;
    Record choices;
    double order;
    double end;
  } cases[] = {
      {"main 6, 10 kills", plus(spare, 10), {}, 0, 0},
      {"main 6, 11 kills", plus(spare, 11), {}, 0, 1},
      {"main 6, 25 kills", plus(spare, 25), {}, 0, 1},
      {"main 6, 26 kills", plus(spare, 26), {}, 0, 2},
      {"main 7, 10 kills", plus(kill, 10), {{16, 1}}, 0, 3},
      {"main 7, 25 kills", plus(kill, 25), {{16, 1}}, 0, 4},
      {"main 7, 26 kills", plus(kill, 26), {{16, 1}}, 0, 5},
      {"main 0, 10 kills", plus(noWitness, 10), killedBoth, 0, 6},
      {"main 0, 11 kills", plus(noWitness, 11), killedBoth, 0, 7},
      {"main 0, 60 kills", plus(noWitness, 60), killedBoth, 0, 7},
      {"Ziv let Zede go, 10 kills", plus(spare, 10), {{16, 2}}, 1, 8},
      {"Ziv let Zede go, 11 kills", plus(spare, 11), {{16, 2}}, 1, 9},
      {"Ziv took her offer, 10 kills", plus(spare, 10), {{16, 3}}, 1, 10},
      {"Ziv took her offer, 11 kills", plus(spare, 11), {{16, 3}}, 1, 11},
      {"Ziv killed her last", plus(kill, 10), {{16, 1}}, 1, 3},
      {"Dodor let her go: main 0", plus(spare, 10), {{16, 2}}, 0, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Outcomes(c.kills, c.choices, c.order)["ziv_end"], c.end);
  }
}

// The box takes its position from obj_ziv, not from the epilogue object at 50, 60. It is also the
// only character box with spawn_dim 1; those of Dodor and Vudodu are checked for 0.
TEST_F(EpilogueTest, ZivsBoxStandsAtZivAndEndsTheRoomWithAFade) {
  LoadRoom("rm_epilogue_ziv");
  game.Create("obj_ziv", 640, 360);
  CInstance* e = Epilogue();
  const std::vector<std::string> lines = {t::msg_ziv_grave_opening, t::msg_ziv_justice_peaceful, t::msg_ziv_road_trip,
                                          t::msg_ziv_better_person};
  EXPECT_EQ(Lines(e, "ziv_list"), lines);
  ASSERT_EQ(Boxes().size(), 1u);
  CInstance* box = Boxes()[0];
  EXPECT_EQ(box->x, 640);
  EXPECT_EQ(box->y, 360);
  EXPECT_EQ(Lines(box, "message_list"), lines);
  EXPECT_EQ(game.Get(box, "portrait_name").text(), std::string("Ziv"));
  EXPECT_EQ(V(box, "portrait_sprite"), 887);
  EXPECT_EQ(V(box, "alarm_time"), 120);
  EXPECT_EQ(V(box, "dim_ambience_flag"), 1);
  EXPECT_EQ(V(box, "dim_music_flag"), 0);
  EXPECT_EQ(V(box, "spawn_dim"), 1);
}

TEST_F(EpilogueTest, EachZivEndingHasItsLines) {
  LoadRoom("rm_epilogue_dodor");
  using V4 = std::vector<std::string>;
  const V4 lists[] = {
      {t::msg_ziv_grave_opening, t::msg_ziv_justice_peaceful, t::msg_ziv_road_trip, t::msg_ziv_better_person},
      {t::msg_ziv_grave_opening, t::msg_ziv_justice_violent, t::msg_ziv_road_trip, t::msg_ziv_better_person},
      {t::msg_ziv_grave_opening, t::msg_ziv_justice_violent, t::msg_ziv_who_i_am},
  };
  // Ziv's kills in level 12; main_end 6 (all witnesses) and 7 (Zede killed).
  const double kills[] = {10, 11, 26};
  // Killing Zede shifts the ending by 3 but changes none of Ziv's lines, so endings 0 and 3, 1 and
  // 4, and 2 and 5 share a list. Kills of 26 with Zede dead give 2 + 3 = 5 and the third list.
  for (int tier = 0; tier < 3; ++tier) {
    for (int killed = 0; killed < 2; ++killed) {
      SetRecord({{12, kills[tier]}}, {{16, killed}});
      CInstance* e = Epilogue();
      ASSERT_EQ(V(e, "ziv_end"), tier + 3 * killed);
      EXPECT_EQ(Lines(e, "ziv_list"), lists[tier]);
    }
  }
  const Record noWitness = {{6, 6}, {7, 6}, {8, 6}, {9, 9}, {10, 5}, {11, 5}, {13, 9}};
  struct Case {
    Record kills;
    Record choices;
    double order;
    double end;
    V4 lines;
  } cases[] = {
      {noWitness, {{3, 1}, {4, 1}}, 0, 6, {t::msg_ziv_grave_opening, t::msg_ziv_failed_peaceful, t::msg_ziv_no_second_chance, t::msg_ziv_failed_twice}},
      {[&] { Record r = noWitness; r[12] = 11; return r; }(), {{3, 1}, {4, 1}}, 0, 7,
       {t::msg_ziv_grave_opening, t::msg_ziv_failed_violent, t::msg_ziv_no_second_chance, t::msg_ziv_failed_twice}},
      {{}, {{16, 2}}, 1, 8, {t::msg_ziv_grave_opening, t::msg_ziv_spared_peaceful, t::msg_ziv_leave_new_york}},
      {{{12, 11}}, {{16, 2}}, 1, 9, {t::msg_ziv_grave_opening, t::msg_ziv_spared_violent, t::msg_ziv_leave_new_york}},
      {{}, {{16, 3}}, 1, 10, {t::msg_ziv_grave_opening, t::msg_ziv_bribed_peaceful, t::msg_ziv_who_i_am}},
      {{{12, 11}}, {{16, 3}}, 1, 11, {t::msg_ziv_grave_opening, t::msg_ziv_bribed_violent, t::msg_ziv_who_i_am}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.end);
    SetRecord(c.kills, c.choices);
    // The order is set by hand because Epilogue() does not touch it, and endings 8 to 11 exist
    // only with order 1.
    game.SetGlobal("epilogue_order", c.order);
    CInstance* e = Epilogue();
    ASSERT_EQ(V(e, "ziv_end"), c.end);
    EXPECT_EQ(Lines(e, "ziv_list"), c.lines);
  }
  // The lists were filled each time although no box opened: no character was created and this is
  // not the news room.
  EXPECT_TRUE(Boxes().empty());
}

// The ending is put together from three parts: leadership times 4, plus 2 if main_end is too low
// (not H), plus 1 if she has more than 25 kills (not S). A dissolved Path with main_end 0 and 26
// kills gives 8 + 2 + 1 = 11.
TEST_F(EpilogueTest, VudodusEndingFollowsTheLeadershipTheMainStoryAndHerKills) {
  LoadRoom("rm_epilogue_dodor");
  // H: main_end 6 (no kills); not H: main_end 0 (Zede let go, 16 = 2, with Dodor last).
  for (int leadership = 0; leadership < 5; ++leadership) {
    for (int h = 0; h < 2; ++h) {
      for (int s = 0; s < 2; ++s) {
        SCOPED_TRACE(std::to_string(leadership) + " " + std::to_string(h) + " " + std::to_string(s));
        // Her kills in level 14, where no witness is decided; leadership 3 keeps Deza a witness.
        const Record kills = {{14, s ? 25.0 : 26.0}};
        // The fifth round writes 9, a leadership that no rule names. It must give 0 for all four
        // mixes of H and S, not some value past the table.
        const Record choices = {{10, leadership == 4 ? 9 : leadership}, {16, h ? 0 : 2}};
        const double expected = leadership == 4 ? 0 : leadership * 4 + (h ? 0 : 2) + (s ? 0 : 1);
        EXPECT_EQ(Outcomes(kills, choices, 0)["spider_end"], expected);
      }
    }
  }
  // When the last choice was Vudodu's own (order 2), letting Zede go gives 16 and taking the offer
  // 17. Forty kills and a dissolved Path make no difference.
  EXPECT_EQ(Outcomes({{14, 40}}, {{16, 2}}, 2)["spider_end"], 16);
  EXPECT_EQ(Outcomes({}, {{16, 3}, {10, 2}}, 2)["spider_end"], 17);
  EXPECT_EQ(Outcomes({}, {{16, 1}}, 2)["spider_end"], 0) << "main_end 7 is H";
  // 25 kills over four of her levels (Deza no witness: main_end 4) is S, 26 is not.
  EXPECT_EQ(Outcomes({{8, 10}, {9, 5}, {10, 5}, {11, 5}}, {}, 0)["spider_end"], 0);
  EXPECT_EQ(Outcomes({{8, 11}, {9, 5}, {10, 5}, {11, 5}}, {}, 0)["spider_end"], 1);
}

TEST_F(EpilogueTest, VudodusBoxCarriesVazsCall) {
  LoadRoom("rm_epilogue_spider");
  game.Create("obj_spider", 500, 500);
  using L = std::vector<std::string>;
  // Indexed by spider_end: four rows for each leadership, then the two endings of Vudodu's own
  // deal. Within a group of four the rows are quiet, too many kills, low main_end, and both.
  const L lists[] = {
      {t::msg_vaz_opening_praise, t::msg_vaz_leader_signed},
      {t::msg_vaz_opening_praise, t::msg_vaz_leader, t::msg_vaz_warn_police_signed},
      {t::msg_vaz_opening_praise, t::msg_vaz_leader, t::msg_vaz_warn_company_sword},
      {t::msg_vaz_opening_praise, t::msg_vaz_leader, t::msg_vaz_warn_both_sword},
      {t::msg_vaz_opening_praise, t::msg_vaz_takes_lead_unity, t::msg_vaz_out_of_path_signed},
      {t::msg_vaz_opening_praise, t::msg_vaz_takes_lead_unity, t::msg_vaz_out_of_path, t::msg_vaz_warn_police_signed},
      {t::msg_vaz_opening_praise, t::msg_vaz_takes_lead_shield, t::msg_vaz_out_of_path, t::msg_vaz_warn_company_steer},
      {t::msg_vaz_opening_praise, t::msg_vaz_takes_lead_shield, t::msg_vaz_out_of_path, t::msg_vaz_warn_both_steer},
      {t::msg_vaz_opening_praise, t::msg_vaz_dissolved, t::msg_vaz_out_signed},
      {t::msg_vaz_opening_praise, t::msg_vaz_dissolved, t::msg_vaz_out, t::msg_vaz_warn_police_signed},
      {t::msg_vaz_opening_praise, t::msg_vaz_dissolved_company, t::msg_vaz_out, t::msg_vaz_warn_company_signed},
      {t::msg_vaz_opening_praise, t::msg_vaz_dissolved_company, t::msg_vaz_out, t::msg_vaz_warn_both_signed},
      {t::msg_vaz_opening, t::msg_vaz_deza_mistake, t::msg_vaz_out_care},
      {t::msg_vaz_opening, t::msg_vaz_deza_mistake, t::msg_vaz_out, t::msg_vaz_warn_police},
      {t::msg_vaz_opening, t::msg_vaz_deza_mistake, t::msg_vaz_out, t::msg_vaz_warn_company},
      {t::msg_vaz_opening, t::msg_vaz_deza_mistake, t::msg_vaz_out, t::msg_vaz_warn_both},
      {t::msg_vaz_opening, t::msg_vaz_company_disgrace, t::msg_vaz_farewell},
      {t::msg_vaz_opening, t::msg_vaz_company_betrayal, t::msg_vaz_farewell},
  };
  for (int end = 0; end < 18; ++end) {
    SCOPED_TRACE(end);
    // Undoes the formula of the ending to get a record for it: 13 is leadership 3 with a high
    // main_end (13 % 4 = 1) and too many kills (odd).
    const int leadership = end / 4;
    const bool h = end % 4 < 2;
    const bool s = end % 2 == 0;
    // Endings 16 and 17 turn into choice 16 = 2 and 3. Their computed leadership would be 4, which
    // is no real value, so 0 is written instead.
    Record choices = {{10, end < 16 ? leadership : 0}, {16, end >= 16 ? end - 14 : (h ? 0 : 2)}};
    SetRecord({{14, s ? 0.0 : 26.0}}, choices);
    game.SetGlobal("epilogue_order", end >= 16 ? 2 : 0);
    CInstance* e = Epilogue();
    ASSERT_EQ(V(e, "spider_end"), end);
    EXPECT_EQ(Lines(e, "spider_list"), lists[end]);
    CInstance* box = LastBox(e);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(Lines(box, "message_list"), lists[end]);
    // The call opens at a fixed 10, 10 although Vudodu stands at 500, 500: her instance decides
    // whether there is a box, not where it is.
    EXPECT_EQ(box->x, 10);
    EXPECT_EQ(box->y, 10);
    EXPECT_EQ(game.Get(box, "portrait_name").text(), std::string("Vaz"));
    EXPECT_EQ(V(box, "portrait_sprite"), 892);
    EXPECT_EQ(V(box, "spawn_dim"), 0);
  }
}

// The characters are created in the reverse order, so the expected order cannot come from their
// ids. Dodor's box carries Ziduv's name because a game without kills gives dodor_end 0. _dialogue
// is overwritten by each box and ends at the last.
TEST_F(EpilogueTest, EveryCharacterPresentGetsABoxInTheOrderDodorZivVudodu) {
  LoadRoom("rm_epilogue_dodor");
  game.Create("obj_spider", 1, 2);
  game.Create("obj_ziv", 3, 4);
  game.Create("obj_dodor", 5, 6);
  CInstance* e = Epilogue();
  const std::vector<CInstance*> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(game.Get(boxes[0], "portrait_name").text(), std::string("Ziduv"));
  EXPECT_EQ(game.Get(boxes[1], "portrait_name").text(), std::string("Ziv"));
  EXPECT_EQ(game.Get(boxes[2], "portrait_name").text(), std::string("Vaz"));
  EXPECT_EQ(game.Get(e, "_dialogue").real(), boxes[2]->id);
}

// The news room with Ziv in it opens two boxes, the broadcast and his message, so both ways of
// filling a box are covered.
TEST_F(EpilogueTest, TheLineListsGoWithTheObjectAndTheBoxesKeepTheirOwn) {
  LoadRoom("rm_epilogue_news");
  game.Create("obj_ziv", 3, 4);
  CInstance* e = Epilogue();
  std::vector<Value> lists;
  // The handles are collected while the object still exists, since its variables cannot be read
  // once it is destroyed.
  for (const char* name : {"news_list", "dodor_list", "ziv_list", "spider_list"}) lists.push_back(game.Get(e, name));
  game.Call("instance_destroy", {e->id});
  for (const Value& list : lists) EXPECT_EQ(game.Call("ds_exists", {list, Value(2)}).real(), 0) << list.real();
  ASSERT_EQ(Boxes().size(), 2u);
  for (CInstance* box : Boxes()) {
    EXPECT_EQ(game.Call("ds_exists", {game.Get(box, "message_list"), Value(2)}).real(), 1);
  }
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(EpilogueTest, ABoxFreesTheLinesItWasGivenWhenItGoes) {
  LoadRoom("rm_epilogue_news", true);
  // The box runs its own events in this test, so these globals are given values before the first
  // box opens.
  for (const char* name : {"controller", "fnt_24", "fnt_18", "pause"}) game.SetGlobal(name, 0);
  game.Create("obj_ziv", 3, 4);
  CInstance* e = Epilogue();
  ASSERT_EQ(Boxes().size(), 2u);
  // The same order as the boxes: the broadcast is opened first and Ziv's message second.
  const std::vector<std::string> shown[] = {Lines(e, "news_list"), Lines(e, "ziv_list")};
  const std::vector<CInstance*> boxes = Boxes();
  std::vector<Value> lists;
  for (size_t i = 0; i < 2; ++i) {
    CInstance* box = boxes[i];
    EXPECT_EQ(Lines(box, "message_list"), shown[i]);
    // The handle is saved before the box is destroyed and checked after both are gone. The
    // epilogue object is still alive then, so only the boxes can have freed these lists.
    lists.push_back(game.Get(box, "message_list"));
    game.Call("instance_destroy", {box->id});
  }
  for (const Value& list : lists) EXPECT_EQ(game.Call("ds_exists", {list, Value(2)}).real(), 0) << list.real();
  EXPECT_EQ(game.LastError(), "");
}

// A save only promises numbers in the two lists: negative, fractional, huge or NaN entries take
// the remaining branch of each rule, and every ending stays one whose lines exist.
TEST_F(EpilogueTest, OddNumbersInTheRecordStillGiveKnownEndingsAndLines) {
  LoadRoom("rm_epilogue_news");
  // Comparisons with NaN are false, both "at most" and "equal", so such an entry falls through to
  // the last branch of each rule.
  const double nan = std::nan("");
  struct Case {
    const char* what;
    double kills, choices;
    // When set, the three outcomes that depend directly on choices 13, 16 and 10 have to be 0.
    // Choices of 3 in the "kills -5" case are real values, so only the ranges apply there.
    bool unlisted;  // no choice value is one the rules name
  };
  const Case cases[] = {
      {"choices -1", 0, -1, true},    {"choices 2.5", 4, 2.5, true}, {"choices 99, kills 1e9", 1e9, 99, true},
      {"kills -5", -5, 3, false},     {"all NaN", nan, nan, true},
  };
  std::set<std::string> known(epilogue_text::all().begin(), epilogue_text::all().end());
  // A joined witness line is not in the table of texts as a whole, so it is recognised by its head
  // and tail. Without this every protest or testimony line would count as unknown.
  const auto joined = [](const std::string& line) {
    for (const auto& [head, tail] : {std::pair{t::news_protest_head, t::news_protest_tail},
                                     std::pair{t::news_testimony_head, t::news_testimony_tail}}) {
      if (line.starts_with(head) && line.ends_with(tail)) return true;
    }
    return false;
  };
  // The highest value of each outcome; the lowest is 0. A new ending needs its top raised here. A
  // NaN outcome fails as well, since it is neither at least 0 nor at most the top.
  const std::pair<const char*, double> ranges[] = {{"ziduv_end", 5}, {"mob_ending", 4}, {"testify_amount", 6},
                                                   {"main_end", 7},  {"dodor_end", 8},  {"ziv_end", 11},
                                                   {"spider_end", 17}};
  for (const Case& c : cases) {
    for (double order : {0, 1, 2}) {
      SCOPED_TRACE(std::string(c.what) + ", order " + std::to_string(order));
      Record kills, choices;
      // Entries 0 and 17 stay 0; the odd value goes into each level and choice that the rules in
      // these tests use.
      for (int n = 1; n <= 16; ++n) {
        kills[n] = c.kills;
        choices[n] = c.choices;
      }
      const std::map<std::string, double> out = Outcomes(kills, choices, order);
      for (const auto& [name, top] : ranges) {
        EXPECT_GE(out.at(name), 0) << name;
        EXPECT_LE(out.at(name), top) << name;
      }
      if (c.unlisted) {
        EXPECT_EQ(out.at("ziduv_end"), 0);
        EXPECT_EQ(out.at("main_end"), 0);
        EXPECT_EQ(out.at("spider_end"), 0);
      }
      // Outcomes leaves its epilogue object in the room as the only one, so this is the object the
      // figures above were read from.
      CInstance* e = game.Instances("obj_epilogue_1").at(0);
      // The fewest and most lines of each list. The news has its four paragraphs plus one line for
      // main_end 0, and up to five more for main_end 5 and 7, which makes 5 to 9.
      const std::pair<const char*, std::pair<size_t, size_t>> sizes[] = {
          {"news_list", {5, 9}}, {"dodor_list", {2, 3}}, {"ziv_list", {3, 4}}, {"spider_list", {2, 4}}};
      for (const auto& [list, bounds] : sizes) {
        const std::vector<std::string> lines = Lines(e, list);
        EXPECT_GE(lines.size(), bounds.first) << list;
        EXPECT_LE(lines.size(), bounds.second) << list;
        for (const std::string& line : lines) EXPECT_TRUE(known.count(line) || joined(line)) << list << ": " << line;
      }
      EXPECT_EQ(game.LastError(), "");
    }
  }
}

TEST(EpilogueTexts, EveryLineIsListedOnceAndThePiecesOpenOrCloseTheirQuote) {
  std::set<std::string> seen;
  const std::set<std::string> phrases(std::begin(t::witness_phrases), std::end(t::witness_phrases));
  for (const char* text : epilogue_text::all()) {
    // Copied into a std::string so that the set and the comparisons work on the text; two const
    // char* would be compared by address.
    const std::string s = text;
    EXPECT_TRUE(seen.insert(s).second) << s;
    EXPECT_EQ(s.find('\n'), std::string::npos);
    EXPECT_EQ(s.find("\","), std::string::npos) << s;
    // Witness phrases and tails go into the middle or the end of a line, so they must not open
    // with a quote and leave the loop before that check.
    if (phrases.count(s) || s == t::news_protest_tail || s == t::news_testimony_tail) continue;
    EXPECT_EQ(s.front(), '"') << s;
    // The two heads open a quote that only their tail closes, so they are left out of the closing
    // check.
    if (s != t::news_protest_head && s != t::news_testimony_head) {
      EXPECT_EQ(s.back(), '"') << s;
    }
  }
  // The count catches a text that was defined but left out of the list, or the reverse. Adding a
  // line means raising the matching number here.
  EXPECT_EQ(seen.size(), 27u + 57u + 8u) << "the news, the three messages and the witness phrases";
  // Together with the tail check below this guarantees that head, groups and tail form one quoted
  // line with a single space on either side of the groups.
  for (const char* piece : {t::news_protest_head, t::news_testimony_head}) {
    EXPECT_EQ(piece[0], '"');
    EXPECT_EQ(std::string(piece).back(), ' ');
  }
  for (const char* piece : {t::news_protest_tail, t::news_testimony_tail}) {
    EXPECT_EQ(piece[0], ' ');
    EXPECT_EQ(std::string(piece).back(), '"');
  }
  // The last 14 characters are the 12 letters of the word, the comma and the space after which the
  // groups follow.
  EXPECT_EQ(std::string(t::news_protest_head).substr(std::string(t::news_protest_head).size() - 14), "Surprisingly, ");
  EXPECT_EQ(std::string(t::news_testimony_head),
            "\"In an unprecedented move, prosecutors say they have secured the testimonies of ");
  EXPECT_EQ(std::string(t::msg_dodor_slept), "\"Well... I slept about 14 hours.\"");
  // These are lines for a Path that Deza does not lead, endings 0 to 11, where the call closes
  // with a name.
  for (const char* signed_line : {t::msg_vaz_leader_signed, t::msg_vaz_warn_police_signed, t::msg_vaz_out_signed,
                                  t::msg_vaz_warn_both_steer, t::msg_vaz_warn_company_sword}) {
    EXPECT_TRUE(std::string(signed_line).ends_with("Take care... Jun.\"")) << signed_line;
  }
  // These close the calls of endings 12 to 15, in which Deza keeps the Path, and they end without
  // a name.
  for (const char* care : {t::msg_vaz_out_care, t::msg_vaz_warn_police, t::msg_vaz_warn_company, t::msg_vaz_warn_both}) {
    EXPECT_TRUE(std::string(care).ends_with("Take care.\"")) << care;
  }
}

}  // namespace
}  // namespace xyl::test
