#pragma once
// A compact skeletal animation runtime: skeleton JSON and atlas text, bones with their world
// transforms, IK, transform and path constraints, slots, skins, region, mesh, bounding-box,
// clipping and path attachments, animations with bone (rotate, translate, scale, shear),
// slot-colour, attachment, deform, draw-order, constraint and event timelines on linear, stepped
// or Bezier keys, and an animation state whose tracks loop and cross-fade. It holds only what the
// skeleton sprites of the runner use.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct SkColour {
  float r = 1, g = 1, b = 1, a = 1;
};

// ---- atlas ------------------------------------------------------------------------------------

struct SkAtlasPage {
  std::string name;
  int32_t width = 0, height = 0;
  int32_t texture = -1;  // the runner's texture id (the renderer object)
};

struct SkAtlasRegion {
  std::string name;
  SkAtlasPage* page = nullptr;
  int32_t x = 0, y = 0, width = 0, height = 0;
  float u = 0, v = 0, u2 = 0, v2 = 0;
  int32_t offsetX = 0, offsetY = 0, originalWidth = 0, originalHeight = 0;
  bool rotate = false;
};

struct SkAtlas {
  std::vector<std::unique_ptr<SkAtlasPage>> pages;
  std::vector<std::unique_ptr<SkAtlasRegion>> regions;
  // Set while the atlas is freed by its owner: only then are page textures released.
  bool disposing = false;
  const SkAtlasRegion* FindRegion(const std::string& name) const;
  ~SkAtlas();
};
// Parses atlas text; pages are handed to Spine_CreateAtlasPageTexture with directory + page name.
// Null with the reason in *error for text that is not an atlas.
std::unique_ptr<SkAtlas> SkAtlas_Create(const char* text, size_t length, const std::string& directory,
                                        std::string* error);
// Called for each page in order as the atlas is read, and for each page with a texture as it is
// freed. Defined by the owner of the textures.
void Spine_CreateAtlasPageTexture(SkAtlasPage* page, const char* path);
void Spine_DisposeAtlasPageTexture(SkAtlasPage* page, bool disposing);

// ---- setup data ---------------------------------------------------------------------------------

enum SkAttachmentType : int32_t { kSkRegion = 0, kSkMesh = 1, kSkBoundingBox = 2, kSkClipping = 3, kSkOther = 4, kSkPath = 5 };
enum SkBlendMode : int32_t { kSkBlendNormal = 0, kSkBlendAdditive = 1, kSkBlendMultiply = 2, kSkBlendScreen = 3 };

struct SkAttachment {
  SkAttachmentType type = kSkRegion;
  std::string name;
  std::string path;
  SkColour colour;
  const SkAtlasRegion* region = nullptr;
  // Region: placement in the bone, size, and the four corner offsets and coordinates (BL UL UR BR).
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;
  float offset[8] = {};
  float uvs[8] = {};
  // Mesh, bounding box, clipping: local vertices (x, y pairs) or weighted ones, with the bone list
  // (count, then that many bone indices, per vertex) when weighted.
  std::vector<int32_t> bones;
  std::vector<float> vertices;
  int32_t worldVerticesLength = 0;
  std::vector<float> regionUVs;  // mesh coordinates in the region, 0..1
  std::vector<float> meshUVs;    // mapped onto the page
  std::vector<uint16_t> triangles;
  int32_t endSlot = -1;  // clipping: the slot after which clipping ends
  // Path: cubic curves through every third vertex (handle in, point, handle out per point); a
  // closed path also runs from the last point back to the first. With constant speed, distances
  // along it are arc lengths, else shares of the curves.
  bool closed = false, constantSpeed = true;
};

// Places a region attachment's corners from its placement and region (after changing either).
void SkRegion_UpdateOffset(SkAttachment* region);
// Maps a mesh's coordinates onto its region's page.
void SkMesh_UpdateUVs(SkAttachment* mesh);

struct SkSkin {
  std::string name;
  std::map<std::pair<int32_t, std::string>, std::unique_ptr<SkAttachment>> attachments;
  const SkAttachment* Get(int32_t slot, const std::string& name) const;
};

struct SkBoneData {
  int32_t index = 0;
  std::string name;
  int32_t parent = -1;
  float length = 0, x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
};

