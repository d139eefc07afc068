/*
 * Loads a folder of JSON files into one Manifest and stops at the first entry that is
 * inconsistent, so later stages can rely on names and numbers that resolve. LoadManifest runs the
 * loaders in a fixed order, because each checks its references against what earlier ones stored:
 * rooms need objects and layer sets, tiles need rooms, and sprite names are checked once objects,
 * layer sets and sprites are all in. One Reader passes through all of them and holds the folder
 * and the caller's error string, where the first message stays. Some content is derived rather
 * than read: walls around played rooms, area map tiles, and master table rows taken from the
 * game's own dialogue and epilogue texts.
 */
#include "gamedata/generator/Manifest.h"

#include "game/dialogue/DialogueRows.h"
#include "game/story/EpilogueTexts.h"

#include <json-c/json.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>

namespace gamedata {
namespace {

// Gives back the one reference that loading a file returns. Pointers got through Member and At are
// borrowed from that tree, so they are valid only while the owning Json lives.
struct JsonFree {
  void operator()(json_object* o) const { json_object_put(o); }
};
using Json = std::unique_ptr<json_object, JsonFree>;

// Reads one file of the manifest; the parse error names the file.
class Reader {
 public:
  // The error string belongs to the caller and must outlive the reader. It has to be empty at the
  // start, since a non-empty string counts as a failure.
  Reader(std::string folder, std::string* error) : folder_(std::move(folder)), error_(error) {}

  // On failure the message is already recorded when the null Json comes back, so callers only have
  // to test it and return false.
  Json Load(const std::string& file) {
    const std::string path = folder_ + "/" + file;
    json_object* root = json_object_from_file(path.c_str());
    if (root == nullptr) Fail(file + ": " + json_util_get_last_err());
    return Json(root);
  }

  // Keeps the first message and ignores later ones, so the cause is not hidden by its
  // consequences. It always returns false, which lets a loader write "return r.Fail(...)".
  bool Fail(const std::string& message) {
    if (error_->empty()) *error_ = message;
    return false;
  }
  bool ok() const { return error_->empty(); }

