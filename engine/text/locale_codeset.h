#ifndef CNID_TEXT_LOCALE_CODESET_H_
#define CNID_TEXT_LOCALE_CODESET_H_

#include <string>

namespace cnid {

/// The codeset of the terminal as the environment's locale (LC_CTYPE) names it.
/// The process's own locale is left as it was. The C/POSIX locale's ASCII says
/// nothing about the terminal, and ASCII would turn every Chinese character into
/// "??": it is taken as UTF-8, the character set of every current terminal.
std::string LocaleCodeset();

}  // namespace cnid

#endif  // CNID_TEXT_LOCALE_CODESET_H_
