#include "host/os/Locale.h"

#include <locale.h>
#include <stdlib.h>
#include <wctype.h>

namespace host {

namespace {

locale_t CLocale() {
  static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

locale_t UserCtypeLocale() {
  static locale_t cached = [] {
    locale_t user = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    // The plain C classification knows no letters beyond ASCII; prefer the UTF-8 one then.
    if (user == static_cast<locale_t>(nullptr) || towlower_l(0xC0, user) == 0xC0) {
      locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
      if (utf8 != static_cast<locale_t>(nullptr)) {
        if (user != static_cast<locale_t>(nullptr)) freelocale(user);
        user = utf8;
      }
    }
    return user;
  }();
  return cached;
}

}  // namespace

double ParseDoubleC(const char* text, char** end) { return strtod_l(text, end, CLocale()); }

long long ParseInt64C(const char* text, char** end, int base) { return strtoll_l(text, end, base, CLocale()); }

int UserLowerCase(int c) {
  locale_t locale = UserCtypeLocale();
  if (locale == static_cast<locale_t>(nullptr)) return c;
  const wint_t w = static_cast<wint_t>(c);
  return iswupper_l(w, locale) ? static_cast<int>(towlower_l(w, locale)) : c;
}

int UserUpperCase(int c) {
  locale_t locale = UserCtypeLocale();
  if (locale == static_cast<locale_t>(nullptr)) return c;
  const wint_t w = static_cast<wint_t>(c);
  return iswlower_l(w, locale) ? static_cast<int>(towupper_l(w, locale)) : c;
}

}  // namespace host
