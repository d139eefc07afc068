// The speakers' portraits in the generated game's message box: each stands in the panel beside the
// text with the speaker's name under it, the two one block about the panel's middle.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/rooms/GeneratedRoomsGame.h"

namespace xyl::test {
namespace {

struct Speaker {
  int portrait;
  const char* name;
};
// Every portrait the boxes and conversations give a speaker.
constexpr Speaker kSpeakers[] = {{885, "Dodor"},   {886, "Vudodu"},    {887, "Ziv"},    {888, "Dozudov"},
                                 {889, "Zudez"},   {890, "Announcer"}, {891, "Curtis"}, {892, "Vaz"},
                                 {893, "Ray"},     {894, "Zazizov"},   {895, "Mason"},  {897, "Ziduv"},
                                 {898, "Duzozi"},  {899, "Zirozu"},    {900, "Deza"},   {901, "Malik"},
                                 {902, "Zez"}};

class MessageBoxPortraits : public EveryGeneratedRoom {
 protected:
  double Read(CInstance* i, const char* name) { return game.Get(i, name).real(); }
  double Sprite(const char* what, int sprite) { return game.Call(what, {sprite}).real(); }
};

TEST_F(MessageBoxPortraits, EachPortraitStandsInThePanelAboveItsName) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(EnterEmptied("rm_3_1"));
  CInstance* player = Player();
  ASSERT_NE(player, nullptr);
  std::string report;
  for (const Speaker& s : kSpeakers) {
    SCOPED_TRACE(s.portrait);
    // The box as a datapad hands it over.
    CInstance* box = game.Create("obj_dialogue", player->x, player->y);
    ASSERT_NE(box, nullptr);
    const Value lines = game.Call("ds_list_create", {});
    game.Call("ds_list_add", {lines, "A line."});
    game.Set(box, "message_list", lines);
    game.Set(box, "message", "A line.");
    Value items;
    items.set_at(0, "A line.");
    game.Set(box, "message_item", items);
    game.Set(box, "portrait_name", s.name);
    game.Set(box, "portrait_sprite", s.portrait);
    game.Set(box, "messages_to_write", 1);
    game.Set(box, "message_length", 7);
    game.Set(box, "hide_ui", 1);
    game.Set(box, "flag_active", 1);  // opened, as meeting the player opens it
    game.Step();
    game.StandIn("draw_sprite");
    game.StandIn("draw_text_ext_transformed_color");
    game.StandIn("draw_roundrect_color");
    const size_t before = game.Calls().size();
    game.RunEvent(box, EVENT_DRAW, 64);
    double px = 0, py = 0, nameTop = 0, panelTop = 0, panelBottom = 0;
    int seen = 0;
    for (size_t i = before; i < game.Calls().size(); ++i) {
      const StandInCall& call = game.Calls()[i];
      if (call.name == "draw_sprite" && call.arguments.at(0).real() == s.portrait) {
        px = call.arguments.at(2).real();
        py = call.arguments.at(3).real();
        ++seen;
      } else if (call.name == "draw_text_ext_transformed_color" && call.arguments.at(2).is_string() &&
                 std::string(call.arguments.at(2).text()) == s.name) {
        nameTop = call.arguments.at(1).real();
        ++seen;
      } else if (call.name == "draw_roundrect_color") {
        panelTop = call.arguments.at(1).real();
        panelBottom = call.arguments.at(3).real();
        ++seen;
      }
    }
    ASSERT_EQ(seen, 3) << "the panel, the portrait and the name, once each";
    const double w = Sprite("sprite_get_width", s.portrait), h = Sprite("sprite_get_height", s.portrait);
    const double left = px - Sprite("sprite_get_xoffset", s.portrait);
    const double top = py - Sprite("sprite_get_yoffset", s.portrait);
    const double textX = Read(box, "text_padding") + w;
    const double nameBottom = nameTop + Read(box, "portrait_name_height");
    std::string wrong;
    if (top + h > nameTop + 1) wrong += " runs into its name";  // the name stands on a whole pixel
    if (top < panelTop || nameBottom > panelBottom) wrong += " leaves the panel";
    if (left < 10 || left + w > textX) wrong += " lies outside its column";
    // Portrait and name one block about the panel's middle (its top and half its height).
    if (std::abs((top + nameBottom) / 2 - (panelTop + panelBottom + 10) / 2) > 4) wrong += " is off the panel's middle";
    if (!wrong.empty()) report += std::to_string(s.portrait) + wrong + "\n";
    game.Call("instance_destroy", {box->id});
    game.Step();
  }
  EXPECT_EQ(report, "");
  Collect("rm_3_1");
  EXPECT_EQ(failures_, "");
}

}  // namespace
}  // namespace xyl::test
