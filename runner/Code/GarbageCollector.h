#pragma once
// The garbage collector's whole-heap collection. Not built yet; GarbageCollectorStub.cpp answers
// as a runner without a collector.

// A full collection (game end).
void GC_CollectAll();
