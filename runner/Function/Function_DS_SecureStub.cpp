// The file sandbox is not built yet, so the secured map built-ins are not registered: a call to
// one is reported as an unknown built-in.
#include "runner/Function/Function_DS.h"

void DS_RegisterSecureMapBuiltins() {}
