// The road a new player takes: a message box whose second line is complete opens its keyword tip,
// the tip types its line, lights "orange", fades the bubble in under the pointer and tells the box
// it is done.
#include "game/dialogue/TooltipGame.h"

namespace xyl::test {
namespace {

class MessageBoxTipTest : public TooltipTest {};

TEST_F(MessageBoxTipTest, ASecondCompleteLineOpensTheTipWhichTypesLightsAndReports) {
  CInstance* box = game.Create("obj_dialogue", 100, 200);
  const Value list = game.Call("ds_list_create");
  Value items;
  for (int i = 0; i < 2; ++i) {
    const char* line = i == 0 ? "First" : "Second";
    game.Call("ds_list_add", {list, line});
    items.set_at(i, line);
  }
  game.Set(box, "message_list", list);
  game.Set(box, "message_item", items);
  game.Set(box, "message_current", 1);
  game.Set(box, "message", "Second");
  game.Set(box, "new_string", "Second");
  game.Set(box, "characters", 6);
  game.Set(box, "message_draw", "Second");
  game.Set(box, "spawn_tooltip_message", 1);
  game.Set(box, "_spawntip", 0);
  game.Set(box, "_alreadyspawned", 0);
  game.Set(box, "done_writing_tooltip", 0);
  game.Set(box, "flag_active", 1);
  DrawGui(box);
  ASSERT_EQ(game.Instances("obj_dialogue_tooltip").size(), 1u) << game.LastError();
  CInstance* tip = game.Instances("obj_dialogue_tooltip")[0];
  EXPECT_EQ(Num(tip, "creator"), Id(box).real());
  EXPECT_EQ(Num(tip, "flag_active"), 1);

  // "orange" stands at 202 to 262, 990 to 1020.
  record->mouseX = 230;
  record->mouseY = 1000;
  const std::string line = "(Tip: Hover over orange text to display additional information.)";
  std::vector<double> bubble;
  bool lit_early = false;
  for (size_t frame = 1; frame <= line.size() + 1; ++frame) {
    Frame(tip);
    bool lit = false;
    for (const auto& c : Calls("draw_text")) lit = lit || (c.colour == 1675262 && TextArg(c, 2) == "orange");
    if (frame < 23) lit_early = lit_early || lit;
    if (frame == 23) {
      EXPECT_TRUE(lit) << "lit in the frame its last letter shows";
    }
    for (const auto& c : Calls("draw_roundrect_color")) {
      if (c.arguments.at(6).real() == 0 && frame <= 28) bubble.push_back(c.alpha);
    }
    if (frame <= line.size()) {
      EXPECT_EQ(Num(box, "done_writing_tooltip"), 0) << frame;
    }
  }
  EXPECT_FALSE(lit_early);
  EXPECT_THAT(bubble, ::testing::ElementsAre(0, 0.2, 0.4, ::testing::DoubleNear(0.6, 1e-12), 0.8, 1.0));
  EXPECT_EQ(Num(box, "done_writing_tooltip"), 1);
  EXPECT_TRUE(game.errors().Dialogs().empty()) << game.LastError();
}

}  // namespace
}  // namespace xyl::test
