#pragma once
// The CRC-32 table the data checks and the buffer built-ins use.
// Not built yet: Crc32Stub.cpp answers as if it were absent.

// Builds the table once per start pass.
void Crc32_InitTable();
