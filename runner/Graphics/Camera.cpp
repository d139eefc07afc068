/*
 * Keeps the table of cameras and turns each one's position, size and angle into matrices for the
 * renderer. An id is an index into the table held in g_Cameras, beside the active camera, the
 * view-slot cache and the mark where room cameras begin. The matrix setters refresh the inverses
 * and the combined matrices, and the builders go through those setters. Applying a camera derives
 * its view area back from its matrices, so matrices set directly count as much as the fields do.
 */
#include "runner/Graphics/Camera.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "runner/Code/RealTruncate.h"
#include "runner/Graphics/CullBounds.h"
#include "runner/Graphics_API/Matrix.h"
#include "runner/Graphics_API/StateManager.h"
#include "runner/Graphics_API/ViewArea.h"

namespace {

constexpr int kViewSlots = 9;

struct CameraManagerState {
  CCamera* active = nullptr;
  CInstance* scriptInstance = nullptr;  // made and destroyed by the room side
  // Starts with one empty slot rather than none, because growth doubles the size and twice nothing
  // would stay nothing.
  std::vector<CCamera*> cameras = std::vector<CCamera*>(1, nullptr);
  CCamera* viewSlots[kViewSlots] = {};
  // The search for a free slot and the sweep at room end both start here, so slots below it are
  // neither reused nor swept.
  int32_t firstRoomSlot = 0;
  // The id last added or successfully looked up. Camera_MakeAllPermanent reads it, so even a plain
  // lookup changes what that call does.
  int32_t lastFound = -1;
  int32_t defaultId = -1;

  CameraManagerState() = default;
  CameraManagerState(const CameraManagerState&) = delete;
  CameraManagerState& operator=(const CameraManagerState&) = delete;
  // The table owns its cameras to the end of the process.
  ~CameraManagerState() {
    for (CCamera* c : cameras) delete c;
  }
};
CameraManagerState g_Cameras;

// The combined matrix and its inverse stay zero until a setter runs Derive, so a new camera shows
// nothing useful before its matrices are set.
CCamera* NewCamera() {
  auto* c = new CCamera();
  Matrix_SetIdentity(c->projMat);
  Matrix_SetIdentity(c->viewMat);
  std::memset(c->viewProjMat, 0, sizeof c->viewProjMat);
  Matrix_SetIdentity(c->invProjMat);
  Matrix_SetIdentity(c->invViewMat);
  std::memset(c->invViewProjMat, 0, sizeof c->invViewProjMat);
  return c;
}

// Must follow every change to viewMat or projMat, or the combined matrix, its inverse and is2D
// would describe the old pair.
void Derive(CCamera* c) {
  Matrix_Multiply(c->viewMat, c->projMat, c->viewProjMat);
  std::memcpy(c->invViewProjMat, c->viewProjMat, sizeof c->viewProjMat);
  Matrix_Invert(c->invViewProjMat);
  const float* p = c->projMat;
  // With row vectors, view elements 2 and 6 carry room x and y into depth. Both being zero means
  // the camera looks straight along z, and a zero p[11] means there is no perspective divide.
  c->is2D = p[11] == 0 && p[4] == 0 && p[8] == 0 && p[1] == 0 && p[9] == 0 && p[2] == 0 && p[6] == 0 &&
            c->viewMat[2] == 0 && c->viewMat[6] == 0;
}

// Drops the manager's other pointers to a camera. It runs before the delete, so neither the active
// camera nor a view slot is left dangling.
void Forget(CCamera* c) {
  CameraManagerState& m = g_Cameras;
  if (m.active == c) m.active = nullptr;
  for (CCamera*& s : m.viewSlots)
    if (s == c) s = nullptr;
}

void Point(const float m[16], float x, float y, float z, float out[3]) {
  const float in[3] = {x, y, z};
  Matrix_TransformPoint(m, in, out);
}

}  // namespace

CCamera* CameraManager_Create() {
  CCamera* c = NewCamera();
  CameraManager_AddAt(c, -1);
  return c;
}