 private:
  std::string folder_;
  std::string* error_;
};

// Null for a missing parent, an absent key and a JSON null alike, so lookups can be chained
// without a test at each step and the readers below then use their fallback.
json_object* Member(json_object* o, const char* key) {
  json_object* value = nullptr;
  return o != nullptr && json_object_object_get_ex(o, key, &value) ? value : nullptr;
}
// Falls back when the value is not a string, whereas Int, Real and Bool let json-c convert a value
// of another type and fall back only when there is none.
std::string Text(json_object* o, const char* key, const std::string& otherwise = "") {
  json_object* v = Member(o, key);
  return v != nullptr && json_object_is_type(v, json_type_string) ? json_object_get_string(v) : otherwise;
}
int32_t Int(json_object* o, const char* key, int32_t otherwise) {
  json_object* v = Member(o, key);
  return v != nullptr ? json_object_get_int(v) : otherwise;
}
double Real(json_object* o, const char* key, double otherwise) {
  json_object* v = Member(o, key);
  return v != nullptr ? json_object_get_double(v) : otherwise;
}
bool Bool(json_object* o, const char* key, bool otherwise) {
  json_object* v = Member(o, key);
  return v != nullptr ? json_object_get_boolean(v) != 0 : otherwise;
}
// An absent list or a value that is not an array counts as empty, so the loops over optional lists
// need no test of their own.
size_t Count(json_object* array) { return array != nullptr && json_object_is_type(array, json_type_array) ? json_object_array_length(array) : 0; }
json_object* At(json_object* array, size_t i) { return json_object_array_get_idx(array, i); }

// Entries {"index": n, "name": ...} must run 0, 1, 2, ... without gaps or repeats.
bool CheckDense(Reader& r, const std::string& file, json_object* list) {
  // A missing index reads as -1 and so never matches. Once this has passed, position and index are
  // the same number, which is why the loaders store i: a list numbered 0, 1, 3 fails at entry 2
  // with "has index 3".
  for (size_t i = 0; i < Count(list); ++i) {
    if (Int(At(list, i), "index", -1) != static_cast<int32_t>(i))
      return r.Fail(file + ": entry " + std::to_string(i) + " has index " + std::to_string(Int(At(list, i), "index", -1)));
  }
  return true;
}

bool LoadObjects(Reader& r, Manifest* m) {
  Json root = r.Load("objects.json");
  if (!root || !CheckDense(r, "objects.json", root.get())) return false;
  std::set<std::string> names;
  for (size_t i = 0; i < Count(root.get()); ++i) {
    json_object* o = At(root.get(), i);
    ObjectEntry e;
    e.index = static_cast<int32_t>(i);
    e.name = Text(o, "name");
    e.parent = Text(o, "parent");
    e.persistent = Bool(o, "persistent", false);
    e.visible = Bool(o, "visible", true);
    e.solid = Bool(o, "solid", false);
    e.sprite = Text(o, "sprite");
    e.mask = Text(o, "mask");
    // Names must be unique because parents, placed instances and collision entries refer to
    // objects by name, and ObjectIndex returns the first match.
    if (e.name.empty() || !names.insert(e.name).second) return r.Fail("objects.json: missing or repeated name at " + std::to_string(i));
    m->objects.push_back(e);
  }
  // Parents are checked in a second pass, so an object may be listed before its parent. Sprite and
  // mask names wait for CheckObjectSprites, as no sprite has been read yet.
  for (const ObjectEntry& e : m->objects) {
    if (!e.parent.empty() && m->ObjectIndex(e.parent) < 0) return r.Fail("objects.json: " + e.name + " has an unknown parent " + e.parent);
  }
  return true;
}

bool LoadScripts(Reader& r, Manifest* m) {
  Json root = r.Load("scripts.json");
  if (!root || !CheckDense(r, "scripts.json", root.get())) return false;
  std::set<std::string> names;
  for (size_t i = 0; i < Count(root.get()); ++i) {
    ScriptEntry e{static_cast<int32_t>(i), Text(At(root.get(), i), "name")};
    // A script slot may have no name, and several may lack one; they still take up their index.
    // Only names that are present must differ.
    if (!e.name.empty() && !names.insert(e.name).second) return r.Fail("scripts.json: repeated name " + e.name);
    m->scripts.push_back(e);
  }
  return true;
}

bool LoadLayerSets(Reader& r, Manifest* m) {
  Json root = r.Load("layer_sets.json");
  if (!root) return false;
  if (!json_object_is_type(root.get(), json_type_object)) return r.Fail("layer_sets.json: not an object");
  json_object_object_foreach(root.get(), key, value) {
    // A key with a leading underscore never becomes a layer set, so a room that names one is
    // refused as having an unknown set.
    if (key[0] == '_') continue;
    std::vector<LayerEntry>& set = m->layerSets[key];
    std::set<std::string> folded;
    for (size_t i = 0; i < Count(value); ++i) {
      json_object* l = At(value, i);
      LayerEntry e;
      e.name = Text(l, "name");
      e.kind = Text(l, "kind");
      e.depth = Int(l, "depth", 0);
      e.visible = Bool(l, "visible", true);
      // The kind is compared as text later on: instances may stand only on "instances" layers and
      // tiles only on "tiles" layers. A misspelt kind is therefore stopped here, where the message
      // can name the layer.
      if (e.kind != "instances" && e.kind != "tiles" && e.kind != "background")
        return r.Fail("layer_sets.json: layer " + e.name + " has kind " + e.kind);
      if (e.kind == "background") {
        e.sprite = Text(l, "sprite");
        e.speed = static_cast<float>(Int(l, "speed", 0));
        e.htiled = Bool(l, "htiled", false);
        e.y = Int(l, "y", 0);
        if (e.sprite.empty()) return r.Fail("layer_sets.json: background layer " + e.name + " names no sprite");
      }
      // Layers are found by name without regard to case: two that differ only in case are one.
      std::string lower = e.name;
      // The lambda takes an unsigned char because std::tolower is undefined for negative values,
      // which a plain char can hold for bytes outside ASCII.
      std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      if (!folded.insert(lower).second) return r.Fail("layer_sets.json: set " + std::string(key) + " repeats layer " + e.name);
      set.push_back(e);
    }
  }
  return true;
}

// Without settings a view shows 480 x 270 pixels of the room in a port of 1920 x 1080, a scale of
// exactly 4 both ways.
datafile::ViewDef ReadView(json_object* v) {
  datafile::ViewDef e;
  e.visible = Bool(v, "visible", false);
  e.x = Int(v, "x", 0);
  e.y = Int(v, "y", 0);
  e.width = Int(v, "width", 480);
  e.height = Int(v, "height", 270);
  e.portX = Int(v, "port_x", 0);
  e.portY = Int(v, "port_y", 0);
  e.portWidth = Int(v, "port_width", 1920);
  e.portHeight = Int(v, "port_height", 1080);
  return e;
}

// A room's settings: its own file's, else the defaults'.
void ReadRoomSettings(json_object* o, RoomEntry* room) {
  // Every read passes the room's present value as the fallback, so the function can be layered:
  // LoadRooms applies it to the defaults first, then again to a copy of them with the room's own
  // file, and a setting absent from that file keeps the default.
  room->width = Int(o, "width", room->width);
  room->height = Int(o, "height", room->height);
  room->speed = Int(o, "speed", room->speed);
  room->persistent = Bool(o, "persistent", room->persistent);
  room->backgroundColour = static_cast<uint32_t>(Int(o, "background_colour", static_cast<int32_t>(room->backgroundColour)));
  room->layerSet = Text(o, "layers", room->layerSet);
  room->viewsEnabled = Bool(o, "views_enabled", room->viewsEnabled);
  // A "views" list replaces the inherited views as a whole instead of merging with them, and an
  // empty list leaves the room with none. Fields missing from a view take ReadView's values, not
  // those of the default view in the same place.
  if (json_object* views = Member(o, "views")) {
    room->views.clear();
    for (size_t i = 0; i < Count(views); ++i) room->views.push_back(ReadView(At(views, i)));
  }
}

// A played room (one with the blocks' layer "collisions") is walled in along its four edges, so the
// character cannot walk out of it. The walls are sound blocks, which are solid: the character and
// whatever else moves by the solid flag stop at them, while the guards' grid and their wall tests,
// which take the blocks under obj_collision_parent, keep the room as it was, patrol rounds beside
// the edges included. They go before a closing map controller, which is made last.
constexpr int32_t kEdgeWall = 64;   // thickness, in pixels
constexpr float kAreaSize = 32.0f;  // the walls' sprite, spr_area, scaled to size

void AddEdgeWalls(RoomEntry* room) {
  const int32_t w = room->width, h = room->height, t = kEdgeWall;
  const auto wall = [](int32_t x, int32_t y, int32_t width, int32_t height) {
    PlacedEntry e;
    e.object = "obj_collision_sound_block";
    e.layer = "collisions";
    e.x = x;
    e.y = y;
    e.xscale = static_cast<float>(width) / kAreaSize;
    e.yscale = static_cast<float>(height) / kAreaSize;
    // Marks the walls as generated; instances read from a room's file do not set this.
    e.added = true;
    return e;
  };
  // The top and bottom walls are longer by one thickness at each end and so fill the corners,
  // while the side walls span just the room's height. In a 640 x 352 room the top wall starts at
  // (-64, -64) and is 768 x 64 pixels, a scale of 24 by 2; the right wall starts at (640, 0) with
  // a scale of 2 by 11. All four lie outside the room and touch its edge.
  const PlacedEntry walls[] = {wall(-t, -t, w + 2 * t, t), wall(-t, h, w + 2 * t, t), wall(-t, 0, t, h),
                               wall(w, 0, t, h)};
  // Only the last instance is looked at. If it is the map controller the walls are inserted just
  // before it, otherwise they are appended; the order of the other instances does not change.
  auto at = room->instances.end();
  if (!room->instances.empty() && room->instances.back().object == "obj_map_controller") --at;
  room->instances.insert(at, std::begin(walls), std::end(walls));
}

bool LoadRooms(Reader& r, const std::string& folder, Manifest* m) {
  Json order = r.Load("rooms.json");
  Json defaults = r.Load("room_defaults.json");
  if (!order || !defaults || !CheckDense(r, "rooms.json", order.get())) return false;
  // Each room starts as a copy of this one, so a room without a layout file still has complete
  // settings.
  RoomEntry base;
  ReadRoomSettings(defaults.get(), &base);
  std::map<std::string, size_t> byName;
  for (size_t i = 0; i < Count(order.get()); ++i) {
    RoomEntry room = base;
    room.index = static_cast<int32_t>(i);
    room.name = Text(At(order.get(), i), "name");
    if (room.name.empty() || !byName.emplace(room.name, i).second) return r.Fail("rooms.json: missing or repeated name at " + std::to_string(i));
    m->rooms.push_back(room);
  }
  // Laid-out rooms: one file each, named after the room, in any order.
  std::vector<std::string> files;
  // This form of the iterator throws if the folder cannot be opened, so "rooms" has to exist even
  // when no room is laid out.
  for (const auto& entry : std::filesystem::directory_iterator(folder + "/rooms")) {
    if (entry.path().extension() == ".json") files.push_back(entry.path().filename().string());
  }
  // The order of a directory listing is unspecified. Sorting makes the same faulty manifest report
  // the same file first on every machine.
  std::sort(files.begin(), files.end());
  for (const std::string& file : files) {
    Json layout = r.Load("rooms/" + file);
    if (!layout) return false;
    const std::string name = Text(layout.get(), "name");
    const auto found = byName.find(name);
    // Requiring the file name to match the room's name means that two files cannot both fill one
    // room, and that a copied file whose inner name was not changed is refused.
    if (found == byName.end() || file != name + ".json") return r.Fail("rooms/" + file + ": not a room of rooms.json under its own name");
    RoomEntry& room = m->rooms[found->second];
    ReadRoomSettings(layout.get(), &room);
    json_object* placed = Member(layout.get(), "instances");
    for (size_t i = 0; i < Count(placed); ++i) {
      json_object* p = At(placed, i);
      PlacedEntry e;
      e.object = Text(p, "object");
      e.layer = Text(p, "layer");
      e.x = Int(p, "x", 0);
      e.y = Int(p, "y", 0);
      e.xscale = static_cast<float>(Real(p, "xscale", 1));
      e.yscale = static_cast<float>(Real(p, "yscale", 1));
      e.creationCode = Bool(p, "creation_code", false);
      if (m->ObjectIndex(e.object) < 0) return r.Fail("rooms/" + file + ": unknown object " + e.object);
      room.instances.push_back(e);
    }
    // Tiles are stored unchecked here, because the tile sets are not loaded yet; LoadTilesets
    // checks them.
    json_object* tiles = Member(layout.get(), "tiles");
    for (size_t i = 0; i < Count(tiles); ++i) {
      json_object* t = At(tiles, i);
      room.tiles.push_back({Text(t, "layer"), Int(t, "tileset", -1), Int(t, "x", 0), Int(t, "y", 0),
                            static_cast<uint32_t>(Int(t, "tile", 0))});
    }
  }
  // Runs over all rooms, not only the laid-out ones, since a room that has just the defaults needs
  // a known layer set too. Layer names are compared exactly here, including case.
  for (const RoomEntry& room : m->rooms) {
    const auto set = m->layerSets.find(room.layerSet);
    if (set == m->layerSets.end()) return r.Fail(room.name + ": unknown layer set " + room.layerSet);
    for (const PlacedEntry& p : room.instances) {
      const bool onLayer = std::any_of(set->second.begin(), set->second.end(),
                                       [&p](const LayerEntry& l) { return l.name == p.layer && l.kind == "instances"; });
      if (!onLayer) return r.Fail(room.name + ": " + p.object + " is placed on " + p.layer + ", which is not an instance layer of the room");
    }
  }
  // The walls come after the check above, which has shown that every room's layer set exists; the
  // lookup with [] therefore finds a set and does not create an empty one. Whether a room counts
  // as played depends on its layer set alone, so a room without a layout file can get walls as
  // well.
  for (RoomEntry& room : m->rooms) {
    const std::vector<LayerEntry>& layers = m->layerSets[room.layerSet];
    const bool played = std::any_of(layers.begin(), layers.end(),
                                    [](const LayerEntry& l) { return l.name == "collisions" && l.kind == "instances"; });
    if (played) AddEdgeWalls(&room);
  }
  return true;
}

bool LoadGuids(Reader& r, Manifest* m) {
  Json root = r.Load("collision_guids.json");
  if (!root) return false;
  json_object* guids = Member(root.get(), "guids");
  if (guids == nullptr || !json_object_is_type(guids, json_type_object)) return r.Fail("collision_guids.json: no \"guids\" object");
  json_object_object_foreach(guids, guid, object) {
    // The key is the guid and the value an object's name, so the objects must be loaded before
    // this.
    const std::string name = json_object_get_string(object);
    if (m->ObjectIndex(name) < 0) return r.Fail("collision_guids.json: unknown object " + name);
    m->collisionGuids[guid] = name;
  }
  return true;
}

// Registries of fixed numbers: {"index", "name"} entries, unique in both.
bool LoadNamed(Reader& r, const std::string& file, const char* listKey, std::vector<NamedEntry>* out, json_object** rootOut, Json* keep) {
  *keep = r.Load(file);
  // The tree stays owned by "keep", and the root handed back is borrowed from it. When a caller
  // loads its next registry into the same Json, the earlier tree is freed and list pointers taken
  // from it are no longer valid.
  if (!*keep) return false;
  json_object* list = Member(keep->get(), listKey);
  std::set<int32_t> numbers;
  std::set<std::string> names;
  for (size_t i = 0; i < Count(list); ++i) {
    NamedEntry e{Int(At(list, i), "index", -1), Text(At(list, i), "name")};
    // Unlike CheckDense this allows gaps and any order: the numbers 0, 5, 3 pass, while a missing,
    // negative or repeated one does not.
    if (e.index < 0 || !numbers.insert(e.index).second || e.name.empty() || !names.insert(e.name).second)
      return r.Fail(file + ": entry " + std::to_string(i) + " repeats a number or a name, or lacks one");
    // Entries are appended in list order, so out[i] describes element i of the JSON list as long
    // as the vector was empty before. The callers depend on this when they read the remaining
    // fields by position.
    out->push_back(e);
  }
  *rootOut = keep->get();
  return true;
}

// A shader stage's source: a plain file name in the shader folder, which must be readable.
bool ReadSource(Reader& r, const std::string& folder, const ShaderEntry& e, const char* stage, const std::string& file,
                std::string* out) {
  const std::string where = "shaders.json: " + e.name + ": the " + stage + " source ";
  if (file.empty()) return r.Fail(where + "is not named");
  // With no slash and no dot entry, the joined path names something directly in the shader folder.
  if (file.find('/') != std::string::npos || file == "." || file == "..")
    return r.Fail(where + file + " must be a plain file name in " + folder);
  // Binary mode keeps the source's bytes as they are, line ends included, on every platform.
  std::ifstream in(folder + "/" + file, std::ios::binary);
  if (!in) return r.Fail(where + file + " is missing from " + folder);
  std::stringstream text;
  text << in.rdbuf();
  *out = text.str();
  return true;
}

bool LoadShaders(Reader& r, const std::string& manifestFolder, Manifest* m) {
  Json keep;
  json_object* root = nullptr;
  std::vector<NamedEntry> named;
  if (!LoadNamed(r, "shaders.json", "shaders", &named, &root, &keep)) return false;
  // The sources lie in a "shaders" folder beside the manifest folder, not inside it.
  const std::string folder = manifestFolder + "/../shaders";
  json_object* list = Member(root, "shaders");
  for (size_t i = 0; i < Count(list); ++i) {
    json_object* s = At(list, i);
    ShaderEntry e;
    e.index = named[i].index;
    e.name = named[i].name;
    e.vertexFile = Text(s, "vertex");
    e.fragmentFile = Text(s, "fragment");
    json_object* uniforms = Member(s, "uniforms");
    for (size_t u = 0; u < Count(uniforms); ++u) {
      json_object* pair = At(uniforms, u);
      // Both parts must be strings before they are read. The message gives the uniform's position,
      // because its name may be the part that is missing.
      if (Count(pair) != 2 || !json_object_is_type(At(pair, 0), json_type_string) ||
          !json_object_is_type(At(pair, 1), json_type_string))
        return r.Fail("shaders.json: " + e.name + ": uniform " + std::to_string(u) + " is not a [name, type] pair");
      e.uniforms.emplace_back(json_object_get_string(At(pair, 0)), json_object_get_string(At(pair, 1)));
    }
    if (!ReadSource(r, folder, e, "vertex", e.vertexFile, &e.vertexSource) ||
        !ReadSource(r, folder, e, "fragment", e.fragmentFile, &e.fragmentSource))
      return false;
    m->shaders.push_back(std::move(e));
  }
  return true;
}

// A room that places the area map's controller, and no map tiles of its own, gets its "tile_map"
// layer from its floor: a map tile on each 32-pixel cell that a floor tile covers, or on every cell
// of a room laid out without floor tiles. The controller reads the room's map from that layer.
bool AddMapTiles(Reader& r, Manifest* m) {
  const auto mapSet = std::find_if(m->tilesets.begin(), m->tilesets.end(),
                                   [](const TilesetEntry& t) { return t.name == "ts_map"; });
  for (RoomEntry& room : m->rooms) {
    const bool controller = std::any_of(room.instances.begin(), room.instances.end(),
                                        [](const PlacedEntry& p) { return p.object == "obj_map_controller"; });
    const bool ownMap = std::any_of(room.tiles.begin(), room.tiles.end(),
                                    [](const PlacedTile& t) { return t.layer == "tile_map"; });
    if (!controller || ownMap) continue;
    if (mapSet == m->tilesets.end()) return r.Fail(room.name + ": no tile set ts_map for its area map");
    const int32_t w = mapSet->tileWidth, h = mapSet->tileHeight;
    // Rounded up, so a partly covered last cell counts: a room 500 pixels wide with 32-pixel cells
    // has (500 + 31) / 32 = 16 columns. The corner of the last cell, at 480, is still inside the
    // room, as LoadTilesets requires.
    const int32_t columns = (room.width + w - 1) / w, rows = (room.height + h - 1) / h;
    // A set, because several floor tiles can cover the same cell and it must get one map tile
    // only. It also fixes the order, column by column and then by row, whatever the order of the
    // floor tiles.
    std::set<std::pair<int32_t, int32_t>> cells;
    bool floorTiles = false;
    for (const PlacedTile& t : room.tiles) {
      const TilesetEntry* ts = m->Tileset(t.tileset);
      // Every layer whose name begins with "tile_floor" counts as floor. Tiles with an unknown set
      // or a negative position are passed over here and refused by LoadTilesets afterwards.
      if (t.layer.rfind("tile_floor", 0) != 0 || ts == nullptr || t.x < 0 || t.y < 0) continue;
      floorTiles = true;
      // Runs from the cell of the tile's first pixel to that of its last, cut off at the room's
      // last column. With 32-pixel cells, a 16-pixel tile at x = 48 covers (48 + 15) / 32 = 1, so
      // column 1 alone; a 64-pixel tile at x = 32 covers columns 1 to 95 / 32 = 2.
      for (int32_t c = t.x / w; c <= (t.x + ts->tileWidth - 1) / w && c < columns; ++c) {
        for (int32_t row = t.y / h; row <= (t.y + ts->tileHeight - 1) / h && row < rows; ++row) cells.insert({c, row});
      }
    }
    if (!floorTiles) {
      for (int32_t c = 0; c < columns; ++c) {
        for (int32_t row = 0; row < rows; ++row) cells.insert({c, row});
      }
    }
    // Uses tile 1, the lowest number LoadTilesets accepts; as a set needs at least two tiles, it
    // is there in any valid ts_map.
    for (const auto& [c, row] : cells) room.tiles.push_back({"tile_map", mapSet->index, c * w, row * h, 1u});
  }
  return true;
}

// The tile sets, and the tiles of the rooms checked against them and the rooms' tile layers.
bool LoadTilesets(Reader& r, Manifest* m) {
  Json keep;
  json_object* root = nullptr;
  std::vector<NamedEntry> named;
  if (!LoadNamed(r, "tilesets.json", "tilesets", &named, &root, &keep)) return false;
  json_object* list = Member(root, "tilesets");
  for (size_t i = 0; i < Count(list); ++i) {
    json_object* t = At(list, i);
    TilesetEntry e{named[i].index, named[i].name, Int(t, "tile_width", 16), Int(t, "tile_height", 16), Int(t, "count", 2),
                   Text(t, "colour")};
    // The tiles of a set lie side by side in one row, so the row's width is the tile width times
    // the count: 128 tiles of 16 pixels just fit, 129 do not. Two is the minimum because tile 0
    // cannot be placed.
    if (e.tileWidth <= 0 || e.tileHeight <= 0 || e.count < 2 || e.tileWidth * e.count > 2048 || e.tileHeight > 2048)
      return r.Fail("tilesets.json: " + e.name + " needs tiles of 1 to 2048 pixels and 2 or more of them in a row of at most 2048");
    m->tilesets.push_back(e);
  }
  // Has to come before the checks below, so that generated map tiles pass the same tests as those
  // from the room files, including that the room has a "tile_map" tile layer.
  if (!AddMapTiles(r, m)) return false;
  for (const RoomEntry& room : m->rooms) {
    const std::vector<LayerEntry>& set = m->layerSets.at(room.layerSet);
    std::map<std::string, int32_t> setOfLayer;
    for (const PlacedTile& t : room.tiles) {
      const std::string where = room.name + ": the tile at (" + std::to_string(t.x) + ", " + std::to_string(t.y) + ") on " + t.layer;
      if (std::none_of(set.begin(), set.end(), [&t](const LayerEntry& l) { return l.name == t.layer && l.kind == "tiles"; }))
        return r.Fail(where + ": not a tile layer of the room");
      const TilesetEntry* ts = m->Tileset(t.tileset);
      if (ts == nullptr) return r.Fail(where + ": unknown tile set " + std::to_string(t.tileset));
      // The first tile on a layer settles its tile set. For later ones emplace changes nothing and
      // returns false, and the stored set is compared with theirs.
      if (!setOfLayer.emplace(t.layer, t.tileset).second && setOfLayer[t.layer] != t.tileset)
        return r.Fail(where + ": a second tile set on one layer");
      // A position must be a multiple of the tile's own size: with 16-pixel tiles x = 48 is
      // accepted and x = 40 is refused.
      if (t.x < 0 || t.y < 0 || t.x >= room.width || t.y >= room.height || t.x % ts->tileWidth != 0 || t.y % ts->tileHeight != 0)
        return r.Fail(where + ": not the corner of a cell inside the room");
      // A negative number in the file has become a very large unsigned one by now, so the upper
      // bound refuses it too.
      if (t.tile == 0 || t.tile >= static_cast<uint32_t>(ts->count)) return r.Fail(where + ": no tile " + std::to_string(t.tile) + " in " + ts->name);
    }
  }
  return true;
}

// Object sprites and masks, and background layers, name sprites of the registry; the sprites are
// read after the objects and the layer sets.
bool CheckObjectSprites(Reader& r, const Manifest& m) {
  // An empty name means no sprite or no mask and passes. SpriteIndex also accepts filler names, so
  // an object may use a sprite that the registry leaves unnamed.
  for (const ObjectEntry& o : m.objects) {
    if (!o.sprite.empty() && m.SpriteIndex(o.sprite) < 0) return r.Fail("objects.json: " + o.name + " has an unknown sprite " + o.sprite);
    if (!o.mask.empty() && m.SpriteIndex(o.mask) < 0) return r.Fail("objects.json: " + o.name + " has an unknown mask " + o.mask);
  }
  for (const auto& [set, layers] : m.layerSets) {
    for (const LayerEntry& l : layers) {
      if (l.kind == "background" && m.SpriteIndex(l.sprite) < 0)
        return r.Fail("layer_sets.json: layer " + l.name + " of " + set + " has an unknown sprite " + l.sprite);
    }
  }
  return true;
}

bool LoadAssets(Reader& r, const std::string& folder, Manifest* m) {
  Json keep;
  json_object* root = nullptr;
  std::vector<NamedEntry> sprites;
  if (!LoadNamed(r, "sprites.json", "sprites", &sprites, &root, &keep)) return false;
  json_object* list = Member(root, "sprites");
  for (size_t i = 0; i < Count(list); ++i) {
    json_object* s = At(list, i);
    SpriteEntry e;
    e.index = sprites[i].index;
    e.name = sprites[i].name;
    e.width = Int(s, "width", 16);
    e.height = Int(s, "height", 16);
    e.frames = Int(s, "frames", 1);
    json_object* origin = Member(s, "origin");
    // The origin counts only as a pair; otherwise it is the top left corner, (0, 0).
    e.originX = Count(origin) == 2 ? json_object_get_int(At(origin, 0)) : 0;
    e.originY = Count(origin) == 2 ? json_object_get_int(At(origin, 1)) : 0;
    e.role = Text(s, "role");
    e.colour = Text(s, "colour");
    e.label = Text(s, "label");
    e.shape = Text(s, "shape", "box");
    e.inset = Int(s, "inset", 0);
    if (e.width <= 0 || e.height <= 0 || e.frames <= 0) return r.Fail("sprites.json: " + e.name + " has no pixels or frames");
    // The inset is taken off on both sides, so twice its value must be less than the shorter side:
    // a 16 x 24 sprite allows 7, which leaves 2 pixels, but not 8.
    if (e.inset < 0 || 2 * e.inset >= std::min(e.width, e.height))
      return r.Fail("sprites.json: " + e.name + " has an inset that leaves no shape");
    if (std::none_of(std::begin(kSpriteShapes), std::end(kSpriteShapes), [&e](const char* k) { return e.shape == k; }))
      return r.Fail("sprites.json: " + e.name + " has an unknown shape " + e.shape);
    m->sprites.push_back(e);
  }
  // Waits until all sprites are stored, because the range of valid filler names depends on the
  // highest number among them.
  if (!CheckObjectSprites(r, *m)) return false;
  std::vector<NamedEntry> named;
  if (!LoadNamed(r, "sounds.json", "sounds", &named, &root, &keep)) return false;
  m->highestSound = Int(root, "highest", -1);
  list = Member(root, "sounds");
  for (size_t i = 0; i < Count(list); ++i) {
    SoundEntry e{named[i].index, named[i].name, Text(At(list, i), "kind", "effect")};
    if (std::none_of(std::begin(kSoundKinds), std::end(kSoundKinds), [&e](const char* k) { return e.kind == k; }))
      return r.Fail("sounds.json: " + e.name + " has an unknown kind " + e.kind);
    // "highest" bounds the numbering, so it has to be raised together with a new top sound.
    // Without it the bound is -1 and every listed sound is refused.
    if (e.index > m->highestSound) return r.Fail("sounds.json: " + e.name + " lies above \"highest\"");
    m->sounds.push_back(e);
  }
  // LoadNamed appends, so without this named[i] would still give the sounds' entries for the
  // fonts.
  named.clear();
  if (!LoadNamed(r, "fonts.json", "fonts", &named, &root, &keep)) return false;
  list = Member(root, "fonts");
  for (size_t i = 0; i < Count(list); ++i) {
    json_object* f = At(list, i);
    FontEntry e{named[i].index, named[i].name, Text(f, "face"), Int(f, "size", 12), Text(f, "ranges"), Text(f, "text")};
    // LoadNamed would let gaps pass; fonts must also be numbered by their position in the list.
    if (e.index != static_cast<int32_t>(i)) return r.Fail("fonts.json: the fonts are not numbered 0, 1, 2, ... in order");
    if (e.face.empty() || e.size <= 0 || e.size > 200) return r.Fail("fonts.json: " + e.name + " needs a face and a size of 1 to 200");
    if (std::none_of(std::begin(kFontRanges), std::end(kFontRanges), [&e](const char* k) { return e.ranges == k; }))
      return r.Fail("fonts.json: " + e.name + " has unknown ranges " + e.ranges);
    if (e.ranges.empty() && e.text.empty()) return r.Fail("fonts.json: " + e.name + " holds no characters");
    m->fonts.push_back(e);
  }
  list = Member(root, "faces");
  for (size_t i = 0; i < Count(list); ++i) {
    json_object* f = At(list, i);
    m->fontFaces.push_back({Text(f, "face"), Text(f, "file"), Int(f, "index", 0)});
  }
  list = Member(root, "files");
  for (size_t i = 0; i < Count(list); ++i) m->fontFiles.push_back({Text(At(list, i), "name"), Text(At(list, i), "face")});
  // Fonts and files name faces, and the faces are read after the fonts, so these references can be
  // checked only now.
  for (const FontEntry& f : m->fonts)
    if (m->Face(f.face) == nullptr) return r.Fail("fonts.json: " + f.name + " uses the face " + f.face + ", which \"faces\" does not list");
  for (const FontFile& f : m->fontFiles)
    if (f.name.empty() || f.name.find('/') != std::string::npos || m->Face(f.face) == nullptr)
      return r.Fail("fonts.json: the file " + f.name + " needs a plain file name and a face that \"faces\" lists");
  Json paths = r.Load("paths.json");
  if (!paths) return false;
  m->highestPath = Int(paths.get(), "highest", -1);
  json_object* laidOut = Member(paths.get(), "paths");
  for (size_t i = 0; i < Count(laidOut); ++i) {
    json_object* p = At(laidOut, i);
    const int32_t index = Int(p, "index", -1);
    const std::string where = "paths.json: path " + std::to_string(index);
    // A missing index reads as -1 and fails here. Numbers may be left out below "highest"; such
    // paths have no entry in the map.
    if (index < 0 || index > m->highestPath) return r.Fail(where + ": not a number from 0 to \"highest\"");
    datafile::PathDef def;
    // The name is made from the number, so path 7 is "pth_7"; no name is read from the file.
    def.name = "pth_" + std::to_string(index);
    def.closed = Bool(p, "closed", false);
    json_object* points = Member(p, "points");
    for (size_t j = 0; j < Count(points); ++j) {
      json_object* point = At(points, j);
      if (Count(point) != 3) return r.Fail(where + ": a point needs x, y and speed");
      def.points.push_back({static_cast<float>(json_object_get_double(At(point, 0))),
                            static_cast<float>(json_object_get_double(At(point, 1))),
                            static_cast<float>(json_object_get_double(At(point, 2)))});
    }
    if (def.points.size() < 2) return r.Fail(where + ": needs two points or more");
    if (!m->paths.emplace(index, std::move(def)).second) return r.Fail(where + ": listed twice");
  }
  return LoadShaders(r, folder, m);
}

// Every message and answer of the dialogue database, and every line, witness group and frame
// piece of the epilogue, is looked up in the master table as it is stored; a text that several
// nodes share gets one row.
void AddDialogueTexts(Manifest* m) {
  // Starting from the rows already present keeps a text that both the file and the dialogue hold
  // from getting a second row, which BuildLocalisation would refuse. Repeats within the file
  // itself are not removed here and are reported there.
  std::set<std::string> known(m->masterTexts.begin(), m->masterTexts.end());
  auto add = [&](const char* text) {
    if (known.insert(text).second) m->masterTexts.emplace_back(text);
  };
  for (const xyl::DialogueSectionRow& section : xyl::DialogueDatabaseSections()) {
    for (const xyl::DialogueMessageRow& row : section.messages) {
      add(row.text);
      for (const xyl::DialogueAnswerRow& answer : row.answers) {
        // An answer may have no text, and then it needs no row.
        if (answer.text != nullptr) add(answer.text);
      }
    }
  }
  for (const char* text : xyl::epilogue_text::all()) add(text);
}

bool LoadTexts(Reader& r, Manifest* m) {
  Json master = r.Load("localisation/master_localization_7.json");
  Json keys = r.Load("localisation/keybind_localization_3.json");
  Json words = r.Load("localisation/keyword_localization_12.json");
  if (!master || !keys || !words) return false;
  json_object* groups = Member(master.get(), "groups");
  for (size_t g = 0; g < Count(groups); ++g) {
    json_object* texts = Member(At(groups, g), "texts");
    for (size_t i = 0; i < Count(texts); ++i) m->masterTexts.emplace_back(json_object_get_string(At(texts, i)));
  }
  // Must follow the loop over the groups, whose texts it compares against. The rows from the file
  // thus come first and the dialogue's follow in database order.
  AddDialogueTexts(m);
  json_object* names = Member(keys.get(), "keys");
  for (size_t i = 0; i < Count(names); ++i) m->keyNames.emplace_back(json_object_get_string(At(names, i)));
  json_object* list = Member(words.get(), "keywords");
  for (size_t i = 0; i < Count(list); ++i) m->keywords.push_back({Text(At(list, i), "keyword"), Text(At(list, i), "tooltip")});
  return true;
}

}  // namespace

// Compares exactly, including case, and gives -1 for an unknown name, which the loaders use as
// their test for existence.
int32_t Manifest::ObjectIndex(const std::string& name) const {
  for (const ObjectEntry& o : objects) {
    if (o.name == name) return o.index;
  }
  return -1;
}

int32_t Manifest::SpriteIndex(const std::string& name) const {
  int32_t highest = -1;
  for (const SpriteEntry& s : sprites) {
    // A registered name wins over the filler rule, even if it looks like a filler. The highest
    // number is complete once the loop ends, as it stops early only on a match.
    if (s.name == name) return s.index;
    highest = std::max(highest, s.index);
  }
  // Fillers: every number up to the highest that the registry leaves unnamed is spr_<n>.
  const std::string prefix = "spr_";
  // At least one and at most nine digits may follow the prefix, so the number built below stays
  // under 1,000,000,000 and cannot overflow an int32_t.
  if (name.size() <= prefix.size() || name.size() > prefix.size() + 9 || name.compare(0, prefix.size(), prefix) != 0) return -1;
  int32_t n = 0;
  for (size_t i = prefix.size(); i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return -1;
    n = n * 10 + (name[i] - '0');
  }
  // Writing the number out again and comparing leaves one spelling per sprite: "spr_007" gives 7,
  // which is written "spr_7", so it is refused.
  if (name != prefix + std::to_string(n) || n > highest) return -1;  // no leading zeros
  // A number that has a registered name is not reachable as a filler: if sprite 7 is named
  // "spr_door", then "spr_7" gives -1.
  const bool taken = std::any_of(sprites.begin(), sprites.end(), [n](const SpriteEntry& s) { return s.index == n; });
  return taken ? -1 : n;
}

// Null for an unknown number. The pointer leads into the vector, so it must not be kept across a
// change to the list of tile sets; the same holds for Face and the font faces.
const TilesetEntry* Manifest::Tileset(int32_t index) const {
  for (const TilesetEntry& t : tilesets) {
    if (t.index == index) return &t;
  }
  return nullptr;
}

const FontFace* Manifest::Face(const std::string& name) const {
  for (const FontFace& f : fontFaces) {
    if (f.face == name) return &f;
  }
  return nullptr;
}

// Both outputs are reset first, so nothing from an earlier call remains. On false, the manifest
// holds whatever was loaded before the failure and should not be used.
bool LoadManifest(const std::string& folder, Manifest* manifest, std::string* error) {
  error->clear();
  *manifest = Manifest();
  Reader r(folder, error);
  // The && chain stops at the first loader that fails, so none runs on incomplete data. The final
  // ok() also turns a recorded message into a failure if every loader returned true.
  return LoadObjects(r, manifest) && LoadScripts(r, manifest) && LoadLayerSets(r, manifest) &&
         LoadRooms(r, folder, manifest) && LoadTilesets(r, manifest) && LoadGuids(r, manifest) &&
         LoadAssets(r, folder, manifest) && LoadTexts(r, manifest) && r.ok();
}

}  // namespace gamedata
