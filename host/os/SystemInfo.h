#pragma once
// What the operating system tells about itself and its user: the locale the user chose, the
// kernel's version, the installation's identifier and whether a network is up.
#include <string>

namespace host::os {

// The locale name that names the user's language: LC_ALL, else LC_MESSAGES, else LANG (the
// first one set and not empty); empty when none is.
std::string UserLocaleName();
// The kernel release's first two numbers; false when they cannot be read.
bool KernelVersion(int* major, int* minor);
// The installation's machine identifier (the systemd or D-Bus machine id); false when neither
// can be read.
bool MachineId(std::string* out);
// True when an interface other than loopback is up and running with an address.
bool NetworkConnected();

}  // namespace host::os