void CameraManager_AddAt(CCamera* c, int32_t slot) {
  CameraManagerState& m = g_Cameras;
  if (c == nullptr) return;
  if (slot < 0) {
    size_t free = m.cameras.size();
    for (size_t i = static_cast<size_t>(m.firstRoomSlot < 0 ? 0 : m.firstRoomSlot); i < m.cameras.size(); ++i) {
      if (m.cameras[i] == nullptr) {
        free = i;
        break;
      }
    }
    // The old size is the first new index. With 4 full slots the table grows to 8 and the camera
    // gets slot 4.
    if (free == m.cameras.size()) m.cameras.resize(m.cameras.size() * 2, nullptr);
    slot = static_cast<int32_t>(free);
  } else if (static_cast<size_t>(slot) >= m.cameras.size()) {
    // Doubling is tried first. From 4 slots, slot 5 gives a table of 8, while slot 20 lies beyond
    // 8 and gives 36.
    size_t grown = m.cameras.size() * 2;
    if (grown <= static_cast<size_t>(slot)) grown = static_cast<size_t>(slot) + 16;
    m.cameras.resize(grown, nullptr);
  }
  const auto index = static_cast<size_t>(slot);
  // The table owns its cameras, so a different one in this slot is destroyed before being
  // overwritten. Adding the same camera again must not delete it.
  if (m.cameras[index] != nullptr && m.cameras[index] != c) CameraManager_Destroy(slot);
  m.cameras[index] = c;
  c->id = slot;
  m.lastFound = slot;
}

CCamera* CameraManager_Find(int32_t id) {
  CameraManagerState& m = g_Cameras;
  if (id < 0 || static_cast<size_t>(id) >= m.cameras.size()) return nullptr;
  CCamera* c = m.cameras[static_cast<size_t>(id)];
  if (c != nullptr) m.lastFound = id;
  return c;
}

int32_t CameraManager_Capacity() { return static_cast<int32_t>(g_Cameras.cameras.size()); }

void CameraManager_Destroy(int32_t id) {
  CCamera* c = CameraManager_Find(id);
  if (c == nullptr) return;
  // References and the slot are cleared before the delete. The lookup above has just recorded this
  // id, so a successful destroy leaves lastFound at -1.
  Forget(c);
  g_Cameras.cameras[static_cast<size_t>(id)] = nullptr;
  if (g_Cameras.lastFound == id) g_Cameras.lastFound = -1;
  delete c;
}

CCamera* CameraManager_SetActive(int32_t id) {
  // An unknown id leaves no camera active instead of keeping the previous one.
  g_Cameras.active = CameraManager_Find(id);
  return g_Cameras.active;
}

CCamera* Camera_GetActive() { return g_Cameras.active; }

// Empties the slots but keeps the table's length, the first room slot and the default id.
// Camera_Init resets those as well.
void CameraManager_FreeAll() {
  CameraManagerState& m = g_Cameras;
  for (CCamera*& c : m.cameras) {
    delete c;
    c = nullptr;
  }
  for (CCamera*& s : m.viewSlots) s = nullptr;
  m.active = nullptr;
  // Only the reference: the instance belongs to the world it was made in, which may be gone.
  m.scriptInstance = nullptr;
  m.lastFound = -1;
}

CInstance* Camera_ScriptInstance() { return g_Cameras.scriptInstance; }
void CameraManager_SetScriptInstance(CInstance* instance) { g_Cameras.scriptInstance = instance; }

int32_t Camera_GetDefaultId() { return g_Cameras.defaultId; }
void Camera_SetDefaultId(int32_t id) { g_Cameras.defaultId = id; }

void Camera_SetViewMat(CCamera* c, const float m[16]) {
  std::memcpy(c->viewMat, m, sizeof c->viewMat);
  std::memcpy(c->invViewMat, m, sizeof c->invViewMat);
  Matrix_Invert(c->invViewMat);
  Derive(c);
}

