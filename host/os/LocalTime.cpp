#include "host/os/LocalTime.h"

#include <time.h>

namespace host {

bool LocalTime(std::time_t t, std::tm* out) { return localtime_r(&t, out) != nullptr; }

}  // namespace host
