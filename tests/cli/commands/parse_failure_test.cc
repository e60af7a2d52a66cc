#include "cli/commands/parse_failure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace cnid::cli {
namespace {

/// The words for the refusal of `args` by a parser with a flag --first, a flag
/// --second that needs it, and a hidden option --hidden; "accepted" when none.
std::string Refusal(std::vector<std::string> args) {
  CLI::App app;
  bool first = false;
  bool second = false;
  std::string hidden;
  CLI::Option* needed = app.add_flag("--first", first);
  app.add_flag("--second", second)->needs(needed);
  app.add_option("--hidden", hidden)->group("");
  std::reverse(args.begin(), args.end());
  try {
    app.parse(args);
  } catch (const CLI::ParseError&) {
    return ParseFailureText(app, app);
  }
  return "accepted";
}

// A refusal of a shape that no option of cnid meets today (one option needing
// another; an option with no name to show) is still worded by the catalogue,
// without details, rather than passed on in the parser's English.
TEST(ParseFailure, RefusalsOfUnforeseenShapesAreWordedWithoutDetails) {
  const std::string without_details = "the arguments cannot be read; try 'cnid help'";
  EXPECT_EQ(Refusal({"--second"}), without_details);
  EXPECT_EQ(Refusal({"--hidden"}), without_details);
  EXPECT_EQ(Refusal({"--first", "--second", "--hidden", "x"}), "accepted");
}

}  // namespace
}  // namespace cnid::cli
