/*
 * Runs a batch text line by line without any system shell. Run turns the echo on, splits the
 * content into lines and passes each one to RunLine. RunLine strips the leading '@' signs, echoes
 * the line when the echo is on, and dispatches on the upper-cased first word. Every printed
 * message goes through the say callback.
 */
#include "menu/console/system/batch_interpreter.h"

#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/ascii.h"
#include "engine/base/text.h"
#include "menu/console/system/current_directory.h"

namespace cnid {

namespace {

/// Splits an argument text at blanks, as the command interpreter does: blanks inside
/// double quotes belong to the argument. The quotes stay, so that a quoted "/x" can
/// still be told from the switch /x.
std::vector<std::string_view> SplitArguments(std::string_view text) {
  std::vector<std::string_view> arguments;
  bool quoted = false;
  size_t begin = std::string_view::npos;
  // The loop runs one past the end so the last argument closes like any other. For example, 'a "b
  // c" /q' yields a, "b c" and /q.
  for (size_t i = 0; i <= text.size(); ++i) {
    const bool blank =
        i == text.size() || (!quoted && kBlanks.find(text[i]) != std::string_view::npos);
    if (blank) {
      if (begin != std::string_view::npos) arguments.push_back(text.substr(begin, i - begin));
      begin = std::string_view::npos;
      continue;
    }
    if (text[i] == '"') quoted = !quoted;
    if (begin == std::string_view::npos) begin = i;
  }
  return arguments;
}

std::string WithoutQuotes(std::string_view text) {
  std::string bare;
  for (const char c : text) {
    if (c != '"') bare += c;
  }
  return bare;
}

}  // namespace

BatchInterpreter::BatchInterpreter(DesktopShell& shell, std::function<void(std::string_view)> say)
    : shell_(shell), say_(std::move(say)) {}

void BatchInterpreter::Run(std::string_view content) {
  echo_ = true;  // every batch starts with the echo on, as in a fresh interpreter
  for (const std::string_view line : SplitLines(content)) RunLine(line);
}

void BatchInterpreter::RunLine(std::string_view line) {
  line = TrimBlanks(line);
  bool hidden = false;
  // Any number of '@' signs hide the line, and the blanks after each one are trimmed too.
  while (!line.empty() && line.front() == '@') {
    hidden = true;
    line = TrimBlanks(line.substr(1));
  }
  if (line.empty()) return;
  if (echo_ && !hidden) say_(line);

  // find_first_of gives npos when the line has no blank, and min clamps that to the line's length.
  // A one-word line therefore gets empty arguments.
  const size_t word_end = std::min(line.find_first_of(kBlanks), line.size());
  const std::string_view word = line.substr(0, word_end);
  const std::string_view arguments = TrimBlanks(line.substr(word_end));
  const std::string command = UpperCase(word);
  if (command == "ECHO") {
    Echo(arguments);
  } else if (command == "EXPLORER") {
    const std::string target = WithoutQuotes(arguments);
    // A target that is empty, or only blanks once its quotes are removed, is skipped without a
    // message.
    if (!TrimBlanks(target).empty()) shell_.Open(TrimBlanks(target));
  } else if (command == "DEL") {
    Delete(arguments);
  } else {
    say_("'" + std::string(word) + "' 不是内部或外部命令，也不是可运行的程序");
    say_("或批处理文件。");
  }
}

void BatchInterpreter::Echo(std::string_view argument) {
  const std::string upper = UpperCase(argument);
  if (upper == "OFF") {
    echo_ = false;
  } else if (upper == "ON") {
    echo_ = true;
  } else if (argument.empty()) {
    say_(echo_ ? "ECHO 处于打开状态。" : "ECHO 处于关闭状态。");
  } else {
    say_(argument);
  }
}

void BatchInterpreter::Delete(std::string_view arguments) {
  std::vector<std::string> names;
  for (const std::string_view argument : SplitArguments(arguments)) {
    // SplitArguments never yields an empty argument, so front() always exists. A quoted "/x"
    // starts with a quote and counts as a name.
    if (argument.front() != '/') {
      if (std::string name = WithoutQuotes(argument); !name.empty()) {
        names.push_back(std::move(name));
      }
      continue;
    }
    const std::string option = UpperCase(argument);
    // An unknown switch stops the whole command before any file is deleted.
    if (option != "/S" && option != "/F" && option != "/Q") {
      say_("无效开关 - " + std::string(argument) + "。");
      return;
    }
  }
  if (names.empty()) {
    say_("命令语法不正确。");
    return;
  }
  // Each name is checked and resolved on its own. A refused or missing name is reported, and the
  // next name is still tried.
  for (const std::string& name : names) {
    if (!IsBareFileName(name)) {
      say_("拒绝访问。");
      continue;
    }
    const std::optional<std::string> found = ResolveIgnoringCase(name);
    if (!found) {
      say_("找不到 " + name);
    } else if (::unlink(found->c_str()) != 0) {
      say_("拒绝访问。");
    }
  }
}

}  // namespace cnid
