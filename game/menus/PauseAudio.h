#pragma once
// The music and ambience at a third of their gain while the pause menu is in charge, and back to
// full gain when play resumes. Every gain is worked out from the channel's default and the user's
// volume, never from its current gain, so running either any number of times equals running it once.

namespace xyl {

// Music layers with a gain above 0 and no fade of their own, and the ambience always, to a third.
void pause_audio_lower();
// The music layers under the same tests (all three, or layer 1 alone when `all_music_layers` is
// false), the sound effects and the ambience back to default x user volume.
void pause_audio_restore(bool all_music_layers);
// What a closing tab page gives back: the three music layers under the same tests and the
// ambience; the sound effects were never lowered by a tab page.
void tab_page_audio_restore();

}  // namespace xyl
