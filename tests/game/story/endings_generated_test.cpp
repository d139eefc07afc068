// The endings of the generated game against a model of their rules written apart from the game's
// code: random records of kills and choices (some entries in the text form a continued game's
// lists keep) are played into the four epilogue rooms and the thanks room, and each room's message
// box must carry the model's lines, and the credits the model's ending achievements.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "game/rooms/GeneratedRoomsGame.h"
#include "game/story/EpilogueTexts.h"
#include "runner/Object/CInstance.h"

namespace xyl::test {
namespace endings_generated_test {

using namespace epilogue_text;
using Lines = std::vector<std::string>;

// Kills and choices of levels 1 to 16, and who played the last level.
struct Record {
  // Indexed by level number, so entry 0 stays unused. The same numbering is used for the entries
  // of the game's kills_list.
  int k[17] = {};
  int c[17] = {};
  int order = 0;
};

// What the endings come to for a record.
struct Ending {
  // Expected message lines of the four epilogue rooms, in the order the box holds them. The
  // speaker is modelled for Dodor's room alone, where it varies with the ending.
  Lines news, dodor, ziv, spider;
  std::string dodorSpeaker;
};

// The first five are 0 or 1 and are added up as witnesses. The other three are row numbers for the
// tables in News: ziduv 0 to 5, mob 0 to 4, main 0 to 7.
struct Outcomes {
  int dozudov, deza, zez, zazizov, mason, ziduv, mob, main;
};

// Turns the raw record into the shared outcomes that News and Model build on. Values start at 0,
// so a choice outside its known range falls back to row 0 or to no witness.
Outcomes Decide(const Record& r) {
  const int* k = r.k;
  const int* c = r.c;
  Outcomes o{};
  o.dozudov = c[7] == 0 && k[6] + k[7] <= 10;
  // Choice 3 on level 10 is enough by itself; otherwise level 11's choice must be 0 and the three
  // levels together may have at most 15 kills.
  o.deza = c[10] == 3 || (c[11] == 0 && k[8] + k[10] + k[11] <= 15);
  o.zez = k[9] <= 8;
  o.zazizov = c[3] == 0 && k[3] <= 10;
  o.mason = c[4] == 0 && k[4] <= 8;
  // Ziduv Hubbard by how he was freed (rows) and whether level 13 stayed quiet (columns).
  const int ziduv[6][2] = {{1, 2}, {0, 0}, {1, 3}, {4, 5}, {0, 0}, {2, 0}};
  // The range check comes first, so a choice of 6 yields 0 instead of reading past the table.
  // Example: choice 3 with 8 kills on level 13 gives 4, with 9 kills it gives 5.
  o.ziduv = c[13] >= 0 && c[13] <= 5 ? ziduv[c[13]][k[13] <= 8 ? 0 : 1] : 0;
  const bool z = k[6] + k[7] <= 10;
  const bool kk = k[8] + k[10] + k[11] <= 15;
  // Choice 3 on level 10 is settled before the kill sums are weighed singly: it gives 4 when both
  // sums are over their limits and 0 in all other cases.
  if (c[10] == 3) {
    o.mob = !kk && !z ? 4 : 0;
  } else if (z) {
    o.mob = kk ? 0 : (c[7] == 0 || c[10] == 2) ? 1 : 0;
  } else if (kk) {
    // Reached with levels 6 and 7 over 10 kills and the other sum within 15. Example: sums of 12
    // and 15 with choice 2 on level 10 give 3.
    o.mob = c[10] == 1 ? 2 : c[10] == 2 ? 3 : 0;
  } else {
    o.mob = 4;
  }
  // At most 6, so the top tier needs every witness. Ziduv counts for outcomes 1 and 2 alone.
  const int witnesses = o.dozudov + o.deza + o.zez + o.zazizov + o.mason + (o.ziduv == 1 || o.ziduv == 2);
  // The tier 0, 2, 4 or 6 plus the choice makes even rows for choice 0 and odd rows for choice 1.
  // Three witnesses with choice 1 give 2 + 1 = 3. Other choices leave main at 0 however many
  // witnesses there are.
  if (c[16] == 0 || c[16] == 1) o.main = (witnesses >= 6 ? 6 : witnesses >= 4 ? 4 : witnesses >= 2 ? 2 : 0) + c[16];
  return o;
}

Lines News(const Record& r, const Outcomes& o) {
  const char* ziduv[] = {news_ziduv_guilty,    news_ziduv_released, news_ziduv_released,
                         news_ziduv_contested, news_ziduv_escaped,  news_convoy_repelled};
  const char* war[] = {news_war_ceasefire, news_war_russians_advance, news_war_chinese_advance,
                       news_war_chinese_advance_splintered, news_war_ceasefire_casualties};
  const int dozudovKills = r.k[6] + r.k[7];
  // The shard line tests main first, then the kills. With main below 4, 12 kills give the partial
  // line if level 7's choice was 1 and the plague line if it was 0; from 16 kills on, that choice
  // no longer matters.
  Lines news = {news_intro, ziduv[o.ziduv], war[o.mob],
                o.main >= 4                                             ? news_shard_controlled
                : dozudovKills > 15 || (dozudovKills > 10 && r.c[7] == 1) ? news_shard_partial
                                                                          : news_shard_plague};
  std::string groups;
  // Both mobs share one phrase, so two witnesses may add a single entry to the list.
  if (o.deza || o.dozudov) {
    groups = o.deza && o.dozudov ? "members of the Chinese and Russian mobs"
             : o.deza            ? "members of the Harmonious Path"
                                 : "members of the Russian mob";
  }
  const bool crime = o.mason || o.zazizov || o.zez;
  if (o.ziduv == 1 || o.ziduv == 2) {
    // Whether "and" belongs here depends on a further entry following. Deza, a freed Ziduv and
    // Mason give "members of the Harmonious Path, Central City leaders, and various organized
    // crime figures". The comma before "and" stays even with two entries.
    groups += groups.empty() ? "Central City leaders" : crime ? ", Central City leaders" : ", and Central City leaders";
  }
  if (crime) groups += groups.empty() ? "various organized crime figures" : ", and various organized crime figures";
  // With no witnesses groups is empty, but then main is 0 or 1, and neither of those rows uses the
  // protest or the testimony.
  const std::string protest = std::string(news_protest_head) + groups + news_protest_tail;
  const std::string testimony = std::string(news_testimony_head) + groups + news_testimony_tail;
  const Lines main[] = {
      {news_main_signing},
      {news_main_signing, news_zirozu_murdered},
      {news_main_allegations, news_mayor_dismisses, protest},
      {news_main_allegations, news_mayor_dismisses, protest, news_zirozu_murdered_amid_conspiracy},
      {news_main_allegations, testimony, news_mayor_refuses, news_company_denies},
      {news_main_allegations, testimony, news_mayor_refuses, news_company_denies, news_zirozu_murdered_amid_conspiracy},
      {news_main_implicated, testimony, news_mayor_refuses, news_zirozu_detained},
      {news_main_implicated, testimony, news_mayor_refuses, news_company_denies, news_zirozu_murdered_amid_conspiracy},
  };
  news.insert(news.end(), main[o.main].begin(), main[o.main].end());
  return news;
}

// Picks one row per epilogue table from the kills of that character's levels and the shared
// outcomes. Each character also has special rows for having played the last level with choice 2 or
// 3 on level 16; these are applied last and override everything else.
Ending Model(const Record& r) {
  const Outcomes o = Decide(r);
  Ending e;
  e.news = News(r, o);
  const int* k = r.k;
  const int* c = r.c;

  const int dodorKills = k[1] + k[2] + k[6] + k[7] + k[13];
  const bool freed = o.ziduv == 1 || o.ziduv == 2;
  // Used when Ziduv was neither freed nor has outcome 4. Level 2's choice decides between Malik's
  // rows 3 and 4 and Dodor's own row 5.
  const int unfreed = c[2] == 1 ? (c[13] == 3 ? 3 : 4) : 5;
  // Up to 10 kills give row 0 whatever became of Ziduv. With 20 kills, choice 3 and 9 kills on
  // level 13, ziduv is 5, so choice 1 on level 2 leads to row 3.
  int d = dodorKills <= 10   ? 0
          : dodorKills <= 25 ? (freed ? 1 : o.ziduv == 4 ? 2 : unfreed)
                             : (freed ? 6 : o.ziduv == 4 ? 7 : unfreed);
  if (r.order == 0 && (c[16] == 2 || c[16] == 3)) d = 8;
  const Lines dodor[] = {
      {msg_ziduv_thanks_opening, msg_ziduv_thanks_peaceful, msg_ziduv_open_door},
      {msg_ziduv_thanks_opening, msg_ziduv_thanks_violent, msg_ziduv_hide_offer},
      {msg_ziduv_convoy_opening, msg_ziduv_hiding_offer},
      {msg_malik_apology, msg_malik_offer},
      {msg_malik_kills, msg_malik_offer},
      {msg_dodor_slept, msg_dodor_lay_low},
      {msg_ziduv_thanks_opening, msg_ziduv_thanks_violent, msg_ziduv_hide_no_offer},
      {msg_ziduv_convoy_opening, msg_ziduv_hiding_no_offer},
      {msg_dodor_slept, msg_dodor_leave},
  };
  e.dodor = dodor[d];
  e.dodorSpeaker = d == 3 || d == 4 ? "Malik" : d == 5 || d == 8 ? "Dodor" : "Ziduv";

  const int zivKills = k[3] + k[4] + k[5] + k[12] + k[15];
  const bool low = zivKills <= 10;
  const bool medium = zivKills <= 25;
  // An odd main is choice 1 on level 16. The last branch takes main 0 and 2, which have no row of
  // their own for more than 25 kills.
  int z = o.main == 4 || o.main == 6 ? (low ? 0 : medium ? 1 : 2)
          : o.main % 2 == 1          ? (low ? 3 : medium ? 4 : 5)
                                     : (low ? 6 : 7);
  if (r.order == 1 && c[16] == 2) z = low ? 8 : 9;
  if (r.order == 1 && c[16] == 3) z = low ? 10 : 11;
  const Lines justice[] = {
      {msg_ziv_grave_opening, msg_ziv_justice_peaceful, msg_ziv_road_trip, msg_ziv_better_person},
      {msg_ziv_grave_opening, msg_ziv_justice_violent, msg_ziv_road_trip, msg_ziv_better_person},
      {msg_ziv_grave_opening, msg_ziv_justice_violent, msg_ziv_who_i_am},
  };
  const Lines others[] = {
      {msg_ziv_grave_opening, msg_ziv_failed_peaceful, msg_ziv_no_second_chance, msg_ziv_failed_twice},
      {msg_ziv_grave_opening, msg_ziv_failed_violent, msg_ziv_no_second_chance, msg_ziv_failed_twice},
      {msg_ziv_grave_opening, msg_ziv_spared_peaceful, msg_ziv_leave_new_york},
      {msg_ziv_grave_opening, msg_ziv_spared_violent, msg_ziv_leave_new_york},
      {msg_ziv_grave_opening, msg_ziv_bribed_peaceful, msg_ziv_who_i_am},
      {msg_ziv_grave_opening, msg_ziv_bribed_violent, msg_ziv_who_i_am},
  };
  // Rows 0 to 2 and 3 to 5 show the same text, hence z % 3: 4 reads the same row as 1. Rows from 6
  // on are looked up in the second table, so 11 becomes its last entry, 5.
  e.ziv = z < 6 ? justice[z % 3] : others[z - 6];

  const bool quiet = k[8] + k[9] + k[10] + k[11] + k[14] <= 25;
  const bool heard = o.main >= 4;
  // Four rows per leadership: plus 2 if main is below 4, plus 1 if there were more than 25 kills.
  // Leadership 2 with main 3 and 30 kills gives 8 + 2 + 1 = 11. A leadership of 4 gives row 0.
  int s = c[10] >= 0 && c[10] <= 3 ? c[10] * 4 + (heard ? 0 : 2) + (quiet ? 0 : 1) : 0;
  if (r.order == 2 && c[16] == 2) s = 16;
  if (r.order == 2 && c[16] == 3) s = 17;
  const Lines spider[] = {
      {msg_vaz_opening_praise, msg_vaz_leader_signed},
      {msg_vaz_opening_praise, msg_vaz_leader, msg_vaz_warn_police_signed},
      {msg_vaz_opening_praise, msg_vaz_leader, msg_vaz_warn_company_sword},
      {msg_vaz_opening_praise, msg_vaz_leader, msg_vaz_warn_both_sword},
      {msg_vaz_opening_praise, msg_vaz_takes_lead_unity, msg_vaz_out_of_path_signed},
      {msg_vaz_opening_praise, msg_vaz_takes_lead_unity, msg_vaz_out_of_path, msg_vaz_warn_police_signed},
      {msg_vaz_opening_praise, msg_vaz_takes_lead_shield, msg_vaz_out_of_path, msg_vaz_warn_company_steer},
      {msg_vaz_opening_praise, msg_vaz_takes_lead_shield, msg_vaz_out_of_path, msg_vaz_warn_both_steer},
      {msg_vaz_opening_praise, msg_vaz_dissolved, msg_vaz_out_signed},
      {msg_vaz_opening_praise, msg_vaz_dissolved, msg_vaz_out, msg_vaz_warn_police_signed},
      {msg_vaz_opening_praise, msg_vaz_dissolved_company, msg_vaz_out, msg_vaz_warn_company_signed},
      {msg_vaz_opening_praise, msg_vaz_dissolved_company, msg_vaz_out, msg_vaz_warn_both_signed},
      {msg_vaz_opening, msg_vaz_deza_mistake, msg_vaz_out_care},
      {msg_vaz_opening, msg_vaz_deza_mistake, msg_vaz_out, msg_vaz_warn_police},
      {msg_vaz_opening, msg_vaz_deza_mistake, msg_vaz_out, msg_vaz_warn_company},
      {msg_vaz_opening, msg_vaz_deza_mistake, msg_vaz_out, msg_vaz_warn_both},
      {msg_vaz_opening, msg_vaz_company_disgrace, msg_vaz_farewell},
      {msg_vaz_opening, msg_vaz_company_betrayal, msg_vaz_farewell},
  };
  e.spider = spider[s];
  return e;
}

// Plays generated records into the running game: Store writes the lists, Revisit enters the room
// so that its Create events read them, and BoxLines reads back what was made. The lists must
// therefore be written before the room is entered.
class GeneratedEndings : public EveryGeneratedRoom {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartGame()); }

