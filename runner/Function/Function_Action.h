#pragma once
// The event-action built-ins (action_*) and their shared helpers. Whether the running action is
// relative is the event's ActionRelativeFlag.
#include <cstdint>
#include <string>

struct RValue;

int32_t Action_GetEventAction();

// The motion, instance, room, timing, game and test actions.
void ActionWorld_RegisterBuiltins();
// The drawing, sprite, particle, sound, resource and window actions; resets the action particle
// system and its slots.
void ActionMedia_RegisterBuiltins();

// A value's text form as the actions show it; `hashBreaks` turns "#" into line breaks in
// first-generation games.
std::string Action_TextForm(const RValue* value, bool hashBreaks);
