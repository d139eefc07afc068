// Stand-in while the module is not built: what the runner sees when it is absent.
#include "runner/Graphics_API/VertexBatch.h"

void Batch_Flush() {}
void Batch_EndFrame() {}
void Batch_ReleaseResources() {}
void Batch_FreeFrozenBuffers() {}
void VertexFormat_FreeAll() {}