  // Entry n of a global list: as a number, or as the text a continued game may hold.
  void Store(const char* list, int n, int value, bool asText) {
    const Value v = asText ? Value(std::to_string(value).c_str()) : Value(value);
    game.Call("ds_list_set", {game.Global(list), n, v});
  }
  // The room entered afresh, its Create events run.
  void Revisit(const char* name) {
    // The room is looked up by name, and the change takes effect during the following step, which
    // is why the current room is checked only after it.
    const int room = game.Call("asset_get_index", {name}).int32();
    game.Call("room_goto", {room});
    game.Step();
    ASSERT_EQ(CurrentRoomIndex, room) << name;
  }
  // The lines of the last message box the room made, and its speaker.
  Lines BoxLines(std::string* speaker) {
    Lines lines;
    for (CInstance* box : game.Instances("obj_dialogue")) {
      // Cleared for each box, so lines of an earlier one do not mix in. Without any box the result
      // is empty and the comparison with the model fails.
      lines.clear();
      for (const Value& line : game.ListItems(game.Get(box, "message_list"))) lines.push_back(line.text());
      const Value name = game.Get(box, "portrait_name");
      *speaker = name.is_string() ? name.text() : "";
    }
    return lines;
  }
};

TEST_F(GeneratedEndings, EachEpilogueRoomShowsTheLinesOfTheRecordsEnding) {
  ASSERT_NO_FATAL_FAILURE(Enter(game.Call("asset_get_index", {"rm_epilogue_news"}).int32()));
  // The fixed seed and plain remainders, rather than library distributions, give the same records
  // on every run and platform, so a failing round can be repeated.
  std::mt19937 rng(20480);
  // Mostly near the thresholds (8 to 25 in a sum of two to five levels), now and then far past.
  const auto kills = [&] {
    const unsigned r = rng() % 10;
    // Four in ten are 0 to 2, four in ten 4 to 17, and two in ten 0 to 39.
    return r < 4 ? int(rng() % 3) : r < 8 ? int(4 + rng() % 14) : int(rng() % 40);
  };
  for (int round = 0; round < 200; ++round) {
    Record r;
    for (int n = 1; n <= 16; ++n) r.k[n] = kills();
    for (int n = 1; n <= 16; ++n) r.c[n] = int(rng() % 2);
    r.c[10] = int(rng() % 5);  // one past the four leaderships
    r.c[13] = int(rng() % 7);  // one past the six ways of freeing Ziduv Hubbard
    r.c[16] = int(rng() % 5);  // one past Zede Zirozu's four fates
    r.order = int(rng() % 3);
    const Ending want = Model(r);
    const std::pair<const char*, const Lines*> rooms[] = {{"rm_epilogue_news", &want.news},
                                                          {"rm_epilogue_dodor", &want.dodor},
                                                          {"rm_epilogue_ziv", &want.ziv},
                                                          {"rm_epilogue_spider", &want.spider}};
    for (const auto& [room, lines] : rooms) {
      SCOPED_TRACE(std::string(room) + " round " + std::to_string(round));
      for (int n = 1; n <= 16; ++n) {
        // Number or text is drawn anew for each entry and room, so the four rooms of a round read
        // the same record in different mixtures.
        Store("kills_list", n, r.k[n], rng() % 3 == 0);
        Store("choices_list", n, r.c[n], rng() % 3 == 0);
      }
      game.SetGlobal("epilogue_order", r.order);
      ASSERT_NO_FATAL_FAILURE(Revisit(room));
      std::string speaker;
      ASSERT_EQ(BoxLines(&speaker), *lines);
      if (std::string(room) == "rm_epilogue_dodor") {
        ASSERT_EQ(speaker, want.dodorSpeaker);
      }
      Collect(room);
    }
  }
  EXPECT_EQ(failures_, "");
}

