/*
 * Turns the manifest and the list of compiled code names into the finished data file.
 * BuildGameData first prepares what can fail (fonts, sprites and shaders) and returns a DataFile
 * with its error set if one does; only then does it create the writer and add the chunks. One
 * CodeList runs through the extension, script, object and room steps: it gives them code indices,
 * and records in the report the entries that are missing (pending) and those nothing has claimed
 * (unplaced). Fonts and tile sets share one list of images, so their order there decides which
 * page item belongs to which. ObjectDefs and RoomDefs run a single step with a CodeList of their
 * own.
 */
#include "gamedata/generator/GameData.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "game/framework/EntryNames.h"
#include "gamedata/generator/FontAssets.h"
#include "gamedata/generator/ShaderAssets.h"
#include "gamedata/generator/SpriteArt.h"
#include "gamedata/generator/SoundAssets.h"
#include "gamedata/generator/SpriteAssets.h"
#include "tools/datafile/BackgroundChunk.h"
#include "tools/datafile/DataFile.h"
#include "tools/datafile/ExtensionChunk.h"
#include "tools/datafile/FontChunk.h"

namespace gamedata {
namespace {

// Rooms numbers the instances from here and BuildGameData counts the header's value up from here;
// both need the same base, or the header could name an id already taken.
constexpr int32_t kFirstInstanceId = 100000;
// The script the game's extension package runs at start-up.
constexpr const char* kSaveQueueStart = "buffer_async_ini";

// Looks up compiled entries by name and remembers which were claimed. An index is the name's
// position in the list given, the same order in which BuildGameData passes the names to the code
// chunk.
class CodeList {
 public:
  explicit CodeList(const std::vector<std::string>& names) {
    // emplace keeps the first position when a name occurs twice.
    for (size_t i = 0; i < names.size(); ++i) index_.emplace(names[i], static_cast<int32_t>(i));
  }
  // The code index of a compiled entry, noting it as used; -1 (and pending) when the code lacks it.
  int32_t Use(const std::string& name, BuildReport* report) {
    const auto found = index_.find(name);
    if (found == index_.end()) {
      // Each failed lookup adds the name again, so an entry asked for by two steps is listed
      // twice.
      report->pending.push_back(name);
      return -1;
    }
    used_.insert(name);
    return found->second;
  }
  void MarkUsed(const std::string& name) { used_.insert(name); }
  bool Has(const std::string& name) const { return index_.count(name) != 0; }
  // Has meaning only after every step that claims code has run. The names come out sorted, as the
  // map holds them.
  void ListUnused(BuildReport* report) const {
    for (const auto& [name, index] : index_) {
      if (used_.count(name) == 0) report->unplaced.push_back(name);
    }
  }

