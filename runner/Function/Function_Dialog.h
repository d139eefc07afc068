#pragma once
// The dialog built-ins: message boxes, questions, text entry and the file choosers, modal or
// answered later as asynchronous event 63, and the legacy display built-ins that do nothing here.

void Dialog_RegisterBuiltins();
