// Stand-in while the module is not built: what the runner sees when it is absent.
#include "runner/Runner/AsyncResults.h"

void Async_DispatchResults() {}
