#include "menu/console/system/desktop_shell.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/base/retry_on_interrupt.h"
#include "engine/base/text.h"
#include "menu/console/system/current_directory.h"

namespace cnid {

namespace {

std::string_view Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

bool InGraphicalSession() {
  return !Environment("DISPLAY").empty() || !Environment("WAYLAND_DISPLAY").empty();
}

bool IsExecutableFile(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

/// Where `program` lies, searched on PATH as a shell would; a name with a "/" is
/// taken as it is. Empty when it is not found.
std::optional<std::string> FindProgram(const std::string& program) {
  if (program.empty()) return std::nullopt;
  if (program.find('/') != std::string::npos) {
    if (IsExecutableFile(program)) return program;
    return std::nullopt;
  }
  const char* path = std::getenv("PATH");
  std::string_view directories = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  for (;;) {
    const size_t colon = directories.find(':');
    // An empty entry is the current directory. The name is assembled in one go:
    // assigning "." and appending to it makes GCC 12 warn of an overlap of 2^63
    // bytes inside libstdc++'s string (a -Wrestrict false positive).
    const std::string_view entry = directories.substr(0, colon);
    const std::string candidate =
        std::string(entry.empty() ? std::string_view(".") : entry) + '/' + program;
    if (IsExecutableFile(candidate)) return candidate;
    if (colon == std::string_view::npos) return std::nullopt;
    directories.remove_prefix(colon + 1);
  }
}

/// The pagers to try, in order, each as its command words with its program found:
/// $PAGER as a shell command that gets the file as "$1" (as git runs it: quotes
/// and options in it work, and no file name becomes shell text), then less, then
/// more.
std::vector<std::vector<std::string>> PagerCommands() {
  std::vector<std::vector<std::string>> commands;
  const std::string_view pager = Environment("PAGER");
  if (pager.find_first_not_of(kBlanks) != std::string_view::npos) {
    // exec: the pager itself is the child, which an interruption can end.
    std::string script = "exec ";
    script += pager;
    script += " \"$1\"";
    commands.push_back({"/bin/sh", "-c", std::move(script), std::string(pager)});
  }
  for (const char* fallback : {"less", "more"}) {
    if (std::optional<std::string> program = FindProgram(fallback)) {
      commands.push_back({std::move(*program)});
    }
  }
  return commands;
}

/// While a child runs in the foreground, Ctrl+C and Ctrl+\ are its keys (a pager
/// uses them), so this process ignores them, as system() does; the saved actions
/// return afterwards.
class ForegroundChildSignals {
 public:
  ForegroundChildSignals() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGINT, &ignore, &saved_interrupt_);
    ::sigaction(SIGQUIT, &ignore, &saved_quit_);
  }
  ~ForegroundChildSignals() {
    ::sigaction(SIGINT, &saved_interrupt_, nullptr);
    ::sigaction(SIGQUIT, &saved_quit_, nullptr);
  }
  ForegroundChildSignals(const ForegroundChildSignals&) = delete;
  ForegroundChildSignals& operator=(const ForegroundChildSignals&) = delete;

 private:
  struct sigaction saved_interrupt_ {};
  struct sigaction saved_quit_ {};
};

/// How a child starts: every signal this process may ignore or block (SIGINT while
/// waiting, SIGXFSZ, SIGPIPE...) is back to its default action and unblocked, and
/// optionally, detached, in a session of its own with its standard streams on
/// /dev/null: no key of the terminal reaches it, and Ctrl+C is not its.
class SpawnSettings {
 public:
  explicit SpawnSettings(bool detach) {
    posix_spawn_file_actions_init(&actions_);
    posix_spawnattr_init(&attributes_);
    if (detach) {
      posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
      posix_spawn_file_actions_addopen(&actions_, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
      posix_spawn_file_actions_adddup2(&actions_, STDOUT_FILENO, STDERR_FILENO);
    }
    sigset_t defaults;
    sigemptyset(&defaults);
    for (const int signal : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ, SIGCHLD, SIGTSTP,
                             SIGTTIN, SIGTTOU, SIGWINCH}) {
      sigaddset(&defaults, signal);
    }
    sigset_t unblocked;
    sigemptyset(&unblocked);
    posix_spawnattr_setsigdefault(&attributes_, &defaults);
    posix_spawnattr_setsigmask(&attributes_, &unblocked);
    posix_spawnattr_setflags(&attributes_,
                             static_cast<short>(POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK |
                                                (detach ? POSIX_SPAWN_SETSID : 0)));
  }
  ~SpawnSettings() {
    posix_spawnattr_destroy(&attributes_);
    posix_spawn_file_actions_destroy(&actions_);
  }
  SpawnSettings(const SpawnSettings&) = delete;
  SpawnSettings& operator=(const SpawnSettings&) = delete;

  const posix_spawn_file_actions_t* actions() const { return &actions_; }
  const posix_spawnattr_t* attributes() const { return &attributes_; }

