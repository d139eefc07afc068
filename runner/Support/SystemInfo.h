#pragma once
// Facts about the machine and, in a browser, the page the game runs in.

// The kind of device (0 when it is not a phone or tablet of a known kind).
double OS_GetDevice();
// The operating system's version number.
double OS_GetVersion();
// The size of the browser page; 0 outside a browser.
double Browser_GetWidth();
double Browser_GetHeight();
