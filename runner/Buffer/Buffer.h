#pragma once
// Byte buffers and their built-ins.
// Not built yet: BufferStub.cpp answers as if it were absent.

// Shut-down: every buffer.
void Buffer_FreeAll();
