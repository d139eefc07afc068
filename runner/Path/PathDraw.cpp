// Drawing a path: one vertex every four pixels of its length, as a line strip.
#include <cmath>

#include "runner/Graphics/D3D.h"
#include "runner/Graphics/DrawColour.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "runner/Path/PathClass.h"

namespace {
constexpr float kMaxPathDrawVertices = 1048576.0f;
}

void CPathClass::Draw(float x, float y, bool absolute) const {
  float offsetX = x, offsetY = y;
  if (!absolute) {
    const PathControlPoint start = GetPointAt(0.0f);
    offsetX = x - start.x;
    offsetY = y - start.y;
  }
  const float steps = std::nearbyint(length_ * 0.25f);
  // An absurd length (a path edited out to astronomic points) is not drawn rather than converted
  // past the integer range.
  if (!(steps >= 1.0f) || steps > kMaxPathDrawVertices) return;
  const int32_t n = static_cast<int32_t>(steps);
  const int32_t count = n + (closed_ ? 1 : 0);
  auto* v = static_cast<VertexPosColour*>(AllocBatchVertices(kPrimLineStrip, nullptr, 16, count));
  if (v == nullptr) return;
  const uint32_t colour = GR_GetDrawColour();
  const float depth = GR_GetDrawDepth();
  float position = 0.0f;
  for (int32_t k = 0; k < count; ++k) {
    const PathControlPoint p = GetPointAt(position);
    v[k] = VertexPosColour{p.x + offsetX, p.y + offsetY, depth, colour};
    position += 1.0f / static_cast<float>(count);
  }
}
