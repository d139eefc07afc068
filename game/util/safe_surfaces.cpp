// Safe surfaces: every surface made through these scripts sits in one registry; a surface that no
// safe draw used for SurfaceTimeCheck steps is freed at End Step, and surface_rebuild hands back a
// usable surface of the wanted size whatever happened to the old one.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(SurfaceList, SurfaceMap, SurfaceTimeCheck);
KW_FUNCTIONS(ds_list_create, ds_map_create, ds_list_add, ds_list_size, ds_list_find_value, ds_list_find_index,
             ds_list_delete, ds_map_add, ds_map_exists, ds_map_find_value, ds_map_delete, surface_create,
             surface_exists, surface_free, surface_get_width, surface_get_height, debug_get_callstack, array_set,
             draw_surface, draw_surface_ext, draw_surface_stretched, draw_surface_stretched_ext);
KW_SCRIPTS(surface_free_safe, surface_create_safe);

namespace {

// Registry entry fields.
constexpr int kEntrySurface = 0;
constexpr int kEntryStepsLeft = 1;

// The registry entry of a surface id; undefined when it has none. A safe draw of a registered id
// sets its count back to the full time.
Value touch(const Value& surface) {
  const Value entry = ds_map_find_value(global::SurfaceMap, surface);
  if (!entry.is_undefined()) array_set(entry, kEntryStepsLeft, global::SurfaceTimeCheck);
  return entry;
}

}  // namespace

KW_SCRIPT(surface_safe_ini) {
  global::SurfaceList = ds_list_create();
  global::SurfaceMap = ds_map_create();
  global::SurfaceTimeCheck = 60;
  return 0;
}

KW_SCRIPT(surface_create_safe) {
  const Value surf = surface_create(argument[0], argument[1]);
  // A creation that keeps failing gives -1 every time: one entry stands for all those failures,
  // or the list would grow by one entry per attempt and never shrink.
  if (surf == -1 && ds_map_exists(global::SurfaceMap, surf)) return surf;
  Value entry;
  entry.set_at(0, surf);
  entry.set_at(1, global::SurfaceTimeCheck);
  entry.set_at(2, debug_get_callstack());
  ds_list_add(global::SurfaceList, entry);
  ds_map_add(global::SurfaceMap, surf, entry);
  return surf;
}

KW_SCRIPT(surface_step_safe) {
  // Each entry registered when the scan starts is visited once, also when entries at or before
  // it are removed on the way.
  int i = 0;
  while (Value(i) < ds_list_size(global::SurfaceList)) {
    const Value entry = ds_list_find_value(global::SurfaceList, i);
    const Value left = entry.at(kEntryStepsLeft);
    array_set(entry, kEntryStepsLeft, left - 1);
    const Value surface = entry.at(kEntrySurface);
    if (left <= 0 && surface_exists(surface)) {
      surface_free_safe(surface);
      if (ds_list_find_index(global::SurfaceList, entry) == -1) continue;  // removed: the next one moved into i
    }
    ++i;
  }
  return 0;
}

KW_SCRIPT(surface_free_safe) {
  const Value surface = argument[0];
  const Value entry = ds_map_find_value(global::SurfaceMap, surface);
  if (entry.is_undefined()) return 0;
  ds_list_delete(global::SurfaceList, ds_list_find_index(global::SurfaceList, entry));
  if (surface_exists(surface)) surface_free(surface);
  ds_map_delete(global::SurfaceMap, surface);
  return 0;
}

KW_SCRIPT(surface_rebuild) {
  const Value surface = argument[0];
  const Value width = argument[1];
  const Value height = argument[2];
  if (surface_exists(surface)) {
    if (surface_get_width(surface) == width && surface_get_height(surface) == height) return surface;
    surface_free_safe(surface);
  }
  return surface_create_safe(width, height);
}

KW_SCRIPT(draw_surface_safe) {
  if (touch(argument[0]).is_undefined()) return 0;
  draw_surface(argument[0], argument[1], argument[2]);
  return 0;
}

KW_SCRIPT(draw_surface_ext_safe) {
  if (touch(argument[0]).is_undefined()) return 0;
  draw_surface_ext(argument[0], argument[1], argument[2], argument[3], argument[4], argument[5], argument[6],
                   argument[7]);
  return 0;
}

KW_SCRIPT(draw_surface_stretched_safe) {
  if (touch(argument[0]).is_undefined()) return 0;
  draw_surface_stretched(argument[0], argument[1], argument[2], argument[3], argument[4]);
  return 0;
}

KW_SCRIPT(draw_surface_stretched_ext_safe) {
  if (touch(argument[0]).is_undefined()) return 0;
  draw_surface_stretched_ext(argument[0], argument[1], argument[2], argument[3], argument[4], argument[5],
                             argument[6]);
  return 0;
}

}  // namespace xyl
