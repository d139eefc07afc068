#include "host/os/Calendar.h"

#include <errno.h>
#include <locale.h>
#include <time.h>

namespace host::os {

bool SplitTime(int64_t seconds, bool utc, std::tm* out) {
  const time_t t = static_cast<time_t>(seconds);
  if (utc) return gmtime_r(&t, out) != nullptr;
  // localtime_r does not promise to read TZ again; a changed zone must be seen.
  tzset();
  return localtime_r(&t, out) != nullptr;
}

bool JoinTime(std::tm* fields, bool utc, int64_t* seconds) {
  // -1 is also the second before the epoch: only errno tells the two apart.
  errno = 0;
  const time_t t = utc ? timegm(fields) : mktime(fields);
  if (t == static_cast<time_t>(-1) && errno != 0) return false;
  *seconds = static_cast<int64_t>(t);
  return true;
}

std::string FormatUserTime(const std::tm& fields, const char* format) {
  locale_t user = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(nullptr));
  if (user == static_cast<locale_t>(nullptr)) user = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  char text[1024];
  size_t n = 0;
  if (user != static_cast<locale_t>(nullptr)) {
    n = strftime_l(text, sizeof text, format, &fields, user);
    freelocale(user);
  }
  return std::string(text, n);
}

}  // namespace host::os
