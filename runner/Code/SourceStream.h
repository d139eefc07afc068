#pragma once
// The compiled form of a script given as source text, made by the script compiler.

struct SourceStream;

void SourceStream_Free(SourceStream* stream);
