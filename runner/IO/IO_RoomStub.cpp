// No room-end input reset and no notes in the input record yet.
#include "runner/IO/IO_Room.h"

void IO_RoomEnd() {}
void IO_RecordNote(const char*) {}
