/*
 * Holds the one shared seam table; a reset restores its defaults.
 */
#include "runner/Object/ObjectSeams.h"

namespace {
ObjectSeams g_Seams;
}  // namespace

ObjectSeams& Object_Seams() { return g_Seams; }
void Object_ResetSeams() { g_Seams = ObjectSeams{}; }
