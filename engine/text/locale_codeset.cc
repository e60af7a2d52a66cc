#include "engine/text/locale_codeset.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <string_view>

#include "engine/text/characters.h"

namespace cnid {

namespace {

bool IsAsciiName(std::string_view normalized) {
  return normalized == "ANSIX3.41968" || normalized == "ASCII" || normalized == "USASCII" ||
         normalized == "646";
}

/// The codeset part of a locale name such as "zh_CN.GBK@euro": "GBK".
std::string CodesetOfLocaleName(std::string_view name) {
  const size_t dot = name.find('.');
  if (dot == std::string_view::npos) return {};
  name.remove_prefix(dot + 1);
  return std::string(name.substr(0, name.find('@')));
}

/// The locale name that LC_CTYPE takes from the environment.
std::string EnvironmentCtypeName() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return value;
  }
  return {};
}

}  // namespace

std::string LocaleCodeset() {
  std::string codeset;
  // A locale of its own, so that the process's locale stays as it is for every thread.
  if (const locale_t locale = newlocale(LC_CTYPE_MASK, "", nullptr)) {
    codeset = nl_langinfo_l(CODESET, locale);
    freelocale(locale);
  } else {
    // The locale is not installed: its name still says what the terminal shows.
    codeset = CodesetOfLocaleName(EnvironmentCtypeName());
  }
  if (codeset.empty() || IsAsciiName(NormalizedCharsetName(codeset))) return "UTF-8";
  return codeset;
}

}  // namespace cnid