 private:
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attributes_;
};

/// Starts `words` (the first one a program's path) without a shell. The child's
/// process, or nothing when it could not be started.
std::optional<pid_t> Start(const std::vector<std::string>& words, const SpawnSettings& settings) {
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  pid_t child = 0;
  if (posix_spawn(&child, argv.front(), settings.actions(), settings.attributes(), argv.data(),
                  environ) != 0) {
    return std::nullopt;
  }
  return child;
}

/// The exit status of an ended child: 128 + the signal when a signal ended it.
int ExitStatus(int wait_status) {
  return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
}

/// Ends a child that the program may no longer wait for: asked first, so that a
/// pager puts the terminal in order, then, after a second, killed.
int EndChild(pid_t child) {
  constexpr int kPatienceSteps = 100;
  constexpr struct timespec kStep = {0, 10'000'000};
  ::kill(child, SIGTERM);
  int status = 0;
  for (int step = 0; step < kPatienceSteps; ++step) {
    if (::waitpid(child, &status, WNOHANG) == child) return ExitStatus(status);
    ::nanosleep(&kStep, nullptr);
  }
  ::kill(child, SIGKILL);
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return ExitStatus(status);
}

/// Runs `words` in the terminal and waits for it; its exit status, or nothing when
/// it could not be started. Once `interrupted` says so, the child is ended.
std::optional<int> RunAndWait(const std::vector<std::string>& words,
                              const std::function<bool()>& interrupted) {
  const SpawnSettings settings(/*detach=*/false);
  const ForegroundChildSignals signals;
  const std::optional<pid_t> child = Start(words, settings);
  if (!child) return std::nullopt;
  int status = 0;
  while (::waitpid(*child, &status, 0) < 0) {
    if (errno != EINTR) return std::nullopt;
    if (interrupted()) return EndChild(*child);
  }
  return ExitStatus(status);
}

/// Collects the openers started before that have ended since; the only children
/// the program does not wait for.
void ReapEndedOpeners() {
  while (::waitpid(-1, nullptr, WNOHANG) > 0) {
  }
}

/// A directory of its own under $TMPDIR (else /tmp), removed with all it holds.
class ScratchDirectory {
 public:
  ScratchDirectory() {
    const std::string_view base = Environment("TMPDIR");
    std::string pattern = std::string(base.empty() ? "/tmp" : base) + "/cnid-XXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr) path_ = std::move(pattern);
  }
  ~ScratchDirectory() {
    if (path_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  /// Empty when the directory could not be made.
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

/// The regular file of the current directory that `target` names, letter case aside.
std::optional<std::string> FileOfCurrentDirectory(std::string_view target) {
  std::optional<std::string> name = ResolveIgnoringCase(target);
  std::error_code error;
  if (!name || !std::filesystem::is_regular_file(*name, error)) return std::nullopt;
  return name;
}

}  // namespace

SystemDesktopShell::SystemDesktopShell(ToTerminal to_terminal, Say say, bool interactive,
                                       PagerTerminal terminal)
    : to_terminal_(std::move(to_terminal)),
      say_(std::move(say)),
      interactive_(interactive),
      terminal_(std::move(terminal)) {}

void SystemDesktopShell::Open(std::string_view target) {
  const std::optional<std::string> file = FileOfCurrentDirectory(target);
  if (OpenGraphically(file ? *file : std::string(target))) return;
  if (!file) {
    say_(target);  // a web address, on its own line for the user to copy
    return;
  }
  const std::optional<std::string> content = ReadWholeFile(*file);
  if (!content) {
    say_(*file);
    return;
  }
  if (interactive_ && ShowInPager(*file, *content)) return;
  SayLines(*content);
}

bool SystemDesktopShell::OpenGraphically(const std::string& target) {
  if (!InGraphicalSession()) return false;
  const std::optional<std::string> xdg_open = FindProgram("xdg-open");
  if (!xdg_open) return false;
  ReapEndedOpeners();
  // Its messages would land in the middle of the program's screen, and it might
  // read keys meant for the program.
  const SpawnSettings settings(/*detach=*/true);
  return Start({*xdg_open, target}, settings).has_value();
}

bool SystemDesktopShell::ShowInPager(const std::string& name, std::string_view content) {
  std::vector<std::vector<std::string>> commands = PagerCommands();
  if (commands.empty()) return false;
  // The pager gets a copy in the terminal's character set, under the file's own name
  // so that its prompt names it; a terminal needs no CR before LF.
  std::string shown;
  for (const std::string_view line : SplitLines(content)) {
    shown += line;
    shown += '\n';
  }
  shown = to_terminal_(shown);
  const ScratchDirectory scratch;
  if (scratch.path().empty()) return false;
  const std::string copy = scratch.path() + "/" + name;
  {
    std::ofstream out(copy, std::ios::binary);
    if (!(out << shown) || !out.flush()) return false;
  }
  terminal_.hand_back();
  bool paged = false;
  for (std::vector<std::string>& command : commands) {
    command.push_back(copy);
    const std::optional<int> status = RunAndWait(command, terminal_.interrupted);
    // A status of its own other than 0: the pager could not show the file.
    // Ended by a signal (128 and more): the user's Ctrl+C, and that was its end.
    paged = status.has_value() && (*status == 0 || *status > 128);
    if (paged || terminal_.interrupted()) break;
  }
  terminal_.take_over();
  return paged;
}

void SystemDesktopShell::SayLines(std::string_view content) {
  for (const std::string_view line : SplitLines(content)) say_(line);
}

}  // namespace cnid
