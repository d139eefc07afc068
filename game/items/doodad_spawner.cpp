// obj_doodad_spawner: stands for one character's figure for one step. It makes that character's
// figure unless the character is the one being played, dresses it (its sprite, and either the
// conversation it leads into or scenery) and removes itself at the end of the step.
#include <utility>

#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(character);
KW_INSTANCE_VARS(_sprite_index, _character, character, spawn_trigger_dialogue, activate_trigger, section,
                 portrait_sprite_npc, portrait_sprite_player, npc_name, player_name);
KW_BUILTIN_VARS(x, y, sprite_index);
KW_FUNCTIONS(instance_create_layer, instance_destroy);
KW_OBJECTS(obj_dodor_doodad, obj_ziv_doodad, obj_spider_doodad);

KW_EVENT(obj_doodad_spawner, PreCreate_0) { event_inherited(); }

KW_EVENT(obj_doodad_spawner, Create_0) {
  _sprite_index = 69;
  _character = 54;
  character = -1;
  spawn_trigger_dialogue = 0;
}

KW_EVENT(obj_doodad_spawner, Step_0) {
  const std::pair<int, const Asset*> figures[] = {{54, &obj_dodor_doodad}, {55, &obj_ziv_doodad}, {56, &obj_spider_doodad}};
  for (const auto& [who, figure] : figures) {
    if (_character == who && global::character != who) character = instance_create_layer(x, y, "Instances", *figure);
  }
  if (character == -1) return;
  const Value sprite = _sprite_index;
  if (spawn_trigger_dialogue == 1) {
    const Value key = section;
    const Value npcPortrait = portrait_sprite_npc;
    const Value playerPortrait = portrait_sprite_player;
    const Value npc = npc_name;
    const Value player = player_name;
    const Value mode = spawn_trigger_dialogue;
    with (character) {
      sprite_index = sprite;
      activate_trigger = 1;
      section = key;
      portrait_sprite_npc = npcPortrait;
      portrait_sprite_player = playerPortrait;
      npc_name = npc;
      player_name = player;
      spawn_trigger_dialogue = mode;
    }
  } else {
    with (character) {
      sprite_index = sprite;
      activate_trigger = 0;
    }
  }
}

KW_EVENT(obj_doodad_spawner, Step_2) { instance_destroy(); }

}  // namespace xyl