// Bends one bone, or a parent and child, so the chain's end reaches the target bone.
struct SkIkData {
  std::string name;
  int32_t order = 0;
  std::vector<int32_t> bones;  // one bone, or parent then child
  int32_t target = 0;
  float mix = 1;
  int32_t bendDirection = 1;
};

// Moves the bones' world rotation, position, scale and shear towards the target bone's (plus the
// offsets) by the mixes.
struct SkTransformData {
  std::string name;
  int32_t order = 0;
  std::vector<int32_t> bones;
  int32_t target = 0;
  float offsetRotation = 0, offsetX = 0, offsetY = 0, offsetScaleX = 0, offsetScaleY = 0, offsetShearY = 0;
  float rotateMix = 1, translateMix = 1, scaleMix = 1, shearMix = 1;
};

// Places the bones along the path attachment the target slot shows, one after another, and turns
// them along it.
enum SkPathSpacing : int32_t { kSkSpacingLength = 0, kSkSpacingFixed = 1, kSkSpacingPercent = 2 };
enum SkPathRotate : int32_t { kSkRotateTangent = 0, kSkRotateChain = 1, kSkRotateChainScale = 2 };
struct SkPathData {
  std::string name;
  int32_t order = 0;
  std::vector<int32_t> bones;
  int32_t target = 0;  // slot
  bool positionPercent = true;
  SkPathSpacing spacingMode = kSkSpacingLength;
  SkPathRotate rotateMode = kSkRotateTangent;
  float offsetRotation = 0, position = 0, spacing = 0, rotateMix = 1, translateMix = 1;
};

struct SkSlotData {
  int32_t index = 0;
  std::string name;
  int32_t bone = 0;
  SkColour colour;
  bool hasDark = false;
  SkColour dark{0, 0, 0, 1};
  std::string attachment;  // empty: none
  SkBlendMode blend = kSkBlendNormal;
};

struct SkEventData {
  std::string name;
  int32_t intValue = 0;
  float floatValue = 0;
  std::string stringValue;
  bool hasString = false;
};

struct SkEvent {
  const SkEventData* data = nullptr;
  float time = 0;
  int32_t intValue = 0;
  float floatValue = 0;
  std::string stringValue;
  bool hasString = false;
};

enum SkTimelineKind : int32_t {
  kSkRotate,
  kSkTranslate,
  kSkScale,
  kSkShear,
  kSkAttachmentKeys,
  kSkColourKeys,
  kSkEventKeys,
  kSkDeformKeys,
  kSkDrawOrderKeys,
  kSkIkKeys,
  kSkTransformKeys,
  kSkPathPositionKeys,
  kSkPathSpacingKeys,
  kSkPathMixKeys,
};

// How a key moves to the next one. A relative Bezier is one curve from (0, 0) to (1, 1) in
// (time fraction, value fraction) shared by the key's values; an absolute one gives each value
// its control points as (time, value) (a deform key's one curve as (time, fraction)).
enum SkCurve : uint8_t { kSkLinear = 0, kSkStepped = 1, kSkBezier = 2, kSkBezierAbsolute = 3 };

struct SkTimeline {
  SkTimelineKind kind = kSkRotate;
  int32_t target = 0;  // bone, slot or constraint index
  std::vector<float> times;
  // Per key `stride` values: 1 (rotate), 2 (translate, scale, shear; ik: mix and bend), 4 (colour,
  // transform mixes) or the deformed vertex count x 2 (deform offsets).
  std::vector<float> values;
  int32_t stride = 1;
  std::vector<uint8_t> curve;      // SkCurve per key
  std::vector<float> bezier;       // control points of the Bezier keys, 4 per curve
  std::vector<uint32_t> bezierAt;  // per key, its first number in bezier
  std::vector<std::string> names;  // attachment keys; "" clears
  std::vector<uint8_t> hasName;
  std::vector<SkEvent> events;
  std::vector<std::vector<int32_t>> drawOrders;  // per key, slot indices in drawing order; empty: setup
  const SkAttachment* attachment = nullptr;     // deform: the attachment it bends
};

