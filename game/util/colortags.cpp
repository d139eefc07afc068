// The colour-tag markup of tutorial texts: cutting a text into markup tokens, the prepared text of
// word, line-break and tag rows, the hexadecimal colour conversion and the tag applier.
#include <cstdint>

#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(stored_color);
KW_BUILTIN_VARS(debug_mode);
KW_FUNCTIONS(string_length, string_copy, string_char_at, string_pos, string_delete, string_replace_all,
             string_width, string_hash_to_newline, string_upper, ord, draw_set_font, draw_set_colour);
KW_FUNCTION_AS(string_, string);
KW_SCRIPTS(justify_get_token, convert_hex_to_lw_color, print);

namespace {

Value token(const Value& text, const Value& consumed, int type) {
  Value t;
  t.set_at(0, text);
  t.set_at(1, consumed);
  t.set_at(2, type);
  return t;
}

// The word rule: the word runs to the first space, "#" or "[" of `text`.
Value word_token(const Value& prefix, const Value& text, Value extra) {
  const Value hash = string_pos("#", text);
  const Value space = string_pos(" ", text);
  const Value bracket = string_pos("[", text);
  if (hash == 0 && space == 0 && bracket == 0) {
    const Value word = prefix + text;
    return token(word, string_length(word) + extra, 0);
  }
  // The lowest present position decides; an absent one (0) never does.
  Value at = 0;
  char decider = 0;
  const struct {
    const Value* position;
    char mark;
  } marks[] = {{&hash, '#'}, {&space, ' '}, {&bracket, '['}};
  for (const auto& m : marks) {
    if (*m.position != 0 && (at == 0 || *m.position < at)) {
      at = *m.position;
      decider = m.mark;
    }
  }
  const Value word = prefix + string_copy(text, 1, at - 1);
  if (decider == ' ') {
    extra += 1;  // the space is consumed
  } else if (decider == '[') {
    if (string_char_at(text, at + 1) == " ") {
      extra += 1;  // the bracket is covered; the space after it stays
    } else if (at == 1 && extra == 0) {
      // A lone bracket that starts no tag would make a token that covers nothing and the cut
      // would never end: it becomes an ordinary character of its word.
      return word_token(prefix + "[", string_delete(text, 1, 1), extra);
    }
  }
  return token(word, string_length(word) + extra, 0);
}

}  // namespace

KW_SCRIPT(justify_get_token) {
  Value text = argument[0];
  if (string_char_at(text, 1) == "#") return token("#", 1, 0);
  Value prefix = "";
  Value extra = 0;
  while (string_length(text) > 1 && string_copy(text, 1, 2) == "[[") {
    prefix = prefix + "[";
    extra += 1;
    text = string_delete(text, 1, 2);
  }
  if (string_char_at(text, 1) == "[" && string_length(text) > 1 && string_char_at(text, 2) != "[" &&
      string_pos("]", text) != 0) {
    const Value p = string_pos("]", text);
    const Value tag = prefix + string_copy(text, 1, p);
    if (string_char_at(text, p + 1) == " ") extra = 1;
    return token(tag, string_length(tag) + extra, 1);
  }
  return word_token(prefix, text, extra);
}

KW_SCRIPT(justify_parse_text_colored) {
  Value text = argument[0];
  draw_set_font(argument[1]);
  text = string_replace_all(text, "\r\n", "#");
  text = string_replace_all(text, "\r", "#");
  text = string_replace_all(text, "\n", "#");
  if (string_char_at(text, string_length(text)) != "#") text = text + "#";
  Value rows;
  int row = 0;
  while (string_length(text) > 0) {
    const Value t = justify_get_token(text);
    text = string_delete(text, 1, t.at(1));
    const Value word = t.at(0);
    if (t.at(2) == 0) {
      rows.set_at(row, 0, 0);
      rows.set_at(row, 1, word);
      rows.set_at(row, 2, string_width(string_hash_to_newline(word)));
    } else {
      const Value length = string_length(word);
      const Value p = string_pos("=", word);
      Value name;
      Value value;
      if (p != 0) {
        name = string_copy(word, 2, p - 2);
        value = string_copy(word, p + 1, length - p - 1);
      } else {
        name = string_copy(word, 2, length - 2);
        value = 0;
      }
      rows.set_at(row, 0, 1);
      if (name == "n") {
        rows.set_at(row, 1, 1);
        rows.set_at(row, 2, 0);
      } else if (name == "c") {
        rows.set_at(row, 1, 2);
        rows.set_at(row, 2, convert_hex_to_lw_color(value));
      } else {
        rows.set_at(row, 1, 0);
        rows.set_at(row, 2, word);
      }
    }
    ++row;
  }
  return rows;
}

KW_SCRIPT(convert_hex_to_lw_color) {
  const Value s = string_upper(argument[0].is_string() ? argument[0] : string_(argument[0]));
  uint64_t d = 0;
  const int64_t length = string_length(s).int64();
  for (int64_t i = 1; i <= length; ++i) {
    const int64_t v = (ord(string_char_at(s, i)).int64() + 4) % 23 - 6;
    d = (d << 4) | (static_cast<uint64_t>(v) & 15u);
  }
  const uint64_t colour = ((d & 255u) << 16) | (d & 65280u) | ((d >> 16) & 255u);
  return static_cast<double>(colour);
}

KW_SCRIPT(justify_check_tags) {
  const Value rows = argument[0];
  const Value index = argument[1];
  if (rows.at(index.int32(), 0) != 1) return 0;
  if (rows.at(index.int32(), 1) == 2) {
    stored_color = rows.at(index.int32(), 2);
    draw_set_colour(rows.at(index.int32(), 2));
  } else if (debug_mode) {
    print("Incorrect tag: ", rows.at(index.int32(), 1));
  }
  return 1;
}

}  // namespace xyl
