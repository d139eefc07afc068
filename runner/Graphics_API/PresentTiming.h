#pragma once
// Presents that pace themselves (a present layer with its own frame timing).
// Not built yet: PresentTimingStub.cpp answers as if it were absent.

// True while the present layer paces the frames on its own.
bool Present_PacesItself();
