#pragma once
// The render size a room asks for when it starts.
struct CRoomClass;

// The extent of the room's visible view ports (at least 8 x 8), or the room's own size when no
// view is visible, limited to the screen; becomes the render size when it differs.
void Room_SetRenderSizeFromViews(const CRoomClass* room);
