// The character figures (one line each with its speaker, a shadow of their own), Duzozi's one-time
// conversation gated by the story flag, and the spawner that places the figures of the characters
// not being played.
#include "ItemsGame.h"

namespace xyl::test {
namespace {

class FigureTest : public ItemsGameTest {};

// Figures and shadows are left standing from case to case, so the shadow count is compared with
// the one before each Create and the newest shadow is taken from the back of the list.
TEST_F(FigureTest, EachFigureHoldsItsOneLineAndMakesOneShadowOfItsOwn) {
  struct Case {
    const char* object;
    const char* line;
    const char* name;
    double portrait;
  };
  // The string has to outlive the table below, which keeps only pointers to its characters. The
  // quotation marks belong to the line the player sees.
  const std::string emails = "\"Ugh. 4,753 unread emails. All spam.\"";
  const Case cases[] = {
      {"obj_dodor_doodad", emails.c_str(), "Zez", 902},      {"obj_ziv_doodad", emails.c_str(), "Dodor", 885},
      {"obj_spider_doodad", emails.c_str(), "Dodor", 885},   {"obj_vaz_doodad", emails.c_str(), "Dodor", 885},
      {"obj_duzozi_doodad", emails.c_str(), "Dodor", 885},
      {"obj_ziv_doodad_vaz", "\"Come back next milestone.\"", "Ziv", 887},
  };
  for (const Case& c : cases) {
    const size_t shadowsBefore = Count("obj_life_shadow");
    CInstance* f = game.Create(c.object, 40, 50);
    ASSERT_EQ(Count("obj_life_shadow"), shadowsBefore + 1) << c.object;
    CInstance* shadow = game.Instances("obj_life_shadow").back();
    EXPECT_EQ(Num(shadow, "creator"), Id(f)) << c.object;
    EXPECT_EQ(game.LayerOf(shadow), "Instances");
    EXPECT_EQ(Num(f, "life_shadow"), Id(shadow));
    EXPECT_EQ(Lines(game.Get(f, "message_list")), std::vector<std::string>{c.line}) << c.object;
    // The line is held twice, in the list and as element 0 of this array, and both must agree.
    EXPECT_EQ(std::string(game.Get(f, "message_item").at(0).text()), c.line);
    EXPECT_EQ(Text(f, "portrait_name"), c.name) << c.object;
    EXPECT_EQ(Num(f, "portrait_sprite"), c.portrait) << c.object;
    EXPECT_EQ(Num(f, "invisible"), 0);
    EXPECT_EQ(Num(f, "shadow_y_shift"), -1);
    EXPECT_EQ(Num(f, "shadow_ratio"), 1.1);
    EXPECT_EQ(Num(f, "shadow_x_scale"), 1);
    EXPECT_EQ(Num(f, "pickup_range"), 32) << "the base Create ran first";
  }
}

// The speaker's name and portrait are set on the figure in its Create, and this shows them
// arriving in the box when the figure is used.
TEST_F(FigureTest, VazsFigureShowsItsLineInABoxWithItsSpeaker) {
  Player();
  CInstance* f = game.Create("obj_ziv_doodad_vaz", 110, 200);
  game.Set(f, "picked_up", 1);
  StepOf(f);
  CInstance* box = Only("obj_dialogue");
  // Only can come back with null here, so this must stop the test before the box is read.
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(Text(box, "message"), "\"Come back next milestone.\"");
  EXPECT_EQ(Text(box, "portrait_name"), "Ziv");
  EXPECT_EQ(Num(box, "portrait_sprite"), 887);
  EXPECT_EQ(Num(box, "hide_ui"), 1);
}

// What lasts is a global flag and not a field of the figure. The second figure stands in for one
// in a later room: it is new, yet it finds the flag already at 0.
TEST_F(FigureTest, DuzozisConversationHappensOnceInThisAndEveryLaterRoom) {
  Player("obj_ziv", 100, 200);
  CInstance* d = game.Create("obj_duzozi_doodad", 110, 200);
  // Before the use the flag is up and the player is 10 pixels away, so the figure invites a use.
  // This rules out that the outline is off later for some other reason.
  StepOf(d);
  EXPECT_EQ(Num(d, "draw_outline"), 1);
  game.Set(d, "picked_up", 1);
  StepOf(d);
  ASSERT_EQ(Count("o_speech_trigger"), 1u);
  CInstance* talk = Only("o_speech_trigger");
  EXPECT_EQ(Text(talk, "section"), "level3_duzozi");
  EXPECT_EQ(Num(talk, "portrait_sprite_npc"), 898);
  EXPECT_EQ(Num(talk, "portrait_sprite_player"), 887);
  EXPECT_EQ(Text(talk, "npc_name"), "Duzozi");
  EXPECT_EQ(Text(talk, "player_name"), "Ziv");
  EXPECT_EQ(Num(talk, "flag_active"), 1);
  EXPECT_EQ(B(talk, "x").real(), 110);
  // The flag falls in the same step that starts the conversation, and the outline goes with it, so
  // there is no step in which a second use could be taken.
  EXPECT_EQ(game.Global("duzozi_flag").real(), 0);
  EXPECT_EQ(Num(d, "draw_outline"), 0);
  StepOf(d);
  EXPECT_EQ(Num(d, "picked_up"), 0);
  EXPECT_EQ(Num(d, "draw_outline"), 0);
  // A later figure, next to the player: inert.
  CInstance* later = game.Create("obj_duzozi_doodad", 100, 200);
  // At distance 0 the range cannot be what refuses this use. Two steps are run so that a delayed
  // reaction would show as well.
  game.Set(later, "picked_up", 1);
  StepOf(later);
  StepOf(later);
  EXPECT_EQ(Num(later, "draw_outline"), 0);
  EXPECT_EQ(Num(later, "picked_up"), 0);
  EXPECT_EQ(Count("o_speech_trigger"), 1u);
}

// With activate_trigger at 0 a figure starts no conversation. Its Step clears the use but leaves
// an outline set from outside as it is, until the global flag falls and takes the outline away.
TEST_F(FigureTest, DuzozisSceneryKeepsItsOutlineOnlyWhileTheFlagIsUp) {
  Player("obj_ziv", 100, 200);
  CInstance* d = game.Create("obj_duzozi_doodad", 110, 200);
  game.Set(d, "activate_trigger", 0);
  game.Set(d, "draw_outline", 1);
  game.Set(d, "picked_up", 1);
  StepOf(d);
  EXPECT_EQ(Num(d, "picked_up"), 0);
  EXPECT_EQ(Num(d, "draw_outline"), 1);
  EXPECT_EQ(Count("o_speech_trigger"), 0u);
  game.SetGlobal("duzozi_flag", 0);
  StepOf(d);
  EXPECT_EQ(Num(d, "draw_outline"), 0);
}

class SpawnerTest : public ItemsGameTest {
 protected:
  // Create fills both fields with defaults, so the wanted values must be written after it and
  // before the first Step, in which the spawner reads them and picks its figure.
  CInstance* Spawner(double who, double sprite, float x, float y) {
    CInstance* s = game.Create("obj_doodad_spawner", x, y);
    game.Set(s, "_character", who);
    game.Set(s, "_sprite_index", sprite);
    return s;
  }
};

// -1 in character means that no figure has been chosen. Without further settings a spawner stands
// for character 54 and places a figure without a conversation.
TEST_F(SpawnerTest, CreateGivesTheDefaults) {
  CInstance* s = game.Create("obj_doodad_spawner");
  EXPECT_EQ(Num(s, "_sprite_index"), 69);
  EXPECT_EQ(Num(s, "_character"), 54);
  EXPECT_EQ(Num(s, "character"), -1);
  EXPECT_EQ(Num(s, "spawn_trigger_dialogue"), 0);
}

// The spawners for 54, 55 and 56 stand for Dodor, Ziv and the spider. The one that equals the
// global character places nothing but still removes itself, so one step leaves two figures and no
// spawner.
TEST_F(SpawnerTest, PlayingZivTheHubShowsTheOtherTwoAndNoSpawnerIsLeft) {
  game.SetGlobal("character", 55);
  Spawner(54, 2, 100, 110);
  Spawner(55, 3, 200, 210);
  Spawner(56, 4, 300, 310);
  game.Step();
  EXPECT_EQ(Count("obj_doodad_spawner"), 0u);
  EXPECT_EQ(Count("obj_ziv_doodad"), 0u);
  CInstance* dodor = Only("obj_dodor_doodad");
  CInstance* spider = Only("obj_spider_doodad");
  ASSERT_NE(dodor, nullptr);
  ASSERT_NE(spider, nullptr);
  EXPECT_EQ(B(dodor, "x").real(), 100);
  EXPECT_EQ(B(dodor, "y").real(), 110);
  EXPECT_EQ(B(spider, "x").real(), 300);
  EXPECT_EQ(B(spider, "y").real(), 310);
  EXPECT_EQ(B(dodor, "sprite_index").real(), 2) << "the spawner's sprite, not the object's";
  EXPECT_EQ(B(spider, "sprite_index").real(), 4);
  // The spawner's spawn_trigger_dialogue was left at 0, and the figure gets that as its
  // activate_trigger.
  EXPECT_EQ(Num(dodor, "activate_trigger"), 0);
}

// 57 matches none of the three characters, so character keeps the -1 from Create. Counting by the
// parent object covers whichever figure might have been made.
TEST_F(SpawnerTest, ACharacterOutsideTheThreeMakesNothing) {
  CInstance* s = Spawner(57, 2, 0, 0);
  StepOf(s);
  EXPECT_EQ(Num(s, "character"), -1);
  EXPECT_EQ(Count("obj_doodad_parent"), 0u);
}

// The figure is 10 pixels from the player and a conversation is already waiting in the room, so
// both things a reaction would need are there. What holds it back is the spawner's default of no
// conversation.
TEST_F(SpawnerTest, AFigureOutOfConversationNeverReacts) {
  Player("obj_dodor", 100, 200);
  game.SetGlobal("character", 54);
  game.Create("o_speech_trigger", 0, 0);
  Spawner(55, 3, 110, 200);
  game.Step();
  CInstance* ziv = Only("obj_ziv_doodad");
  ASSERT_NE(ziv, nullptr);
  for (int i = 0; i < 3; ++i) {
    // The use is raised again in each round because the step before cleared it.
    game.Set(ziv, "picked_up", 1);
    game.Step();
    EXPECT_EQ(Num(ziv, "draw_outline"), 0);
    EXPECT_EQ(Num(ziv, "picked_up"), 0);
  }
  // The waiting conversation must not be started by these uses either.
  EXPECT_EQ(Num(Only("o_speech_trigger"), "flag_active"), 0);
}

// The conversation's section, names and portraits are written on the spawner, which is gone after
// the first step. They therefore have to pass to the figure, and from there to the conversation
// the figure starts.
TEST_F(SpawnerTest, AFigureInConversationStartsTheSpawnersConversationOnItsFirstUse) {
  Player("obj_dodor", 100, 200);
  game.SetGlobal("character", 54);
  CInstance* s = Spawner(56, 155, 120, 200);
  game.Set(s, "spawn_trigger_dialogue", 1);
  game.Set(s, "section", "level16_spider_low");
  game.Set(s, "portrait_sprite_npc", 886);
  game.Set(s, "portrait_sprite_player", 885);
  game.Set(s, "npc_name", "Vudodu");
  game.Set(s, "player_name", "Dodor");
  game.Step();
  CInstance* spider = Only("obj_spider_doodad");
  ASSERT_NE(spider, nullptr);
  // The first step replaced the spawner with the figure. This second one is the figure's own,
  // which sets the outline at a distance of 20 pixels.
  game.Step();
  EXPECT_EQ(Num(spider, "draw_outline"), 1);
  EXPECT_EQ(B(spider, "sprite_index").real(), 155);
  game.Set(spider, "picked_up", 1);
  game.Step();
  // A second use follows the first, and the count below shows that it adds no second conversation.
  game.Set(spider, "picked_up", 1);
  game.Step();
  ASSERT_EQ(Count("o_speech_trigger"), 1u);
  CInstance* talk = Only("o_speech_trigger");
  EXPECT_EQ(B(talk, "x").real(), 120);
  EXPECT_EQ(Text(talk, "section"), "level16_spider_low");
  EXPECT_EQ(Text(talk, "npc_name"), "Vudodu");
  EXPECT_EQ(Text(talk, "player_name"), "Dodor");
  EXPECT_EQ(Num(talk, "portrait_sprite_npc"), 886);
  EXPECT_EQ(Num(talk, "portrait_sprite_player"), 885);
  EXPECT_EQ(Num(talk, "flag_active"), 1);
}

class TerminalTest : public ItemsGameTest {};

// As with the beds the range ends just below 32 pixels. The second half puts the player at 10
// pixels, where only the waiting conversation can keep the outline off and refuse the use.
TEST_F(TerminalTest, TheOutlineShowsAt31PixelsNotAt32AndNeverWhileAConversationWaits) {
  for (const auto& [gap, outline] : {std::pair{31.0f, 1.0}, std::pair{32.0f, 0.0}}) {
    CInstance* p = Player("obj_ziv", 100, 200);
    CInstance* t = game.Create("obj_ziv_datapad", 100 + gap, 200);
    StepOf(t);
    EXPECT_EQ(Num(t, "draw_outline"), outline) << gap;
    game.Call("instance_destroy", {Id(p)});
    // Removing the terminal by hand places its conversation: clear it for the next case.
    game.Call("instance_destroy", {Id(t)});
    // A waiting conversation turns the outline off, so one left over from the 31 case would let
    // the 32 case pass for the wrong reason.
    for (CInstance* talk : game.Instances("o_speech_trigger")) game.Call("instance_destroy", {Id(talk)});
  }
  Player("obj_spider", 100, 200);
  game.Create("o_speech_trigger", 0, 0);
  CInstance* t = game.Create("obj_ziv_datapad", 110, 200);
  StepOf(t);
  EXPECT_EQ(Num(t, "draw_outline"), 0);
  game.Set(t, "picked_up", 1);
  StepOf(t);
  EXPECT_EQ(Num(t, "picked_up"), 0);
  EXPECT_EQ(Count("obj_dialogue"), 0u);
  EXPECT_EQ(B(t, "visible").real(), 1);
}

// The use is set by hand, so it does not matter that the terminal is far from the player. The
// order is: hide and open the box, wait while it exists, then vanish and leave the conversation
// behind.
TEST_F(TerminalTest, ReadingShowsTheFiveLinesThenPlacesZivsConversation) {
  Player("obj_spider", 100, 200);
  CInstance* ziv = game.Create("obj_ziv_doodad", 400, 400);
  // This use of Ziv's figure is raised only so that the last line can show it cleared by the
  // reading.
  game.Set(ziv, "picked_up", 1);
  CInstance* t = game.Create("obj_ziv_datapad", 300, 500);
  game.Set(t, "picked_up", 1);
  StepOf(t);
  // The terminal is hidden and not removed, because it still has to notice when the box closes and
  // removing it would place the conversation at once.
  EXPECT_EQ(B(t, "visible").real(), 0);
  EXPECT_EQ(B(t, "depth").real(), -15998);
  CInstance* box = Only("obj_dialogue");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(B(box, "x").real(), 100);
  const std::vector<std::string> lines = Lines(game.Get(box, "message_list"));
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0].substr(0, 45), "\"Ziv's right, John Mason used this terminal t");
  EXPECT_EQ(lines[1], "\"Damn. Zovivod covered his tracks extremely well. Tracing him is impossible.\"");
  EXPECT_EQ(lines[2].substr(0, 30), "\"Hmm... this is interesting. I");
  EXPECT_EQ(lines[3].substr(0, 24), "\"It looks like there are");
  EXPECT_EQ(lines[4].substr(lines[4].size() - 32), "I should tell Ziv what I found.\"");
  for (const std::string& line : lines) {
    EXPECT_EQ(line.front(), '"');
    EXPECT_EQ(line.back(), '"');
  }
  EXPECT_EQ(Num(box, "messages_to_write"), 5);
  EXPECT_EQ(Text(box, "message"), lines[0]);
  // size() counts bytes, which equals the number of characters only as long as the line is plain
  // ASCII.
  EXPECT_EQ(Num(box, "message_length"), static_cast<double>(lines[0].size()));
  EXPECT_EQ(Text(box, "portrait_name"), "Vudodu");
  EXPECT_EQ(Num(box, "portrait_sprite"), 886);
  EXPECT_EQ(Num(box, "hide_ui"), 1);
  EXPECT_EQ(Num(box, "gun_draw"), 0);
  // Open: the terminal waits, hidden.
  StepOf(t);
  EXPECT_EQ(Count("obj_ziv_datapad"), 1u);
  EXPECT_EQ(Count("o_speech_trigger"), 0u);
  // The box is removed in place of the player reading to its end. The terminal reacts in its next
  // Step and not at this moment.
  game.Call("instance_destroy", {Id(box)});
  StepOf(t);
  EXPECT_EQ(Count("obj_ziv_datapad"), 0u);
  ASSERT_EQ(Count("o_speech_trigger"), 1u);
  CInstance* talk = Only("o_speech_trigger");
  // The conversation lies where the terminal stood, whereas the box opened at the player.
  EXPECT_EQ(B(talk, "x").real(), 300);
  EXPECT_EQ(B(talk, "y").real(), 500);
  EXPECT_EQ(Text(talk, "section"), "level8_start_4");
  EXPECT_EQ(Text(talk, "npc_name"), "Ziv");
  EXPECT_EQ(Text(talk, "player_name"), "Vudodu");
  EXPECT_EQ(Num(talk, "portrait_sprite_npc"), 887);
  EXPECT_EQ(Num(talk, "portrait_sprite_player"), 886);
  // It is placed but not started, unlike the conversations of the figures, which begin with
  // flag_active at 1.
  EXPECT_EQ(Num(talk, "flag_active"), 0);
  EXPECT_EQ(Num(ziv, "picked_up"), 0);
}

// Beds and the like sort by y, but the terminal's depth is a fixed value far in front, also for a
// negative y. No player exists in this test, so its Step has to manage without one.
TEST_F(TerminalTest, ItDrawsOverTheRoomWhateverItsHeight) {
  for (const float y : {0.0f, 500.0f, -20.0f}) {
    CInstance* t = game.Create("obj_ziv_datapad", 0, y);
    StepOf(t);
    EXPECT_EQ(B(t, "depth").real(), -15998);
  }
}

}  // namespace
}  // namespace xyl::test
