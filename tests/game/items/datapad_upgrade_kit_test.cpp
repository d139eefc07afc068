// The datapads (objective marked, lines shown in a box, the tablet glow, removed when the objective
// is already done) and the upgrade kits (the level's point for the character in play, the pop-up,
// the objective row and the "future_tech" achievement at fifteen).
#include "ItemsGame.h"
#include "runner/Support/DS_Registry.h"

namespace xyl::test {
namespace {

// Drives datapads and upgrade kits one step at a time against two objective grids, a live one and
// a committed one, that are built afresh for each test and published as game globals. A test
// places an object, sets its picked_up by hand, runs its step, then reads the done column, the
// counters and the objects that remain. The kit tests set the room name before they create the
// kit, because creation already looks up the level's row. That row comes from the table below,
// indexed by level minus one: level 3 is entry 2, row 6.
constexpr int kKitRows[] = {1, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30};

// Both grids start with equal contents but are separate structures, so a mark made in one never
// shows in the other. The tests rely on this to tell a kit found in the current run from kits
// already committed.
class ObjectiveGridTest : public ItemsGameTest {
 protected:
  void SetUp() override {
    ItemsGameTest::SetUp();
    live = Grid();
    committed = Grid();
    game.SetGlobal("objective_grid_checkpoint_temp", live);
    game.SetGlobal("objective_grid", committed);
    // A localisation table without rows: every text stays as it is.
    game.SetGlobal("local_csv", game.Call("ds_grid_create", {9, 1}));
    // The width and height globals hold the last index, not the size: 9 columns give 8 and 1 row
    // gives 0. The translation test below follows the same rule, with 2 rows and a height of 1.
    game.SetGlobal("local_csv_width", 8);
    game.SetGlobal("local_csv_height", 0);
  }
  // 4 columns, 32 rows: the level's number as text, the objective, done, XP. The kit rows hold the
  // levels' optional objectives 1 to 15; every other row a plain objective of level 16.
  Value Grid() {
    const Value g = game.Call("ds_grid_create", {4, 32});
    for (int row = 0; row < 32; ++row) {
      // Grid cells are addressed column first, then row. The level is stored as text, and "16"
      // lies outside the kit levels 1 to 15, so a plain row cannot pass for a kit's row.
      game.Call("ds_grid_set", {g, 0, row, "16"});
      game.Call("ds_grid_set", {g, 1, row, "Reach the exit."});
      game.Call("ds_grid_set", {g, 2, row, 0});
      game.Call("ds_grid_set", {g, 3, row, 10});
    }
    for (int level = 1; level <= 15; ++level) {
      const int row = kKitRows[level - 1];
      game.Call("ds_grid_set", {g, 0, row, std::to_string(level).c_str()});
      // All fifteen kit rows carry the same sentence. The text marks a row as a kit row, and only
      // column 0 tells which level it belongs to.
      game.Call("ds_grid_set", {g, 1, row, "(Optional) Find the upgrade kit on the first floor. (5 XP + 1 UP)"});
    }
    return g;
  }
  double Done(const Value& grid, int row) { return game.Call("ds_grid_get", {grid, 2, row}).real(); }
  void SetDone(const Value& grid, int row) { game.Call("ds_grid_set", {grid, 2, row, 1}); }
  Value live;
  Value committed;
};

class DatapadTest : public ObjectiveGridTest {
 protected:
  // Places an unread datapad. Its lines go into both the message_item array and the list that
  // creation already made, so the two must keep the same order and content. The sprite matters as
  // well, since it decides the colour of the glow.
  CInstance* Datapad(const char* sprite, int row, const std::vector<std::string>& lines, float x = 300, float y = 400) {
    CInstance* d = game.Create("obj_datapad", x, y);
    game.Set(d, "objective_y", row);
    game.Set(d, "message_item", Items(lines));
    for (const std::string& line : lines) game.Call("ds_list_add", {game.Get(d, "message_list"), line.c_str()});
    game.Set(d, "portrait_name", "Dodor");
    game.Set(d, "portrait_sprite", 885);
    SetB(d, "sprite_index", game.Call("asset_get_index", {sprite}));
    return d;
  }
};

TEST_F(DatapadTest, CreateGivesTheDefaults) {
  CInstance* d = game.Create("obj_datapad");
  EXPECT_EQ(Lines(game.Get(d, "message_list")).size(), 0u);
  EXPECT_EQ(B(d, "image_speed").real(), 1);
  // The -4 in mult_light is the engine's "noone": no glow exists until the first step makes one.
  const std::pair<const char*, double> numbers[] = {{"objective_y", 0},     {"unhide_ui", 0},      {"cinematic_flag", 0},
                                                    {"portrait_sprite", -1}, {"portrait_name", -1}, {"spawn_light", 1},
                                                    {"mult_light", -4},      {"pickup_range", 48}};
  for (const auto& [name, value] : numbers) EXPECT_EQ(Num(d, name), value) << name;
}

TEST_F(DatapadTest, ADatapadWhoseObjectiveIsDoneGoesInItsFirstStepUnread) {
  SetDone(live, 5);
  Player();
  Datapad("spr_tablet_green", 5, {"Line."});
  game.Step();
  EXPECT_EQ(Count("obj_datapad"), 0u);
  EXPECT_EQ(Count("obj_dialogue"), 0u);
  EXPECT_EQ(Count("obj_generic_light"), 0u);
}

// Both datapads point at row 7. Reading one marks the row, and the other finds it done in its own
// next step and goes without opening a second box.
TEST_F(DatapadTest, ReadingMarksTheRowShowsTheLinesAndTheOtherDatapadOfTheRowGoes) {
  Player("obj_dodor", 100, 200);
  CInstance* read = Datapad("spr_tablet_blue", 7, {"\"One.\"", "\"Two.\"", "\"Three and four.\""});
  const Value list = game.Get(read, "message_list");
  CInstance* other = Datapad("spr_tablet_blue", 7, {"\"Other.\""}, 600, 400);
  // This whole-game step lets both datapads make their glow before one is read, so that the later
  // counts of 1 and 0 show each glow leaving with its own datapad.
  game.Step();
  EXPECT_EQ(Count("obj_generic_light"), 2u);
  game.Set(read, "picked_up", 1);
  StepOf(read);
  EXPECT_EQ(Done(live, 7), 1);
  EXPECT_EQ(Count("obj_datapad"), 1u);
  ASSERT_EQ(Count("obj_dialogue"), 1u);
  CInstance* box = Only("obj_dialogue");
  EXPECT_EQ(B(box, "x").real(), 100);
  EXPECT_EQ(B(box, "y").real(), 200);
  // Equal handles prove that the box shows the datapad's own list and not a copy with the same
  // lines.
  EXPECT_EQ(game.Get(box, "message_list").real(), list.real());
  EXPECT_EQ(Num(box, "messages_to_write"), 3);
  EXPECT_EQ(Text(box, "message"), "\"One.\"");
  // The quotation marks belong to the message: four characters of One. plus two quotes make 6.
  EXPECT_EQ(Num(box, "message_length"), 6);
  EXPECT_EQ(Text(box, "portrait_name"), "Dodor");
  EXPECT_EQ(Num(box, "portrait_sprite"), 885);
  EXPECT_EQ(Num(box, "unhide_ui"), 0);
  EXPECT_EQ(Num(box, "hide_ui"), 1);
  for (const char* flag : {"q_draw", "e_draw", "f_draw", "p_draw", "gun_draw", "menu_draw"}) {
    EXPECT_EQ(Num(box, flag), 0) << flag;
  }
  EXPECT_EQ(Count("obj_generic_light"), 1u) << "the read datapad's glow went with it";
  StepOf(other);
  EXPECT_EQ(Count("obj_datapad"), 0u);
  EXPECT_EQ(Count("obj_dialogue"), 1u);
  EXPECT_EQ(Count("obj_generic_light"), 0u);
}

TEST_F(DatapadTest, ADatapadThatGivesTheHudBackPassesThatToItsBox) {
  Player();
  CInstance* d = Datapad("spr_tablet_plain", 3, {"\"Line.\""});
  game.Set(d, "unhide_ui", 1);
  game.Set(d, "picked_up", 1);
  StepOf(d);
  EXPECT_EQ(Num(Only("obj_dialogue"), "unhide_ui"), 1);
}

// A datapad's lines are its own until it hands them to its box, which keeps them for good: an
// unread datapad (gone, or left when its room ends) and a read one's box each leave none behind.
TEST_F(DatapadTest, ItsLinesGoWithTheDatapadOrWithTheBoxItHandedThemTo) {
  Player();
  for (bool destroyEvent : {false, true}) {
    // Counted before the datapad exists, so the list made by its creation has to be gone again for
    // the numbers to match.
    const int32_t lists = DsList_CountLive();
    CInstance* d = Datapad("spr_tablet_plain", 3, {"\"Line.\""});
    // With false as second argument the engine skips the Destroy event, as it does when a room
    // ends. The list must therefore be released on a path that does not depend on that event.
    game.Call("instance_destroy", {Value(d->id), destroyEvent});
    game.Step();
    EXPECT_EQ(DsList_CountLive(), lists) << (destroyEvent ? "destroyed unread" : "unread at the room's end");
  }
  CInstance* read = Datapad("spr_tablet_plain", 3, {"\"Line.\""});
  const Value list = game.Get(read, "message_list");
  game.Set(read, "picked_up", 1);
  StepOf(read);
  CInstance* box = Only("obj_dialogue");
  ASSERT_EQ(game.Call("ds_exists", {list, 2}).real(), 1) << "the box shows the datapad's lines";
  EXPECT_EQ(Num(box, "message_list_own"), list.real());
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(DatapadTest, EachTabletGlowsOnceInItsColour) {
  struct Case {
    const char* sprite;
    double colour;
  };
  // Colours are packed as red + 256 * green + 65536 * blue. 32896 is 128 + 256 * 128, so red 128
  // and green 128; 4235519 is red 255, green 160, blue 64. The -1 is no colour but marks the
  // sprite that must not glow.
  for (const Case c : {Case{"spr_tablet_green", 32896}, Case{"spr_tablet_blue", 88 + 256 * 169 + 65536 * 244},
                       Case{"spr_tablet_yellow", 4235519}, Case{"spr_tablet_plain", -1}}) {
    SCOPED_TRACE(c.sprite);
    CInstance* d = Datapad(c.sprite, 2, {"Line."});
    // Three steps, because a datapad that made a glow in every step would pass after a single one.
    for (int i = 0; i < 3; ++i) StepOf(d);
    if (c.colour < 0) {
      EXPECT_EQ(Count("obj_generic_light"), 0u);
      EXPECT_EQ(Num(d, "spawn_light"), 1);
    } else {
      ASSERT_EQ(Count("obj_generic_light"), 1u);
      CInstance* glow = Only("obj_generic_light");
      EXPECT_EQ(Num(glow, "color"), c.colour);
      EXPECT_EQ(Num(glow, "alpha"), 0.4);
      EXPECT_EQ(B(glow, "sprite_index").real(), 747);
      EXPECT_EQ(game.LayerOf(glow), "Instances");
      // The datapad keeps the glow's id to move and remove it, and clears spawn_light so that no
      // second one is made.
      EXPECT_EQ(Num(d, "mult_light"), Id(glow));
      EXPECT_EQ(Num(d, "spawn_light"), 0);
      // The glow follows the datapad.
      SetB(d, "y", 407);
      StepOf(d);
      EXPECT_EQ(B(glow, "y").real(), 407);
      EXPECT_EQ(B(glow, "x").real(), 300);
    }
    // Besides checking that the glow goes too, this empties the room for the next sprite, whose
    // count starts from zero.
    game.Call("instance_destroy", {Id(d)});
    EXPECT_EQ(Count("obj_generic_light"), 0u);
  }
}

TEST_F(DatapadTest, ACinematicDatapadDrawsJustBehindThePlayer) {
  CInstance* d = Datapad("spr_tablet_plain", 2, {"Line."});
  game.Set(d, "cinematic_flag", 1);
  SetB(d, "depth", -33);
  StepOf(d);
  EXPECT_EQ(B(d, "depth").real(), -33) << "no player: the depth stays";
  CInstance* p = Player();
  SetB(p, "depth", -250);
  StepOf(d);
  // A lower depth is drawn in front, so the player's -250 plus 1 puts the datapad directly behind.
  EXPECT_EQ(B(d, "depth").real(), -249);
}

class UpgradeKitTest : public ObjectiveGridTest {
 protected:
  double Points(const char* who) { return game.Global(std::string("upgrade_points_temp_") + who).real(); }
  // The achievement map has no entry before the unlock and the lookup then gives undefined, so
  // that is tested before the value is read as a number.
  bool Unlocked() {
    const Value set = game.MapGet(game.Global("achievements"), "future_tech");
    return !set.is_undefined() && set.real() == 1;
  }
};

TEST_F(UpgradeKitTest, TheLevelKeyIsTheRoomsLevelNumber) {
  struct Case {
    const char* room;
    int row;
  };
  // Only the first number of the room name is the level, and it is read whole: rm_12_2 gives level
  // 12 and row 24, not level 1 or 2, while rm_1_2 gives level 1 and row 1.
  for (const Case c : {Case{"rm_3_1", kKitRows[2]}, Case{"rm_12_2", kKitRows[11]}, Case{"rm_1_2", kKitRows[0]}}) {
    SCOPED_TRACE(c.room);
    roomName = c.room;
    Player();
    CInstance* kit = game.Create("obj_upgrade_kit", 0, 0);
    game.Set(kit, "picked_up", 1);
    StepOf(kit);
    EXPECT_EQ(Done(live, c.row), 1);
    int marked = 0;
    // Counting over the whole grid shows that no other row was marked along with the right one.
    for (int row = 0; row < 32; ++row) marked += Done(live, row) == 1;
    EXPECT_EQ(marked, 1);
    game.Call("ds_grid_set", {live, 2, c.row, 0});
    game.Call("instance_destroy", {Id(Only("obj_dodor"))});
  }
}

TEST_F(UpgradeKitTest, TheFirstKitGivesThePlayedCharacterAPointAndShowsThePopUp) {
  roomName = "rm_3_1";
  CInstance* p = Player("obj_ziv", 100, 200);  // height 30
  CInstance* kit = game.Create("obj_upgrade_kit", 0, 0);
  game.Set(kit, "picked_up", 1);
  StepOf(kit);
  EXPECT_EQ(Count("obj_upgrade_kit"), 0u);
  EXPECT_EQ(Points("ziv"), 1);
  EXPECT_EQ(Points("dodor"), 0);
  EXPECT_EQ(Points("spider"), 0);
  EXPECT_EQ(Done(live, kKitRows[2]), 1);
  ASSERT_EQ(Count("obj_dmg_number"), 1u);
  CInstance* popup = Only("obj_dmg_number");
  EXPECT_EQ(B(popup, "x").real(), 100);
  // The pop-up appears above the player by the player's height: 200 - 30 = 170.
  EXPECT_EQ(B(popup, "y").real(), 170);
  EXPECT_EQ(Num(popup, "creator"), Id(p));
  EXPECT_EQ(Text(popup, "damage"), "Upgrade Kit Found!");
  EXPECT_FALSE(Unlocked());
}

TEST_F(UpgradeKitTest, TheFifteenthKitUnlocksFutureTechAndTheFourteenthDoesNot) {
  roomName = "rm_15_2";
  // The numbers are kits committed on other levels; the one picked up here makes 14, then 15. The
  // smaller must run first, because an unlocked achievement stays in the map for the next pass.
  for (const int others : {13, 14}) {
    SCOPED_TRACE(others);
    for (int row : kKitRows) game.Call("ds_grid_set", {committed, 2, row, 0});
    for (int level = 1; level <= others; ++level) SetDone(committed, kKitRows[level - 1]);
    // The first pass marks this row. Left done, it would make the second kit vanish on creation,
    // before it could be picked up.
    game.Call("ds_grid_set", {live, 2, kKitRows[14], 0});
    CInstance* p = Player();
    CInstance* kit = game.Create("obj_upgrade_kit", 0, 0);
    ASSERT_EQ(Count("obj_upgrade_kit"), 1u);
    game.Set(kit, "picked_up", 1);
    StepOf(kit);
    EXPECT_EQ(Count("obj_upgrade_kit"), 0u);
    EXPECT_EQ(Done(live, kKitRows[14]), 1);
    EXPECT_EQ(Unlocked(), others == 14);
    EXPECT_EQ(game.LastError(), "");
    game.Call("instance_destroy", {Id(p)});
  }
}

// A room whose name gives no level of the grid: the kit still gives its point but marks no row, and
// only the levels already committed count towards the fifteen.
TEST_F(UpgradeKitTest, InARoomOfNoLevelAKitMarksNothingAndOnlyCommittedKitsCount) {
  roomName = "rm_reload";
  // The kit in hand adds nothing here, so 14 stays 14 and only 15 committed rows unlock. The order
  // matters again, since the unlock lasts.
  for (const int committed_kits : {14, 15}) {
    SCOPED_TRACE(committed_kits);
    for (int row : kKitRows) game.Call("ds_grid_set", {committed, 2, row, 0});
    for (int level = 1; level <= committed_kits; ++level) SetDone(committed, kKitRows[level - 1]);
    game.SetGlobal("upgrade_points_temp_dodor", 0);
    CInstance* p = Player();
    CInstance* kit = game.Create("obj_upgrade_kit", 0, 0);
    ASSERT_EQ(Count("obj_upgrade_kit"), 1u);
    game.Set(kit, "picked_up", 1);
    StepOf(kit);
    EXPECT_EQ(Count("obj_upgrade_kit"), 0u);
    EXPECT_EQ(Points("dodor"), 1);
    int marked = 0;
    for (int row = 0; row < 32; ++row) marked += Done(live, row) == 1;
    EXPECT_EQ(marked, 0);
    EXPECT_EQ(Unlocked(), committed_kits == 15);
    EXPECT_EQ(game.LastError(), "");
    game.Call("instance_destroy", {Id(p)});
  }
}

// Creation sets the three counters to zero and then adds one point for a done row, so the old 4
// and 2 become 1 and 0. No player instance exists; the character global alone decides who gets the
// point.
TEST_F(UpgradeKitTest, AKitAlreadyFoundCountsItsPointAgainAndGoes) {
  roomName = "rm_3_1";
  game.SetGlobal("character", 56);
  game.SetGlobal("upgrade_points_temp_spider", 4);
  game.SetGlobal("upgrade_points_temp_dodor", 2);
  SetDone(live, kKitRows[2]);
  game.Create("obj_upgrade_kit", 0, 0);
  EXPECT_EQ(Count("obj_upgrade_kit"), 0u);
  EXPECT_EQ(Points("spider"), 1);
  EXPECT_EQ(Points("dodor"), 0);
  EXPECT_EQ(Points("ziv"), 0);
}

// The live grid holds its objectives in the player's language (the persistent controller
// translates them in place): the kit still knows its row by the row's English text.
TEST_F(UpgradeKitTest, TheKitFindsItsRowWhileTheObjectivesShowInAnotherLanguage) {
  roomName = "rm_3_1";
  const std::string optional = "(Optional) Find the upgrade kit on the first floor. (5 XP + 1 UP)";
  const std::string plain = "Reach the exit.";
  const Value table = game.Call("ds_grid_create", {9, 2});
  for (int language = 0; language < 9; ++language) {
    // A translation need not begin with the bracket ("（可选）" in Chinese).
    const std::string tag = language == 0 ? "" : "[" + std::to_string(language) + "] ";
    // Column 0 holds the English text and each further column one language, so the live text "[6]
    // (Optional) ..." has to lead back through column 6 to column 0.
    game.Call("ds_grid_set", {table, language, 0, (tag + optional).c_str()});
    game.Call("ds_grid_set", {table, language, 1, (tag + plain).c_str()});
  }
  game.SetGlobal("local_csv", table);
  game.SetGlobal("local_csv_height", 1);
  game.SetGlobal("language_index", 6);
  for (int row = 0; row < 32; ++row) {
    // The bracket has to be read before the row is overwritten, because afterwards every text
    // begins with "[6] ".
    const bool kitRow = game.Call("ds_grid_get", {live, 1, row}).text()[0] == '(';
    game.Call("ds_grid_set", {live, 1, row, ("[6] " + (kitRow ? optional : plain)).c_str()});
  }
  game.SetGlobal("character", 55);
  Player("obj_ziv");
  CInstance* kit = game.Create("obj_upgrade_kit", 0, 0);
  game.Set(kit, "picked_up", 1);
  StepOf(kit);
  EXPECT_EQ(Done(live, kKitRows[2]), 1);
  int marked = 0;
  for (int row = 0; row < 32; ++row) marked += Done(live, row) == 1;
  EXPECT_EQ(marked, 1);
  EXPECT_EQ(Points("ziv"), 1);
  // Its room entered again: the kit found is gone, and its point counts.
  game.Create("obj_upgrade_kit", 0, 0);
  EXPECT_EQ(Count("obj_upgrade_kit"), 0u);
  EXPECT_EQ(Points("ziv"), 1);
  EXPECT_EQ(game.LastError(), "");
}

// With the row still open, creation only clears the counters, 3 to 0, and adds nothing. The depth
// is the negated y plus 2: a y of 100 gives -98.
TEST_F(UpgradeKitTest, AKitStillToFindLeavesTheCountersAtZeroAndDrawsJustBehindItsHeight) {
  roomName = "rm_3_1";
  game.SetGlobal("upgrade_points_temp_ziv", 3);
  CInstance* kit = game.Create("obj_upgrade_kit", 0, 100);
  EXPECT_EQ(Points("ziv"), 0);
  StepOf(kit);
  EXPECT_EQ(B(kit, "depth").real(), -98);
  EXPECT_EQ(Count("obj_upgrade_kit"), 1u);
}

}  // namespace
}  // namespace xyl::test
