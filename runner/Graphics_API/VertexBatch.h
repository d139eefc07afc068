#pragma once
// The vertex batch that drawing fills, and the vertex formats.
// Not built yet: VertexBatchStub.cpp answers as if it were absent.

// Draws what the batch holds.
void Batch_Flush();
void Batch_EndFrame();
// The batch's device objects.
void Batch_ReleaseResources();
void Batch_FreeFrozenBuffers();
// Shut-down.
void VertexFormat_FreeAll();
