#pragma once
// The modal dialog built-ins: get_integer, get_string, show_question and the file choosers.

void Dialog_RegisterBuiltins();
