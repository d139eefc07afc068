// Justified paragraph drawing between two edges: full lines spread so that their last word ends
// at the right edge, each paragraph's last line ragged with the normal word space. The coloured
// drawer reads a prepared text (colour tags, button placeholders); the plain one a words list.
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(stored_color, button_sprites, button_sprites_index, button_sprite_frame);
KW_FUNCTIONS(draw_set_font, draw_set_halign, draw_set_valign, draw_text, draw_sprite, string_width, string_height,
             string_hash_to_newline, string_replace_all, string_length, string_char_at, array_height_2d, round,
             is_array, array_length_1d);
KW_SCRIPTS(justify_check_tags);
KW_CONSTANTS(fa_left, fa_top);

namespace {

// The placeholder colour of a button picture word.
constexpr double kButtonColour = 197379;

// The caller's next button picture, or undefined when it holds none there: no array of pictures
// yet, or fewer pictures than placeholders. Indexed as it stands, either would stop the game.
Value next_button_sprite() {
  const Value sprites = button_sprites.get();
  const Value index = button_sprites_index.get();
  if (!is_array(sprites) || !(index < array_length_1d(sprites))) return Value();
  return sprites.at(index.int32());
}

// One drawing: the input's layout (prepared text or words list) and the parameters.
struct Drawing {
  Value rows;
  bool colored;
  Value x1, x2, y, space, line_height, indent, paragraph_gap;

  bool is_tag(int r) const { return colored && rows.at(r, 0) == 1; }
  Value text(int r) const { return rows.at(r, colored ? 1 : 0); }
  Value width(int r) const { return rows.at(r, colored ? 2 : 1); }

  // A word or line-break row drawn at the pen, then the button check of the coloured drawer.
  void draw_word(int r, const Value& at_x, const Value& pen) const {
    draw_text(at_x, y, string_hash_to_newline(text(r)));
    if (!colored || stored_color != kButtonColour) return;
    const Value sprite = next_button_sprite();
    if (sprite.is_undefined()) return;
    draw_sprite(sprite, button_sprite_frame, pen, y);
    button_sprites_index += 1;
  }
  // A tag row is applied (coloured drawer); true when the row was a tag.
  bool apply_tag(int r) const { return colored && static_cast<bool>(justify_check_tags(rows, r)); }
};

Value draw_justified(Drawing& d) {
  const Value y0 = d.y;
  const int n = array_height_2d(d.rows).int32();
  const Value line_width = d.x2 - d.x1;

  Value line_indent = d.indent;
  Value words_width = 0;
  Value used = line_indent;
  int rows_in_line = 0;
  int tags_in_line = 0;
  int first = 0;

  for (int i = 0; i <= n - 2; ++i) {
    if (d.is_tag(i)) {
      ++rows_in_line;
      ++tags_in_line;
      continue;
    }
    int k = 1;
    if (d.is_tag(i + 1)) {
      k = 2;
      while (d.is_tag(i + k)) ++k;
    }
    const Value w = d.width(i);
    const Value next = d.text(i + k);
    const Value nw = d.width(i + k);

    if (d.text(i) == "#") {
      // The next line starts a paragraph.
      line_indent = d.indent;
      d.y += d.paragraph_gap;
      first = i + 1;
      words_width = 0;
      used = line_indent;
      tags_in_line = 0;
      rows_in_line = 0;
      continue;
    }
    if (next == "#") {
      // The paragraph's last line, ragged from x1; the coloured pass takes one row more, so a tag
      // right after the word applies before the line break.
      rows_in_line += d.colored ? 2 : 1;
      Value pen = d.x1;
      for (int r = first; r < first + rows_in_line; ++r) {
        if (d.apply_tag(r)) continue;
        d.draw_word(r, pen, pen);
        pen += d.width(r) + d.space;
      }
      d.y += d.line_height;
      rows_in_line = 0;
      continue;
    }
    if (words_width + used + w + d.space + nw <= line_width || w > line_width) {
      words_width += w;
      used += d.space;
      ++rows_in_line;
      continue;
    }
    // The last word of a full line.
    words_width += w;
    ++rows_in_line;
    const int words = rows_in_line - tags_in_line;
    if (words >= 2) {
      const Value gap = (d.x2 - d.x1 - line_indent - words_width) / Value(words - 1);
      Value pen = d.x1 + line_indent;
      for (int r = first; r < i; ++r) {
        if (d.apply_tag(r)) continue;
        d.draw_word(r, round(pen), pen);
        pen += d.width(r) + gap;
      }
      d.draw_word(i, d.x2 - w, pen);
    } else {
      for (int r = first; r < i; ++r) d.apply_tag(r);
      d.draw_word(i, d.x1 + line_indent, d.x1 + line_indent);
    }
    d.y += d.line_height;
    rows_in_line = 0;
    words_width = 0;
    used = 0;
    first = i + 1;
    line_indent = 0;
    tags_in_line = 0;
  }
  return d.y - y0;
}

// The optional parameters: 8 or more arguments give indent, space and line height, a value below
// 0 keeping its default.
// The font and alignment are set first: the default line height is measured in the font.
void take_parameters(Drawing& d, const Arguments& argument) {
  draw_set_font(argument[4]);
  draw_set_halign(fa_left);
  draw_set_valign(fa_top);
  d.indent = 50;
  d.space = 4;
  d.line_height = string_height(string_hash_to_newline("1j")) + 5;
  if (argument.count() >= 8) {
    if (argument[5] >= 0) d.indent = argument[5];
    if (argument[6] >= 0) d.space = argument[6];
    if (argument[7] >= 0) d.line_height = argument[7];
  }
}

// The error text of a wrong argument count, at arguments 1 and 3; read as the script language
// reads them, so a call too short to hold them is the runtime's argument error.
void draw_count_error(const Arguments& argument, const char* text) {
  const Value at_x = argument.at(1);
  const Value at_y = argument.at(3);
  draw_text(at_x, at_y, string_hash_to_newline(text));
}

}  // namespace

