#pragma once
// Sections of the input object's events that live with the code of the parts they serve.

namespace xyl {

// The system event's console handling after the device bookkeeping (PlayStation 4 and Nintendo
// Switch only).
void input_console_system_event();

}  // namespace xyl
