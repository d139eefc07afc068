// Stand-in while the module is not built: what the runner sees when it is absent.
#include "runner/Support/Json.h"

int32_t Json_DecodeToMap(const char*, int32_t) { return -1; }
char* Json_EncodeMap(int32_t) { return nullptr; }
