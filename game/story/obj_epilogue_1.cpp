// obj_epilogue_1: the end of the story, worked out again in every epilogue room from the kills of
// each level and the choices of the key conversations. The news room shows the evening news; a
// character's room shows that character's closing message.
#include <initializer_list>

#include "game/dialogue/MessageBox.h"
#include "game/platform/Localisation.h"
#include "game/story/EpilogueTexts.h"
#include "game/framework/GameCode.h"

namespace xyl {

// Turns two global lists of numbers into small whole-number endings, and those endings into lists
// of text for message boxes. Create copies the global lists into a Record, sets the kill limits
// and runs the steps in a fixed order: the witness results and ziduv_end feed main_end, and the
// news and the characters' messages are picked from these. Results pass from step to step through
// the object's instance variables, so a step must run after the ones it reads. The text lists are
// built in every room; the room name or the presence of a character object decides which of them
// reaches a box.
KW_GLOBALS(kills_list, choices_list, epilogue_order, language_index);
KW_INSTANCE_VARS(dozudov_kill_threshold, deza_kill_threshold, zez_kill_threshold, zazizov_kill_threshold,
                 mason_kill_threshold, ziduv_kill_threshold, dozudov_end, deza_end, zez_end, zazizov_end, mason_end,
                 ziduv_end, mob_ending, testify_amount, main_end, witness_string, news_list, para_1, para_2, para_3,
                 para_4, _dialogue, dodor_kills_total, ziv_kills_total, spider_kills_total, dodor_kills_low_thresh,
                 ziv_kills_low_thresh, dodor_kills_med_thresh, ziv_kills_med_thresh, spider_kills_med_thresh,
                 last_level_character, dodor_end, ziv_end, spider_end, dodor_list, ziv_list, spider_list,
                 message_list, message_item, messages_to_write, message, message_length, flag_active, slide_rate_in,
                 slide_rate_out, spawn_tooltip_message, portrait_name, portrait_sprite, spawn_dim, alarm_time,
                 dim_ambience_flag, dim_music_flag);
KW_BUILTIN_VARS(x, y, room, room_speed);
KW_FUNCTIONS(ds_list_create, ds_list_add, ds_list_find_value, ds_list_size, ds_list_destroy, ds_exists, real,
             string_length, room_get_name, instance_create_layer, instance_exists);
KW_CONSTANTS(ds_type_list);
KW_OBJECTS(obj_dialogue, obj_epilogue_1, obj_dodor, obj_ziv, obj_spider, obj_player_parent);

namespace {

using namespace epilogue_text;

// kills_list and choices_list entries 1 to 16, as numbers (entry 0 unused).
struct Record {
  // The index is the level number itself, so kills[13] is level 13 and no reader has to subtract
  // one.
  Value kills[17];
  Value choices[17];
};

// Opens a message box at (bx, by) that types the lines of `lines` (a list variable of the first
// epilogue object); the caller sets the box's own fields afterwards. The queue is the box's own,
// so it goes with the box.
void show_lines(const InstanceVariable& lines, const Value& bx, const Value& by) {
  // Assigned outside the with block, so the id is stored on the calling object and the caller can
  // go back into the same box with _dialogue.
  _dialogue = instance_create_layer(bx, by, "Instances", obj_dialogue);
  with (_dialogue) {
    message_list = message_box_room_code_list();
    for (Value i = 0; i < ds_list_size(lines.of(obj_epilogue_1)); i += 1) {
      // Inside the with block plain names belong to the box, so the source list has to be read
      // through obj_epilogue_1.
      message_item[i] = ds_list_find_value(lines.of(obj_epilogue_1), i);
      ds_list_add(message_list, message_item[i]);
    }
    // Counted after the loop, so it includes whatever message_box_room_code_list had put in the
    // list as well as the lines added here.
    messages_to_write = ds_list_size(message_list);
    // Entry 0 is written by the first pass of the loop, so `lines` must hold at least one line.
    // The lists passed in this file hold two or more.
    message = message_item[0];
    message_length = string_length(message);
  }
}

// Language 0 returns the text as written; any other index looks it up. Whole phrases must be
// passed, before they are joined to others.
Value translated(const Value& text) { return global::language_index != 0 ? local_csv_translate(text) : text; }

// Sets each witness to 1 or 0. The limits are inclusive: with choice 7 at 0, 6 kills on level 6
// and 4 on level 7 make 10 and dozudov_end is 1, while one more kill makes it 0.
void decide_witnesses(const Record& r) {
  const Value* k = r.kills;
  const Value* c = r.choices;
  dozudov_end = (c[7] == 0 && k[6] + k[7] <= dozudov_kill_threshold) ? 1 : 0;
  // Choice 10 at 3 is enough by itself, whatever the kills. Otherwise choice 11 must be 0 and
  // levels 8, 10 and 11 must stay within 15 kills together.
  deza_end = (c[10] == 3 || (c[11] == 0 && k[8] + k[10] + k[11] <= deza_kill_threshold)) ? 1 : 0;
  zez_end = k[9] <= zez_kill_threshold ? 1 : 0;
  zazizov_end = (c[3] == 0 && k[3] <= zazizov_kill_threshold) ? 1 : 0;
  mason_end = (c[4] == 0 && k[4] <= mason_kill_threshold) ? 1 : 0;
}

// What became of Ziduv Hubbard: by how he was freed (choice 13) and how quietly (level 13).
void decide_ziduv(const Record& r) {
  const bool low = r.kills[13] <= ziduv_kill_threshold;
  const Value& c13 = r.choices[13];
  // Results 1 and 2 both count as a witness in decide_main, the others do not. With 9 kills,
  // choice 0 gives 2 and still counts, but choice 2 gives 3 and does not. A choice with no branch
  // here, such as 1 or 4, ends at 0.
  if (c13 == 0) {
    ziduv_end = low ? 1 : 2;
  } else if (c13 == 2) {
    ziduv_end = low ? 1 : 3;
  } else if (c13 == 3) {
    ziduv_end = low ? 4 : 5;
  } else if (c13 == 5) {
    ziduv_end = low ? 2 : 0;
  } else {
    ziduv_end = 0;
  }
}

// The war between the Harmonious Path and the Russian mafia.
void decide_mob(const Record& r) {
  const Value* k = r.kills;
  const Value* c = r.choices;
  // These are the same sums and limits as in decide_witnesses but without the choices, so z can be
  // true while dozudov_end is 0.
  const bool z = k[6] + k[7] <= dozudov_kill_threshold;
  const bool kk = k[8] + k[10] + k[11] <= deza_kill_threshold;
  mob_ending = 0;
  // Tested before everything else, so with choice 10 at 3 the result is 4 when both totals are
  // over their limits and 0 in all other cases.
  if (c[10] == 3) {
    mob_ending = (!kk && !z) ? 4 : 0;
  } else if (z && c[7] == 0) {
    mob_ending = kk ? 0 : 1;
  } else if (z) {
    // Here the first total is within its limit but choice 7 is not 0, so the result is 1 only if
    // the second total is over its limit and choice 10 is 2.
    mob_ending = kk ? 0 : (c[10] == 2 ? 1 : 0);
  } else if (kk) {
    // Example: 12 kills on levels 6 and 7, 9 on levels 8, 10 and 11, and choice 10 at 2. The first
    // total is over 10, the second within 15, so the result is 3.
    if (c[10] == 1) {
      mob_ending = 2;
    } else if (c[10] == 2) {
      mob_ending = 3;
    } else {
      mob_ending = 0;
    }
  } else {
    mob_ending = 4;
  }
}

// Needs decide_witnesses and decide_ziduv to have run, since it counts their results. The count
// runs from 0 to 6.
void decide_main(const Record& r) {
  testify_amount = 0;
  for (const InstanceVariable* witness : {&dozudov_end, &deza_end, &zez_end, &zazizov_end, &mason_end}) {
    if (witness->get() == 1) testify_amount += 1;
  }
  if (ziduv_end == 1 || ziduv_end == 2) testify_amount += 1;
  main_end = 0;
  const Value& c16 = r.choices[16];
  // With choice 16 at 2 or 3 main_end stays 0, the same value as choice 0 with fewer than two
  // witnesses. The character messages tell the two apart by reading choice 16 again.
  if (c16 == 0 || c16 == 1) {
    // Pairs of witnesses count alike: 0-1, 2-3, 4-5, then all six.
    Value tier = 0;
    if (testify_amount >= 6) {
      tier = 6;
    } else if (testify_amount >= 4) {
      tier = 4;
    } else if (testify_amount >= 2) {
      tier = 2;
    }
    // The tier is even, so the last bit carries choice 16: even results mean choice 0, odd ones
    // choice 1. Five witnesses with choice 1 give 4 + 1 = 5. ziv_message and build_news rely on
    // this numbering.
    main_end = tier + (c16 == 1 ? 1 : 0);
  }
}

// The witness groups, joined for the protest and testimony lines; Central City and the crime
// figures take the joining word when they come last.
void build_witness_lines(Value& protest, Value& testimony) {
  witness_string = "";
  Value phrase[8];
  for (int i = 0; i < 8; ++i) phrase[i] = translated(witness_phrases[i]);
  // At most one of these three conditions can hold, so at most one opening phrase is added, with
  // phrase[2] covering both witnesses together.
  if (deza_end == 1 && dozudov_end == 0) witness_string += phrase[0];
  if (deza_end == 0 && dozudov_end == 1) witness_string += phrase[1];
  if (deza_end == 1 && dozudov_end == 1) witness_string += phrase[2];
  const bool crime = mason_end == 1 || zazizov_end == 1 || zez_end == 1;
  if (ziduv_end == 1 || ziduv_end == 2) {
    if (!crime) {
      // The wording depends on what stands before and after: phrase[4] when nothing precedes it,
      // phrase[3] when it closes the list, phrase[5] when the crime phrase still follows. With
      // deza_end, ziduv_end and mason_end all at 1 the string is phrases 0, 5 and 6 in turn.
      witness_string += witness_string != "" ? phrase[3] : phrase[4];
    } else {
      witness_string += witness_string != "" ? phrase[5] : phrase[4];
    }
  }
  if (crime) witness_string += witness_string != "" ? phrase[6] : phrase[7];
  const Value protest_head = translated(news_protest_head);
  const Value protest_tail = translated(news_protest_tail);
  const Value testimony_head = translated(news_testimony_head);
  const Value testimony_tail = translated(news_testimony_tail);
  // Both lines are built whatever the ending, but build_news uses them only for main_end 2 and
  // above. That takes two witnesses or more, so the group between head and tail is then filled.
  protest = protest_head + witness_string + protest_tail;
  testimony = testimony_head + witness_string + testimony_tail;
}

// Appends the paragraphs in the order they are to be read: four that are present in every ending,
// then the ones that belong to main_end.
void build_news(const Record& r) {
  const Value* k = r.kills;
  const Value* c = r.choices;
  news_list = ds_list_create();
  para_1 = news_intro;
  ds_list_add(news_list, para_1);
  // Indexed directly by ziduv_end, so the order must follow the numbers set in decide_ziduv, 0 to
  // 5. A new result there needs its own entry here; 1 and 2 share a text. The war table below is
  // tied to mob_ending, 0 to 4, in the same way.
  const char* const ziduv[] = {news_ziduv_guilty,  news_ziduv_released, news_ziduv_released,
                               news_ziduv_contested, news_ziduv_escaped, news_convoy_repelled};
  para_2 = ziduv[ziduv_end.get().int32()];
  ds_list_add(news_list, para_2);
  const char* const war[] = {news_war_ceasefire, news_war_russians_advance, news_war_chinese_advance,
                             news_war_chinese_advance_splintered, news_war_ceasefire_casualties};
  para_3 = war[mob_ending.get().int32()];
  ds_list_add(news_list, para_3);
  const Value dozudov_kills = k[6] + k[7];
  // main_end outranks the kills. Below 4, more than 15 kills on levels 6 and 7 give the partial
  // text, and 11 to 15 do so only with choice 7 at 1: 12 kills with choice 7 at 0 fall through to
  // the last text.
  if (main_end >= 4) {
    para_4 = news_shard_controlled;
  } else if (dozudov_kills > 15 || (dozudov_kills > 10 && c[7] == 1)) {
    para_4 = news_shard_partial;
  } else {
    para_4 = news_shard_plague;
  }
  ds_list_add(news_list, para_4);
  Value protest;
  Value testimony;
  build_witness_lines(protest, testimony);
  // main_end runs from 0 to 7, so the default branch stands for 7, six witnesses with choice 16 at
  // 1.
  switch (main_end.get().int32()) {
    case 0:
      ds_list_add(news_list, news_main_signing);
      break;
    case 1:
      ds_list_add(news_list, news_main_signing, news_zirozu_murdered);
      break;
    case 2:
      ds_list_add(news_list, news_main_allegations, news_mayor_dismisses, protest);
      break;
    case 3:
      ds_list_add(news_list, news_main_allegations, news_mayor_dismisses, protest, news_zirozu_murdered_amid_conspiracy);
      break;
    case 4:
      ds_list_add(news_list, news_main_allegations, testimony, news_mayor_refuses, news_company_denies);
      break;
    case 5:
      ds_list_add(news_list, news_main_allegations, testimony, news_mayor_refuses, news_company_denies,
                  news_zirozu_murdered_amid_conspiracy);
      break;
    case 6:
      ds_list_add(news_list, news_main_implicated, testimony, news_mayor_refuses, news_zirozu_detained);
      break;
    default:
      ds_list_add(news_list, news_main_implicated, testimony, news_mayor_refuses, news_company_denies,
                  news_zirozu_murdered_amid_conspiracy);
      break;
  }
}

void show_news() {
  if (room_get_name(room) != "rm_epilogue_news") return;
  show_lines(news_list, x, y);
  with (_dialogue) {
    // The box starts switched off. obj_tv sets flag_active to 1 once its reporter is fully opaque.
    flag_active = 0;
    slide_rate_in = 0.01;
    slide_rate_out = 0.01;
    spawn_tooltip_message = 0;
  }
}

// Dodor: a call from Ziduv Hubbard or from Malik, or a word to himself.
void dodor_message(const Record& r) {
  const Value* c = r.choices;
  const bool ziduv_free = ziduv_end == 1 || ziduv_end == 2;
  // Used when ziduv_end is neither 1, 2 nor 4. Choice 13 at 3 gives ziduv_end 4 or 5, and 4 is
  // caught earlier, so result 3 is reached only with ziduv_end at 5.
  const auto unfreed = [&]() -> Value {
    if (c[2] == 1) return c[13] == 3 ? 3 : 4;
    return 5;
  };
  // Up to 10 kills the result is 0 whatever became of the others. The next branch covers 11 to 25
  // and the last one 26 and up; those two differ only when ziduv_end is 1, 2 or 4.
  if (dodor_kills_total <= dodor_kills_low_thresh) {
    dodor_end = 0;
  } else if (dodor_kills_total <= dodor_kills_med_thresh) {
    dodor_end = ziduv_free ? Value(1) : ziduv_end == 4 ? Value(2) : unfreed();
  } else {
    dodor_end = ziduv_free ? Value(6) : ziduv_end == 4 ? Value(7) : unfreed();
  }
  // Must come after the branches above, because it replaces their result.
  if (last_level_character == 0 && (c[16] == 2 || c[16] == 3)) dodor_end = 8;

  struct Speaker {
    const char* name;
    int sprite;
  };
  const Speaker ziduv{"Ziduv", 897};
  const Speaker malik{"Malik", 901};
  const Speaker dodor{"Dodor", 885};
  // The most common speaker is the starting value, so only the cases with another speaker set it.
  Speaker speaker = ziduv;
  dodor_list = ds_list_create();
  switch (dodor_end.get().int32()) {
    case 0:
      ds_list_add(dodor_list, msg_ziduv_thanks_opening, msg_ziduv_thanks_peaceful, msg_ziduv_open_door);
      break;
    case 1:
      ds_list_add(dodor_list, msg_ziduv_thanks_opening, msg_ziduv_thanks_violent, msg_ziduv_hide_offer);
      break;
    case 2:
      ds_list_add(dodor_list, msg_ziduv_convoy_opening, msg_ziduv_hiding_offer);
      break;
    case 3:
      ds_list_add(dodor_list, msg_malik_apology, msg_malik_offer);
      speaker = malik;
      break;
    case 4:
      ds_list_add(dodor_list, msg_malik_kills, msg_malik_offer);
      speaker = malik;
      break;
    case 5:
      ds_list_add(dodor_list, msg_dodor_slept, msg_dodor_lay_low);
      speaker = dodor;
      break;
    case 6:
      ds_list_add(dodor_list, msg_ziduv_thanks_opening, msg_ziduv_thanks_violent, msg_ziduv_hide_no_offer);
      break;
    case 7:
      ds_list_add(dodor_list, msg_ziduv_convoy_opening, msg_ziduv_hiding_no_offer);
      break;
    default:
      ds_list_add(dodor_list, msg_dodor_slept, msg_dodor_leave);
      speaker = dodor;
      break;
  }
  // Leaves after the list is made, so the list exists in every room and CleanUp destroys it.
  // Leaving here also keeps the with block below from changing a box that another step stored in
  // _dialogue.
  if (!instance_exists(obj_dodor)) return;
  // Dodor talking to himself stands where the player is; a phone message has no place.
  if (dodor_end == 5 || dodor_end == 8) {
    show_lines(dodor_list, x.of(obj_player_parent), y.of(obj_player_parent));
  } else {
    show_lines(dodor_list, 0, 0);
  }
  with (_dialogue) {
    // `speaker` is a C++ local, so it can still be read here, where plain instance names mean the
    // box's fields.
    portrait_name = speaker.name;
    portrait_sprite = speaker.sprite;
    spawn_dim = 0;
  }
}

// Ziv at Darav's grave.
void ziv_message(const Record& r) {
  const Value& c16 = r.choices[16];
  const bool low = ziv_kills_total <= ziv_kills_low_thresh;
  const bool medium = ziv_kills_total <= ziv_kills_med_thresh;
  // Even endings from 4 up give 0 to 2, odd endings 3 to 5, and the remaining 0 and 2 give 6 or 7.
  // The low test must come first, since a low total passes the medium test too. With 12 kills and
  // main_end 5 the result is 4.
  if (main_end == 4 || main_end == 6) {
    ziv_end = low ? 0 : medium ? 1 : 2;
  } else if (main_end == 1 || main_end == 3 || main_end == 5 || main_end == 7) {
    ziv_end = low ? 3 : medium ? 4 : 5;
  } else {
    ziv_end = low ? 6 : 7;
  }
  // With choice 16 at 2 or 3 main_end is 0, so the result so far is 6 or 7, and this block
  // replaces it when Ziv had the last level.
  if (last_level_character == 1) {
    if (c16 == 2) {
      ziv_end = low ? 8 : 9;
    } else if (c16 == 3) {
      ziv_end = low ? 10 : 11;
    }
  }
  ziv_list = ds_list_create();
  // Results 0 to 2 and 3 to 5 are kept apart as numbers but share their texts in pairs.
  switch (ziv_end.get().int32()) {
    case 0:
    case 3:
      ds_list_add(ziv_list, msg_ziv_grave_opening, msg_ziv_justice_peaceful, msg_ziv_road_trip, msg_ziv_better_person);
      break;
    case 1:
    case 4:
      ds_list_add(ziv_list, msg_ziv_grave_opening, msg_ziv_justice_violent, msg_ziv_road_trip, msg_ziv_better_person);
      break;
    case 2:
    case 5:
      ds_list_add(ziv_list, msg_ziv_grave_opening, msg_ziv_justice_violent, msg_ziv_who_i_am);
      break;
    case 6:
      ds_list_add(ziv_list, msg_ziv_grave_opening, msg_ziv_failed_peaceful, msg_ziv_no_second_chance,
                  msg_ziv_failed_twice);
      break;
    case 7:
      ds_list_add(ziv_list, msg_ziv_grave_opening, msg_ziv_failed_violent, msg_ziv_no_second_chance,
                  msg_ziv_failed_twice);
      break;
    case 8:
      ds_list_add(ziv_list, msg_ziv_grave_opening, msg_ziv_spared_peaceful, msg_ziv_leave_new_york);
      break;
    case 9:
      ds_list_add(ziv_list, msg_ziv_grave_opening, msg_ziv_spared_violent, msg_ziv_leave_new_york);
      break;
    case 10:
      ds_list_add(ziv_list, msg_ziv_grave_opening, msg_ziv_bribed_peaceful, msg_ziv_who_i_am);
      break;
    default:
      ds_list_add(ziv_list, msg_ziv_grave_opening, msg_ziv_bribed_violent, msg_ziv_who_i_am);
      break;
  }
  if (!instance_exists(obj_ziv)) return;
  show_lines(ziv_list, x.of(obj_ziv), y.of(obj_ziv));
  // This box ends the room: its fade keeps the music.
  with (_dialogue) {
    portrait_name = "Ziv";
    portrait_sprite = 887;
    // Two seconds, counted in steps. These fields land on the box, not on the epilogue object.
    alarm_time = room_speed * 2;
    dim_ambience_flag = 1;
    dim_music_flag = 0;
    spawn_dim = 1;
  }
}

// Vudodu's last call from Vaz.
void spider_message(const Record& r) {
  const Value& c10 = r.choices[10];
  const Value& c16 = r.choices[16];
  const bool s = spider_kills_total <= spider_kills_med_thresh;
  const bool h = main_end == 4 || main_end == 5 || main_end == 6 || main_end == 7;
  spider_end = 0;
  for (int leadership = 0; leadership < 4; ++leadership) {
    // Each value of choice 10 owns a block of four results: 2 is added when main_end is below 4,
    // and 1 when the kills are over 25. Choice 10 at 2, main_end 2 and 30 kills give 8 + 2 + 1 =
    // 11. A choice outside 0 to 3 matches no pass and leaves 0.
    if (c10 == leadership) spider_end = leadership * 4 + (h ? 0 : 2) + (s ? 0 : 1);
  }
  // Results 16 and 17 lie just past the four blocks of four, so they cannot collide with a
  // computed one.
  if (last_level_character == 2) {
    if (c16 == 2) {
      spider_end = 16;
    } else if (c16 == 3) {
      spider_end = 17;
    }
  }
  spider_list = ds_list_create();
  switch (spider_end.get().int32()) {
    case 0:
      ds_list_add(spider_list, msg_vaz_opening_praise, msg_vaz_leader_signed);
      break;
    case 1:
      ds_list_add(spider_list, msg_vaz_opening_praise, msg_vaz_leader, msg_vaz_warn_police_signed);
      break;
    case 2:
      ds_list_add(spider_list, msg_vaz_opening_praise, msg_vaz_leader, msg_vaz_warn_company_sword);
      break;
    case 3:
      ds_list_add(spider_list, msg_vaz_opening_praise, msg_vaz_leader, msg_vaz_warn_both_sword);
      break;
    case 4:
      ds_list_add(spider_list, msg_vaz_opening_praise, msg_vaz_takes_lead_unity, msg_vaz_out_of_path_signed);
      break;
    case 5:
      ds_list_add(spider_list, msg_vaz_opening_praise, msg_vaz_takes_lead_unity, msg_vaz_out_of_path,
                  msg_vaz_warn_police_signed);
      break;
    case 6:
      ds_list_add(spider_list, msg_vaz_opening_praise, msg_vaz_takes_lead_shield, msg_vaz_out_of_path,
                  msg_vaz_warn_company_steer);
      break;
    case 7:
      ds_list_add(spider_list, msg_vaz_opening_praise, msg_vaz_takes_lead_shield, msg_vaz_out_of_path,
                  msg_vaz_warn_both_steer);
      break;
    case 8:
      ds_list_add(spider_list, msg_vaz_opening_praise, msg_vaz_dissolved, msg_vaz_out_signed);
      break;
    case 9:
      ds_list_add(spider_list, msg_vaz_opening_praise, msg_vaz_dissolved, msg_vaz_out, msg_vaz_warn_police_signed);
      break;
    case 10:
      ds_list_add(spider_list, msg_vaz_opening_praise, msg_vaz_dissolved_company, msg_vaz_out,
                  msg_vaz_warn_company_signed);
      break;
    case 11:
      ds_list_add(spider_list, msg_vaz_opening_praise, msg_vaz_dissolved_company, msg_vaz_out,
                  msg_vaz_warn_both_signed);
      break;
    case 12:
      ds_list_add(spider_list, msg_vaz_opening, msg_vaz_deza_mistake, msg_vaz_out_care);
      break;
    case 13:
      ds_list_add(spider_list, msg_vaz_opening, msg_vaz_deza_mistake, msg_vaz_out, msg_vaz_warn_police);
      break;
    case 14:
      ds_list_add(spider_list, msg_vaz_opening, msg_vaz_deza_mistake, msg_vaz_out, msg_vaz_warn_company);
      break;
    case 15:
      ds_list_add(spider_list, msg_vaz_opening, msg_vaz_deza_mistake, msg_vaz_out, msg_vaz_warn_both);
      break;
    case 16:
      ds_list_add(spider_list, msg_vaz_opening, msg_vaz_company_disgrace, msg_vaz_farewell);
      break;
    default:
      ds_list_add(spider_list, msg_vaz_opening, msg_vaz_company_betrayal, msg_vaz_farewell);
      break;
  }
  if (!instance_exists(obj_spider)) return;
  show_lines(spider_list, 10, 10);
  with (_dialogue) {
    portrait_name = "Vaz";
    portrait_sprite = 892;
    spawn_dim = 0;
  }
}

}  // namespace

// Recomputes everything from the two global lists, so nothing has to be carried over from one
// epilogue room to the next.
KW_EVENT(obj_epilogue_1, Create_0) {
  Record r;
  for (int n = 1; n <= 16; ++n) {
    // Converting to numbers here lets the later steps add and compare the entries without checking
    // their type.
    r.kills[n] = real(ds_list_find_value(global::kills_list, n));
    r.choices[n] = real(ds_list_find_value(global::choices_list, n));
  }
  const Value* k = r.kills;
  // The limits must be set before the decide steps, which read them from the instance. All are
  // compared with <=, so the limit itself is still within bounds.
  dozudov_kill_threshold = 10;
  deza_kill_threshold = 15;
  zez_kill_threshold = 8;
  zazizov_kill_threshold = 10;
  mason_kill_threshold = 8;
  ziduv_kill_threshold = 8;
  dozudov_end = 0;
  deza_end = 0;
  zez_end = 0;
  zazizov_end = 0;
  mason_end = 0;
  ziduv_end = 0;
  // Level 16 counts for no one.
  dodor_kills_total = k[1] + k[2] + k[6] + k[7] + k[13];
  ziv_kills_total = k[3] + k[4] + k[5] + k[12] + k[15];
  // The three totals share out levels 1 to 15 with no level counted twice; keep it so when moving
  // a level from one character to another.
  spider_kills_total = k[8] + k[9] + k[10] + k[11] + k[14];
  dodor_kills_low_thresh = 10;
  ziv_kills_low_thresh = 10;
  dodor_kills_med_thresh = 25;
  ziv_kills_med_thresh = 25;
  spider_kills_med_thresh = 25;
  last_level_character = global::epilogue_order;
  dodor_end = 0;
  ziv_end = 0;
  spider_end = 0;

  // The order matters from here on: decide_main counts what the first two calls set, build_news
  // reads ziduv_end, mob_ending and main_end, and the messages read ziduv_end or main_end.
  decide_witnesses(r);
  decide_ziduv(r);
  decide_mob(r);
  decide_main(r);
  build_news(r);
  show_news();
  dodor_message(r);
  ziv_message(r);
  spider_message(r);
}

// The four line lists are read only while the Create fills the boxes (each box types from a list
// of its own), so they go with the object instead of staying behind after every epilogue room.
KW_EVENT(obj_epilogue_1, CleanUp_0) {
  for (const InstanceVariable* list : {&news_list, &dodor_list, &ziv_list, &spider_list}) {
    // is_set is asked first so that a variable that was never assigned is not read, and ds_exists
    // keeps an already destroyed list from being destroyed again.
    if (list->is_set() && ds_exists(list->get(), ds_type_list)) ds_list_destroy(list->get());
  }
}

}  // namespace xyl
