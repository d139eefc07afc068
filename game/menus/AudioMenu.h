#pragma once
// The audio menu's volume update, shared by its Step (Reset) and its Draw GUI (a chosen square, a
// mute switch): the five current gains from their base gains and the user volumes, given to the
// five emitters, then menu sound 206 on the sound-effects emitter at its new gain. And the three
// user volumes written into the settings map, as leaving the menu does.

namespace xyl {

void audio_menu_apply_volumes();
void audio_menu_write_volumes();

}  // namespace xyl
