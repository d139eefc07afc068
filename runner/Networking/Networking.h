#pragma once
// Networking.
// Not built yet: NetworkingStub.cpp answers as if it were absent.

// Takes what arrived, once per step.
void Network_Poll();
// Shut-down.
void Network_FreeSockets();
