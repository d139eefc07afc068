#pragma once
// A console that collects its text in one growing tracked block; error reports are assembled in it.
#include "runner/Code/Console.h"

struct TErrStreamConsole : tagIConsole {
  TErrStreamConsole();
  ~TErrStreamConsole() override;
  TErrStreamConsole(const TErrStreamConsole&) = delete;
  TErrStreamConsole& operator=(const TErrStreamConsole&) = delete;
  void Output(const char* format, ...) override __attribute__((format(printf, 2, 3)));
  const char* Text() const { return text != nullptr ? text : ""; }

  int capacity;
  char* text;
};
