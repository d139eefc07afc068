#pragma once
// Extension packages.
// Not built yet: ExtensionStub.cpp answers as if it were absent.

// The prepare step; false when a package cannot be prepared.
bool Extension_Prepare();
