// The message box's queue: reading lines safely, wrapping, the translation pass and the lists the
// box made itself. A list the creator handed over is shared with it and never released here.
#include "game/dialogue/MessageBox.h"
#include "game/platform/Localisation.h"
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(language_index);
KW_INSTANCE_VARS(message_list, message_list_temp, message_list_own, message_item, message_item_use, messages_to_write,
                 message, message_length, new_string, _fnt_dialogue, _w, space_text, portrait_name);
KW_BUILTIN_VARS(id);
KW_FUNCTIONS(ds_list_create, ds_list_add, ds_list_size, ds_list_copy, ds_list_destroy, ds_exists, is_array,
             array_length_1d, string_length, draw_set_font, variable_instance_exists);
KW_CONSTANTS(ds_type_list);
KW_FUNCTION_AS(string_, string);
KW_SCRIPTS(string_wordwrap_width);

namespace {
Value items() { return message_item.get(); }
}  // namespace

// Answers an empty string instead of failing when the wording is no array or the index lies
// outside it. With two lines, index 1 gives the second line, and index 2 or -1 gives "".
Value message_box_line(const Value& wording, const Value& index) {
  if (!is_array(wording) || index < 0 || index >= array_length_1d(wording)) return "";
  return wording.at(index.int32());
}

// The length is that of the unwrapped line, taken before message_box_wrap adds its line breaks to
// new_string.
void message_box_load_first_line() {
  message = message_box_line(items(), 0);
  message_length = string_length(message);
}

// The font is set first because GameMaker measures text in the current font. message itself stays
// unwrapped, so the box can wrap again from the plain line.
void message_box_wrap() {
  draw_set_font(_fnt_dialogue);
  new_string = string_wordwrap_width(message, _w, "\n", 1);
}

// The queue's size sets the number of passes, not the wording's. With 3 entries queued and 2 lines
// of wording, the third entry becomes an empty string, while wording beyond the queue's size is
// left untranslated.
void message_box_translate() {
  message_list_temp = ds_list_create();
  const Value count = ds_list_size(message_list);
  for (Value i = 0; i < count; i += 1) {
    const Value held = items();
    if (is_array(held) && i < array_length_1d(held)) {
      // Entries go through string_ first, so a number in the wording reaches the translation as
      // text.
      message_item[i] = local_csv_translate(string_(held.at(i.int32())));
    }
    // The wording is read again here because held was fetched before the translated line was
    // written back.
    ds_list_add(message_list_temp, message_box_line(items(), i));
  }
  // Copying replaces the contents but keeps the list's id, so a creator that shares this list sees
  // the translated lines too.
  ds_list_copy(message_list, message_list_temp);
  // The pass's own list has been copied; nothing reads it again.
  ds_list_destroy(message_list_temp);
  messages_to_write = ds_list_size(message_list);
  message_box_load_first_line();
  message_box_wrap();
  // Taken after the loop, so it holds the translated wording.
  message_item_use = items();
  space_text = keybind_translate(space_text);
  // A portrait_name of -1 means there is no name to translate.
  if (portrait_name != -1) portrait_name = local_csv_translate(portrait_name);
}

// Acts only when message_list has since been pointed at some other list. While the box still reads
// from its own list, nothing happens. Resetting the record to -1 keeps a later release from
// destroying the same list again.
void message_box_release_superseded_list() {
  if (message_list_own != -1 && message_list != message_list_own) {
    ds_list_destroy(message_list_own);
    message_list_own = -1;
  }
}

// Unlike the superseded check, this destroys the box's own list even while message_list still
// refers to it, so the queue must not be read afterwards. A second call does nothing, because the
// record is -1 by then.
void message_box_release_own_list() {
  if (message_list_own != -1) ds_list_destroy(message_list_own);
  message_list_own = -1;
}

// The box owns one list at a time, so the previous one goes before the new one is recorded.
// message_list isn't touched here: the caller has to store the returned id there itself, and must
// be done with the old queue before calling.
Value message_box_new_list() {
  if (message_list_own != -1) {
    ds_list_destroy(message_list_own);
  }
  const Value list = ds_list_create();
  message_list_own = list;
  return list;
}

// An instance that lacks message_list_own has nowhere to record ownership, and reading the
// variable there would fail, so it gets a plain list instead.
Value message_box_room_code_list() {
  if (variable_instance_exists(id, "message_list_own")) return message_box_new_list();
  return ds_list_create();
}

// Makes the given box the owner of the list. Its previous list is destroyed first, unless there
// was none, it is the very list being handed over, or it is already gone. Without the second test,
// handing over the same list twice would destroy the queue the box is about to use.
void message_box_take_over(const Value& box, const Value& list) {
  if (variable_instance_exists(box, "message_list_own")) {
    const Value box_list = message_list_own.of(box);
    if (box_list != -1 && box_list != list && ds_exists(box_list, ds_type_list)) ds_list_destroy(box_list);
  }
  message_list_own.of(box) = list;
}

}  // namespace xyl
