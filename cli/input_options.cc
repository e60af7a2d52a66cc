/*
 * Registers the input options on a command: the FILE arguments, a 1-based CSV column, the field
 * delimiter and the header flag.
 */
#include "cli/input_options.h"

#include <CLI/CLI.hpp>
#include <map>

#include "cli/help_text.h"

namespace cnid::cli {

void AddInputOptions(CLI::App& command, InputOptions& options) {
  command.add_option("FILE", options.files, Tr(help::kFiles));
  // Columns are 1-based and capped at 1 << 20, which is 1048576.
  command.add_option("--column", options.column, Tr(help::kColumn))
      ->check(CLI::Range(1, 1 << 20))
      ->option_text("N");
  // A tab may be given as backslash-t typed literally, as an actual tab character, or as "tab";
  // CheckedTransformer refuses any other text.
  const std::map<std::string, char> delimiters = {
      {",", ','}, {"\\t", '\t'}, {"\t", '\t'}, {"tab", '\t'}, {";", ';'}, {"|", '|'}};
  command.add_option("--delimiter", options.delimiter, Tr(help::kDelimiter))
      ->transform(CLI::CheckedTransformer(delimiters))
      ->option_text("CHAR");
  command.add_flag("--header", options.header, Tr(help::kHeader));
}

}  // namespace cnid::cli