void Camera_SetProjMat(CCamera* c, const float m[16]) {
  std::memcpy(c->projMat, m, sizeof c->projMat);
  std::memcpy(c->invProjMat, m, sizeof c->invProjMat);
  Matrix_Invert(c->invProjMat);
  Derive(c);
}

// Looks at the z = 0 plane from 16000 in front of it with a depth range of 32000, so room depths
// from -16000 to 16000 fit. The angle is in degrees and is negated: 0 gives the up vector (0, 1),
// 90 gives about (-1, 0).
void Camera_BuildOrtho(CCamera* c, float cx, float cy) {
  const float a = c->angle * -0.017453292f;
  const float eye[3] = {cx, cy, -16000.0f}, at[3] = {cx, cy, 0.0f}, up[3] = {std::sin(a), std::cos(a), 0.0f};
  float m[16];
  Matrix_BuildLookAt(m, eye, at, up);
  Camera_SetViewMat(c, m);
  Matrix_BuildOrtho(m, c->viewWidth, c->viewHeight, 0.0f, 32000.0f);
  Camera_SetProjMat(c, m);
  c->dirty = false;
}

void Camera_BuildPerspective(CCamera* c, float cx, float cy) {
  const float a = c->angle * -0.017453292f;
  // The eye distance follows the view width. A view of 800 by 600 puts the eye at z = -800 and
  // passes a height of -0.75 to the projection.
  const float eye[3] = {cx, cy, -c->viewWidth}, at[3] = {cx, cy, 0.0f}, up[3] = {std::sin(a), std::cos(a), 0.0f};
  float m[16];
  Matrix_BuildLookAt(m, eye, at, up);
  Camera_SetViewMat(c, m);
  // No width gives an infinite (or NaN) height, never 0: the builder would fall back to the
  // identity and the camera would rebuild orthographic from then on.
  Matrix_BuildPerspective(m, 1.0f, -(c->viewHeight / c->viewWidth), 1.0f, 32000.0f);
  Camera_SetProjMat(c, m);
  c->dirty = false;
}

// Recomputes both matrices from the fields, replacing any set directly. Only the kind of
// projection survives: a nonzero element 11 marks perspective, and it has to be read before the
// builder overwrites projMat.
void Camera_Rebuild(CCamera* c) {
  const float cx = c->viewX + c->viewWidth / 2, cy = c->viewY + c->viewHeight / 2;
  if (c->projMat[11] != 0)
    Camera_BuildPerspective(c, cx, cy);
  else
    Camera_BuildOrtho(c, cx, cy);
}

// Multiplying on the right negates the y output. The camera's own projMat stays unflipped, which
// the inverse matrices and the corner calculation rely on.
void Camera_GetFlippedProjection(const CCamera* c, float out[16]) {
  float flip[16];
  Matrix_SetIdentity(flip);
  flip[5] = -1.0f;
  Matrix_Multiply(c->projMat, flip, out);
}

void Camera_DeriveViewArea(CCamera* c, float out[5]) {
  if (c->dirty) Camera_Rebuild(c);
  if (c->projMat[11] != 0) {
    // Asked each time: a load or a script may have changed the room since it started.
    int32_t w = 0, h = 0;
    Camera_RoomSize(&w, &h);
    out[0] = out[1] = out[4] = 0;
    out[2] = w > 0 ? static_cast<float>(w) : 1.0f;
    out[3] = h > 0 ? static_cast<float>(h) : 1.0f;
    return;
  }
  // Orthographic size is measured by taking the midpoints of opposite clip edges back into the
  // room. Their distances are the width and height, even when the matrices did not come from the
  // fields.
  float a[3], b[3];
  Point(c->invViewProjMat, 1, 0, 0, a);
  Point(c->invViewProjMat, -1, 0, 0, b);
  const float width = std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
  Point(c->invViewProjMat, 0, 1, 0, a);
  Point(c->invViewProjMat, 0, -1, 0, b);
  const float d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
  const float height = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  float angle = 0;
  if (height != 0) {
    float cy = d[1] / height;
    // Rounding can push the ratio slightly past 1, where acos would return not-a-number.
    cy = cy < -1 ? -1 : cy > 1 ? 1 : cy;
    angle = std::acos(cy) * 57.29578f;
    // acos covers only 0 to 180, so the sign of x picks the other half. A direction of (-1, 0)
    // gives 90 first, then 270.
    if (d[0] / height < 0) angle = 360.0f - angle;
  }
  out[0] = c->invViewMat[12] - width / 2;
  out[1] = c->invViewMat[13] - height / 2;
  out[2] = width;
  out[3] = height;
  out[4] = angle;
}

