#pragma once
// The date and time built-ins: the current date, construction from calendar fields, field
// extraction, calendar arithmetic, spans, comparisons, validity tests and text forms.

void Date_RegisterBuiltins();
