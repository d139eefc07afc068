#pragma once
// The draw phase of the step: the application surface, Pre Draw, the room once per visible view
// (or once for the whole room), Post Draw, the application surface into the window, then the
// GUI events.
#include <cstdint>

struct CInstance;

// Draw subtypes of the draw event (type 8).
enum DrawEventSubtype : int32_t {
  kDrawEvent_Draw = 0,
  kDrawEvent_Gui = 64,
  kDrawEvent_Begin = 72,
  kDrawEvent_End = 73,
  kDrawEvent_GuiBegin = 74,
  kDrawEvent_GuiEnd = 75,
  kDrawEvent_Pre = 76,
  kDrawEvent_Post = 77,
};

void DrawRoom();
// One view: Draw Begin, the room's content in depth order, Draw End. rect: left, top, right, bottom.
void DrawTheRoom(const float rect[4]);
// The event for every drawable instance, through the layers when the room has them.
void PerformDrawEvent(const float rect[4], int32_t subtype);
// As PerformDrawEvent; with `clear`, clears the target with the window colour before the first
// event that runs. True when it cleared.
bool PerformPreDrawEvent(const float rect[4], int32_t subtype, bool clear);
// Moves the first-generation views after their targets and publishes the views' ports.
void Views_UpdateFollow();
// One instance: its Draw event, or its sprite when it has none.
void RoomDraw_Instance(CInstance* instance);

struct RoomDrawState {
  int32_t currentView = 0;
  float viewRect[4] = {0, 0, 0, 0};
  float scaleX = 1.0f, scaleY = 1.0f;
  bool appSurfaceInUse = false;
  bool drawingGui = false;
};
extern RoomDrawState g_RoomDraw;

// Start values (game start, tests).
void RoomDraw_Reset();