// The key at or before `time`, -1 before the first.
int32_t SkTimeline_KeyAt(const SkTimeline& timeline, float time);
// How far (0 .. 1, more with overshooting curves) the values have gone from key `key` towards the
// next at `time`: 0 for stepped keys and the last key. Absolute curves give their first value's
// fraction (deform keys' one curve).
float SkTimeline_Percent(const SkTimeline& timeline, int32_t key, float time);
// Value `k` of the timeline at `time` between key `key` and the next.
float SkTimeline_Value(const SkTimeline& timeline, int32_t key, float time, int32_t k);
// A cubic Bezier from (0, 0) through (cx1, cy1), (cx2, cy2) to (1, 1): its y where its x is `x`
// (x clamped to 0 .. 1, the control times to 0 .. 1 so x only grows).
float Sk_BezierY(float cx1, float cy1, float cx2, float cy2, float x);

struct SkAnimation {
  std::string name;
  float duration = 0;
  std::vector<SkTimeline> timelines;
};

struct SkData {
  std::vector<SkBoneData> bones;
  std::vector<SkSlotData> slots;
  std::vector<std::unique_ptr<SkSkin>> skins;
  SkSkin* defaultSkin = nullptr;
  std::vector<std::unique_ptr<SkEventData>> events;
  std::vector<std::unique_ptr<SkAnimation>> animations;
  std::vector<SkIkData> ik;
  std::vector<SkTransformData> transforms;
  std::vector<SkPathData> paths;
  std::string version;  // "skeleton" -> "spine"; 4 and above key Bezier curves by absolute values
  int32_t FindBone(const std::string& name) const;
  int32_t FindSlot(const std::string& name) const;
  SkSkin* FindSkin(const std::string& name) const;
  SkAnimation* FindAnimation(const std::string& name) const;
};

// The JSON reader keeps the last error text. Attachments take their regions from the atlas.
struct SkJsonReader {
  const SkAtlas* atlas = nullptr;
  std::string error;
};
std::unique_ptr<SkData> SkData_ReadJson(SkJsonReader* reader, const char* text, size_t length);

// ---- pose -------------------------------------------------------------------------------------

// Room coordinates grow downwards: set before posing and drawing.
extern bool Sk_YDown;

struct SkBone {
  SkBoneData* data = nullptr;
  int32_t parent = -1;
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
  float a = 1, b = 0, c = 0, d = 1, worldX = 0, worldY = 0;
  // The local values the world transform was made from (constraints change these, not the pose).
  float appliedX = 0, appliedY = 0, appliedRotation = 0, appliedScaleX = 1, appliedScaleY = 1;
  float appliedShearX = 0, appliedShearY = 0;
  float WorldRotationX() const;
  float WorldRotationY() const;
  float WorldScaleX() const;
  float WorldScaleY() const;
};

struct SkSlot {
  const SkSlotData* data = nullptr;
  int32_t bone = 0;
  SkColour colour;
  bool hasDark = false;
  SkColour dark{0, 0, 0, 1};
  const SkAttachment* attachment = nullptr;
  // Offsets a deform timeline added to the local vertices of deformFor (x, y per vertex, or per
  // bone weight of a weighted mesh); used only while that attachment is shown.
  std::vector<float> deform;
  const SkAttachment* deformFor = nullptr;
};

struct SkIk {
  const SkIkData* data = nullptr;
  float mix = 1;
  int32_t bendDirection = 1;
};

struct SkTransform {
  const SkTransformData* data = nullptr;
  float rotateMix = 1, translateMix = 1, scaleMix = 1, shearMix = 1;
};

struct SkPath {
  const SkPathData* data = nullptr;
  float position = 0, spacing = 0, rotateMix = 1, translateMix = 1;
};

struct SkSkeleton {
  SkData* data = nullptr;
  std::vector<SkBone> bones;
  std::vector<SkSlot> slots;
  std::vector<int32_t> drawOrder;
  std::vector<SkIk> ik;
  std::vector<SkTransform> transforms;
  std::vector<SkPath> paths;
  const SkSkin* skin = nullptr;
  SkColour colour;
  float x = 0, y = 0, scaleX = 1, scaleY = 1;

  explicit SkSkeleton(SkData* data);
  // Bones from their local values, then the constraints by their order, each followed by the
  // bones below the bones it moved.
  void UpdateWorldTransform();
  void SetBonesToSetupPose();  // also the constraints' mixes
  void SetSlotsToSetupPose();
  // Null: the default skin. False for an unknown name (nothing changes).
  bool SetSkinByName(const char* name);
  // From the current skin, else the default skin.
  const SkAttachment* GetAttachment(int32_t slot, const std::string& name) const;
  int32_t FindSlot(const std::string& name) const { return data->FindSlot(name); }
  int32_t FindBone(const std::string& name) const { return data->FindBone(name); }
};

