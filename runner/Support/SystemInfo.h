#pragma once
// Facts about the machine and, in a browser, the page the game runs in.

// The size of the browser page; 0 outside a browser.
double Browser_GetWidth();
double Browser_GetHeight();
