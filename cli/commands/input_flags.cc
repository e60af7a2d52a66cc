/*
 * Adds the options that choose a command's input (files, column, delimiter, header, clean), each
 * bound to a field of the caller's InputOptions.
 */
#include "cli/commands/input_flags.h"

#include <CLI/CLI.hpp>

#include "cli/commands/option_choice.h"
#include "cli/i18n/help_text.h"

namespace cnid::cli {

void AddInputOptions(CLI::App& command, InputOptions& options) {
  command.add_option("FILE", options.files, Tr(help::kFiles));
  // Columns count from 1, up to 1 << 20 = 1048576.
  command.add_option("--column", options.column, Tr(help::kColumn))
      ->transform(WholeNumber(1, 1 << 20))
      ->option_text("N");
  // Choice rewrites each accepted name into this one-character text, so the callback's text[0] is
  // the chosen character: "\t", "\\t" and "tab" all give a tab.
  const auto as_text = [](const char& delimiter) { return std::string(1, delimiter); };
  command
      .add_option_function<std::string>(
          "--delimiter", [&options](const std::string& text) { options.delimiter = text[0]; },
          Tr(help::kDelimiter))
      ->transform(Choice<char>(
          {{",", ','}, {"\\t", '\t'}, {"\t", '\t'}, {"tab", '\t'}, {";", ';'}, {"|", '|'}},
          +as_text))
      ->option_text("CHAR");
  command.add_flag("--header", options.header, Tr(help::kHeader));
  command.add_flag("--clean", options.clean, Tr(help::kClean));
}

}  // namespace cnid::cli
