// The Pre-Create of every object whose own does nothing but run its parent's. Each record
// names line 1, the line of its one statement in the event's own source. An object that gets a
// Pre-Create of its own elsewhere leaves this list.
#include "game/framework/GameCode.h"

namespace xyl {

// Gives a long list of objects a Pre-Create event that hands over to the parent's through
// event_inherited(). In GameMaker an event defined on an object replaces the inherited one, so
// without that call the parent's Pre-Create would be skipped. Pre-Create runs before Create, so
// what the parent sets is in place when the object's Create starts. obj_dodor differs by an
// assignment after the call, and the variable declared here serves that entry alone. The #line
// directives restart the line count for each entry, so a new entry needs its own.
KW_INSTANCE_VARS(variable_name);

#line 1
// Without the directive in front of the next entry, its number would run on from this one and
// depend on how many entries stand before it. The directives give no file name, so __FILE__ stays
// the same, but compiler messages for this file carry the restarted numbers too: find an entry by
// its object's name, not by its line.
KW_EVENT(obj_blur_effect, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_charge_target, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_question, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_exclamation, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_1024_circle_light, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_damage, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_damage_permanent, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_smoke, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_smoke_new, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_smoke2, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_1024_square_light, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_120_square_light, PreCreate_0) { event_inherited(); }
#line 1
// The parent is found through the object's ancestry when the event runs, not through the place of
// its entry in this file. A parent can therefore stand before or after the objects derived from
// it, and moving entries about doesn't change whose Pre-Create runs for an instance.
KW_EVENT(obj_grenade_effect_parent, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_smoke_grenade, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_frag_grenade, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_stun_grenade, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_force_grenade, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_grenade_parent, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_holo, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_hit_effect, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_blood, PreCreate_0) { event_inherited(); }
#line 1
// One call reaches the nearest ancestor that has a Pre-Create. If that one is listed here too, its
// own call goes on upwards. With three listed objects in a line of descent, two calls lead from
// the lowest to the top one, and dropping the call in the middle entry would cut the lowest off
// from the top as well.
KW_EVENT(obj_bullet, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_sniper_bullet, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_missile, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_sparks, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_charge_dust, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_128_circle_light, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_240_square_light, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_Aura_Armor_Light, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_Aura_Bullet_Light, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_Aura_Bullet_Light_Enemy, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_Aura_Club_Light, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_Aura_Control, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_collision_sound_block, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_Aura_Fast_Light_Black, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_Aura_Fast_Light_Fan, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_collision_block_inner, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_bullet_collision_block, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_tile_wall_block, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_tile_opaque_block, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_Aura_Fast_Light_Holo, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_Aura_Fast_Light_Item, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_collision_sight_parent, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_Aura_Fast_Light_Laser, PreCreate_0) { event_inherited(); }
#line 1
// This entry stands among the Aura lights because the list keeps neither alphabetical nor family
// order. Search the whole file for an object before adding it, or the same object and event could
// be given two bodies.
KW_EVENT(obj_collision_parent, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_Aura_Fast_Light_Mine, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_Aura_Fast_Light_Square, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_Aura_Fast_Light_Square_Big, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_Aura_Fast_Light_Square_Big_Yellow, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_door, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_Aura_Fast_Light_Square_Small, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_Aura_Fast_Light_Torch, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_Aura_Fast_Light_Torch_Yellow, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_door_parent, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_dodor, PreCreate_0) {
  // Comes first so that whatever the parent sets up is there before this object's own statement.
  event_inherited();
  // Written after the parent's Pre-Create, so a variable_name set there ends up as 0 for this
  // object. With the two statements swapped, the parent's value would win.
  variable_name = 0;
}
#line 1
// Neither this object nor obj_spider assigns variable_name in its entry as obj_dodor does. Code
// that reads the variable on all three can't rely on this file for the value.
KW_EVENT(obj_ziv, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_spider, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_Aura_Fast_Light_Window, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_Aura_Light_Parent, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_Aura_Light_Parent_Fast, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_Aura_Point_Light_White, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_player_path, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_player_hitbox_dodor, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_Aura_ShadowCaster_Box, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_player_hitbox_parent, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_Aura_ShadowCaster_Circle, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_spider_limb, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_Aura_ShadowCaster_Door, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_Aura_ShadowCaster_Parent, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_Aura_ShadowCaster_Poly, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_Aura_ShadowCaster_Rect, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_Aura_ShadowCaster_Rotate, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_Aura_ShadowCaster_Tiles, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_Aura_Torch_Light, PreCreate_0) { event_inherited(); }
#line 1
// The lower-case point_light differs from the capitals in obj_Aura_Point_Light_White. C++ names
// are case-sensitive, so an entry has to spell the object exactly as it is declared, and a tidied
// spelling would be another name.
KW_EVENT(obj_Aura_point_light, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_ability_allow, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_ability_allow_trigger, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_ability_draw_block, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_alarm, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_ammo_controller, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_blood_collision, PreCreate_0) { event_inherited(); }
#line 1
// The trailing 1 makes this a different object from obj_blood_collision, as it does for
// obj_credits1 and obj_credits further down. An entry covers the object it names, so a statement
// added to one of such a pair doesn't reach the other through its entry.
KW_EVENT(obj_blood_collision1, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_blood_controller, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_bot_ranged, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_camera, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_charge_hitbox, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_enemy_spawner, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_enemy_body, PreCreate_0) { event_inherited(); }
#line 1
// A statement added to a parent's Pre-Create also reaches its descendants, as long as their
// entries keep the event_inherited() call. Put a value in a parent when it is meant for all of
// them; a value for one object belongs after the call in that object's own entry, as in obj_dodor.
KW_EVENT(obj_enemy_parent, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_checkpoint, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_enemy_hitbox, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_enemy_hitbox_parent, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_checkpoint_auto, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_checkpoint_parent, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_bot_melee, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_clinic_light, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_bot_big, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_clinic_pipe_curve_left_bottom, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_clinic_pipe_fade, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_clinic_pipe_horizontal, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_clinic_pipe_horizontal_split, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_clinic_pipe_vertical, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_electronic_parent, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_club_light_big, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_collision_block_auto, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_collision_block_auto_no_shadow, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_turret, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_collision_block_bottom_auto, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_collision_block_table_auto, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_collision_sight_sub_parent, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_crate, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_crate_collision, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_cursor_2, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_deactivate_controller, PreCreate_0) { event_inherited(); }
#line 1
// GameMaker runs Pre-Create, then Create, then the instance's creation code. A value set in this
// event is therefore a default: Create can replace it, and so can setup functions called from
// creation code, such as those of the dialogue families.
KW_EVENT(obj_dialogue_cinematic, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_margaret, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_curtis, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_clark, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_cleaver, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_mason, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_zazizov, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_dozudov, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_ray, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_announcer, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_announcer_walk, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_door_left, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_door_left_tutorial, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_bar_large_1_down, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_bar_large_2_down, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_bar_large_1_side, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_bar_large_2_side, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_bar_small_1_down, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_bar_small_1_up, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_bar_small_2_side, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_door_right, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_door_right_tutorial, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_door_tutorial, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_dust_controller, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_dust_controller_full_1, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_dust_controller_room, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_enemy_alarm, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_enemy_grid, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_enemy_melee_t1_hp, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_enemy_melee_t1_parent, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_enemy_melee_t1_security, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_enemy_melee_t1_thug, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_enemy_melee_t2_hp, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_enemy_melee_t2_parent, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_enemy_melee_t2_security, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_enemy_melee_t2_thug, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_enemy_melee_t3_hp, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_enemy_melee_t3_parent, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_enemy_melee_t3_security, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_enemy_melee_t3_thug, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_enemy_radio, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_enemy_ranged_t1_hp, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_enemy_ranged_t1_parent, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_enemy_ranged_t1_security, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_enemy_ranged_t1_thug, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_enemy_ranged_t2_hp, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_enemy_ranged_t2_parent, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_enemy_ranged_t2_security, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_enemy_ranged_t2_thug, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_enemy_ranged_t3_hp, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_enemy_ranged_t3_parent, PreCreate_0) { event_inherited(); }
#line 1
// The tiers don't form a full grid. Melee t1 to t3 and ranged t1 and t2 each list hp, parent,
// security and thug, while ranged t3 lists hp, parent and thug: 5 * 4 + 3 = 23 entries, not 24.
// Generating the names from kind and tier in a macro would therefore produce one that this list
// doesn't have.
KW_EVENT(obj_enemy_ranged_t3_thug, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_explosion, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_explosion_missile, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_force, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_fridge_light_clinic, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_generic_light_police_floor, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_generic_light_police_screen, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_generic_light_police_wall, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_guard_m_range, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_heal, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_laser, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_laser_bullet, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_light_bk_ceiling, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_light_bk_hq_circle, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_light_bk_hq_square, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_light_bk_screen, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_light_doodad_bk_facility, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_light_point, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_lightning_light, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_low_collision_block, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_low_collision_block_auto, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_low_collision_block_auto_no_shadow, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_map_menu, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_mark_parent, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_mine, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_npc_hitbox, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_npc_parent, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_objective_dim, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_occlusion, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_pipe_curve_bl_lab, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_pipe_curve_br_lab, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_pipe_curve_right_bottom, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_pipe_curve_tl_lab, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_marker_controller, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_pipe_curve_top_left, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_player_camera, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_camera_follow, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_camera_snap, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_pipe_curve_top_right, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_pipe_curve_tr_lab, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_pipe_fade_down_lab, PreCreate_0) { event_inherited(); }
#line 1
// The double t belongs to the object's name. Correcting it in this entry alone would name
// something else, so a rename has to be made wherever the object is used.
KW_EVENT(obj_targetting_controller, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_charge_controller, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_pipe_fade_left_lab, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_pipe_fade_right_lab, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_pipe_fade_up_lab, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_pipe_horiz1_lab, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_pipe_horiz2_lab, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_deactivate, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_pipe_parent, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_pipe_split_lab, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_dmg_number, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_Particle_Controller, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_body_controller, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_pipe_vert1_lab, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_pipe_vert2_lab, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_player_hitbox_wall, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_player_spawner, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_player_spawner_dodor, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_player_spawner_spider, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_player_spawner_ziv, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_player_walk, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_confirm_menu, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_info_menu, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_objective_menu, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_map_controller, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_tab_menu_parent, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_upgrade_menu, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_talent_menu, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_vision_cone, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_vision_cone_bigbot, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_vision_cone_spiderbot_quad, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_vision_cone_camera, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_vision_cone_bigbot_1, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_sound_source, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_rain_controller, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_safehouse_pipe_curve_left_bottom, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_safehouse_pipe_curve_right_bottom, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_safehouse_pipe_curve_top_left, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_safehouse_pipe_curve_top_right, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_safehouse_pipe_horizontal_1, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_item_parent, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_key, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_pickup_parent, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_ammo, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_energy, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_health, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_credits, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_credits1, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_demo_thanks, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_safehouse_pipe_horizontal_2, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_dialogue_tooltip, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_dialogue_tooltip_demo, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_dialogue_tip, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_text_tutorial, PreCreate_0) { event_inherited(); }
#line 1
// The event runs once for each new instance, with that instance as the current one. A plain
// instance variable assigned after the call therefore belongs to that instance, and a value meant
// to be shared between instances has to be a global.
KW_EVENT(obj_dialogue_parent, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_safehouse_pipe_horizontal_3, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_safehouse_pipe_horizontal_4, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_safehouse_pipe_horizontal_fade_left, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_safehouse_pipe_horizontal_fade_right, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_safehouse_pipe_vertical_1, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_safehouse_pipe_vertical_2, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_safehouse_pipe_vertical_fade_down, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_safehouse_pipe_vertical_fade_up, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_shadow, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_shadow_controller, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_shadow_spawner, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_shadow_spawner_exact, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_sound_aura, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_spike_trap, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_spike_trap_bk, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_spike_trap_timer, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_spike_trap_timer_bk, PreCreate_0) { event_inherited(); }
#line 1
// An object that needs more than its parent's Pre-Create can stay in the list with a longer body,
// as obj_dodor does, or have the event defined elsewhere. In the second case its entry must go in
// the same change, since the pair of object and event would otherwise have two definitions.
KW_EVENT(obj_stairs_doodad, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_stairs_level, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_stairs_room, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_Aura_Checkpoint_Light, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_Aura_Checkpoint_Light_Dim, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_Aura_Fast_Light_Circle, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_stun, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_Aura_Fast_Light_Turret, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_stun_sight, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_tile_anim_parent, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_tile_animation, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_tile_bee, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_tile_bk_facility_1, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_tile_bk_facility_2, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_tile_bk_facility_3, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_tile_bk_facility_4, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_tile_bk_facility_5, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_tile_spider_computer_1, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_tile_spider_computer_2, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_tile_spider_computer_3, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_Aura_Fast_Light_Bullet_Laser, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_trap_parent, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_turret_body_base, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_turret_body_floor, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_turret_exp, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_turret_floor, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_turret_gun, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_wall_fade, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_wall_light, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_wall_light_penthouse, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_wall_light_penthouse_2, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_warehouse_door_shadow, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_warehouse_pipe_bump, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_warehouse_pipe_bump_big, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_warehouse_pipe_curve_attached, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_warehouse_pipe_curve_attached_big, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_warehouse_pipe_curve_inside, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_warehouse_pipe_curve_inside_big, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_warehouse_pipe_curve_outside, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_warehouse_pipe_curve_outside_big, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_generic_light, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_warehouse_pipe_fade, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_warehouse_pipe_fade_big, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_warehouse_pipe_split_1, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_warehouse_pipe_split_2, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_warehouse_pipe_split_big, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_warehouse_pipe_straight, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_light_controller, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_light_parent, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_warehouse_pipe_straight_big, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_window_light, PreCreate_0) { event_inherited(); }
#line 1
// phone_removal_setup in families_rooms47.cpp reads dodor_end from this object. The entry doesn't
// assign it, so the value has to come from the parent's Pre-Create or from a later event, and must
// be there before that setup runs.
KW_EVENT(obj_epilogue_1, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_window_light_bk, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_window_light_floor, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_window_light_floor_aura, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_window_light_floor_part, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_window_light_floor_part_aura, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_window_light_floor_penthouse, PreCreate_0) { event_inherited(); }
#line 1
KW_EVENT(obj_window_light_penthouse, PreCreate_0) { event_inherited(); }

}  // namespace xyl
