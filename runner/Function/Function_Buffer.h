#pragma once
// The buffer built-ins (buffer_create, buffer_read, ...).

// Creates the "Buffer_Alloc" lock's table and registers the buffer built-ins in their fixed order.
void Buffer_RegisterBuiltins();
