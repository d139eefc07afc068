// Stand-in while the module is not built: what the runner sees when it is absent.
#include "runner/Networking/Networking.h"

void Network_Poll() {}
void Network_FreeSockets() {}
