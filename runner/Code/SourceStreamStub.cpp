// The runtime has no script compiler yet, so no stream is ever made and there is nothing to free.
#include "runner/Code/SourceStream.h"

void SourceStream_Free(SourceStream*) {}
