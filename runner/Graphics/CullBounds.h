#pragma once
// The rectangle that drawing culls against, taken from the view being drawn.
// Makes the next draw take the rectangle afresh (a view's area or port changed).
void GR_InvalidateCullBounds();