KW_SCRIPT(justify_draw_text_colored) {
  stored_color = 0;
  if (argument.count() != 5 && argument.count() != 8) {
    draw_count_error(argument, "[justify_draw_text] Error. Invalid arguments!");
    return 0;
  }
  Drawing d{argument[0], true, argument[1], argument[2], argument[3], {}, {}, {}, {}};
  take_parameters(d, argument);
  d.paragraph_gap = d.space;
  return draw_justified(d);
}

KW_SCRIPT(justify_draw_text) {
  const int count = argument.count();
  if (count != 5 && count != 8 && count != 9) {
    draw_count_error(argument, "[justify_draw_text] Error (Wrong number of arguments)");
    return 0;
  }
  Drawing d{argument[0], false, argument[1], argument[2], argument[3], {}, {}, {}, {}};
  take_parameters(d, argument);
  d.paragraph_gap = 4;
  if (count == 9 && argument[8] >= 0) d.paragraph_gap = argument[8];
  return draw_justified(d);
}

KW_SCRIPT(justify_create_words_list) {
  draw_set_font(argument[1]);
  const Value s = string_replace_all(argument[0], "\r\n", "#") + " ";
  const int length = string_length(s).int32();
  Value word = "";
  Value words;
  int count = 0;
  for (int i = 1; i <= length - 1; ++i) {
    const Value c = string_char_at(s, i);
    const Value n = string_char_at(s, i + 1);
    if ((n != " " && (c == " " || c == "#")) || i == length - 1) {
      if (i == length - 1) word = word + c;
      const bool empty = word == "";
      if (!empty) {
        words.set_at(count, 0, word);
        words.set_at(count, 1, word == "#" ? Value(0) : string_width(string_hash_to_newline(word)));
        ++count;
      }
      if (c == "#" || empty) {
        words.set_at(count, 0, "#");
        words.set_at(count, 1, 0);
        ++count;
      }
      word = "";
    } else {
      word = word + c;
    }
  }
  words.set_at(count, 0, "#");
  words.set_at(count, 1, 0);
  return words;
}

}  // namespace xyl
