// Sections of the input object's events whose behaviour belongs to the platform objects, not built
// yet: the consoles' handling of the gamepad system event. Every other platform does nothing there.
#include "game/input/InputSections.h"

namespace xyl {

void input_console_system_event() {}

}  // namespace xyl
