#pragma once
// What the three TV screens (obj_tv, obj_tv1, obj_tv2) share: the right stick steering the
// cursor, switching the broadcast's message box on, the reporter's talking frames, the latched
// hand-over and the fade that ends the level. Each runs on the calling screen instance.

namespace xyl {

// Step: in gamepad mode the right stick beyond its dead zone moves the cursor.
void tv_stick_cursor();
// flag_active = 1 on every live obj_dialogue; nothing without a box.
void tv_switch_box_on();
// The reporter's frame counter follows the first live box while one exists (it talks while a line
// types); with `latch`, the first sight of the box sliding out arms Alarm 1 once (dim_out).
void tv_reporter_frames(bool latch);
// Alarm 1: the fade object that ends the level.
void tv_hand_over();

}  // namespace xyl
