// The prologue's typewriter panels. The news panel (obj_dodor_prologue_text) types its bulletins
// in a framed box on the GUI layer; a press completes a bulletin or moves on, and the press after
// the last one hands over to the reporter. The prologue text (obj_prologue_text) types a paragraph
// in the middle of the room, holds and fades it, then does the same with the caption.
#include "game/story/PrologueTexts.h"

#include "game/framework/GameCode.h"

namespace xyl {

// Each typewriter keeps a character count that Step raises and a prefix of the text that its draw
// event shows. The news panel neither types nor draws until flag_active is 1; it then walks
// message_list by message_current and ends by setting flag_exit on obj_reporter and destroying
// itself. The prologue text takes no input: Step, alarm 0 and the dim flag carry it from typing
// through a hold to a fade, and prologue_text_start resets that state for the caption.
KW_GLOBALS(face1, controller, spr_controller_24, fnt_24);
KW_INSTANCE_VARS(message, message_list, message_current, characters, message_length, message_draw, text_alpha,
                 flag_active, flag_exit, text_padding, text_spacing, box_border, increase, anchorY, frequency,
                 amplitude, timer, triangle_size, space_size, box_x1, box_y1, box_x2, box_y2, message_width,
                 text_lines, bounce_y, hold, dim, alarm_flag, text_width, room_switch);
KW_BUILTIN_VARS(alarm, room_speed, room_width, room_height);
KW_FUNCTIONS(ds_list_create, ds_list_add, ds_list_size, ds_list_find_value, ds_list_destroy, ds_exists,
             string_length, string_copy, keyboard_check_pressed, max, instance_destroy, draw_set_font,
             draw_set_halign, draw_set_valign, draw_set_alpha, draw_set_colour, draw_rectangle, draw_text_ext_colour,
             draw_text_colour, draw_sprite_ext, draw_triangle_colour, string_width, sprite_get_width,
             sprite_get_height, sin);
KW_SCRIPTS(input_check_pressed);
KW_OBJECTS(obj_reporter);
KW_CONSTANTS(ds_type_list);

namespace {

constexpr int kWhite = 16777215;
constexpr int kBlack = 0;
constexpr int kSpace = 32;
constexpr int kLeft = 0;
constexpr int kCentre = 1;
constexpr int kTop = 0;

// Reads the calling instance's variables, so message_list must exist and message_current must be a
// valid row. Step keeps it valid by testing for the last row before it moves on.
Value bulletin() { return ds_list_find_value(message_list, message_current); }

}  // namespace

KW_EVENT(obj_dodor_prologue_text, PreCreate_0) { event_inherited(); }

KW_EVENT(obj_dodor_prologue_text, Create_0) {
  message_list = ds_list_create();
  message[0] = kPrologueBulletin1;
  message[1] = kPrologueBulletin2;
  ds_list_add(message_list, message[0]);
  ds_list_add(message_list, message[1]);
  flag_active = 0;
  message_current = 0;
  message_draw = "";
  characters = 0;
  message_length = string_length(message[message_current]);
  text_alpha = 1;
  text_padding = 30;
  text_spacing = 40;
  box_border = 2;
  increase = 0.5;
  anchorY = -12;
  frequency = 0.12;
  amplitude = 8;
  timer = 0;
  triangle_size = 20;
  space_size = 50;
}

KW_EVENT(obj_dodor_prologue_text, Step_0) {
  if (flag_active != 1) return;
  if (characters < message_length) {
    characters += 1;
    message_draw = string_copy(bulletin(), 0, characters);
  }
  const Value space = keyboard_check_pressed(kSpace);
  const Value accept = input_check_pressed(0, global::face1);
  if (space || accept) {
    // Typing runs before this test, so a press in the very step that types the last character
    // already counts as a press on a complete bulletin. With two bulletins the last row is 2 - 1 =
    // 1.
    if (characters >= message_length && message_current == ds_list_size(message_list) - 1) {
      flag_exit.of(obj_reporter) = 1;
      instance_destroy();
    } else if (characters < message_length) {
      hold = max(space, accept);
      // With a pressed input reporting 1, the count grows by 0.5 + 1000 = 1000.5. That completes a
      // bulletin shorter than this at once: string_copy stops at the end of the string, and the
      // next step finds nothing left to type.
      characters += increase + hold * 1000;
      message_draw = string_copy(bulletin(), 0, characters);
    } else {
      // The index moves first because bulletin() reads it; the new length would otherwise be that
      // of the bulletin just finished.
      message_current += 1;
      message_draw = "";
      characters = 0;
      message_length = string_length(bulletin());
    }
  }
}

KW_EVENT(obj_dodor_prologue_text, Draw_64) {
  if (flag_active != 1) return;
  draw_set_font(global::fnt_24);
  draw_set_halign(kLeft);
  draw_set_valign(kTop);
  draw_set_alpha(1);
  box_x1 = 850;
  box_y1 = 170;
  box_x2 = 1685;
  // Measures the whole bulletin, not the part typed so far, so the box keeps its size while the
  // text grows. string_width measures in the current font, which is why the font is set above. The
  // column is 1685 - 850 - 60 = 775 wide, so a text 7750 wide counts as 10 lines; the count may be
  // fractional.
  message_width = string_width(bulletin());
  text_lines = message_width / (box_x2 - box_x1 - 2 * text_padding);
  // Holds a height, not a coordinate, and is added to box_y1 wherever it is used. Ten lines give
  // 10 * 40 + 60 + 100 = 560, which puts the bottom edge at 170 + 560 = 730.
  box_y2 = text_lines * text_spacing + 2 * text_padding + 100;
  draw_set_alpha(1);
  draw_set_colour(kWhite);
  draw_rectangle(box_x1, box_y1, box_x2, box_y1 + box_y2, false);
  draw_set_colour(kBlack);
  // Drawn over the white box and inset by box_border, so 2 pixels of white remain as the frame.
  draw_rectangle(box_x1 + box_border, box_y1 + box_border, box_x2 - box_border, box_y1 + box_y2 - box_border, false);
  draw_text_ext_colour(box_x1 + text_padding, box_y1 + text_padding, message_draw, text_spacing,
                       box_x2 - box_x1 - 2 * text_padding, kWhite, kWhite, kWhite, kWhite, text_alpha);
  if (characters >= message_length) {
    const Value cx = box_x1 + (box_x2 - box_x1) / 2;
    const Value base = box_y1 + box_y2 - text_padding - 5 * box_border;
    draw_set_halign(kCentre);
    if (global::controller == 0) {
      draw_text_colour(cx, base, "Space", kWhite, kWhite, kWhite, kWhite, 1);
    } else if (global::controller == 1) {
      draw_sprite_ext(global::spr_controller_24, 0, cx - 0.75 * sprite_get_width(global::spr_controller_24),
                      base + sprite_get_height(global::spr_controller_24) / 3, 1, 1, 0, kWhite, 1);
    }
    // The sine swings 8 either way around -12, so bounce_y runs from -20 to -4, and subtracting it
    // puts the arrow's top 4 to 20 pixels below base. The timer advances only while the prompt is
    // drawn; a full swing takes about 52 draws.
    bounce_y = anchorY + sin(timer * frequency) * amplitude;
    draw_set_alpha(1);
    draw_triangle_colour(cx + space_size, base - bounce_y, cx + space_size + triangle_size, base - bounce_y,
                         cx + space_size + triangle_size / 2, base - bounce_y + triangle_size / 1.2, kWhite, kWhite,
                         kWhite, false);
    draw_set_alpha(1);
    timer += 1;
    draw_set_halign(kLeft);
  }
}

// The panel made its list of bulletins: it goes with the panel.
KW_EVENT(obj_dodor_prologue_text, CleanUp_0) {
  if (ds_exists(message_list, ds_type_list)) ds_list_destroy(message_list);
}

KW_EVENT(obj_prologue_text, PreCreate_0) { event_inherited(); }

namespace {

// The panel types `text` from its first character at full alpha in a column `width` wide; the
// room moves on after the text whose `last` is 1.
void prologue_text_start(const char* text, const Value& width, const Value& last) {
  message[0] = text;
  message_current = 0;
  message_draw = "";
  characters = 0;
  message_length = string_length(message[message_current]);
  text_alpha = 1;
  // A new text needs both flags cleared: dim would keep fading it while it types, and alarm_flag
  // would keep its hold from being started.
  dim = 0;
  alarm_flag = 0;
  text_width = width;
  room_switch = last;
}

}  // namespace

KW_EVENT(obj_prologue_text, Create_0) { prologue_text_start(kPrologueParagraph, 750, 0); }

KW_EVENT(obj_prologue_text, Step_0) {
  if (characters < message_length) {
    characters += 1;
    message_draw = string_copy(message[message_current], 0, characters);
  } else if (alarm_flag == 0) {
    // Armed once per text; setting the alarm again in every step would keep pushing its end back.
    alarm[0] = room_speed * 5;
    alarm_flag = 1;
  }
  if (dim == 1) text_alpha -= 0.01;
  if (text_alpha < 0) {
    // text_alpha stays below 0 after the last text, so the test for an idle alarm (-1) keeps the
    // countdown from restarting each step.
    if (room_switch == 1 && alarm[1] == -1) {
      alarm[1] = room_speed * 2;
    } else if (alarm[1] != -1) {
      // counting down (or its event ran this step)
    } else {
      // Reached after the paragraph, whose room_switch is 0 while alarm 1 is idle. The reset puts
      // text_alpha back to 1, so the caption starts typing in the next step.
      prologue_text_start(kPrologueCaption, 175, 1);
    }
  }
}

KW_EVENT(obj_prologue_text, Alarm_0) { dim = 1; }

KW_EVENT(obj_prologue_text, Alarm_1) {}

KW_EVENT(obj_prologue_text, Draw_0) {
  // Half the column width is taken off the room's centre: 375 for the paragraph, 87.5 for the
  // caption.
  draw_text_ext_colour(room_width / 2 - text_width / 2, room_height / 2 - 100, message_draw, 30, text_width, kWhite,
                       kWhite, kWhite, kWhite, text_alpha);
}

}  // namespace xyl
