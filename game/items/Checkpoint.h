#pragma once
// What the checkpoint objects share between their files: the level-state capture that their
// Collision events and the node's Alarm 1 run, and the banner of both objects.

namespace xyl {

enum class CaptureKind {
  Node,          // obj_checkpoint_parent's Collision with the player
  Automatic,     // obj_checkpoint_auto's Collision with the player
  Reactivation,  // obj_checkpoint_parent's Alarm 1, the room just entered again
};

// Captures the level into the level-state globals on the running checkpoint (self).
void checkpoint_capture(CaptureKind kind);

// The saved-game keys of a capture, up to the characters' (the map keys only when asked).
void checkpoint_write_record(bool with_map);
// The four counters' checkpoint tiers raised to their live tiers, the live ones cleared, and the
// three keys of each written.
void checkpoint_commit_tiers();

// The banner "Checkpoint Activated" (Draw GUI), its text refresh (End Step), its hold timer
// (Alarm 0) and the Clean Up, the same for both objects.
void checkpoint_banner_draw();
void checkpoint_text_refresh();
void checkpoint_banner_cleanup();

}  // namespace xyl
