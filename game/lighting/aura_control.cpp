// The Aura lighting controller: one main surface for the whole scene (or one camera view), filled
// with the ambient colour, lit by every light added on top, then multiplied over what the room drew
// before it. It also owns the shadow vertex format and the one vertex buffer every light fills in
// turn, and the tile box records of the shadow tile layer.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(Is_Console, aura_active);
KW_INSTANCE_VARS(aura_alpha, aura_colour, aura_view, aura_v_format, aura_s_buffer, aura_tiles, aura_tile_list,
                 aura_tile_length, aura_soft, aura_soft_usize, aura_surface);
KW_BUILTIN_VARS(depth, room_width, room_height, view_camera);
KW_FUNCTIONS(show_debug_message, show_message, vertex_format_begin, vertex_format_add_position,
             vertex_format_add_colour, vertex_format_end, vertex_format_delete, vertex_create_buffer,
             vertex_delete_buffer, layer_exists, layer_get_id, is_string, ds_list_create, ds_list_size,
             ds_list_find_value, ds_list_destroy, ds_map_destroy, shader_is_compiled, shader_get_uniform,
             shader_set, shader_set_uniform_f, shader_reset, camera_get_view_x, camera_get_view_y,
             camera_get_view_width, camera_get_view_height, surface_exists, surface_set_target,
             surface_reset_target, draw_clear_alpha, draw_sprite_ext, gpu_set_blendmode, gpu_set_blendmode_ext,
             game_end);
KW_SCRIPTS(surface_create_safe, surface_free_safe, draw_surface_safe, Aura_ReInit, Aura_Update, Aura_Draw,
           Aura_Init, Aura_CleanUp, Aura_Light_Update, Aura_Light_Draw_Fast, Aura_Light_Draw, Aura_Light_Free);
KW_OBJECTS(obj_Aura_Light_Parent);

namespace {

constexpr int kPixelSprite = 957;
constexpr int kSoftShader = 7;
constexpr int kControlDepth = -15998;
constexpr int kBmNormal = 0;
constexpr int kBmAdd = 1;
constexpr int kBmZero = 1;
constexpr int kBmDestColour = 9;
constexpr int kUpdateAttempts = 50;

bool LightingOn() { return global::Is_Console == 0 && global::aura_active != 0; }

// The main surface covers the room, or the camera view of `aura_view`.
struct Area {
  Value width, height;
};
Area MainArea() {
  if (aura_view > -1) {
    const Value cam = view_camera[aura_view];
    return {camera_get_view_width(cam), camera_get_view_height(cam)};
  }
  return {room_width, room_height};
}

Value MakeMainSurface() {
  const Area a = MainArea();
  return surface_create_safe(a.width, a.height);
}

}  // namespace

KW_EVENT(obj_Aura_Control, Create_0) { Aura_Init(0.1, 0, 0, -1, "Shadow_Tiles", 1); }

KW_EVENT(obj_Aura_Control, Step_0) { depth = kControlDepth; }

KW_EVENT(obj_Aura_Control, Draw_0) {
  Aura_Update();
  Aura_Draw();
}

KW_EVENT(obj_Aura_Control, CleanUp_0) { Aura_CleanUp(); }

KW_SCRIPT(Aura_Init) {
  show_debug_message("Main surface initialised");
  aura_alpha = argument.at(0);
  aura_colour = argument.at(1);
  vertex_format_begin();
  vertex_format_add_position();
  vertex_format_add_colour();
  aura_v_format = vertex_format_end();
  aura_s_buffer = vertex_create_buffer();
  aura_view = argument.at(3);
  aura_tiles = -1;
  if (argument.count() > 4) {
    aura_tiles = argument.at(4);
    if (!layer_exists(aura_tiles)) aura_tiles = -1;
    if (is_string(aura_tiles)) aura_tiles = layer_get_id(aura_tiles);
  }
  aura_tile_list = -1;
  if (aura_tiles > -1) aura_tile_list = ds_list_create();
  aura_tile_length = 100000;
  aura_soft = 0;
  aura_soft_usize = -1;
  if (argument.count() > 5 && shader_is_compiled(kSoftShader)) {
    aura_soft = argument.at(5);
    aura_soft_usize = shader_get_uniform(kSoftShader, "size");
  }
  aura_surface = LightingOn() ? MakeMainSurface() : Value(-1);
  return 0;
}

KW_SCRIPT(Aura_ReInit) {
  if (!LightingOn()) return 0;
  if (surface_exists(aura_surface)) return 1;
  const Value attempts = argument.at(0);
  // A surface that failed is overwritten unfreed: it names no live surface.
  for (Value i = 0; !surface_exists(aura_surface) && i < attempts; i = i + Value(1)) aura_surface = MakeMainSurface();
  if (!surface_exists(aura_surface)) {
    show_message("Surface error - There may not be enough memory to run this game!");
    return 0;
  }
  return 1;
}

KW_SCRIPT(Aura_Update) {
  if (!LightingOn()) {
    if (surface_exists(aura_surface)) surface_free_safe(aura_surface);
    return 0;
  }
  Aura_Light_Update(aura_v_format, aura_s_buffer);
  if (!surface_exists(aura_surface)) {
    // The new surface is drawn into from the next frame on.
    if (!Aura_ReInit(kUpdateAttempts)) game_end();
    return 0;
  }
  surface_set_target(aura_surface);
  draw_clear_alpha(0, 0);
  // The ambient fill, with a margin of 10 pixels on every side.
  const Area a = MainArea();
  draw_sprite_ext(kPixelSprite, 0, -10, -10, a.width + Value(20), a.height + Value(20), 0, aura_colour, aura_alpha);
  gpu_set_blendmode(kBmAdd);
  Aura_Light_Draw_Fast();
  Aura_Light_Draw();
  gpu_set_blendmode(kBmNormal);
  surface_reset_target();
  return 0;
}

KW_SCRIPT(Aura_Draw) {
  if (!LightingOn()) return 0;
  // A main surface that could not be made leaves -1 registered as a safe surface, and drawing -1 is
  // the runtime's error: the frame that ends the game composites nothing.
  if (!surface_exists(aura_surface)) return 0;
  // What is drawn next multiplies the target.
  gpu_set_blendmode_ext(kBmDestColour, kBmZero);
  Value vx = 0;
  Value vy = 0;
  if (aura_view > -1) {
    const Value cam = view_camera[aura_view];
    vx = camera_get_view_x(cam);
    vy = camera_get_view_y(cam);
  }
  if (aura_soft > 0) {
    const Value cam = view_camera[aura_view];
    const Value vw = camera_get_view_width(cam);
    const Value vh = camera_get_view_height(cam);
    shader_set(kSoftShader);
    shader_set_uniform_f(aura_soft_usize, vw, vh, aura_soft);
    draw_surface_safe(aura_surface, vx, vy);
  } else {
    draw_surface_safe(aura_surface, vx, vy);
  }
  gpu_set_blendmode(kBmNormal);
  shader_reset();
  return 0;
}

KW_SCRIPT(Aura_CleanUp) {
  with (obj_Aura_Light_Parent) Aura_Light_Free();
  if (surface_exists(aura_surface)) surface_free_safe(aura_surface);
  vertex_delete_buffer(aura_s_buffer);
  vertex_format_delete(aura_v_format);
  if (aura_tiles != -1) {
    for (Value i = 0; i < ds_list_size(aura_tile_list); i = i + Value(1)) ds_map_destroy(ds_list_find_value(aura_tile_list, i));
    ds_list_destroy(aura_tile_list);
  }
  return 0;
}

}  // namespace xyl