void Camera_Apply(CCamera* c) {
  if (c == nullptr) return;
  float area[5];
  // Comes first because it rebuilds a stale camera. The projection and view matrix read below are
  // then current.
  Camera_DeriveViewArea(c, area);
  GR_StoreViewArea(area[0], area[1], area[2], area[3], area[4]);
  GR_SetViewBounds(area[0], area[1], area[2], area[3], area[4]);
  // Drawing after a script's camera_apply culls against what this camera shows.
  GR_InvalidateCullBounds();
  float proj[16];
  Camera_GetFlippedProjection(c, proj);
  GR_SetMatrices(nullptr, c->viewMat, proj);
}

CCamera* Camera_ApplyDefault(float w, float h) {
  CCamera* c = CameraManager_SetActive(g_Cameras.defaultId);
  if (c == nullptr) return nullptr;
  c->viewX = 0, c->viewY = 0, c->viewWidth = w, c->viewHeight = h;
  c->angle = 0;
  // Called directly rather than through Camera_Rebuild, so a default camera that had a perspective
  // projection becomes orthographic again.
  Camera_BuildOrtho(c, w / 2, h / 2);
  Camera_Apply(c);
  return c;
}

int32_t CameraManager_CreateFromView(const float rect[4], float speedX, float speedY, float borderX, float borderY,
                                     int32_t target) {
  // With an empty table and the first room slot at 0, the default camera takes slot 0 and the
  // view's camera slot 1.
  if (CameraManager_Find(g_Cameras.defaultId) == nullptr) g_Cameras.defaultId = CameraManager_Create()->id;
  CCamera* c = CameraManager_Create();
  c->viewX = rect[0], c->viewY = rect[1], c->viewWidth = rect[2], c->viewHeight = rect[3];
  c->speedX = speedX, c->speedY = speedY, c->borderX = borderX, c->borderY = borderY;
  c->angle = 0;
  c->target = target;
  Camera_BuildOrtho(c, c->viewX + c->viewWidth / 2, c->viewY + c->viewHeight / 2);
  return c->id;
}

int32_t Camera_Clone(int32_t camera) {
  const CCamera* s = CameraManager_Find(camera);
  if (s == nullptr) return -1;
  // The source pointer stays valid if this grows the table, since the vector holds pointers and
  // not the cameras themselves.
  CCamera* c = CameraManager_Create();
  c->viewX = s->viewX, c->viewY = s->viewY, c->viewWidth = s->viewWidth, c->viewHeight = s->viewHeight;
  c->speedX = s->speedX, c->speedY = s->speedY, c->borderX = s->borderX, c->borderY = s->borderY;
  c->angle = s->angle, c->target = s->target;
  c->beginScript = s->beginScript, c->endScript = s->endScript, c->updateScript = s->updateScript;
  Camera_SetViewMat(c, s->viewMat);
  Camera_SetProjMat(c, s->projMat);
  // Copied so that a clone of a stale camera is rebuilt before use too. The temporary mark below
  // lets the room end free the clone unless it is kept.
  c->dirty = s->dirty;
  c->temporary = true;
  c->keep = s->keep;
  return c->id;
}

