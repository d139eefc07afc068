#pragma once
// The game's asset manifest, as read from gamedata/manifest: one file per asset kind, one per
// laid-out room, and the localisation tables. Every number the game code uses as a literal is
// fixed there; the generator only reads it.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tools/datafile/PathChunk.h"
#include "tools/datafile/RoomChunk.h"

namespace gamedata {

struct ObjectEntry {
  int32_t index = 0;
  std::string name;
  std::string parent;  // empty: none
  bool persistent = false;
  bool visible = true;
  bool solid = false;  // the runner's movement built-ins stop at solid instances
  std::string sprite;  // a sprite's name (a filler's is spr_<n>); empty: none
  std::string mask;    // the collision mask, by sprite name; empty: the sprite's own
};

struct ScriptEntry {
  int32_t index = 0;
  std::string name;
};

struct LayerEntry {
  std::string name;
  std::string kind;  // "instances", "tiles" or "background"
  int32_t depth = 0;
  bool visible = true;
  // A background layer's element: its sprite (by name), animation speed in frames per second and
  // whether it repeats across the room; the layer's own y in the room.
  std::string sprite;
  float speed = 0;
  bool htiled = false;
  int32_t y = 0;
};

struct PlacedEntry {
  std::string object;
  std::string layer;
  int32_t x = 0, y = 0;
  float xscale = 1, yscale = 1;
  bool creationCode = false;  // has an entry xyl_RoomCC_<room>_<n>_Create
  // The compiled name of another instance's creation code to run instead (a test room borrowing
  // a set-up of the game's rooms); empty for none.
  std::string entry;
  // Put in by the generator, not laid out (a played room's edge walls): numbered after every
  // laid-out instance, whose ids saved games hold.
  bool added = false;
};

// A tile of a room's tile layer: the top-left corner of its cell in pixels (a multiple of the tile
// set's tile size, inside the room) and its tile, 1 to the set's count - 1. Every tile of one
// layer comes from one tile set.
struct PlacedTile {
  std::string layer;
  int32_t tileset = -1;
  int32_t x = 0, y = 0;
  uint32_t tile = 0;
};

struct RoomEntry {
  int32_t index = 0;
  std::string name;
  int32_t width = 480, height = 270, speed = 60;
  bool persistent = false;
  uint32_t backgroundColour = 0;
  std::string layerSet;
  bool viewsEnabled = true;
  std::vector<datafile::ViewDef> views;
  std::vector<PlacedEntry> instances;
  std::vector<PlacedTile> tiles;
};

struct SpriteEntry {
  int32_t index = 0;
  std::string name;
  int32_t width = 16, height = 16, frames = 1;
  int32_t originX = 0, originY = 0;
  std::string role;    // sprites of one role share a placeholder colour
  std::string colour;  // a named colour instead ("red", "white", ...); empty: the role's
  std::string label;   // printed under the number
  std::string shape = "box";  // see kSpriteShapes
  int32_t inset = 0;           // a transparent margin round the shape, so an outline fits inside the frame
};

// The placeholder shapes a sprite may ask for.
// "plain" is opaque white with nothing printed: a sprite the code stretches and tints.
inline constexpr const char* kSpriteShapes[] = {"box",    "blank", "crosshair", "frame", "outline",
                                                "radial", "puff",  "cloud",     "grid",  "plain"};

// A tile set of placeholder tiles: `count` tiles in one row, tile 0 empty as in every tile set,
// each other one a card of the set's colour (a named colour; empty: its own) with a mark per tile.
struct TilesetEntry {
  int32_t index = 0;
  std::string name;
  int32_t tileWidth = 16, tileHeight = 16, count = 2;
  std::string colour;
};

struct NamedEntry {
  int32_t index = 0;
  std::string name;
};

// A sound of the registry: its kind picks the placeholder ("effect", "blip", "music", "ambience").
struct SoundEntry {
  int32_t index = 0;
  std::string name;
  std::string kind = "effect";
};

inline constexpr const char* kSoundKinds[] = {"effect", "blip", "music", "ambience"};

// A font of the registry: a face (by family name) at a pixel size, with the characters it holds:
// `ranges` names sets of them ("ascii", "latin+cyrillic"); `text` adds the characters of a text.
struct FontEntry {
  int32_t index = 0;
  std::string name;
  std::string face;
  int32_t size = 12;
  std::string ranges;
  std::string text;
};

// Where a face named in the font registry comes from: a font file (face `index` of a collection).
struct FontFace {
  std::string face;
  std::string file;
  int32_t index = 0;
};

// A font file written beside the data file for the game to load at run time, cut from a face.
struct FontFile {
  std::string name;
  std::string face;
};

// The character sets a font entry may name.
inline constexpr const char* kFontRanges[] = {"", "ascii", "latin+cyrillic"};

// A shader of the registry: its GLSL 330 stages, read from files of the shader folder (beside the
// manifest folder), and the uniforms the game code looks up, as {name, GLSL type}.
struct ShaderEntry {
  int32_t index = 0;
  std::string name;
  std::string vertexFile, fragmentFile;
  std::string vertexSource, fragmentSource;
  std::vector<std::pair<std::string, std::string>> uniforms;
};

struct Keyword {
  std::string keyword;
  std::string tooltip;
};

struct Manifest {
  std::vector<ObjectEntry> objects;  // by index, 0..n-1 without gaps
  std::vector<ScriptEntry> scripts;  // by index, 0..n-1 without gaps
  std::vector<RoomEntry> rooms;      // by index, 0..n-1 without gaps
  std::vector<int32_t> roomOrder;    // the order room_goto_next follows; empty: every room by index
  std::map<std::string, std::vector<LayerEntry>> layerSets;
  std::map<std::string, std::string> collisionGuids;  // GUID -> object name
  std::vector<SpriteEntry> sprites;                   // fixed ones, by index
  std::vector<SoundEntry> sounds;                     // fixed ones, by index
  std::vector<FontEntry> fonts;                       // every font, by index
  std::vector<FontFace> fontFaces;
  std::vector<FontFile> fontFiles;
  std::vector<ShaderEntry> shaders;                   // fixed ones, by index
  std::vector<TilesetEntry> tilesets;                 // fixed ones, by index
  int32_t highestSound = -1;
  int32_t highestPath = -1;
  std::map<int32_t, datafile::PathDef> paths;  // laid-out paths by number; the others are fillers
  std::vector<std::string> masterTexts;   // column 0 of the master table
  std::vector<std::string> keyNames;      // column 0 of the key-name table
  std::vector<Keyword> keywords;

  int32_t ObjectIndex(const std::string& name) const;  // -1 when absent
  // A sprite by name: a registry entry, or a filler spr_<n> below the highest number; -1 when absent.
  int32_t SpriteIndex(const std::string& name) const;
  const FontFace* Face(const std::string& name) const;  // null when absent
  const TilesetEntry* Tileset(int32_t index) const;     // null when absent
};

// Reads every file of the manifest folder, and the shader sources of "<folder>/../shaders"; false
// with the first problem in `error`.
bool LoadManifest(const std::string& folder, Manifest* manifest, std::string* error);

}  // namespace gamedata
