// Runs the whole program (driver, menu, the four services, exit screen) on the
// virtual screen with the fuzzer's bytes as the keys typed, in a scratch
// directory, and checks that whatever is typed, the program ends cleanly, writes
// only its own files and only there, and never leaves a batch file behind.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "menu/app/driver.h"
#include "menu/console/virtual_console.h"

namespace {

namespace fs = std::filesystem;

// Every run ends within this many console operations: no input may hang it.
constexpr uint64_t kOperationLimit = 200'000;

// The harness alone keeps generator counts small, so that runs stay short: a run
// of digits is cut to three and base prefixes lose their meaning.
std::string CapCounts(const uint8_t* data, size_t size) {
  std::string keys;
  int digits = 0;
  for (size_t i = 0; i < size; ++i) {
    char c = static_cast<char>(data[i]);
    if (c == '$' || c == '%' || c == '&' || c == 'x' || c == 'X') c = '.';
    digits = (c >= '0' && c <= '9') ? digits + 1 : 0;
    if (digits <= 3) keys += c;
  }
  return keys;
}

struct Sandbox {
  fs::path root;  // holds nothing but `work`
  fs::path work;  // the program's current directory
  Sandbox() {
    std::string pattern = (fs::temp_directory_path() / "cnid-program-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    root = pattern;
    work = root / "work";
    fs::create_directory(work);
    fs::current_path(work);
  }
};

void Check(bool ok, const char* what) {
  if (!ok) {
    fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Sandbox sandbox;
  for (const auto& entry : fs::directory_iterator(sandbox.work)) fs::remove_all(entry.path());

  cnid::VirtualConsole console;
  console.SetToday({2024, 2, 29, 4});
  console.SetOperationLimit(kOperationLimit);
  console.QueueKeys(CapCounts(data, size));
  try {
    cnid::Driver(console, "https://example.com/update").Run();
  } catch (const cnid::ProcessEnd& end) {
    Check(end.status == 0 || end.status == cnid::kEndOfInputStatus, "unexpected exit status");
  }

  static const std::set<std::string> kOwnFiles = {"SIDS.Txt", "Error.Txt", "open.bat", "Open.bat"};
  for (const auto& entry : fs::directory_iterator(sandbox.work)) {
    const std::string name = entry.path().filename().string();
    Check(kOwnFiles.contains(name), "a file the program does not write");
    // A batch deletes itself as its last line; only a run cut off by the
    // operation limit in the middle of one may leave it.
    if (name == "open.bat" || name == "Open.bat") {
      Check(console.operation_limit_reached(), "a batch file left behind");
    }
  }
  size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(sandbox.root)) ++entries;
  Check(entries == 1, "a file written outside the current directory");
  return 0;
}
