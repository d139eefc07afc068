// The room chunk (ROOM): rooms with their legacy backgrounds, views,
// instances, legacy tiles and layer records (background, instances, assets
// and tiles layers with their tilemap cells).
// Room record (0x5C bytes): name, caption, width, height, speed, persistent,
// colour, show colour, creation code, flags (bit 0 views enabled, bit 1 clear
// window before views, bit 2 keep the display buffer, upper half the format
// level), list offsets of backgrounds, views, instances and tiles, physics
// (enabled, four zero words, gravity x/y, pixels to metres), layer list
// offset (0 below format level 2). Every list is {count, offsets}.
// Named places: "ROOM/<r>", "ROOM/<r>/instance/<k>", "ROOM/<r>/tile/<k>",
// "ROOM/<r>/layer/<k>" and "ROOM/<r>/layer/<k>/cells".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace datafile {

class DataFileWriter;

struct RoomBackgroundDef {
  bool visible = false;
  bool foreground = false;
  int32_t index = -1;
  int32_t x = 0, y = 0;
  bool htiled = true, vtiled = true;
  int32_t hspeed = 0, vspeed = 0;
  bool stretch = false;
};

struct ViewDef {
  bool visible = false;
  int32_t x = 0, y = 0, width = 640, height = 480;
  int32_t portX = 0, portY = 0, portWidth = 640, portHeight = 480;
  int32_t hborder = 32, vborder = 32;
  int32_t hspeed = -1, vspeed = -1;
  int32_t object = -1;
};

struct InstanceDef {
  int32_t x = 0, y = 0;
  int32_t object = 0;
  int32_t id = 0;
  int32_t creationCode = -1;
  float xscale = 1, yscale = 1;
  float imageSpeed = 1;
  int32_t imageIndex = 0;
  uint32_t colour = 0xFFFFFFFFu;  // low 24 bits blend, high 8 alpha
  float rotation = 0;
  int32_t preCreationCode = -1;
};

struct TileDef {
  int32_t x = 0, y = 0;
  int32_t background = -1;
  int32_t left = 0, top = 0, width = 0, height = 0;
  int32_t depth = 0;
  int32_t id = 0;
  float xscale = 1, yscale = 1;
  uint32_t colour = 0xFFFFFFFFu;
};

struct SpriteAssetDef {
  std::optional<std::string> name;
  int32_t sprite = -1;
  int32_t x = 0, y = 0;
  float xscale = 1, yscale = 1;
  uint32_t colour = 0xFFFFFFFFu;
  float imageSpeed = 1;
  int32_t speedType = 0;
  float imageIndex = 0;
  float angle = 0;
};

struct LayerBackgroundDef {
  bool visible = true;
  bool foreground = false;
  int32_t sprite = -1;
  bool htiled = false, vtiled = false, stretch = false;
  uint32_t colour = 0xFFFFFFFFu;
  float imageIndex = 0, imageSpeed = 1;
  int32_t speedType = 0;
};

struct LayerDef {
  enum Kind : int32_t { Background = 1, Instances = 2, Assets = 3, Tiles = 4 };
  std::optional<std::string> name;
  int32_t id = 0;
  int32_t kind = Instances;  // any other value writes the common part alone
  int32_t depth = 0;
  float x = 0, y = 0, hspeed = 0, vspeed = 0;
  bool visible = true;
  LayerBackgroundDef background;       // kind 1
  std::vector<int32_t> instances;      // kind 2: instance ids
  std::vector<TileDef> tiles;          // kind 3
  std::vector<SpriteAssetDef> sprites; // kind 3
  int32_t tileset = -1;                // kind 4
  int32_t width = 0, height = 0;       // kind 4, in cells
  std::vector<uint32_t> cells;         // kind 4, width * height, row by row
};

struct RoomDef {
  std::string name;
  std::optional<std::string> caption;
  int32_t width = 640, height = 480, speed = 30;
  bool persistent = false;
  uint32_t backgroundColour = 0;
  bool showBackgroundColour = true;
  int32_t creationCode = -1;
  bool viewsEnabled = false;
  bool clearWindowBeforeViews = false;
  bool keepDisplayBuffer = false;
  int16_t formatLevel = 2;
  bool physicsEnabled = false;
  float gravityX = 0, gravityY = 10, pixelsToMetres = 0.1f;
  std::vector<RoomBackgroundDef> backgrounds;
  std::vector<ViewDef> views;
  std::vector<InstanceDef> instances;
  std::vector<TileDef> tiles;
  std::vector<LayerDef> layers;
};

uint32_t AddRoomChunk(DataFileWriter& w, std::vector<std::optional<RoomDef>> rooms);

}  // namespace datafile
