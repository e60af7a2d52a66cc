#include "cli/i18n/message_catalogues.h"

#include <libintl.h>

#include <clocale>
#include <system_error>

#include "cli/i18n/help_text.h"

namespace cnid::cli {

namespace {

/// The domain of the C library's own messages, whose strerror() texts the
/// command line's messages carry.
constexpr const char* kLibcDomain = "libc";

}  // namespace

std::filesystem::path CatalogueFolder(const std::filesystem::path& program) {
  const std::filesystem::path beside = program.parent_path();
  for (const std::filesystem::path& folder :
       {beside / "locale", beside / ".." / "share" / "locale"}) {
    std::error_code error;
    if (std::filesystem::is_directory(folder, error)) return folder.lexically_normal();
  }
  return {};
}

void UseMessageCatalogues(const std::filesystem::path& folder, const std::string& codeset) {
  std::setlocale(LC_MESSAGES, "");
  if (!folder.empty()) bindtextdomain(kTextDomain, folder.c_str());
  // Without LC_CTYPE taken from the environment, gettext would convert to the C
  // locale's ASCII; the terminal's character set is known without it.
  bind_textdomain_codeset(kTextDomain, codeset.c_str());
  bind_textdomain_codeset(kLibcDomain, codeset.c_str());
}

std::filesystem::path RunningProgram() {
  std::error_code error;
  std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : program;
}

}  // namespace cnid::cli
