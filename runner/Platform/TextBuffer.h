#pragma once
// A growing text buffer on the general heap, used by the code listing writer.

struct TextBuffer {
  char* data = nullptr;
  int capacity = 0;
  int length = 0;

  // Makes room for at least n more bytes: capacity * 3 / 2 (n * 3 / 2 when empty), or
  // (length + n) * 3 / 2 when that is still too small. False, with the buffer unchanged,
  // when n is negative or the new capacity does not fit.
  bool Reserve(int n);
  // Gives the storage back and empties the buffer.
  void Release();
};
