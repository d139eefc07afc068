#pragma once
// What input does at room changes: its room-end reset and the note a recorded run keeps of each
// room switch. Not built yet; IO_RoomStub.cpp answers as input without either.

void IO_RoomEnd();
// A line of the input record ("SwitchRoom to <name>").
void IO_RecordNote(const char* text);
