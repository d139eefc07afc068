#pragma once
// Window position, size, caption, colour and cursor operations, and the mapping between
// window pixels, the application-surface rectangle and room coordinates seen through views.
#include <cstdint>
#include <vector>

constexpr int kWindowPortRecords = 32;
constexpr int kWindowRoomViews = 8;

struct PortRecord {
  int32_t active;
  float viewX, viewY, viewW, viewH;
  float portX, portY, portW, portH;
  float angle;
  int32_t surfaceId;
  int32_t cameraId;
};

// Sizes the display layer keeps current.
struct WindowDisplayInfo {
  int32_t appW = 0, appH = 0;    // application surface
  int32_t dispW = 0, dispH = 0;  // drawable client size
  float scaleX = 1.0f, scaleY = 1.0f;
  bool appSurfaceInUse = true;
  bool appSurfaceKeepAspect = true;
};
extern WindowDisplayInfo g_WindowDisplay;

// The running room as the mapping sees it.
struct WindowRoomView {
  bool visible;
  int32_t surfaceId;  // -1: the application surface
};
struct WindowRoomInfo {
  int32_t width;
  int32_t height;
  WindowRoomView views[kWindowRoomViews];
};


bool Window_IsFullscreen();
void Window_SetFullscreen(bool on);
int Window_GetClientWidth();
int Window_GetClientHeight();
int Window_GetClientX();
int Window_GetClientY();
void Window_Centre();
void Window_SetPosition(int x, int y);
void Window_SetSize(int width, int height);
void Window_SetRectangle(int x, int y, int width, int height);
// The size limits for the user's resizing (0: none), held to 0..kWindowSizeLimitMax. Setting one
// leaves the window's size as it is.
constexpr int kWindowSizeLimitMax = 16384;  // the largest window the runner makes
int Window_ClampSizeLimit(int value);
void Window_SetMinWidth(int value);
void Window_SetMaxWidth(int value);
void Window_SetMinHeight(int value);
void Window_SetMaxHeight(int value);
// Hands the limits to the window again after its size changed (nothing while none is set): the
// window layer widens each to take in the current size, so a limit the window was outside of when
// it was set takes full effect once the window has come inside it.
void Window_RefreshSizeLimits();
void Window_SetCaption(const char* text, bool force);
const char* Window_GetCaption();
void Window_SetColour(int32_t colour);
int32_t Window_GetColour();
void Window_SetCursor(int constant);
int Window_GetCursor();
// The cursor-table index of a script cursor constant; -1 for constants that have none.
int Window_CursorIndexForConstant(int constant);
void Window_SetMousePos(int x, int y);
int Window_GetMouseWindowX();
int Window_GetMouseWindowY();
int Window_GetInitialWidth();
int Window_GetInitialHeight();

void Window_SetPortRecord(int index, float portX, float portY, float portW, float portH, float viewX, float viewY,
                          float viewW, float viewH, float angle, int surfaceId, int cameraId);
void Window_ClearPortRecord(int index);
void Window_ResetPortRecords();
const PortRecord* Window_GetPortRecord(int index);
int Window_ActivePortCount();

void Window_GetAppSurfaceRect(int* left, int* top, int* right, int* bottom);
void Window_ToViewCoords(int port, int x, int y, int* roomX, int* roomY);
void Window_FromViewCoords(int port, float x, float y, int* windowX, int* windowY);
void Window_ToRoomCoords(int x, int y, int* roomX, int* roomY);
// The running room as the window mapping sees it; null when there is none.
const WindowRoomInfo* Window_CurrentRoom();
int Window_ViewAtPoint(int x, int y);
void Window_GetMouseRoomPos(int device, int* x, int* y);
// Per monitor eight values: the overlap of the rectangle with it (four zeros when none), then
// its desktop rectangle. Returns the monitor count.
int Window_EnumOutputs(double x1, double y1, double x2, double y2, std::vector<double>* values);

// Back to start-up values (tests, restart).
void WindowGeometry_Reset();
