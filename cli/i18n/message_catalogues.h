#ifndef CNID_CLI_I18N_MESSAGE_CATALOGUES_H_
#define CNID_CLI_I18N_MESSAGE_CATALOGUES_H_

// The command line speaks the language of the locale: its help and messages come
// from the message catalogue of the language that LC_ALL, LC_MESSAGES or LANG
// names (po/zh_CN.po, the catalogue of every Chinese locale), installed beside the
// program.

#include <filesystem>
#include <string>

namespace cnid::cli {

/// The folder of the catalogues for the program at `program`: `locale/` beside it
/// in the build tree, `../share/locale/` once installed; the first that exists,
/// empty when neither does.
std::filesystem::path CatalogueFolder(const std::filesystem::path& program);

/// Makes Tr() give the texts of the locale's language from the catalogues in
/// `folder`, in the character set `codeset` (the terminal's), and the C library's
/// messages (strerror) in the same character set. Only the messages' part of the
/// locale is taken: character classes and numbers stay those of the C locale, so
/// that what the commands write does not depend on it.
void UseMessageCatalogues(const std::filesystem::path& folder, const std::string& codeset);

/// The running program's own file (/proc/self/exe); empty when it cannot be read.
std::filesystem::path RunningProgram();

}  // namespace cnid::cli

#endif  // CNID_CLI_I18N_MESSAGE_CATALOGUES_H_
