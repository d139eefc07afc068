// obj_ziv_datapad: Ziv's terminal, read by Vudodu. A use hides the terminal and shows Vudodu's five
// thoughts on tracing Zovivod; once that box has gone the terminal goes, and its going places the
// next conversation with Ziv where it stood and frees Ziv's figure for it. It always draws over
// the room and refuses uses while any conversation is waiting.
#include "game/items/ItemBoxes.h"

#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(message_list, message_item, portrait_name, portrait_sprite, dialogue, picked_up, spawned_dialogue,
                 draw_outline, pickup_range, second_speech, section, portrait_sprite_npc, portrait_sprite_player,
                 npc_name, player_name);
KW_BUILTIN_VARS(x, y, depth, visible, image_alpha);
KW_FUNCTIONS(ds_list_create, ds_list_add, instance_create_layer, instance_exists, instance_destroy,
             distance_to_object);
KW_OBJECTS(obj_player_parent, o_speech_trigger, obj_ziv_doodad);

namespace {

constexpr const char* kLines[] = {
    "\"Ziv's right, John Mason used this terminal to contact someone named Zovivod through the Underweb. Let's see "
    "if I can trace him back to his source...\"",
    "\"Damn. Zovivod covered his tracks extremely well. Tracing him is impossible.\"",
    "\"Hmm... this is interesting. I can't trace Zovivod back to his origin, but I can try to find out who else he "
    "talked to. Zovivod must have used this terminal as a proxy to hide his footsteps and accidentally left a few "
    "breadcrumbs.\"",
    "\"It looks like there are two other terminals that Zovivod contacted in New York City. One is in an apartment "
    "in Manhattan... and the other...\"",
    "\"...is in Chinatown? I know this address. This is one of Veve Deza's warehouses. What the hell does he have "
    "to do with this? I should tell Ziv what I found.\"",
};
constexpr int kVudoduPortrait = 886;
constexpr int kZivPortrait = 887;

}  // namespace

KW_EVENT(obj_ziv_datapad, PreCreate_0) { event_inherited(); }

KW_EVENT(obj_ziv_datapad, Create_0) {
  event_inherited();
  message_list = ds_list_create();
  for (int i = 0; i < 5; ++i) message_item[i] = kLines[i];
  ds_list_add(message_list, message_item[0], message_item[1], message_item[2], message_item[3], message_item[4]);
  portrait_name = "Vudodu";
  portrait_sprite = kVudoduPortrait;
  dialogue = noone;
}

KW_EVENT(obj_ziv_datapad, Step_0) {
  image_alpha = 1;
  depth = -15998;
  if (instance_exists(o_speech_trigger)) picked_up = 0;
  const Value d = distance_to_object(obj_player_parent);
  draw_outline = d < pickup_range && picked_up == 0 && !instance_exists(o_speech_trigger) ? 1 : 0;
  if (picked_up == 1) {
    visible = 0;
    if (spawned_dialogue == 0) {
      dialogue = open_own_message_box(0);
      spawned_dialogue = 1;
    }
  }
  if (spawned_dialogue == 1 && !instance_exists(dialogue)) {
    picked_up = 0;
    spawned_dialogue = 0;
    instance_destroy();
  }
}

KW_EVENT(obj_ziv_datapad, Destroy_0) {
  second_speech = instance_create_layer(x, y, "Instances", o_speech_trigger);
  with (second_speech) {
    section = "level8_start_4";
    portrait_sprite_npc = kZivPortrait;
    portrait_sprite_player = kVudoduPortrait;
    npc_name = "Ziv";
    player_name = "Vudodu";
  }
  if (instance_exists(obj_ziv_doodad)) {
    with (obj_ziv_doodad) picked_up = 0;
  }
}

}  // namespace xyl
