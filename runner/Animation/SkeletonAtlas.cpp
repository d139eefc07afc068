// Atlas text: blocks of one page line followed by its "key: value" lines, then the regions of
// that page, each a name line followed by indented "key: value" lines; a blank line ends a page.
#include <cstdlib>
#include <cstring>

#include "runner/Animation/SkeletonRuntime.h"

namespace {

// Strips spaces, tabs and carriage returns from both ends, so text with CRLF line ends parses
// alike; a blank input gives an empty string.
std::string Trim(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '\r')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r')) --b;
  return s.substr(a, b - a);
}

// Up to four comma-separated integers after the colon; the count read.
int Values(const std::string& value, int32_t out[4]) {
  int n = 0;
  const char* p = value.c_str();
  // Stops at the first piece that is no number, so "true" gives 0 and "12, 34" gives 2. Callers
  // compare the count before using the values.
  while (n < 4 && *p != '\0') {
    char* end = nullptr;
    const long v = std::strtol(p, &end, 10);
    if (end == p) break;
    // The clamp keeps later sums such as x + width well inside int32_t.
    out[n++] = static_cast<int32_t>(v < -1000000 ? -1000000 : v > 1000000 ? 1000000 : v);
    p = end;
    while (*p == ' ' || *p == ',') ++p;
  }
  return n;
}

}  // namespace

SkAtlas::~SkAtlas() {
  for (auto& page : pages) Spine_DisposeAtlasPageTexture(page.get(), disposing);
}

// Linear search in file order: with duplicate names the first region wins. The atlas keeps
// ownership of the result.
const SkAtlasRegion* SkAtlas::FindRegion(const std::string& name) const {
  for (const auto& r : regions)
    if (r->name == name) return r.get();
  return nullptr;
}

// Splits the text into lines, sorts them into pages and regions, then creates the textures and
// derives texture coordinates. Returns null and sets *error, which must be a valid pointer, when
// no page was found.
std::unique_ptr<SkAtlas> SkAtlas_Create(const char* text, size_t length, const std::string& directory,
                                        std::string* error) {
  auto atlas = std::make_unique<SkAtlas>();
  std::vector<std::string> lines;
  std::string line;
  // Runs one step past the end to supply a final newline, so a last line without one is still
  // stored.
  for (size_t i = 0; i <= length; ++i) {
    const char c = i < length ? text[i] : '\n';
    if (c == '\n' || c == '\0') {
      lines.push_back(line);
      line.clear();
      if (c == '\0') break;
    } else {
      line.push_back(c);
    }
  }
  SkAtlasPage* page = nullptr;
  SkAtlasRegion* region = nullptr;
  for (const std::string& raw : lines) {
    const std::string t = Trim(raw);
    if (t.empty()) {
      page = nullptr;
      region = nullptr;
      continue;
    }
    const size_t colon = t.find(':');
    // Tested on the untrimmed line; raw[0] exists because t is not empty.
    const bool indented = raw[0] == ' ' || raw[0] == '\t';
    // Before a page's first region, unindented pairs belong to the page. After it, only indented
    // ones are values, so an unindented name may contain a colon.
    if (colon != std::string::npos && (page != nullptr) && (indented || region == nullptr)) {
      const std::string key = Trim(t.substr(0, colon));
      const std::string value = Trim(t.substr(colon + 1));
      int32_t v[4] = {};
      const int n = Values(value, v);
      if (region == nullptr) {
        if (key == "size" && n == 2) {
          page->width = v[0];
          page->height = v[1];
        }
        continue;
      }
      if (key == "rotate") {
        region->rotate = value == "true" || value == "90";
      } else if (key == "xy" && n == 2) {
        region->x = v[0];
        region->y = v[1];
      } else if (key == "size" && n == 2) {
        region->width = v[0];
        region->height = v[1];
      } else if (key == "bounds" && n == 4) {
        region->x = v[0];
        region->y = v[1];
        region->width = v[2];
        region->height = v[3];
      } else if (key == "orig" && n == 2) {
        region->originalWidth = v[0];
        region->originalHeight = v[1];
      } else if (key == "offset" && n == 2) {
        region->offsetX = v[0];
        region->offsetY = v[1];
      } else if (key == "offsets" && n == 4) {
        region->offsetX = v[0];
        region->offsetY = v[1];
        region->originalWidth = v[2];
        region->originalHeight = v[3];
      }
      continue;
    }
    if (page == nullptr) {
      atlas->pages.push_back(std::make_unique<SkAtlasPage>());
      // Stays valid as the vector grows, since each page is a separate heap object; regions keep
      // this pointer too.
      page = atlas->pages.back().get();
      page->name = t;
      region = nullptr;
      continue;
    }
    atlas->regions.push_back(std::make_unique<SkAtlasRegion>());
    region = atlas->regions.back().get();
    region->name = t;
    region->page = page;
  }
  if (atlas->pages.empty()) {
    *error = "atlas holds no page";
    return nullptr;
  }
  // Pages are made in order once their sizes are known.
  for (auto& p : atlas->pages) Spine_CreateAtlasPageTexture(p.get(), (directory + p->name).c_str());
  for (auto& r : atlas->regions) {
    // Waits until all lines are read, because the keys may come in any order. Without an original
    // size, the packed size stands in.
    if (r->originalWidth == 0) r->originalWidth = r->width;
    if (r->originalHeight == 0) r->originalHeight = r->height;
    // A page without a positive size divides by 1 instead of zero.
    const float w = r->page->width > 0 ? static_cast<float>(r->page->width) : 1.0f;
    const float h = r->page->height > 0 ? static_cast<float>(r->page->height) : 1.0f;
    r->u = static_cast<float>(r->x) / w;
    r->v = static_cast<float>(r->y) / h;
    // A rotated region lies turned by 90 degrees on its page: its width runs down the page.
    r->u2 = static_cast<float>(r->x + (r->rotate ? r->height : r->width)) / w;
    // For example, a rotated 40 x 30 region at 10, 20 on a 100 x 200 page gets u2 = (10 + 30) /
    // 100 = 0.4 and v2 = (20 + 40) / 200 = 0.3.
    r->v2 = static_cast<float>(r->y + (r->rotate ? r->width : r->height)) / h;
  }
  return atlas;
}
