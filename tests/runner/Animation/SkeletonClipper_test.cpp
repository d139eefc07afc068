// The skeleton clipper against convex and concave clipping polygons: the clipped triangles cover
// exactly the overlap, whichever way round the polygon is given, with coordinates carried along.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "runner/Animation/SkeletonRuntime.h"

namespace skeleton_clipper_test {

struct Clipped {
  std::vector<float> vertices, uvs;
  std::vector<uint16_t> triangles;
  float Area() const {
    float sum = 0;
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
      const float* a = &vertices[2 * triangles[t]];
      const float* b = &vertices[2 * triangles[t + 1]];
      const float* c = &vertices[2 * triangles[t + 2]];
      sum += std::fabs((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])) / 2;
    }
    return sum;
  }
};

// The square (0, 0)-(10, 10) as two triangles, u = x / 10 and v = y / 10, clipped by the polygon.
Clipped ClipSquare(const std::string& polygon) {
  const bool yDown = Sk_YDown;
  Sk_YDown = false;
  const std::string json = R"({"bones": [{"name": "root"}], "slots": [{"name": "clip", "bone": "root", "attachment": "c"}],
    "skins": {"default": {"clip": {"c": {"type": "clipping", "vertexCount": )" +
                           std::to_string(std::count(polygon.begin(), polygon.end(), ',') / 2 + 1) +
                           R"(, "vertices": [)" + polygon + "]}}}}}";
  SkJsonReader reader;
  auto data = SkData_ReadJson(&reader, json.data(), json.size());
  EXPECT_NE(data, nullptr) << reader.error;
  Clipped out;
  if (data == nullptr) return out;
  SkSkeleton sk(data.get());
  sk.UpdateWorldTransform();
  SkClipper clipper;
  clipper.Start(sk, sk.slots[0], *sk.slots[0].attachment);
  EXPECT_TRUE(clipper.IsClipping());
  const float vertices[8] = {0, 0, 10, 0, 10, 10, 0, 10};
  const float uvs[8] = {0, 0, 1, 0, 1, 1, 0, 1};
  const uint16_t triangles[6] = {0, 1, 2, 2, 3, 0};
  clipper.ClipTriangles(vertices, triangles, 2, uvs, &out.vertices, &out.uvs, &out.triangles);
  clipper.End();
  Sk_YDown = yDown;
  return out;
}

TEST(SkeletonClipperTest, ConvexAndConcavePolygonsClipToTheirOverlap) {
  struct Case {
    const char* polygon;
    float area;
  };
  const Case cases[] = {
      {"2, 2, 8, 2, 8, 8, 2, 8", 36},                       // a square inside
      {"2, 8, 8, 8, 8, 2, 2, 2", 36},                       // the same, clockwise
      {"-5, -5, 5, -5, 5, 5, -5, 5", 25},                   // over one corner
      {"0, 0, 10, 0, 10, 4, 4, 4, 4, 10, 0, 10", 64},       // an L: its notch is not covered
      {"0, 10, 4, 10, 4, 4, 10, 4, 10, 0, 0, 0", 64},       // the L clockwise
      {"0, 0, 10, 0, 5, 2, 10, 10, 0, 10, 3, 5", 60},  // notches of 25 and 15, one on each side
      // A six-pointed star wholly inside, twelve corners of which six are reflex (coordinates to
      // four places, so its area is 18 to within 3e-4).
      {"9, 5, 6.299, 5.75, 7, 8.4641, 5, 6.5, 3, 8.4641, 3.701, 5.75, 1, 5, 3.701, 4.25, 3, 1.5359, 5, 3.5, 7, 1.5359, "
       "6.299, 4.25",
       18},
  };
  for (const Case& c : cases) {
    const Clipped out = ClipSquare(c.polygon);
    EXPECT_NEAR(out.Area(), c.area, 1e-3f) << c.polygon;
    for (size_t i = 0; i + 1 < out.vertices.size(); i += 2) {
      EXPECT_NEAR(out.uvs[i], out.vertices[i] / 10, 1e-5f) << c.polygon;
      EXPECT_NEAR(out.uvs[i + 1], out.vertices[i + 1] / 10, 1e-5f) << c.polygon;
    }
  }
  // Nothing of the L's output lies in its notch.
  const Clipped l = ClipSquare("0, 0, 10, 0, 10, 4, 4, 4, 4, 10, 0, 10");
  for (size_t t = 0; t + 2 < l.triangles.size(); t += 3) {
    float cx = 0, cy = 0;
    for (int k = 0; k < 3; ++k) {
      cx += l.vertices[2 * l.triangles[t + k]] / 3;
      cy += l.vertices[2 * l.triangles[t + k] + 1] / 3;
    }
    EXPECT_FALSE(cx > 4 && cy > 4) << cx << "," << cy;
  }
}

}  // namespace skeleton_clipper_test
