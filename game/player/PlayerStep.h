#pragma once
// The blocks of the Step event of obj_player_parent, in the order the event runs them. Each runs
// every step in the character instance (self) and tests its own condition.

namespace xyl {

// The escape key: opens the pause menu, or closes every menu (writing the settings back) and
// resumes play; during the death delay it resets the checkpoint at once.
void player_escape_block();
// The info key: opens the tab menu shown last; during the death delay it resets the checkpoint.
void player_info_block();
// Copies the settings menus' state into the settings map, makes the shown bindings live and saves.
void player_settings_write_back();

// The blocks after the menus.
void player_shoot_block();           // shoot key, shot cooldown, reload key
void player_grenade_block();         // throw or trigger a grenade
void player_interact_block();        // checkpoint reset in the death delay, else interaction
void player_melee_block();           // attack key
void player_sneak_block();           // sneak key under the toggle or hold setting
void player_footstep_block();        // footstep sounds while moving
void player_attack_counter_block();  // attack-animation counters
void player_light_position_block();  // Light_X, Light_Y

}  // namespace xyl
