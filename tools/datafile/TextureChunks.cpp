/*
 * Writes texture pages, the items that cut rectangles out of them, texture groups and embedded
 * images, and builds raw page images. Where a record refers to data placed further on, it takes a
 * label first and the label is bound when that data is written. Reference and binding must
 * therefore use the same label, and a label is bound just before its data.
 */
#include "tools/datafile/TextureChunks.h"

#include <cstring>

#include "tools/datafile/ChunkWriter.h"
#include "tools/datafile/DataFileWriter.h"

namespace datafile {

namespace {

void WriteItem(ByteWriter& o, const TexturePageItemDef& i) {
  // The array order is the file order. Eleven 16-bit fields make 22 bytes, padded to 24.
  const int16_t f[11] = {i.sourceX,      i.sourceY,       i.sourceWidth,    i.sourceHeight,
                         i.targetX,      i.targetY,       i.targetWidth,    i.targetHeight,
                         i.boundingWidth, i.boundingHeight, i.texturePage};
  for (int16_t v : f) o.U16(static_cast<uint16_t>(v));
  o.Align(4);
}

void WriteList(ChunkWriter& c, LabelId label, const std::vector<uint32_t>& values) {
  // Bound before the count, so a reference to the list lands on its count word.
  c.Bind(label);
  c.Out().U32(static_cast<uint32_t>(values.size()));
  for (uint32_t v : values) c.Out().U32(v);
}

}  // namespace

std::vector<uint8_t> RawImage(int32_t width, int32_t height, const std::vector<uint32_t>& pixels) {
  // A 16-byte header, then four bytes a pixel: 2 x 2 pixels give 32 bytes. The pixel vector alone
  // sets the length; width and height are only recorded in the header.
  std::vector<uint8_t> out(16 + pixels.size() * 4);
  std::memcpy(out.data(), "RAW ", 4);
  const int32_t header[3] = {width, height, 0};
  std::memcpy(out.data() + 4, header, sizeof header);
  std::memcpy(out.data() + 16, pixels.data(), pixels.size() * 4);
  return out;
}

uint32_t AddTexturePageChunk(DataFileWriter& w, std::vector<TexturePageDef> pages, bool secondGeneration) {
  return w.AddChunk("TXTR", [pages = std::move(pages), secondGeneration](ChunkWriter& c) {
    ByteWriter& o = c.Out();
    auto list = c.BeginPointerList(pages.size());
    std::vector<LabelId> data;
    for (size_t i = 0; i < pages.size(); ++i) {
      list.Point(i);
      c.Name("TXTR/" + std::to_string(i));
      o.U32(pages[i].flags);
      // First-generation records leave this word out, so the flag has to match the major version
      // in the file's header.
      if (secondGeneration) o.U32(pages[i].mipLimit);
      data.push_back(c.Relocs().Named("TXTR/" + std::to_string(i) + "/data"));
      c.Ref(Target::Label(data.back()));
    }
    // The image bytes come after the last record, which keeps the small records together; the
    // labels saved above are bound in the same order.
    for (size_t i = 0; i < pages.size(); ++i) {
      c.Bind(data[i]);
      o.Raw(pages[i].data.data(), pages[i].data.size());
      o.Align(4);
    }
  });
}

uint32_t AddTexturePageItemChunk(DataFileWriter& w, std::vector<TexturePageItemDef> items) {
  return w.AddChunk("TPAG", [items = std::move(items)](ChunkWriter& c) {
    auto list = c.BeginPointerList(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
      list.Point(i);
      c.Name("TPAG/" + std::to_string(i));
      WriteItem(c.Out(), items[i]);
    }
  });
}

uint32_t AddTextureGroupChunk(DataFileWriter& w, std::vector<TextureGroupDef> groups, uint32_t version) {
  return w.AddChunk("TGIN", [groups = std::move(groups), version](ChunkWriter& c) {
    ByteWriter& o = c.Out();
    // The version stands before the list, so the group count is the chunk's second word.
    o.U32(version);
    auto list = c.BeginPointerList(groups.size());
    for (size_t i = 0; i < groups.size(); ++i) {
      const TextureGroupDef& g = groups[i];
      list.Point(i);
      c.Name("TGIN/" + std::to_string(i));
      c.StringRef(g.name);
      // This order fixes which of the five offsets belongs to which kind of asset.
      const std::vector<uint32_t>* lists[5] = {&g.textures, &g.sprites, &g.skeletons, &g.fonts, &g.tilesets};
      LabelId labels[5];
      for (int k = 0; k < 5; ++k) {
        labels[k] = c.Relocs().NewLabel();
        c.Ref(Target::Label(labels[k]));
      }
      // A group's lists follow its own record directly, before the next group begins. An empty
      // list is still written, as a count of 0, so its reference has a target.
      for (int k = 0; k < 5; ++k) WriteList(c, labels[k], *lists[k]);
    }
  });
}

uint32_t AddEmbeddedImageChunk(DataFileWriter& w, std::vector<EmbeddedImageDef> images, uint32_t version) {
  return w.AddChunk("EMBI", [images = std::move(images), version](ChunkWriter& c) {
    ByteWriter& o = c.Out();
    o.U32(version);
    // There is no offset table here: the name and item references follow the count in line, so an
    // image cannot be an empty slot.
    o.U32(static_cast<uint32_t>(images.size()));
    std::vector<LabelId> items;
    for (size_t i = 0; i < images.size(); ++i) {
      c.StringRef(images[i].name);
      items.push_back(c.Relocs().Named("EMBI/" + std::to_string(i) + "/item"));
      c.Ref(Target::Label(items.back()));
    }
    for (size_t i = 0; i < images.size(); ++i) {
      c.Bind(items[i]);
      WriteItem(o, images[i].item);
    }
  });
}

}  // namespace datafile
