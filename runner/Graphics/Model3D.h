#pragma once
// 3-D models: script-built lists of primitive and solid commands, saved and loaded as a small text
// format (version 100), drawn through a recording per texture that later draws play back.
#include <cstddef>
#include <cstdint>

struct GraphicsRecorder;

enum ModelItemType : int32_t {
  kModelBegin = 0, kModelEnd = 1, kModelVertex = 2, kModelVertexColour = 3, kModelVertexTexture = 4,
  kModelVertexTextureColour = 5, kModelVertexNormal = 6, kModelVertexNormalColour = 7,
  kModelVertexNormalTexture = 8, kModelVertexNormalTextureColour = 9, kModelBlock = 10, kModelCylinder = 11,
  kModelCone = 12, kModelEllipsoid = 13, kModelWall = 14, kModelFloor = 15,
};

// Ten 4-byte slots: f32 values, or integer bits where the type says so.
union ModelValue {
  float f;
  int32_t i;
};
struct ModelItem {
  int32_t type = 0;
  ModelValue v[10] = {};
};

struct C3DModel {
  int32_t count = 0;
  int32_t capacity = 0;
  ModelItem* items = nullptr;
  GraphicsRecorder* firstRecording = nullptr;
  GraphicsRecorder* lastRecording = nullptr;
  int32_t recordingCount = 0;
  int32_t listMode = 1;
};

// Whether slot k of an item type holds integer bits.
bool ModelItem_SlotIsInteger(int32_t type, int32_t slot);

int32_t Model3D_Create();
void Model3D_Destroy(int32_t id);
// Null for an id outside the table or a destroyed model.
C3DModel* Model3D_Get(int32_t id);
int32_t Model3D_TableCount();
// Frees every model (game end, tests).
void Model3D_FreeAll();
// The device objects go (a lost device is rebuilt): every recording lets go of its device buffers
// and makes them again from its vertices at its next playback.
void Model3D_ReleaseDeviceBuffers();

void C3DModel_Clear(C3DModel* model);
void C3DModel_AddItem(C3DModel* model, const ModelItem& item);
void C3DModel_Draw(C3DModel* model, float x, float y, float z, int64_t texture);

// The text form of a model; false when it could not be written.
bool C3DModel_SaveFile(const C3DModel* model, const char* path);
bool C3DModel_SaveBuffer(const C3DModel* model, int32_t buffer);
// Parses the text form (empties the model first); false when the first line is not "100".
bool C3DModel_LoadText(C3DModel* model, const uint8_t* data, size_t size);
bool C3DModel_LoadFile(C3DModel* model, const char* path);
bool C3DModel_LoadBuffer(C3DModel* model, int32_t buffer);