// The bone's world transform from its applied values and its parent's world transform.
void SkBone_UpdateWorld(SkSkeleton* skeleton, SkBone* bone);
// Runs the constraints in order (called by UpdateWorldTransform).
void SkSkeleton_ApplyConstraints(SkSkeleton* skeleton);

// World positions of an attachment's vertices (x, y pairs) for the slot showing it: four for a
// region, worldVerticesLength / 2 for the others.
void SkRegion_WorldVertices(const SkAttachment& region, const SkBone& bone, float out[8]);
void SkVertices_World(const SkAttachment& attachment, const SkSkeleton& skeleton, const SkSlot& slot,
                      std::vector<float>* out);

// ---- bounds and clipping ---------------------------------------------------------------------------

struct SkBounds {
  std::vector<const SkAttachment*> boxes;
  std::vector<std::vector<float>> polygons;
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
  void Update(const SkSkeleton& skeleton, bool box);
  // The polygon's attachment, or null.
  const SkAttachment* ContainsPoint(float x, float y) const;
  const SkAttachment* IntersectsSegment(float x1, float y1, float x2, float y2) const;
  static bool PolygonContains(const std::vector<float>& polygon, float x, float y);
  static bool PolygonIntersectsSegment(const std::vector<float>& polygon, float x1, float y1, float x2, float y2);
};

struct SkClipper {
  std::vector<float> polygon;  // anticlockwise in the y-up sense
  // The polygon as convex pieces: itself when convex, else triangles cut from it.
  std::vector<std::vector<float>> pieces;
  int32_t endSlot = -1;
  bool clipping = false;
  void Start(const SkSkeleton& skeleton, const SkSlot& slot, const SkAttachment& clip);
  void EndForSlot(int32_t slotIndex);
  void End();
  bool IsClipping() const { return clipping; }
  // Clips triangles (indices into x, y pairs and u, v pairs) against the clipping polygon, which
  // may be concave.
  void ClipTriangles(const float* vertices, const uint16_t* triangles, int32_t triangleCount, const float* uvs,
                     std::vector<float>* outVertices, std::vector<float>* outUvs,
                     std::vector<uint16_t>* outTriangles) const;
};

// ---- animation ------------------------------------------------------------------------------------

// Poses the skeleton from the animation at time (looped when asked), blending keyed values with
// alpha (1 replaces). Events of (lastTime, time] are appended when events is not null.
void SkAnimation_Apply(const SkAnimation& animation, SkSkeleton* skeleton, float lastTime, float time, bool loop,
                       float alpha, std::vector<const SkEvent*>* events);

struct SkStateData {
  const SkData* data = nullptr;
  std::map<std::pair<const SkAnimation*, const SkAnimation*>, float> mixes;
  float defaultMix = 0;
  bool SetMix(const char* from, const char* to, float duration);
  float GetMix(const SkAnimation* from, const SkAnimation* to) const;
};

struct SkTrackEntry {
  int32_t trackIndex = 0;
  SkAnimation* animation = nullptr;
  bool loop = true;
  float trackTime = 0;
  float lastTime = -1;
  bool applied = false;  // has posed the skeleton
  float mixTime = 0, mixDuration = 0;
  std::unique_ptr<SkTrackEntry> mixingFrom;
  // Animations this entry replaced on its track after they had posed the skeleton: once any fade
  // is over, what they keyed and no animation still playing keys goes back to the setup pose.
  std::vector<const SkAnimation*> replaced;
};

struct SkAnimState;
// Event kinds handed to the listener; 5 is a keyframe event.
constexpr int32_t kSkEventKeyframe = 5;
// The listener may change the tracks: it is handed the track index, not the entry.
using SkListener = void (*)(SkAnimState* state, int32_t kind, int32_t track, const SkEvent* event);

struct SkAnimState {
  SkStateData* data = nullptr;
  std::vector<std::unique_ptr<SkTrackEntry>> tracks;
  SkListener listener = nullptr;
  void* rendererObject = nullptr;

  SkTrackEntry* SetAnimation(int32_t track, SkAnimation* animation, bool loop);
  SkTrackEntry* GetCurrent(int32_t track) const;
  void ClearTrack(int32_t track);
  void Update(float delta);
  // Poses the skeleton from every track (later tracks over earlier ones) and hands out events.
  void Apply(SkSkeleton* skeleton);
};
