#pragma once
// Cameras of second-generation rooms: one per view, made from the view's record, cloned when a room
// is copied, and the room change's bookkeeping; the camera manager that hands out ids (slots).
#include <cstdint>

struct CInstance;
struct CRoomClass;
struct RoomView;

struct CCamera {
  float projMat[16];
  float viewMat[16];
  float viewProjMat[16];
  float invProjMat[16];
  float invViewMat[16];
  float invViewProjMat[16];
  float viewX = 0, viewY = 0, viewWidth = 0, viewHeight = 0;
  float speedX = 0, speedY = 0, borderX = 0, borderY = 0;
  float angle = 0;
  int32_t target = -1;
  int32_t id = -1;
  int32_t beginScript = -1, endScript = -1, updateScript = -1;
  bool is2D = true;
  bool dirty = false;
  bool temporary = false;
  bool keep = false;
};

// The room-facing calls below that take a room or a view index are defined with the rooms
// (runner/Room/RoomCameras.cpp), which read the room's records for the manager.

// The id of a camera made from the view; -1 when none.
int32_t Camera_CreateFromView(const RoomView* view);
// -1 when the camera does not exist.
int32_t Camera_Clone(int32_t camera);
// The cameras made while rooms are read outlive the room changes.
void Camera_MakeAllPermanent();
// Room start: the cameras the room's views use.
void Camera_PrepareRoom(CRoomClass* room);
// Room end: marks the views' cameras as kept and, for second-generation data, frees temporary ones.
void Camera_RoomEnd(CRoomClass* room);
// One frame's update: the update script when the camera has one, else a step towards its target
// (an instance id, or the first live instance of an object), kept inside the room and limited by
// the speeds; then a rebuild of stale matrices.
void Camera_Update(CCamera* c);
// Runs a camera script (-1: none) with event_object reading the camera's id, as the global
// instance in object-model games, else as the manager's script instance (not run when there is
// none). The script may destroy the camera: look it up again afterwards.
void Camera_RunScript(CCamera* c, int32_t script);
void Camera_RunBeginScript(CCamera* c);
void Camera_RunEndScript(CCamera* c);
// The running room's size, which a perspective camera's view area spans; false when no room runs.
bool Camera_RoomSize(int32_t* width, int32_t* height);
// The instance camera scripts run as between room start and room end; null outside a room.
CInstance* Camera_ScriptInstance();
void CameraManager_SetScriptInstance(CInstance* instance);

// Start-up.
void Camera_Init();
// A camera's view-projection matrix and its inverse (rebuilt first when stale), 16 values
// each, row-vector form; false when there is no such camera.
bool Camera_GetMatrices(int cameraId, float viewProjection[16], float inverse[16]);
// The area a second-generation view's camera sees: its corners (V0..V3) and bounding rectangle;
// false when the view has no camera.
bool Camera_ViewArea(int32_t view, float corners[8], int32_t rect[4]);

// The area a camera sees (as Camera_ViewArea); false when there is no such camera.
bool Camera_CameraViewArea(int32_t cameraId, float corners[8], int32_t rect[4]);

// The manager.
// Room start: the view-slot cache; room end: keep flags, temporary cameras freed.
void CameraManager_PrepareRoom(const int32_t viewCameras[8]);
void CameraManager_ClearRoom(const int32_t viewCameras[8], bool persistent);
// A view's camera from its rectangle (x, y, w, h) and follow settings; the default camera is made
// first when there is none. Returns the id.
int32_t CameraManager_CreateFromView(const float rect[4], float speedX, float speedY, float borderX, float borderY,
                                     int32_t target);
CCamera* CameraManager_Create();
// Stores a camera at a slot (-1: the first free one, as CameraManager_Create), growing the table
// and destroying a camera already there; the camera's id becomes the slot.
void CameraManager_AddAt(CCamera* c, int32_t slot);
CCamera* CameraManager_Find(int32_t id);
// The number of slots of the camera table (it only grows).
int32_t CameraManager_Capacity();
void CameraManager_Destroy(int32_t id);
CCamera* CameraManager_SetActive(int32_t id);
CCamera* Camera_GetActive();
void CameraManager_FreeAll();
int32_t Camera_GetDefaultId();
void Camera_SetDefaultId(int32_t id);

// One camera.
void Camera_SetViewMat(CCamera* c, const float m[16]);
void Camera_SetProjMat(CCamera* c, const float m[16]);
void Camera_BuildOrtho(CCamera* c, float cx, float cy);
void Camera_BuildPerspective(CCamera* c, float cx, float cy);
void Camera_Rebuild(CCamera* c);
// Makes the camera the renderer's view: its view area and its matrices, projection Y-flipped.
void Camera_Apply(CCamera* c);
// The default camera set over (0, 0, w, h) unturned, made active and applied; null when there is
// no default camera (no camera is active then).
CCamera* Camera_ApplyDefault(float w, float h);
// The projection as Camera_Apply loads it: projMat with its y axis flipped.
void Camera_GetFlippedProjection(const CCamera* c, float out[16]);
// x, y, width, height, angle that Camera_Apply derives.
void Camera_DeriveViewArea(CCamera* c, float out[5]);

class IValueStream;
// The cameras block of a saved game: s32 slot count, then per slot a present flag and the camera
// record (id, six 4x4 matrices, view x, y, width, height, speeds, borders, angle, target, the
// four scripts' indices, 2-D flag, matrices-dirty flag).
void CameraManager_Write(IValueStream* stream);
// Reads the block; false when it is damaged or ends early.
bool CameraManager_Read(IValueStream* stream);
// Reads the block as CameraManager_Read does and changes nothing: false where it would fail.
bool CameraManager_Check(IValueStream* stream);
