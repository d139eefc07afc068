// The character figures: Dodor, Ziv, Vudodu and Vaz as they stand in rooms (conversation figures),
// Duzozi and Ziv's stand-in line for Vaz's room (message-box figures). Each holds one line
// with its speaker and casts a drop shadow. Duzozi's figure starts its one conversation while the
// story flag says it is still to come, in whatever room it stands.
#include "game/items/ItemBoxes.h"

#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(duzozi_flag);
KW_INSTANCE_VARS(message_list, message_item, portrait_name, portrait_sprite, life_shadow, invisible, shadow_y_shift,
                 shadow_ratio, shadow_x_scale, creator, first_step, activate_trigger, pickup_range, draw_outline,
                 picked_up, section, portrait_sprite_npc, portrait_sprite_player, npc_name, player_name, flag_active);
KW_BUILTIN_VARS(x, y, id, depth, image_alpha, image_index, image_number);
KW_FUNCTIONS(ds_list_create, ds_list_add, instance_create_layer, distance_to_object, irandom_range);
KW_OBJECTS(obj_life_shadow, obj_player_parent, o_speech_trigger);

namespace {

constexpr const char* kEmailsLine = "\"Ugh. 4,753 unread emails. All spam.\"";
constexpr const char* kMilestoneLine = "\"Come back next milestone.\"";

// The inherited Create event runs first, so the values set below replace whatever it gave the same
// variables.
void figure_create(const char* line, const char* name, int portrait) {
  event_inherited();
  message_list = ds_list_create();
  // The line is stored twice because open_own_message_box takes the number of lines from the list
  // but reads their text from message_item by position. With one entry in the list, only
  // message_item[0] is copied to the box, so both must be filled alike.
  message_item[0] = line;
  ds_list_add(message_list, message_item[0]);
  portrait_name = name;
  portrait_sprite = portrait;
  life_shadow = instance_create_layer(x, y, "Instances", obj_life_shadow);
  creator.of(life_shadow) = id;
  invisible = 0;
  shadow_y_shift = -1;
  shadow_ratio = 1.1;
  shadow_x_scale = 1;
}

}  // namespace

KW_EVENT(obj_dodor_doodad, PreCreate_0) { event_inherited(); }
KW_EVENT(obj_dodor_doodad, Create_0) { figure_create(kEmailsLine, "Zez", 902); }

KW_EVENT(obj_ziv_doodad, PreCreate_0) { event_inherited(); }
KW_EVENT(obj_ziv_doodad, Create_0) { figure_create(kEmailsLine, "Dodor", 885); }

KW_EVENT(obj_spider_doodad, PreCreate_0) { event_inherited(); }
KW_EVENT(obj_spider_doodad, Create_0) { figure_create(kEmailsLine, "Dodor", 885); }

KW_EVENT(obj_vaz_doodad, PreCreate_0) { event_inherited(); }
KW_EVENT(obj_vaz_doodad, Create_0) { figure_create(kEmailsLine, "Dodor", 885); }

KW_EVENT(obj_ziv_doodad_vaz, PreCreate_0) { event_inherited(); }
KW_EVENT(obj_ziv_doodad_vaz, Create_0) { figure_create(kMilestoneLine, "Ziv", 887); }

KW_EVENT(obj_duzozi_doodad, PreCreate_0) { event_inherited(); }
KW_EVENT(obj_duzozi_doodad, Create_0) { figure_create(kEmailsLine, "Dodor", 885); }

// Does not call event_inherited, so depth, the starting frame and the handling of a use are all
// done here.
KW_EVENT(obj_duzozi_doodad, Step_0) {
  image_alpha = 1;
  depth = -y;
  if (first_step == 1) {
    // irandom_range includes both ends, hence the minus one: 8 frames give 0 to 7.
    image_index = irandom_range(0, image_number - Value(1));
    first_step = 0;
  }
  if (activate_trigger == 1) {
    if (global::duzozi_flag == 1) {
      const Value d = distance_to_object(obj_player_parent);
      // The comparison is strict: with a range of 32, a distance of 31 shows the outline and 32
      // does not.
      draw_outline = d < pickup_range ? 1 : 0;
      if (picked_up == 1) {
        const Value speech = instance_create_layer(x, y, "Instances", o_speech_trigger);
        with (speech) {
          section = "level3_duzozi";
          portrait_sprite_npc = 898;
          portrait_sprite_player = 887;
          npc_name = "Duzozi";
          player_name = "Ziv";
          // Starts the new trigger as already active; one left at 0 would count as still waiting
          // to be woken.
          flag_active = 1;
        }
        // Cleared in the step of the use, so the next step takes the else branch and drops
        // picked_up instead of making a second trigger.
        global::duzozi_flag = 0;
      }
    } else {
      // A use made while the flag is not 1 is discarded, so it cannot start the conversation
      // later.
      picked_up = 0;
    }
  }
  if (activate_trigger != 1) picked_up = 0;
  // Needed after the block above, which may have set the outline earlier in this same step and
  // leaves it untouched once the flag is 0.
  if (global::duzozi_flag == 0) draw_outline = 0;
  // Outside the conditions, so framing continues after the flag is cleared.
  doodad_frame_camera();
}

}  // namespace xyl
