#include "host/os/SystemInfo.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/utsname.h>

#include <cstdio>
#include <cstdlib>

namespace host::os {

std::string UserLocaleName() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return value;
  }
  return std::string();
}

bool KernelVersion(int* major, int* minor) {
  utsname names{};
  if (uname(&names) != 0) return false;
  return std::sscanf(names.release, "%d.%d", major, minor) == 2;
}

bool MachineId(std::string* out) {
  for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr) continue;
    char text[64] = {};
    const size_t n = std::fread(text, 1, sizeof text - 1, file);
    std::fclose(file);
    std::string id(text, n);
    while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
    if (!id.empty()) {
      *out = id;
      return true;
    }
  }
  return false;
}

bool NetworkConnected() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool connected = false;
  for (const ifaddrs* a = list; a != nullptr && !connected; a = a->ifa_next) {
    const unsigned flags = a->ifa_flags;
    connected = a->ifa_addr != nullptr && (flags & IFF_UP) != 0 && (flags & IFF_RUNNING) != 0 &&
                (flags & IFF_LOOPBACK) == 0;
  }
  freeifaddrs(list);
  return connected;
}

}  // namespace host::os
