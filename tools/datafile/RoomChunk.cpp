/*
 * Writes the ROOM chunk: a pointer list of rooms, each a fixed head followed by lists of
 * backgrounds, views, instances and tiles, and from format level 2 also layers. The head refers to
 * those lists through labels that are bound when each list is reached, since their positions
 * depend on the sizes of the lists before them. The small Write functions each emit one record,
 * and WriteRecordList wraps them in a list. The slot name is passed down to name nested records
 * and to mark error messages.
 */
#include "tools/datafile/RoomChunk.h"

#include "tools/datafile/ChunkWriter.h"
#include "tools/datafile/DataFileWriter.h"

namespace datafile {

namespace {

// A record of 12 words, 48 bytes, used both for a room's tile list and for the tiles of an assets
// layer.
void WriteTile(ByteWriter& o, const TileDef& t) {
  o.I32(t.x);
  o.I32(t.y);
  o.I32(t.background);
  o.I32(t.left);
  o.I32(t.top);
  o.I32(t.width);
  o.I32(t.height);
  o.I32(t.depth);
  o.I32(t.id);
  o.F32(t.xscale);
  o.F32(t.yscale);
  o.U32(t.colour);
}

// Also 48 bytes; the image index is an integer here, whereas a sprite asset stores it as a float.
void WriteInstance(ByteWriter& o, const InstanceDef& i) {
  o.I32(i.x);
  o.I32(i.y);
  o.I32(i.object);
  o.I32(i.id);
  o.I32(i.creationCode);
  o.F32(i.xscale);
  o.F32(i.yscale);
  o.F32(i.imageSpeed);
  o.I32(i.imageIndex);
  o.U32(i.colour);
  o.F32(i.rotation);
  o.I32(i.preCreationCode);
}

void WriteBackground(ByteWriter& o, const RoomBackgroundDef& b) {
  o.U32(b.visible);
  o.U32(b.foreground);
  o.I32(b.index);
  o.I32(b.x);
  o.I32(b.y);
  o.U32(b.htiled);
  o.U32(b.vtiled);
  o.I32(b.hspeed);
  o.I32(b.vspeed);
  o.U32(b.stretch);
}

// The visible word and 13 integers, 56 bytes; the order of the braced list is the order in the
// file.
void WriteView(ByteWriter& o, const ViewDef& v) {
  o.U32(v.visible);
  for (int32_t x : {v.x, v.y, v.width, v.height, v.portX, v.portY, v.portWidth, v.portHeight,
                    v.hborder, v.vborder, v.hspeed, v.vspeed, v.object})
    o.I32(x);
}

// Takes the ChunkWriter rather than the plain ByteWriter because the name is a string reference.
void WriteSpriteAsset(ChunkWriter& c, const SpriteAssetDef& s) {
  ByteWriter& o = c.Out();
  c.OptStringRef(s.name);
  o.I32(s.sprite);
  o.I32(s.x);
  o.I32(s.y);
  o.F32(s.xscale);
  o.F32(s.yscale);
  o.U32(s.colour);
  o.F32(s.imageSpeed);
  o.I32(s.speedType);
  o.F32(s.imageIndex);
  o.F32(s.angle);
}

// A {count, offsets} list of fixed-size records, each written by `one`.
template <typename T, typename F>
void WriteRecordList(ChunkWriter& c, const std::vector<T>& items, const std::string& prefix, F one) {
  auto list = c.BeginPointerList(items.size());
  for (size_t k = 0; k < items.size(); ++k) {
    // The offset has to be set before the record's first byte is written.
    list.Point(k);
    // An empty prefix leaves the records unnamed; with "ROOM/3/instance/" the third record becomes
    // "ROOM/3/instance/2".
    if (!prefix.empty()) c.Name(prefix + std::to_string(k));
    one(items[k]);
  }
}

// Writes a head common to every kind, then a body that depends on the kind. The name parameter is
// the layout name, used for the cells and for errors; the layer's own name is l.name.
void WriteLayer(ChunkWriter& c, const std::string& name, const LayerDef& l) {
  ByteWriter& o = c.Out();
  Relocations& r = c.Relocs();
  c.OptStringRef(l.name);
  o.I32(l.id);
  o.I32(l.kind);
  o.I32(l.depth);
  o.F32(l.x);
  o.F32(l.y);
  o.F32(l.hspeed);
  o.F32(l.vspeed);
  o.U32(l.visible);
  switch (l.kind) {
    case LayerDef::Background: {
      const LayerBackgroundDef& b = l.background;
      o.U32(b.visible);
      o.U32(b.foreground);
      o.I32(b.sprite);
      o.U32(b.htiled);
      o.U32(b.vtiled);
      o.U32(b.stretch);
      o.U32(b.colour);
      o.F32(b.imageIndex);
      o.F32(b.imageSpeed);
      o.I32(b.speedType);
      break;
    }
    case LayerDef::Instances:
      o.U32(static_cast<uint32_t>(l.instances.size()));
      // Only ids are stored in the layer, not instance records.
      for (int32_t id : l.instances) o.I32(id);
      break;
    case LayerDef::Assets: {
      // Both references precede both lists, and the sprite list starts only after a tile list of
      // varying length, so each needs a label bound later.
      LabelId tiles = r.NewLabel(), sprites = r.NewLabel();
      c.Ref(Target::Label(tiles));
      c.Ref(Target::Label(sprites));
      c.Bind(tiles);
      WriteRecordList(c, l.tiles, "", [&](const TileDef& t) { WriteTile(o, t); });
      c.Bind(sprites);
      WriteRecordList(c, l.sprites, "", [&](const SpriteAssetDef& s) { WriteSpriteAsset(c, s); });
      break;
    }
    case LayerDef::Tiles:
      // Negative sizes are tested first because the casts to size_t would turn them into huge
      // values. A 4 x 3 tilemap needs exactly 12 cells, as no separate cell count is written.
      if (l.width < 0 || l.height < 0 ||
          l.cells.size() != static_cast<size_t>(l.width) * static_cast<size_t>(l.height)) {
        c.Fail(name + ": " + std::to_string(l.cells.size()) + " cells for a " +
               std::to_string(l.width) + " x " + std::to_string(l.height) + " tilemap");
        return;
      }
      o.I32(l.tileset);
      o.I32(l.width);
      o.I32(l.height);
      c.Name(name + "/cells");
      for (uint32_t cell : l.cells) o.U32(cell);
      break;
    // Any other kind consists of the common head alone.
    default:
      break;
  }
}

void WriteRoom(ChunkWriter& c, const std::string& name, const RoomDef& d) {
  ByteWriter& o = c.Out();
  Relocations& r = c.Relocs();
  // Layers are written only from level 2, so at a lower level they would be lost; the test comes
  // before the room writes anything.
  if (d.formatLevel < 2 && !d.layers.empty()) {
    c.Fail(name + " has layers but a format level below 2");
    return;
  }
  c.StringRef(d.name);
  c.OptStringRef(d.caption);
  o.I32(d.width);
  o.I32(d.height);
  o.I32(d.speed);
  o.U32(d.persistent);
  o.U32(d.backgroundColour);
  o.U32(d.showBackgroundColour);
  o.I32(d.creationCode);
  // Options in the low bits, format level in the high 16: level 2 with views enabled and the
  // display buffer kept gives 0x00020005.
  uint32_t flags = (d.viewsEnabled ? 1u : 0u) | (d.clearWindowBeforeViews ? 2u : 0u) |
                   (d.keepDisplayBuffer ? 4u : 0u) |
                   (static_cast<uint32_t>(static_cast<uint16_t>(d.formatLevel)) << 16);
  o.U32(flags);
  // Below level 2 the layers label is neither referenced nor bound, which is harmless because only
  // labels used by a fixup or check are resolved.
  LabelId backgrounds = r.NewLabel(), views = r.NewLabel(), instances = r.NewLabel(),
          tiles = r.NewLabel(), layers = r.NewLabel();
  for (LabelId l : {backgrounds, views, instances, tiles}) c.Ref(Target::Label(l));
  o.U32(d.physicsEnabled);
  o.Zeros(16);
  o.F32(d.gravityX);
  o.F32(d.gravityY);
  o.F32(d.pixelsToMetres);
  // The word is written at every level, so the head keeps one size.
  if (d.formatLevel >= 2)
    c.Ref(Target::Label(layers));
  else
    o.U32(0);

  // Each label is bound right before its list, so the reference leads to the list's count. An
  // empty list is still written, and its reference still resolves.
  c.Bind(backgrounds);
  WriteRecordList(c, d.backgrounds, "", [&](const RoomBackgroundDef& b) { WriteBackground(o, b); });
  c.Bind(views);
  WriteRecordList(c, d.views, "", [&](const ViewDef& v) { WriteView(o, v); });
  c.Bind(instances);
  WriteRecordList(c, d.instances, name + "/instance/", [&](const InstanceDef& i) { WriteInstance(o, i); });
  c.Bind(tiles);
  WriteRecordList(c, d.tiles, name + "/tile/", [&](const TileDef& t) { WriteTile(o, t); });
  if (d.formatLevel < 2) return;
  c.Bind(layers);
  auto list = c.BeginPointerList(d.layers.size());
  for (size_t k = 0; k < d.layers.size(); ++k) {
    list.Point(k);
    const std::string layerName = name + "/layer/" + std::to_string(k);
    c.Name(layerName);
    WriteLayer(c, layerName, d.layers[k]);
  }
}

}  // namespace

// An empty slot is skipped but still counts, so names and list positions follow the index in the
// vector.
uint32_t AddRoomChunk(DataFileWriter& w, std::vector<std::optional<RoomDef>> rooms) {
  return w.AddChunk("ROOM", [rooms = std::move(rooms)](ChunkWriter& c) {
    auto list = c.BeginPointerList(rooms.size());
    for (size_t i = 0; i < rooms.size(); ++i) {
      if (!rooms[i]) continue;
      list.Point(i);
      const std::string name = "ROOM/" + std::to_string(i);
      c.Name(name);
      WriteRoom(c, name, *rooms[i]);
    }
  });
}

}  // namespace datafile
