// Debug drawing: the engine's debug data and one instance's outline, as coloured lines and
// triangles in the runner's vertex batch, in room pixels.
#include "runner/Physics/PhysicsDebugRender.h"

#include <cmath>

#include "runner/Graphics/Draw.h"
#include "runner/Graphics/DrawColour.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "runner/Object/CInstance.h"
#include "runner/Physics/PhysicsWorld.h"

namespace {

// The helpers below cast the batch's memory to VertexPosColour, so this format and that struct
// have to describe the same vertex layout.
constexpr int32_t kFormatPosColour = 16;
// Each step turns 11.25 degrees. An outline costs 64 vertices and a filled ellipse 96, since no
// vertex is shared between segments.
constexpr int kEllipseSegments = 32;
void SetColour(uint32_t colour) { Draw_SetColour(colour); }

// Outlines take the script's draw colour, opaque.
VertexPosColour Vertex(float x, float y) {
  // The colour is read back from the global draw state for every vertex, so it has to be set
  // before the shape is emitted. The top byte is replaced: 0x00CCCC80 becomes 0xFFCCCC80.
  return VertexPosColour{x, y, 0.0f, 0xFF000000u | (GR_GetDrawColour() & 0xFFFFFFu)};
}

void Line(float x1, float y1, float x2, float y2) {
  auto* v = static_cast<VertexPosColour*>(AllocBatchVertices(kPrimLineList, nullptr, kFormatPosColour, 2));
  v[0] = Vertex(x1, y1);
  v[1] = Vertex(x2, y2);
}

void Triangle(float x1, float y1, float x2, float y2, float x3, float y3) {
  auto* v = static_cast<VertexPosColour*>(AllocBatchVertices(kPrimTriangleList, nullptr, kFormatPosColour, 3));
  v[0] = Vertex(x1, y1);
  v[1] = Vertex(x2, y2);
  v[2] = Vertex(x3, y3);
}

// The corners of the bounding box may come in either order, because the radii take absolute
// differences. Equal corners collapse the shape to a point.
void Ellipse(float x1, float y1, float x2, float y2, bool filled) {
  const float cx = (x1 + x2) * 0.5f, cy = (y1 + y2) * 0.5f;
  const float rx = std::fabs(x2 - x1) * 0.5f, ry = std::fabs(y2 - y1) * 0.5f;
  // The walk starts at angle 0, the rightmost point. The last step reaches a full turn and so
  // closes the ring without a separate segment.
  float px = cx + rx, py = cy;
  for (int i = 1; i <= kEllipseSegments; ++i) {
    const float a = static_cast<float>(i) * 2.0f * kPhysicsPi / kEllipseSegments;
    const float nx = cx + rx * std::cos(a), ny = cy + ry * std::sin(a);
    if (filled) {
      Triangle(cx, cy, px, py, nx, ny);
    } else {
      Line(px, py, nx, ny);
    }
    px = nx;
    py = ny;
  }
}

}  // namespace

// Scales by 256 and then clamps, so 0.5 gives 128, 0.8 gives 204, and 1.0 gives 256, cut to 255.
// The alpha component is dropped, as Vertex forces full opacity.
uint32_t PhysicsDebug_Colour(const b2Color& c) {
  auto byte = [](float v) {
    int n = static_cast<int>(v * 256.0f);
    if (n > 255) n = 255;
    if (n < 0) n = 0;
    return static_cast<uint32_t>(n);
  };
  return byte(c.r) | byte(c.g) << 8 | byte(c.b) << 16;
}

// Vertices arrive in metres and are divided by the world's scale: at 0.1, a vertex at 5 metres
// lands on pixel 50. The index wraps so the last vertex joins the first. The draw colour stays
// changed afterwards.
void CPhysicsDebugRender::DrawPolygon(const b2Vec2* v, int32 count, const b2Color& colour) {
  SetColour(PhysicsDebug_Colour(colour));
  const float k = world->scale;
  for (int32 i = 0; i < count; ++i) {
    const b2Vec2& a = v[i];
    const b2Vec2& b = v[(i + 1) % count];
    Line(a.x / k, a.y / k, b.x / k, b.y / k);
  }
}