 private:
  std::map<std::string, int32_t> index_;
  std::set<std::string> used_;
};

void AddHeader(datafile::DataFileWriter& w, const Manifest& m, int32_t lastInstanceId) {
  datafile::HeaderDef header;
  header.gameName = "Kestrune";
  header.displayName = "Kestrune";
  header.fileName = "kestrune";
  header.windowWidth = 960;
  header.windowHeight = 540;
  header.gameSpeed = 60.0f;
  header.lastInstanceId = static_cast<uint32_t>(lastInstanceId);
  // Without an order of its own, the manifest's rooms are taken in the order they are listed.
  if (m.roomOrder.empty()) {
    for (const RoomEntry& room : m.rooms) header.roomOrder.push_back(room.index);
  } else {
    header.roomOrder = m.roomOrder;
  }
  datafile::AddHeaderChunk(w, header);
}

void AddScripts(datafile::DataFileWriter& w, const Manifest& m, CodeList& code, BuildReport* report) {
  // A script's number is its position here, so an unfilled slot must still be added: with the
  // second of three scripts missing, the third keeps number 2.
  std::vector<std::optional<datafile::ScriptDef>> slots;
  for (const ScriptEntry& s : m.scripts) {
    // A slot whose script is not in the game code yet stays empty: a named slot without code
    // would stop the game at load.
    const int32_t index = s.name.empty() ? -1 : code.Use("xyl_Script_" + s.name, report);
    if (index < 0) {
      slots.emplace_back(std::nullopt);
    } else {
      slots.emplace_back(datafile::ScriptDef{s.name, index, {}});
    }
  }
  datafile::AddScriptChunk(w, std::move(slots));
  std::vector<int32_t> globals;
  // A missing global script is reported by Use and left out of the list, with no gap in its place.
  for (int n = 0; n < 4; ++n) {
    const int32_t index = code.Use("xyl_GlobalScript_" + std::to_string(n), report);
    if (index >= 0) globals.push_back(index);
  }
  datafile::AddGlobalInitChunk(w, std::move(globals));
}

// The game's own extension package: no functions, one file whose initialisation function starts
// the save and load queue. The runner runs it at game start, before the first room; the global
// initialisation scripts stay the game's four. Left out while the code lacks the script (the
// runner would stop at a missing initialisation function).
std::vector<datafile::ObjectDef> Objects(const Manifest& m, const std::vector<std::string>& codeNames, CodeList& code,
                                         BuildReport* report) {
  // Events are found from the code side: each compiled name is tested against each object, and a
  // match becomes an event of that object. The order of the manifest's objects is kept.
  std::vector<datafile::ObjectDef> objects;
  for (const ObjectEntry& o : m.objects) {
    datafile::ObjectDef def;
    def.name = o.name;
    def.visible = o.visible;
    def.persistent = o.persistent;
    def.solid = o.solid;
    // -1 stands for no sprite; mask and parent follow the same rule.
    def.sprite = o.sprite.empty() ? -1 : m.SpriteIndex(o.sprite);
    def.mask = o.mask.empty() ? -1 : m.SpriteIndex(o.mask);
    def.parent = o.parent.empty() ? -1 : m.ObjectIndex(o.parent);
    for (size_t i = 0; i < codeNames.size(); ++i) {
      const auto event = xyl::ObjectEventOf(codeNames[i], o.name);
      if (!event) continue;
      int32_t subtype = event->subtype;
      // A collision entry names the other object by GUID, while the event needs that object's
      // index as its subtype, so the GUID is translated through the manifest.
      if (!event->collisionGuid.empty()) {
        const auto other = m.collisionGuids.find(event->collisionGuid);
        if (other == m.collisionGuids.end()) {
          report->pending.push_back(codeNames[i] + " (its GUID names no object yet)");
          continue;
        }
        subtype = m.ObjectIndex(other->second);
      }
      // Claimed here directly, since the index is already known from the loop. An entry skipped
      // above is not marked here, so ListUnused can name it as well as the pending list.
      code.MarkUsed(codeNames[i]);
      // The code index is the entry's position in `codeNames`.
      def.events.push_back({event->type, subtype, {static_cast<int32_t>(i)}});
    }
    objects.push_back(std::move(def));
  }
  return objects;
}

// A kind other than "tiles" or "background" gives an instance layer. Sprite, speed, tiling and y
// are taken over for backgrounds only.
datafile::LayerDef LayerOf(const Manifest& m, const LayerEntry& l, int32_t id) {
  datafile::LayerDef def;
  def.name = l.name;
  def.id = id;
  def.kind = l.kind == "tiles" ? datafile::LayerDef::Tiles : datafile::LayerDef::Instances;
  if (l.kind == "background") {
    def.kind = datafile::LayerDef::Background;
    def.background.sprite = m.SpriteIndex(l.sprite);
    def.background.imageSpeed = l.speed;
    def.background.htiled = l.htiled;
    def.y = static_cast<float>(l.y);
  }
  def.depth = l.depth;
  def.visible = l.visible;
  return def;
}

// A tile layer with tiles placed on it gets a tilemap over the whole room from their tile set.
void PlaceTiles(const Manifest& m, const RoomEntry& room, datafile::LayerDef* layer) {
  for (const PlacedTile& t : room.tiles) {
    const TilesetEntry* set = m.Tileset(t.tileset);
    // Called once for each tile layer, so tiles of the room's other layers are passed over, as are
    // tiles whose tile set the manifest does not know.
    if (t.layer != *layer->name || set == nullptr) continue;
    // The first tile that matches sets the layer's tile set and creates the grid; a layer without
    // tiles keeps no cells at all.
    if (layer->cells.empty()) {
      layer->tileset = set->index;
      // Rounded up so that a partly covered column still counts: a room 1000 wide with tiles of 32
      // gets (1000 + 31) / 32 = 32 columns.
      layer->width = (room.width + set->tileWidth - 1) / set->tileWidth;
      layer->height = (room.height + set->tileHeight - 1) / set->tileHeight;
      layer->cells.assign(static_cast<size_t>(layer->width) * static_cast<size_t>(layer->height), 0);
    }
    // Pixel positions become cells by whole division, so x = 70 with tiles of 32 falls in column
    // 2. Tiles past the right or bottom edge are dropped, and of two tiles on one cell the later
    // stays.
    const int32_t column = t.x / set->tileWidth, row = t.y / set->tileHeight;
    if (column < layer->width && row < layer->height)
      layer->cells[static_cast<size_t>(row) * static_cast<size_t>(layer->width) + static_cast<size_t>(column)] = t.tile;
  }
}

std::vector<datafile::RoomDef> Rooms(const Manifest& m, CodeList& code, BuildReport* report) {
  std::vector<datafile::RoomDef> rooms;
  // Two counters run over all rooms together. Instances marked `added` get ids after all the
  // others, so adding one never shifts the id of an ordinary instance. With five ordinary
  // instances and one added, the ordinary ones take 100000 to 100004 and the added one 100005,
  // whichever room it is in.
  int32_t nextId = kFirstInstanceId, nextAdded = kFirstInstanceId;
  for (const RoomEntry& room : m.rooms) {
    nextAdded += static_cast<int32_t>(
        std::count_if(room.instances.begin(), room.instances.end(), [](const PlacedEntry& p) { return !p.added; }));
  }
  for (const RoomEntry& room : m.rooms) {
    datafile::RoomDef def;
    def.name = room.name;
    def.width = room.width;
    def.height = room.height;
    def.speed = room.speed;
    def.persistent = room.persistent;
    def.backgroundColour = room.backgroundColour;
    def.viewsEnabled = room.viewsEnabled;
    def.views = room.views;
    const std::vector<LayerEntry>& set = m.layerSets.at(room.layerSet);
    for (size_t k = 0; k < set.size(); ++k) {
      // Layer ids start at 1 again in each room.
      def.layers.push_back(LayerOf(m, set[k], static_cast<int32_t>(k + 1)));
      // Has to follow the push: the tiles go into the layer stored in the room, not into a copy.
      if (set[k].kind == "tiles") PlaceTiles(m, room, &def.layers.back());
    }
    // Counts only the instances with creation code, so placing one without it does not rename the
    // entries of those after it.
    int entry = 0;
    for (const PlacedEntry& p : room.instances) {
      datafile::InstanceDef instance;
      instance.object = m.ObjectIndex(p.object);
      instance.x = p.x;
      instance.y = p.y;
      instance.xscale = p.xscale;
      instance.yscale = p.yscale;
      instance.id = p.added ? nextAdded++ : nextId++;
      if (p.creationCode) instance.creationCode = code.Use(RoomEntryName(room.name, entry++), report);
      // A named entry takes precedence over the numbered one. The numbered lookup above still runs
      // when both are set, so its number is used up and its entry counts as claimed.
      if (!p.entry.empty()) instance.creationCode = code.Use(p.entry, report);
      def.instances.push_back(instance);
      // The layers hold instances by id and are matched by name; an instance whose layer name
      // matches none is still in the room's list but on no layer.
      for (datafile::LayerDef& layer : def.layers) {
        if (layer.name && *layer.name == p.layer) layer.instances.push_back(instance.id);
      }
    }
    rooms.push_back(std::move(def));
  }
  return rooms;
}

// Wraps finished definitions for the chunk writers that accept empty slots. Every slot is filled
// and positions stay the same, so indices taken before remain valid.
template <typename T>
std::vector<std::optional<T>> Slots(std::vector<T> defs) {
  std::vector<std::optional<T>> slots;
  for (T& d : defs) slots.emplace_back(std::move(d));
  return slots;
}

void AddPaths(datafile::DataFileWriter& w, const Manifest& m) {
  std::vector<std::optional<datafile::PathDef>> paths;
  for (int32_t i = 0; i <= m.highestPath; ++i) {
    const auto laidOut = m.paths.find(i);
    if (laidOut != m.paths.end()) {
      paths.emplace_back(laidOut->second);
      continue;
    }
    datafile::PathDef def;
    def.name = "pth_" + std::to_string(i);
    def.points = {{0, 0, 100}, {32, 0, 100}};
    paths.emplace_back(std::move(def));
  }
  datafile::AddPathChunk(w, std::move(paths));
}

// The options: the defaults, with the audio system on, so sounds play through the audio engine,
// and a black window colour: the bars beside the picture when the window's shape differs from it.
void AddOptions(datafile::DataFileWriter& w) {
  datafile::OptionsDef options;
  // Or-ed in so that the other default bits stay as they are.
  options.bits |= 1u << 2;
  options.windowColour = 0;
  datafile::AddOptionsChunk(w, options);
}

// The game's own extension package: its init function starts the save queue before the first
// room, once the game code has that script.
void AddExtensions(datafile::DataFileWriter& w, const Manifest& m, CodeList& code, BuildReport* report) {
  // Three outcomes: with a slot and the code, the init function is named; with a slot but no code,
  // Use reports the entry as pending; without a slot, the code is not looked up and the missing
  // slot is reported here.
  const bool slotted = std::any_of(m.scripts.begin(), m.scripts.end(), [](const ScriptEntry& s) { return s.name == kSaveQueueStart; });
  datafile::ExtensionFileDef file;
  file.fileName = "game";
  file.kind = 2;
  if (slotted && code.Use(std::string("xyl_Script_") + kSaveQueueStart, report) >= 0) {
    file.initName = kSaveQueueStart;
  } else if (!slotted) {
    report->pending.push_back(std::string(kSaveQueueStart) + " (the game extension's init function: no script slot yet)");
  }
  datafile::ExtensionPackageDef package;
  package.name = "game";
  package.files.emplace_back(std::move(file));
  // The package is written in all three cases; without the script its file merely has no init
  // function set.
  datafile::AddExtensionChunk(w, {std::move(package)});
}

// Each tile set's image: its tiles side by side, tile 0 left clear, the others painted as frames
// of a placeholder card.
std::vector<PageImage> TilesetImages(const Manifest& m) {
  std::vector<PageImage> images;
  for (const TilesetEntry& t : m.tilesets) {
    PageImage image;
    image.width = t.tileWidth * t.count;
    image.height = t.tileHeight;
    image.pixels.assign(static_cast<size_t>(image.width) * static_cast<size_t>(image.height), 0);
    // The tile set is dressed as a sprite with one frame per tile, so that PaintSpriteFrame can
    // paint it.
    SpriteEntry card;
    card.index = t.index;
    card.name = t.name;
    card.width = t.tileWidth;
    card.height = t.tileHeight;
    card.frames = t.count;
    card.role = t.name;
    card.colour = t.colour;
    // Each canvas begins at its tile's left column and is given the whole strip's width to step
    // from row to row: with tiles 32 wide, tile 3 starts at column 96. Starting at 1 leaves tile 0
    // with the zeros it was filled with.
    for (int32_t tile = 1; tile < t.count; ++tile)
      PaintSpriteFrame(card, tile, Canvas{image.pixels.data() + static_cast<size_t>(tile * t.tileWidth), image.width, t.tileWidth, t.tileHeight});
    images.push_back(std::move(image));
  }
  return images;
}

// The tile sets by their numbers (the slots between them empty), each image a texture page item.
void AddTilesets(datafile::DataFileWriter& w, const Manifest& m, const std::vector<int32_t>& items) {
  // `items` runs parallel to the manifest's tile sets, while the slot comes from the tile set's
  // own number.
  std::vector<std::optional<datafile::BackgroundDef>> slots;
  for (size_t i = 0; i < m.tilesets.size(); ++i) {
    const TilesetEntry& t = m.tilesets[i];
    // Grown as needed, so the manifest may list its tile sets in any order of numbers.
    if (slots.size() <= static_cast<size_t>(t.index)) slots.resize(static_cast<size_t>(t.index) + 1);
    datafile::BackgroundDef def;
    def.name = t.name;
    def.item = items[i];
    def.version = 2;
    def.tileWidth = t.tileWidth;
    def.tileHeight = t.tileHeight;
    // As many columns as tiles, because TilesetImages lays them out in a single row.
    def.tileColumns = t.count;
    def.framesPerTile = 1;
    def.tileCount = t.count;
    // With one frame per tile, each tile simply shows itself: entry k is k.
    for (int32_t k = 0; k < t.count; ++k) def.tiles.push_back(static_cast<uint32_t>(k));
    slots[static_cast<size_t>(t.index)] = std::move(def);
  }
  datafile::AddBackgroundChunk(w, std::move(slots));
}

// The sound definitions are written at once, but their files are handed back through `files`,
// because BuildGameData writes the audio chunk near the end.
void AddSounds(datafile::DataFileWriter& w, const Manifest& m, std::vector<std::optional<std::vector<uint8_t>>>* files) {
  SoundAssets sounds = BuildSoundAssets(m);
  datafile::AddSoundChunk(w, std::move(sounds.sounds));
  datafile::AddAudioGroupChunk(w, {std::string(kDefaultAudioGroup)});
  *files = std::move(sounds.files);
}

}  // namespace

// The object step alone, with the same indices as a full build from the same names. The report is
// added to, not cleared, and unclaimed code is not listed.
std::vector<datafile::ObjectDef> ObjectDefs(const Manifest& manifest, const std::vector<std::string>& codeNames,
                                            BuildReport* report) {
  CodeList code(codeNames);
  return Objects(manifest, codeNames, code, report);
}

std::vector<datafile::RoomDef> RoomDefs(const Manifest& manifest, const std::vector<std::string>& codeNames, BuildReport* report) {
  CodeList code(codeNames);
  return Rooms(manifest, code, report);
}

// The name under which Rooms looks up the n-th creation code of a room, counted from 0: room "a"
// and 0 give xyl_RoomCC_a_0_Create.
std::string RoomEntryName(const std::string& room, int n) { return "xyl_RoomCC_" + room + "_" + std::to_string(n) + "_Create"; }

datafile::DataFile BuildGameData(const Manifest& manifest, const std::vector<std::string>& codeNames, BuildReport* report) {
  *report = BuildReport();
  CodeList code(codeNames);
  // Placed instances take ids from kFirstInstanceId on; the header's counter starts above them.
  int32_t lastInstanceId = kFirstInstanceId;
  // Counts the added instances too, so the result is one above the highest id Rooms gives out:
  // 100006 for six instances.
  for (const RoomEntry& room : manifest.rooms) lastInstanceId += static_cast<int32_t>(room.instances.size());

  std::vector<RenderedFont> fonts;
  std::string error;
  if (!RenderFonts(manifest, &fonts, &error)) {
    datafile::DataFile failed;
    failed.error = "fonts: " + error;
    return failed;
  }
  // The fonts' glyph pages and the tile sets' images share the sprites' texture pages.
  std::vector<PageImage> images;
  // Fonts first, tile sets after them. The code below relies on this order: items[i] belongs to
  // font i, and the entries from fonts.size() on belong to the tile sets.
  for (RenderedFont& f : fonts) images.push_back(std::move(f.image));
  for (PageImage& t : TilesetImages(manifest)) images.push_back(std::move(t));
  SpriteAssets sprites;
  std::vector<int32_t> items;
  if (!BuildSpriteAssets(manifest, images, &sprites, &items, &error)) {
    datafile::DataFile failed;
    failed.error = "sprites: " + error;
    return failed;
  }
  std::vector<std::optional<datafile::FontDef>> fontDefs;
  for (size_t i = 0; i < fonts.size(); ++i) {
    // Possible only now, as a font's page item is not known before the images have been placed.
    fonts[i].def.item = items[i];
    fontDefs.emplace_back(std::move(fonts[i].def));
  }
  std::vector<std::optional<datafile::ShaderDef>> shaders;
  if (!BuildShaderDefs(manifest, &shaders, &error)) {
    datafile::DataFile failed;
    failed.error = "shaders: " + error;
    return failed;
  }
  // Taken from the default header, whose major version AddHeader leaves unchanged, so the page and
  // sprite chunks are written in the form that the header announces.
  const bool secondGeneration = datafile::HeaderDef().majorVersion >= 2;

  datafile::DataFileWriter w;
  AddHeader(w, manifest, lastInstanceId);
  AddOptions(w);
  AddExtensions(w, manifest, code, report);
  std::vector<std::optional<std::vector<uint8_t>>> audio;
  AddSounds(w, manifest, &audio);
  // The units keep the order of `codeNames`; the indices from CodeList and Objects point into this
  // chunk.
  datafile::AddCodeChunk(w, datafile::CompiledCodeUnits(codeNames));
  AddScripts(w, manifest, code, report);
  datafile::AddObjectChunk(w, Slots(Objects(manifest, codeNames, code, report)));
  datafile::AddRoomChunk(w, Slots(Rooms(manifest, code, report)));
  AddPaths(w, manifest);
  datafile::AddTexturePageChunk(w, std::move(sprites.pages), secondGeneration);
  datafile::AddTexturePageItemChunk(w, std::move(sprites.items));
  datafile::AddSpriteChunk(w, std::move(sprites.sprites), secondGeneration);
  // The part of `items` after the fonts, in the order of the manifest's tile sets.
  AddTilesets(w, manifest, std::vector<int32_t>(items.begin() + static_cast<std::ptrdiff_t>(fonts.size()), items.end()));
  datafile::AddFontChunk(w, std::move(fontDefs));
  datafile::AddShaderChunk(w, std::move(shaders));
  datafile::AddAudioChunk(w, std::move(audio));
  w.AddStringChunk();
  // Must come after the extension, script, object and room steps; run earlier, it would list code
  // that they are still to claim.
  code.ListUnused(report);
  return w.Finish();
}

}  // namespace gamedata
