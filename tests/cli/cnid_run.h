#ifndef CNID_TESTS_CLI_CNID_RUN_H_
#define CNID_TESTS_CLI_CNID_RUN_H_

// Runs whole commands through the command line's entry point, on files in a
// scratch directory, as a script would; shared by the tests of the commands.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "cli/commands/command_line.h"
#include "tests/test_util.h"

namespace cnid::cli {

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
  /// The other regular files in the directory after the run, by name, with
  /// their bytes.
  std::map<std::string, std::string> files;
  /// Every other name in the directory after the run, with what lstat() says of
  /// it (its kind, mode, owner).
  std::map<std::string, struct stat> entries;
};

/// Runs `cnid ARGS` on `input` as standard input, in a scratch directory where
/// `files` have been written and then `prepare` run, on 13 December 2026, as a
/// script would: no terminal anywhere (the texts for a person in `codeset`).
inline Outcome Cnid(const std::vector<std::string>& args, const std::string& input = "",
                    const std::vector<std::pair<std::string, std::string>>& files = {},
                    const std::string& codeset = "UTF-8",
                    const std::function<void()>& prepare = {}) {
  const testing::ScratchDir dir;
  for (const auto& [name, content] : files) testing::WriteFile(name, content);
  if (prepare) prepare();
  testing::WriteFile("stdin", input);
  Environment environment;
  environment.input_fd = open("stdin", O_RDONLY);
  environment.output_fd = open("stdout", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  environment.error_fd = open("stderr", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  environment.today = {2026, 12, 13, 0};
  environment.terminal_codeset = codeset;
  std::vector<const char*> argv;
  argv.reserve(args.size());
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  Outcome outcome;
  outcome.status = RunCommandLine(argv, "1.0.2.6", environment);
  close(environment.input_fd);
  close(environment.output_fd);
  close(environment.error_fd);
  outcome.out = testing::ReadFile("stdout");
  outcome.err = testing::ReadFile("stderr");
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    if (name == "stdin" || name == "stdout" || name == "stderr") continue;
    lstat(entry.path().c_str(), &outcome.entries[name]);
    if (entry.is_regular_file()) outcome.files[name] = testing::ReadFile(entry.path());
  }
  return outcome;
}

/// The lines of `text`, which must end with a line end.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t from = 0;
  for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', from)) {
    lines.push_back(text.substr(from, end - from));
    from = end + 1;
  }
  EXPECT_EQ(from, text.size()) << "output without a final line end";
  return lines;
}

}  // namespace cnid::cli

#endif  // CNID_TESTS_CLI_CNID_RUN_H_