// A fan around the first vertex, which fills correctly because the engine's polygons are convex.
// Four vertices give triangles 0-1-2 and 0-2-3; fewer than three draw nothing.
void CPhysicsDebugRender::DrawSolidPolygon(const b2Vec2* v, int32 count, const b2Color& colour) {
  SetColour(PhysicsDebug_Colour(colour));
  const float k = world->scale;
  for (int32 i = 1; i + 1 < count; ++i) {
    Triangle(v[0].x / k, v[0].y / k, v[i].x / k, v[i].y / k, v[i + 1].x / k, v[i + 1].y / k);
  }
}

void CPhysicsDebugRender::DrawCircle(const b2Vec2& c, float radius, const b2Color& colour) {
  SetColour(PhysicsDebug_Colour(colour));
  const float k = world->scale;
  Ellipse((c.x - radius) / k, (c.y - radius) / k, (c.x + radius) / k, (c.y + radius) / k, false);
}

// The axis argument is ignored, so a filled circle shows no sign of its body's rotation.
void CPhysicsDebugRender::DrawSolidCircle(const b2Vec2& c, float radius, const b2Vec2&, const b2Color& colour) {
  SetColour(PhysicsDebug_Colour(colour));
  const float k = world->scale;
  Ellipse((c.x - radius) / k, (c.y - radius) / k, (c.x + radius) / k, (c.y + radius) / k, true);
}

void CPhysicsDebugRender::DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& colour) {
  SetColour(PhysicsDebug_Colour(colour));
  const float k = world->scale;
  Line(p1.x / k, p1.y / k, p2.x / k, p2.y / k);
}

void CPhysicsDebugRender::DrawTransform(const b2Transform& xf) {
  const float k = world->scale;
  const b2Vec2 p = xf.p;
  // Both axes are 0.4 metres long, which is 4 pixels at a scale of 0.1.
  const b2Vec2 ax = p + 0.4f * xf.q.GetXAxis();
  const b2Vec2 ay = p + 0.4f * xf.q.GetYAxis();
  // Red sits in the low byte, so 255 draws the x axis red and 0xFF0000 below draws the y axis
  // blue.
  SetColour(255);
  Line(p.x / k, p.y / k, ax.x / k, ax.y / k);
  SetColour(0xFF0000);
  Line(p.x / k, p.y / k, ay.x / k, ay.y / k);
}

namespace {

// A joint as lines between the bodies' origins and its anchors, in one colour for every kind (the
// engine's own joint drawings add circles, limit marks and axes, and draw a rope as a rod).
void DrawJoint(CPhysicsDebugRender* drawer, b2Joint* joint) {
  const b2Vec2 x1 = joint->GetBodyA()->GetPosition(), x2 = joint->GetBodyB()->GetPosition();
  const b2Vec2 p1 = joint->GetAnchorA(), p2 = joint->GetAnchorB();
  const b2Color colour(0.5f, 0.8f, 0.8f);
  // A rope shares the engine's distance type, so it is told apart by its mark and falls to the
  // last branch, which also links the anchors to the body origins.
  if (joint->GetType() == e_distanceJoint && !Physics_IsRope(joint)) {
    drawer->DrawSegment(p1, p2, colour);
  } else if (joint->GetType() == e_pulleyJoint) {
    const auto* pulley = static_cast<const b2PulleyJoint*>(joint);
    const b2Vec2 s1 = pulley->GetGroundAnchorA(), s2 = pulley->GetGroundAnchorB();
    drawer->DrawSegment(s1, p1, colour);
    drawer->DrawSegment(s2, p2, colour);
    drawer->DrawSegment(s1, s2, colour);
  } else {
    drawer->DrawSegment(x1, p1, colour);
    drawer->DrawSegment(p1, p2, colour);
    drawer->DrawSegment(x2, p2, colour);
  }
}

}  // namespace

