#pragma once
// What the message box's events share: reading a line, wrapping it, translating the queue, and
// the lists the box made itself (the only ones it may release).
#include "game/dialogue/DialogueText.h"
#include "game/framework/Value.h"

namespace xyl {

// Element i of a wording, or the empty text when the wording holds no such line: a creator that
// gave fewer lines than the queue or its counts ask for shows empty lines instead of stopping the
// game with an array error.
Value message_box_line(const Value& wording, const Value& index);
// message := line 0 of message_item, with its length.
void message_box_load_first_line();
// new_string := message wrapped to _w in the box's font.
void message_box_wrap();
// Translates every line of the queue, the key name and the speaker's name in place and refills
// message_list from message_item (shared by the opening pass and the change of language).
void message_box_translate();
// Releases the list that Create or a device swap made once something else holds the queue.
void message_box_release_superseded_list();
// Releases the box's own queue list when the box goes.
void message_box_release_own_list();
// Makes a new queue list that belongs to the box, releasing its previous own list.
Value message_box_new_list();
// The list that code filling the instance it runs on makes (room code, the stairs, the tutorial
// door): a message box's own (so it goes with the box instead of outliving it), any other
// instance's a plain new list.
Value message_box_room_code_list();
// Hands `list` to `box` for good: it becomes the box's own and goes with the box, and the empty
// list the box's Create made is released. For a creator that no longer holds the list.
void message_box_take_over(const Value& box, const Value& list);

}  // namespace xyl

