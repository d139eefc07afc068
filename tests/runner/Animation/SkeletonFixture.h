#pragma once
// A small skeleton written for the tests: two bones, a body region, an arm region on the child
// bone and a square bounding box; a walk animation (one second) turning the arm by 90 degrees
// with a "step" event half way, an idle animation that hides the arm, and a second skin. The
// atlas has one 16 x 16 page: the body region red (left half), the arm region green (right half).
#include <string>
#include <vector>

#include "runner/Sprite/Sprite.h"
#include "runner/Support/GameFile.h"
#include "tests/runner/Sprite/SpriteFixture.h"
#include "tools/datafile/SpriteChunk.h"
#include "tools/datafile/TextureChunks.h"

namespace skelfix {

inline const char* kJson = R"({
  "skeleton": {"hash": "t", "width": 16, "height": 8},
  "bones": [
    {"name": "root"},
    {"name": "arm", "parent": "root", "x": 4, "length": 8}
  ],
  "slots": [
    {"name": "body", "bone": "root", "attachment": "body"},
    {"name": "arm", "bone": "arm", "attachment": "arm"},
    {"name": "hit", "bone": "root", "attachment": "hit"}
  ],
  "skins": {
    "default": {
      "body": {"body": {"x": 0, "y": 4, "width": 8, "height": 8}},
      "arm": {"arm": {"x": 4, "y": 4, "width": 8, "height": 8}},
      "hit": {"hit": {"type": "boundingbox", "vertexCount": 4, "vertices": [-4, 0, 4, 0, 4, 8, -4, 8]}}
    },
    "bare": {
      "arm": {"stump": {"path": "body", "x": 4, "y": 4, "width": 4, "height": 4}}
    }
  },
  "events": {"step": {"int": 3, "float": 1.5, "string": "left"}},
  "animations": {
    "walk": {
      "bones": {"arm": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90}]}},
      "events": [{"time": 0.5, "name": "step"}]
    },
    "idle": {
      "slots": {"arm": {"attachment": [{"time": 0, "name": null}]}},
      "bones": {"arm": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 2, "x": 10, "y": 0}]}}
    }
  }
})";

inline const char* kAtlas =
    "\n"
    "page.png\n"
    "size: 16,16\n"
    "format: RGBA8888\n"
    "filter: Nearest,Nearest\n"
    "repeat: none\n"
    "body\n"
    "  rotate: false\n"
    "  xy: 0, 0\n"
    "  size: 8, 8\n"
    "  orig: 8, 8\n"
    "  offset: 0, 0\n"
    "  index: -1\n"
    "arm\n"
    "  rotate: false\n"
    "  xy: 8, 0\n"
    "  size: 8, 8\n"
    "  orig: 8, 8\n"
    "  offset: 0, 0\n"
    "  index: -1\n";

// Left half red, right half green, opaque ("RAW " bytes red, green, blue, alpha).
inline std::vector<uint8_t> Page() {
  std::vector<uint32_t> px(16 * 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) px[static_cast<size_t>(y * 16 + x)] = x < 8 ? 0xFF0000FFu : 0xFF00FF00u;
  return datafile::RawImage(16, 16, px);
}

inline datafile::SpriteDef Sprite(const std::string& name, const std::string& json, const std::string& atlas,
                                  uint32_t version = 2) {
  datafile::SpriteDef s;
  s.name = name;
  s.width = 16;
  s.height = 16;
  s.extendedHeader = true;
  s.kind = 2;
  s.body = datafile::SkeletonBody(version, json, atlas, {{16, 16, Page()}});
  return s;
}

// The sprites read from a written SPRT chunk (first-generation layout).
inline bool Load(sprfix::SpriteFile& f, std::vector<datafile::SpriteDef> sprites) {
  f.secondGeneration = false;
  for (auto& s : sprites) f.sprites.push_back(std::move(s));
  return f.Build() && f.LoadSprites();
}

// A whole game file of two sprites: 0 the skeleton, 1 a 4 x 4 bitmap trimmed to 2 x 2 on a page
// of its own (the built-in tests' pair).
inline bool LoadSkeletonAndBlock(sprfix::SpriteFile& f) {
  std::vector<uint32_t> px(16 * 16, 0xFFFFFFFFu);
  f.pages = {{0, 0, datafile::RawImage(16, 16, px)}};
  f.items = {{4, 4, 2, 2, 1, 1, 2, 2, 4, 4, 0}};
  f.secondGeneration = false;
  f.sprites = {Sprite("spr_skel", kJson, kAtlas), sprfix::Strip("spr_block", 4, 4, 0, 1)};
  return f.Build() && f.Load();
}

}  // namespace skelfix