// Should directly follow the last camera made, since a lookup of a lower id would move the mark
// down. After cameras 0 to 4 the mark is 4, and the next free search finds that slot taken and
// goes on to 5.
void Camera_MakeAllPermanent() { g_Cameras.firstRoomSlot = g_Cameras.lastFound < 0 ? 0 : g_Cameras.lastFound; }

void CameraManager_PrepareRoom(const int32_t viewCameras[8]) {
  CameraManagerState& m = g_Cameras;
  // Slot 0 is the default camera and view k sits at k + 1. A missing camera leaves its slot null.
  m.viewSlots[0] = CameraManager_Find(m.defaultId);
  for (int k = 0; k < 8; ++k) m.viewSlots[k + 1] = CameraManager_Find(viewCameras[k]);
}

void CameraManager_ClearRoom(const int32_t viewCameras[8], bool persistent) {
  CameraManagerState& m = g_Cameras;
  // The keep flags must be set before the sweep, which frees only temporary cameras without one.
  // In a persistent room the views' cameras therefore survive.
  for (int k = 0; k < 8; ++k) {
    CCamera* c = CameraManager_Find(viewCameras[k]);
    if (c != nullptr) c->keep = persistent;
  }
  for (size_t i = static_cast<size_t>(m.firstRoomSlot < 0 ? 0 : m.firstRoomSlot); i < m.cameras.size(); ++i) {
    CCamera* c = m.cameras[i];
    if (c != nullptr && c->temporary && !c->keep) {
      Forget(c);
      m.cameras[i] = nullptr;
      delete c;
    }
  }
  for (CCamera*& s : m.viewSlots) s = nullptr;
  m.lastFound = -1;
}

void Camera_Init() {
  CameraManager_FreeAll();
  g_Cameras.cameras.assign(1, nullptr);
  g_Cameras.firstRoomSlot = 0;
  g_Cameras.defaultId = -1;
}

bool Camera_GetMatrices(int cameraId, float viewProjection[16], float inverse[16]) {
  CCamera* c = CameraManager_Find(cameraId);
  if (c == nullptr) return false;
  // Rebuilds only from the fields and does not run the camera's update, unlike
  // Camera_CameraViewArea.
  if (c->dirty) Camera_Rebuild(c);
  std::memcpy(viewProjection, c->viewProjMat, sizeof c->viewProjMat);
  std::memcpy(inverse, c->invViewProjMat, sizeof c->invViewProjMat);
  return true;
}

bool Camera_CameraViewArea(int32_t cameraId, float corners[8], int32_t rect[4]) {
  CCamera* c = CameraManager_Find(cameraId);
  if (c == nullptr) return false;
  if (c->dirty) {
    Camera_Update(c);
    // The update script may have destroyed the camera.
    c = CameraManager_Find(cameraId);
    if (c == nullptr) return false;
  }
  // Clip-space corners back into the room through the unflipped projection: bottom-left,
  // bottom-right, top-right, top-left for an unturned camera. The outside-view tests need this
  // order: an instance lies on the outer side of an edge only when it is beyond it.
  const float clip[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
  for (int i = 0; i < 4; ++i) {
    float p[3];
    Point(c->invViewProjMat, clip[i][0], clip[i][1], 0, p);
    corners[2 * i] = p[0], corners[2 * i + 1] = p[1];
    // The first corner seeds all four bounds. Starting from 0 would stretch the rectangle to the
    // room's origin for a view far from it.
    if (i == 0 || p[0] < minX) minX = p[0];
    if (i == 0 || p[0] > maxX) maxX = p[0];
    if (i == 0 || p[1] < minY) minY = p[1];
    if (i == 0 || p[1] > maxY) maxY = p[1];
  }
  rect[0] = Real_TruncateSaturating<int32_t>(minX), rect[1] = Real_TruncateSaturating<int32_t>(minY);
  rect[2] = Real_TruncateSaturating<int32_t>(maxX), rect[3] = Real_TruncateSaturating<int32_t>(maxY);
  return true;
}