// Records built around the two bars ("saintly": nothing at all; "no_witnesses": 21 of the cleared
// levels and deadly choices), a few entries flipped at random.
TEST_F(GeneratedEndings, TheCreditsAwardTheEndingAchievementsOfTheRecord) {
  const int thanks = game.Call("asset_get_index", {"rm_thanks"}).int32();
  ASSERT_NO_FATAL_FAILURE(Enter(thanks));
  const int killEntries = game.Call("ds_list_size", {game.Global("kills_list")}).int32();
  const int totalEntries = game.Call("ds_list_size", {game.Global("total_enemies")}).int32();
  const int choiceEntries = game.Call("ds_list_size", {game.Global("choices_list")}).int32();
  // Entry 16 is written below as one of the deadly choices, so the list must reach that far.
  ASSERT_GT(choiceEntries, 16);
  const int deadly[] = {3, 4, 7, 11, 16};
  std::mt19937 rng(2049);
  int saintlyRounds = 0;
  int noWitnessRounds = 0;
  for (int round = 0; round < 120; ++round) {
    SCOPED_TRACE(round);
    // Even rounds start from zeros, near the saintly award. Odd rounds start with every listed
    // level cleared and all deadly choices made, near the other award.
    const bool cleanSlate = round % 2 == 0;
    std::vector<int> k(killEntries, 0), total(totalEntries, 0), c(choiceEntries, 0);
    for (int i = 0; i < totalEntries; ++i) total[i] = cleanSlate ? 0 : int(1 + rng() % 9);
    for (int i = 0; i < killEntries; ++i) {
      k[i] = cleanSlate ? 0 : (i < totalEntries ? total[i] : 0) + int(rng() % 3);
    }
    if (!cleanSlate) {
      for (int s : deadly) c[s] = 1;
    }
    for (int flips = int(rng() % 3); flips > 0; --flips) {
      const unsigned which = rng() % 3;
      // Pushes the record away from its award: one kill spoils a clean slate, and one kill less
      // can drop a level below its total.
      if (which == 0) k[rng() % killEntries] += cleanSlate ? 1 : -1;
      if (which == 1) c[deadly[rng() % 5]] ^= 1;
      if (which == 2) c[rng() % choiceEntries] = int(rng() % 4);
    }
    for (int i = 0; i < killEntries; ++i) Store("kills_list", i, k[i], rng() % 4 == 0);
    for (int i = 0; i < totalEntries; ++i) Store("total_enemies", i, total[i], false);
    for (int i = 0; i < choiceEntries; ++i) Store("choices_list", i, c[i], rng() % 4 == 0);

    int count = 0;
    for (int v : k) count += v;
    for (int s : deadly) {
      // For this award the deadly choices count once at most, since a single one already bars it.
      if (c[s] == 1) {
        count += 1;
        break;
      }
    }
    const bool saintly = count == 0;
    count = 0;
    // Counts cleared levels, not kills. A total of 0 is met without any kill, and a level missing
    // from the kill list counts as 0 kills.
    for (int i = 0; i < totalEntries; ++i) count += (i < killEntries ? k[i] : 0) >= total[i];
    // Here, unlike above, each deadly choice adds its own point towards the 21.
    for (int s : deadly) count += c[s] == 1;
    const bool noWitnesses = count >= 21;
    saintlyRounds += saintly;
    noWitnessRounds += noWitnesses;

    const Value awarded = game.Global("achievements");
    // The map outlives the room change, so awards from the previous round are reset first.
    for (const char* id : {"last_stop", "saintly", "no_witnesses"}) game.Call("ds_map_set", {awarded, id, 0});
    game.Call("room_goto", {thanks});
    game.Step();
    ASSERT_EQ(game.Instances("obj_credits").size(), 1u);
    game.Instances("obj_credits")[0]->SetAlarm(1, 1);  // the ten seconds run out
    game.Step(2);
    // Expected in every round. It shows that the alarm's award code ran, so a 0 in the two checks
    // below is a real refusal and not a credits scene that did nothing.
    EXPECT_EQ(game.MapGet(awarded, "last_stop").real(), 1);
    EXPECT_EQ(game.MapGet(awarded, "saintly").real(), saintly ? 1 : 0);
    EXPECT_EQ(game.MapGet(awarded, "no_witnesses").real(), noWitnesses ? 1 : 0);
    Collect("rm_thanks");
  }
  // Both awards were within reach, and missed, in the rounds played.
  EXPECT_GT(saintlyRounds, 10);
  EXPECT_LT(saintlyRounds, 110);
  EXPECT_GT(noWitnessRounds, 10);
  EXPECT_LT(noWitnessRounds, 110);
  EXPECT_EQ(failures_, "");
}

}  // namespace endings_generated_test
}  // namespace xyl::test