// Bits: 1 shapes, 2 joints, 4 centres of mass, 8 bounding boxes, 64 pairs. Other bits are ignored.
void PhysicsWorld_DrawDebug(PhysicsWorld* w, uint32_t flags) {
  if (w == nullptr) return;
  // Shapes, then joints, then bounding boxes, pairs and centres of mass.
  if (flags & 1u) {
    // SetFlags replaces the whole set, so this pass draws shapes alone. The engine's joint bit is
    // left unset because DrawJoint takes that part.
    w->drawer->SetFlags(b2Draw::e_shapeBit);
    w->world->DebugDraw();
  }
  if (flags & 2u) {
    for (b2Joint* j = w->world->GetJointList(); j != nullptr; j = j->GetNext()) DrawJoint(w->drawer, j);
  }
  // These go in a second engine pass, after the joints, so that they are drawn over them.
  uint32 bits = 0;
  if (flags & 4u) bits |= b2Draw::e_centerOfMassBit;
  if (flags & 8u) bits |= b2Draw::e_aabbBit;
  if (flags & 64u) bits |= b2Draw::e_pairBit;
  if (bits != 0) {
    w->drawer->SetFlags(bits);
    w->world->DebugDraw();
  }
  w->drawer->SetFlags(0);
}

void PhysicsObject_DrawDebug(CInstance* inst, float factor) {
  if (inst == nullptr || inst->physicsBody == nullptr || inst->physicsBody->body == nullptr) return;
  b2Body* body = inst->physicsBody->body;
  const b2Transform& xf = body->GetTransform();
  const b2Vec2 origin = body->GetPosition();
  for (b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext()) {
    const b2Shape* shape = f->GetShape();
    if (shape->GetType() == b2Shape::e_circle) {
      // Outlined around the body origin, whatever the circle's own centre.
      const float r = shape->m_radius;
      Ellipse((origin.x - r) * factor, (origin.y - r) * factor, (origin.x + r) * factor, (origin.y + r) * factor, false);
    } else if (shape->GetType() == b2Shape::e_polygon) {
      const auto* poly = static_cast<const b2PolygonShape*>(shape);
      for (int32 i = 0; i < poly->m_count; ++i) {
        // Polygon vertices are stored in the body's frame, so the transform rotates and moves them
        // into the world before scaling.
        const b2Vec2 a = b2Mul(xf, poly->m_vertices[i]);
        const b2Vec2 b = b2Mul(xf, poly->m_vertices[(i + 1) % poly->m_count]);
        Line(a.x * factor, a.y * factor, b.x * factor, b.y * factor);
      }
    }
  }
  // The engine lists a joint under both of its bodies, so drawing both instances draws their
  // shared joint twice.
  for (b2JointEdge* e = body->GetJointList(); e != nullptr; e = e->next) {
    b2Joint* j = e->joint;
    const b2Vec2 a = j->GetAnchorA(), b = j->GetAnchorB();
    switch (j->GetType()) {
      case e_revoluteJoint: {
        const float x = a.x * factor, y = a.y * factor;
        // The cross marking the pivot is 4 units wide whatever the factor, as the offsets are
        // added after scaling.
        Line(x - 2, y - 2, x + 2, y + 2);
        Line(x - 2, y + 2, x + 2, y - 2);
        break;
      }
      case e_prismaticJoint:
        Line(a.x * factor, a.y * factor, origin.x * factor, origin.y * factor);
        break;
      case e_distanceJoint:
        // A rope is a kind of its own, which has no outline.
        if (!Physics_IsRope(j)) Line(a.x * factor, a.y * factor, b.x * factor, b.y * factor);
        break;
      case e_pulleyJoint: {
        auto* p = static_cast<b2PulleyJoint*>(j);
        // The rope segment is taken from this body's side of the pulley; the line between the two
        // ground anchors is the same from either side.
        const bool isA = j->GetBodyA() == body;
        const b2Vec2 anchor = isA ? a : b;
        const b2Vec2 ground = isA ? p->GetGroundAnchorA() : p->GetGroundAnchorB();
        Line(anchor.x * factor, anchor.y * factor, ground.x * factor, ground.y * factor);
        const b2Vec2 ga = p->GetGroundAnchorA(), gb = p->GetGroundAnchorB();
        Line(ga.x * factor, ga.y * factor, gb.x * factor, gb.y * factor);
        break;
      }
      default:
        break;
    }
  }
}
