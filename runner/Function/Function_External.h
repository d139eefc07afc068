#pragma once
// The external call built-ins (registered only while the external-call lockout is off) and
// extension_get_string.

void External_RegisterBuiltins();
void ExtensionOption_RegisterBuiltins();
