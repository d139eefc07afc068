/*
 * SetUp loads a small game whose text measures, drawing, surfaces and camera are replaced by
 * lambdas, and those lambdas share one TipDrawRecord with the fixture. Alpha, colour and font
 * reach the record through the draw_set calls and are copied onto each recorded call, while the
 * pointer and letterbox go the other way, from the test to the camera and window lambdas. A test
 * opens a box with OpenTooltip, runs Frame and then asks Calls or DrawnTexts what was drawn.
 * DrawGui empties the list first, so those queries answer for the last Draw GUI alone.
 */
#pragma once
// The test game of the keyword tooltip boxes, the tip box and the tutorial panel: the boxes under
// the dialogue parent, a creator, the menus that hide them, a player, and stand-in text measures
// (10 pixels a character, "M" 30 pixels high in fnt_24 and 18 in fnt_18) and stand-in drawing that
// records every call with the alpha, colour, font and target in force.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/input/InputGame.h"
#include "testkit/GameHarness.h"
#include "testkit/SurfaceStandIns.h"

namespace xyl::test {

struct TipDrawRecord {
  double alpha = 1;
  double colour = 16777215;
  double font = -1;
  double mouseX = 0;
  double mouseY = 0;
  double letterbox = 0;
  // The drawing state is copied when the call is made, so a later draw_set_alpha or draw_set_font
  // does not change what an earlier call reports.
  struct Call {
    std::string name;
    std::vector<Value> arguments;
    double alpha;
    double colour;
    double font;
    int target;
  };
  std::vector<Call> calls;
};

// Characters of a UTF-8 text.
inline size_t CodePoints(const std::string& s) {
  // UTF-8 continuation bytes have the form 10xxxxxx and are skipped: "é" is C3 A9 and counts once,
  // so French text is measured by characters and not by bytes.
  size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

class TooltipTest : public InputGameTest {
 protected:
  void SetUp() override {
    ResetKeyboardAndMouse();
    auto d = record;
    auto s = surfaces;
    auto held = spaceHeld;
    // No key edge is modelled: while the flag is true, each check of key 32 answers 1, so a test
    // must clear it to end the press. Other keys answer 0.
    game.StandIn("keyboard_check_pressed", [held](const std::vector<Value>& a) {
      return Value(*held && a.at(0).real() == 32 ? 1 : 0);
    });
    game.StandIn("string_width", [](const std::vector<Value>& a) {
      // The widest line, 10 pixels a character.
      const std::string s = a.at(0).is_string() ? a.at(0).text() : "";
      size_t widest = 0, start = 0;
      while (true) {
        const size_t end = s.find('\n', start);
        // When no newline follows, end is npos and substr takes the rest of the text. "ab\nabcd"
        // compares 2 with 4 and gives a width of 40.
        widest = std::max(widest, CodePoints(s.substr(start, end == std::string::npos ? end : end - start)));
        if (end == std::string::npos) break;
        start = end + 1;
      }
      return Value(10.0 * widest);
    });
    game.StandIn("string_height", [d](const std::vector<Value>& a) {
      // A value that is not text is measured as one line. Newlines add nothing here, unlike in
      // string_height_ext.
      const std::string s = a.at(0).is_string() ? a.at(0).text() : "x";
      return Value(s.empty() ? 0.0 : (d->font == 18 ? 18.0 : 30.0));
    });
    // Lines split at "\n" and wrapped at spaces to w (10 pixels a character).
    game.StandIn("string_height_ext", [d](const std::vector<Value>& a) {
      const std::string s = a.at(0).is_string() ? a.at(0).text() : "";
      if (s.empty()) return Value(0);
      const double sep = std::trunc(a.at(1).real());
      const size_t w = static_cast<size_t>(std::trunc(a.at(2).real()) / 10);
      int lines = 0;
      size_t start = 0;
      while (true) {
        const size_t end = s.find('\n', start);
        const std::string line = s.substr(start, end == std::string::npos ? end : end - start);
        size_t used = 0;
        ++lines;
        size_t p = 0;
        // The <= gives an empty line one pass. Because q is at most line.size(), the last word
        // leaves p one past the end, which stops the loop.
        while (p <= line.size()) {
          const size_t q = std::min(line.find(' ', p), line.size());
          const size_t word = CodePoints(line.substr(p, q - p));
          // The 1 is the space before the word. At a width of 100, "hello big world" fills 5, then
          // 9, and "world" would need 15, so it opens a second line. With used at 0 nothing wraps,
          // so a word longer than the width stays whole on its own line.
          if (used > 0 && used + 1 + word > w) {
            ++lines;
            used = word;
          } else {
            used += (used > 0 ? 1 : 0) + word;
          }
          p = q + 1;
        }
        if (end == std::string::npos) break;
        start = end + 1;
      }
      const double m = d->font == 18 ? 18.0 : 30.0;
      // The first line counts the font's height and each further one the separation: two lines in
      // fnt_24 with a separation of 32 give 62.
      return Value(m + (lines - 1) * sep);
    });
    game.StandIn("draw_set_font", [d](const std::vector<Value>& a) {
      d->font = a.at(0).real();
      return Value();
    });
    game.StandIn("draw_set_alpha", [d](const std::vector<Value>& a) {
      d->alpha = a.at(0).real();
      return Value();
    });
    game.StandIn("draw_set_colour", [d](const std::vector<Value>& a) {
      d->colour = a.at(0).real();
      return Value();
    });
    StandInSurfaces(game, s);
    // Target changes are drawing calls of the frame too.
    game.StandIn("surface_set_target", [d, s](const std::vector<Value>& a) {
      // Recorded before the switch, so the call's target field holds the target being left and the
      // new one is in the arguments.
      d->calls.push_back({"surface_set_target", a, d->alpha, d->colour, d->font, s->Target()});
      return Value(s->SetTarget(a.at(0).int32()) ? 1 : 0);
    });
    game.StandIn("surface_reset_target", [d, s](const std::vector<Value>& a) {
      // Also recorded before the change: the target field names the surface that this reset takes
      // off.
      d->calls.push_back({"surface_reset_target", a, d->alpha, d->colour, d->font, s->Target()});
      return Value(s->ResetTarget() ? 1 : 0);
    });
    game.StandIn("sprite_get_width", [](const std::vector<Value>& a) { return Value(a.at(0).real() == 885 ? 40 : 24); });
    game.StandIn("sprite_get_height", [](const std::vector<Value>& a) { return Value(a.at(0).real() == 807 ? 100 : 24); });
    game.StandIn("application_get_position", [d](const std::vector<Value>&) {
      Value v;
      // Left and right move together, so the picture keeps its width of 1920 whatever the
      // letterbox.
      v.set_at(0, d->letterbox);
      v.set_at(1, 0);
      v.set_at(2, 1920 + d->letterbox);
      v.set_at(3, 1080);
      return v;
    });
    // The room's mouse stays at 0: the camera moves instead, so that the pointer lands where asked.
    game.StandIn("camera_get_view_x", [d](const std::vector<Value>&) { return Value(-d->mouseX); });
    game.StandIn("camera_get_view_y", [d](const std::vector<Value>&) { return Value(-d->mouseY); });
    // The view is as large as the GUI, so a pointer position needs no scaling between the two. The
    // globals are read at each call, so a test that changes gui_width changes the view as well.
    game.StandIn("camera_get_view_width", [this](const std::vector<Value>&) { return game.Global("gui_width"); });
    game.StandIn("camera_get_view_height", [this](const std::vector<Value>&) { return game.Global("gui_height"); });
    game.StandIn("window_set_cursor");
    game.StandIn("audio_play_sound_on");
    for (const char* name : {"draw_roundrect_color", "draw_roundrect_color_ext", "draw_text", "draw_text_color",
                             "draw_text_ext_transformed", "draw_sprite", "draw_sprite_ext", "draw_triangle_colour",
                             "draw_clear_alpha", "draw_surface_stretched_ext", "draw_set_halign", "draw_set_valign"}) {
      // The name is copied into each lambda, since one body serves the whole list and has to know
      // which function it stands for.
      game.StandIn(name, [d, s, n = std::string(name)](const std::vector<Value>& a) {
        d->calls.push_back({n, a, d->alpha, d->colour, d->font, s->Target()});
        return Value();
      });
    }
    for (const char* name : {"obj_dialogue_parent", "obj_menu_parent"}) game.AddObject({name});
    // Plain stand-ins: the boxes only ask whether these exist and read a few of their variables.
    for (const char* name : {"obj_pause_menu", "obj_info_menu", "obj_objective_menu", "obj_player_parent",
                             "obj_creator", "o_speech_parent", "o_speech_trigger"}) {
      game.AddObject({name, "", false, false});
    }
    game.AddObject({"obj_input", "", true});
    for (const char* name : {"obj_dialogue_tooltip", "obj_dialogue_tooltip_demo", "obj_dialogue_tip"}) {
      game.AddObject({name, "obj_dialogue_parent"});
    }
    game.AddObject({"obj_text_tutorial"});
    game.AddObject({"obj_dialogue", "obj_dialogue_parent"});
    game.AddObject({"obj_dodor", "obj_player_parent", false, false});
    game.AddObject({"obj_test_menu", "obj_menu_parent"});
    game.AddRoom(TestRoom("rm_test", {}, {"Instances"}));
    // A fatal failure here ends SetUp, and the test body is then not run against a game that did
    // not load.
    ASSERT_TRUE(game.Load()) << game.LastError();
    game.Start();
    StandInPads();
    input = game.Create("obj_input");
    // The font values are more than labels: the height measures compare the current font with 18
    // and treat any other value, also the initial -1, as 30 pixels high.
    const std::pair<const char*, Value> globals[] = {
        {"language_index", 0}, {"controller", 0},    {"fnt_24", 24},     {"fnt_18", 18},
        {"fnt_30", 30},        {"sound_em", 7},      {"gui_width", 1920}, {"gui_height", 1080},
        {"face1", 32769},      {"AppWidth", 1920},   {"AppHeight", 1080}, {"Blackbar_Offset", 0},
        {"spr_controller_24", 77}};
    for (const auto& [name, value] : globals) game.SetGlobal(name, value);
    game.RunScript("surface_safe_ini");
    // English, French: a few lines and the tip's own line.
    SetTable({{"Hello", "Bonjour"},
              {"Second", "Deuxieme"},
              {"Ghost", ""},
              {"(Tip: Hover over orange text to display additional information.)",
               "(Astuce : survolez le texte orange pour plus d'informations.)"}});
  }

  // The master text table: English in column 0, French in column 1 (nine language columns).
  void SetTable(const std::vector<std::pair<std::string, std::string>>& rows) {
    // Row r of the list becomes row r of the grid, without a heading row. A later call makes a new
    // grid and points the globals at it, so a test can swap the table after SetUp.
    const Value grid = game.Call("ds_grid_create", {9, static_cast<double>(rows.size())});
    for (size_t r = 0; r < rows.size(); ++r) {
      game.Call("ds_grid_set", {grid, 0, static_cast<double>(r), rows[r].first.c_str()});
      game.Call("ds_grid_set", {grid, 1, static_cast<double>(r), rows[r].second.c_str()});
    }
    game.SetGlobal("local_csv", grid);
    game.SetGlobal("local_csv_width", 9);
    game.SetGlobal("local_csv_height", static_cast<double>(rows.size()));
  }

  // A keyword grid as start-up loads it (texts) with the fade columns 12 and 13 made numbers:
  // each row {key, keyword in every language, tooltip in every language}.
  Value KeywordGrid(const std::vector<std::pair<std::string, std::string>>& rows, const char* global = "substring_grid") {
    // The 32 columns are the key in 0, the text "0" in 1 to 11, the two fade numbers in 12 and 13,
    // nine keywords in 14 to 22 and nine tooltips in 23 to 31.
    const Value grid = game.Call("ds_grid_create", {32, static_cast<double>(rows.size())});
    for (size_t r = 0; r < rows.size(); ++r) {
      const double row = static_cast<double>(r);
      game.Call("ds_grid_set", {grid, 0, row, rows[r].first.c_str()});
      for (int c = 1; c <= 11; ++c) game.Call("ds_grid_set", {grid, static_cast<double>(c), row, "0"});
      game.Call("ds_grid_set", {grid, 12, row, 0});
      game.Call("ds_grid_set", {grid, 13, row, 0});
      for (int l = 0; l < 9; ++l) {
        game.Call("ds_grid_set", {grid, 14.0 + l, row, rows[r].first.c_str()});
        game.Call("ds_grid_set", {grid, 23.0 + l, row, rows[r].second.c_str()});
      }
    }
    // With a null name the grid is only returned, and the global keeps what it held.
    if (global != nullptr) game.SetGlobal(global, grid);
    return grid;
  }
  double Cell(const Value& grid, int column, int row) {
    return game.Call("ds_grid_get", {grid, static_cast<double>(column), static_cast<double>(row)}).real();
  }
  std::string CellText(const Value& grid, int column, int row) {
    const Value v = game.Call("ds_grid_get", {grid, static_cast<double>(column), static_cast<double>(row)});
    // The marker makes a cell that holds a number fail a text comparison with a readable message.
    return v.is_string() ? v.text() : "<not text>";
  }

  // A box opened as a creator opens one: the line as item 0 and in the queue, then active.
  CInstance* OpenTooltip(const char* object, const std::string& line, CInstance* creator = nullptr) {
    CInstance* box = game.Create(object, 100, 200);
    // The creator is set once game.Create has returned, so the box's creation cannot see it.
    // Without one, the variable keeps what creation left there.
    if (creator != nullptr) game.Set(box, "creator", Id(creator));
    Value items;
    items.set_at(0, line.c_str());
    game.Set(box, "message_item", items);
    game.Call("ds_list_add", {game.Get(box, "message_list"), line.c_str()});
    // Activated last, when both the item and the queue already hold the line.
    game.Set(box, "flag_active", 1);
    return box;
  }

  // Runs the event on this box alone; the game itself does not step, so other instances stand
  // still.
  void StepBox(CInstance* box) { game.RunEvent(box, EVENT_STEP, 0); }
  void DrawGui(CInstance* box) {
    // Only the calls are dropped. Alpha, colour and font carry over from the previous drawing, as
    // the last draw_set calls left them.
    record->calls.clear();
    game.RunEvent(box, EVENT_DRAW, 64);
  }
  // One frame of a box: its Step, then its Draw GUI.
  void Frame(CInstance* box) {
    StepBox(box);
    DrawGui(box);
  }

  // Names must match exactly, so "draw_text" does not collect draw_text_color. The copies keep the
  // order of drawing.
  std::vector<TipDrawRecord::Call> Calls(const std::string& name) const {
    std::vector<TipDrawRecord::Call> out;
    for (const auto& c : record->calls) {
      if (c.name == name) out.push_back(c);
    }
    return out;
  }
  // Text becomes NaN to keep the argument positions. NaN equals nothing, not even itself, so texts
  // have to be compared through TextArg.
  static std::vector<double> Args(const TipDrawRecord::Call& c) {
    std::vector<double> out;
    for (const Value& v : c.arguments) out.push_back(v.is_string() ? std::nan("") : v.real());
    return out;
  }
  static std::string TextArg(const TipDrawRecord::Call& c, size_t i) {
    return c.arguments.at(i).is_string() ? c.arguments.at(i).text() : "<not text>";
  }
  // The texts drawn with draw_text this frame.
  std::vector<std::string> DrawnTexts(const char* call = "draw_text", size_t argument = 2) const {
    std::vector<std::string> out;
    for (const auto& c : Calls(call)) out.push_back(TextArg(c, argument));
    return out;
  }
  // Counts plays of sound 200. The game keeps these calls, not the record, so DrawGui does not
  // reset the count.
  size_t Sounds() {
    size_t n = 0;
    for (const auto& c : game.Calls("audio_play_sound_on")) n += c.arguments.at(1).real() == 200;
    return n;
  }
  std::string Text(CInstance* i, const char* name) {
    const Value v = game.Get(i, name);
    return v.is_string() ? v.text() : "<not text>";
  }
  double Num(CInstance* i, const char* name) { return game.Get(i, name).real(); }
  Value B(CInstance* i, const char* name) { return game.Get(i, name); }
  void SetB(CInstance* i, const char* name, const Value& v) { game.Set(i, name, v); }
  Value Id(CInstance* i) { return B(i, "id"); }
  // The pointer is compared and never read, so it may belong to an instance that has already been
  // destroyed.
  bool Alive(CInstance* i, const char* object) {
    for (CInstance* x : game.Instances(object)) {
      if (x == i) return true;
    }
    return false;
  }

  // Shared ownership, because the lambdas given to the game hold their own copies of these
  // pointers.
  std::shared_ptr<TipDrawRecord> record = std::make_shared<TipDrawRecord>();
  std::shared_ptr<SurfaceTable> surfaces = std::make_shared<SurfaceTable>();
  std::shared_ptr<bool> spaceHeld = std::make_shared<bool>(false);
  // Must stay declared after spaceHeld: members are initialised in order, and this binds to the
  // bool that the keyboard lambda reads.
  bool& space = *spaceHeld;
};

}  // namespace xyl::test
