#pragma once
// The asynchronous dialogs: each call returns its request id at once; the dialogs wait in one
// queue of which only the oldest is on screen, and each answer arrives as asynchronous event 63
// with its map in async_load: text entry {"id", "status", "result", "value"}, question {"id",
// "status", "result", "value"}, message {"id", "status"}, log-in {"id", "username",
// "password", "status"}.
#include <cstdint>

int32_t Dialog_InputQueryAsync(const char* caption, const char* prompt, const char* defaultText);
int32_t Dialog_QuestionAsync(const char* caption, const char* prompt);
int32_t Dialog_MessageAsync(const char* caption, const char* prompt);
// The log-in dialog keeps its own caption, "Login", rather than the game's.
int32_t Dialog_LoginAsync(const char* userName, const char* password);

// Waits for the dialog on screen to be answered (its answer is dropped) and empties the queue.
// Tests and the end of a game.
void Dialog_AsyncReset();
// Tests: whether the dialog on screen has been answered and its answer is waiting for the step.
bool Dialog_AsyncAnswerWaiting();
