#pragma once
// The window's message queue over the system's event queue: events become the window messages
// of Messages.h and go to the registered window procedure, after any posted messages.
#include <cstdint>
#include <vector>

#include "host/window/Messages.h"
#include "host/window/WindowHandle.h"

namespace host::window {

using WindowProcedure = intptr_t (*)(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// The procedure that pumped and sent messages reach (null: they are dropped).
void RegisterWindowProcedure(WindowProcedure procedure);
WindowProcedure RegisteredWindowProcedure();

// Queues a message; posted messages are handled before input at the next pump.
void PostWindowMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);
void PostQuitMessage();
void ClearPostedMessages();
// Calls the registered procedure at once.
intptr_t SendWindowMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);
// What happens to a message the procedure does not handle: Alt+F4 closes the window and
// Alt+Enter becomes the key-menu command with the Enter key.
intptr_t DefaultWindowProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// Handles every waiting message; true when the quit message came (the rest stay queued).
bool PumpMessages(WindowHandle window);

// Hands the window's waiting size reports to the registered procedure at once, every other
// event staying queued in its order: a size the program gives the window itself is reported
// before the call that gave it returns, as the platform's window calls do.
void SendPendingSizeMessages(WindowHandle window);

}  // namespace host::window
