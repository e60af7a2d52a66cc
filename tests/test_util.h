#ifndef CNID_TESTS_TEST_UTIL_H_
#define CNID_TESTS_TEST_UTIL_H_

// Helpers shared by the tests: a scratch working directory, file reading and
// writing, scoped environment variables, and a console that only records.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "menu/console/console.h"

namespace cnid::testing {

/// Makes a fresh temporary directory the current one for the life of the object,
/// so that files the program writes into "the current directory" stay apart.
class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "cnid-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    path_ = pattern;
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
  }
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

/// The whole content of a file, bytes unchanged; empty when it cannot be read.
inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// Creates or replaces a file with `content`, then gives it `mode` (as chmod does).
inline void WriteFile(const std::filesystem::path& path, std::string_view content,
                      mode_t mode = 0644) {
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
  }
  ::chmod(path.c_str(), mode);
}

/// True when anything, a dangling link included, has that name.
inline bool FileExists(const std::filesystem::path& path) {
  std::error_code ignored;
  return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
}

/// Sets (or, with no value, removes) an environment variable for the life of the
/// object, then puts the previous state back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* old = std::getenv(name)) saved_ = old;
    Apply(value);
  }
  ~ScopedEnv() { Apply(saved_); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  void Apply(const std::optional<std::string>& value) {
    if (value) {
      ::setenv(name_.c_str(), value->c_str(), 1);
    } else {
      ::unsetenv(name_.c_str());
    }
  }

  std::string name_;
  std::optional<std::string> saved_;
};

/// A console with no screen and no keys: it keeps what is written (EndLine as "\n")
/// and the batch names it was asked to run. Its run-time failure stop records the
/// number and the site, then ends the "process" by throwing ProcessEnd{number}.
class FakeConsole : public Console {
 public:
  void HighIntensity() override {}
  void ClearScreen() override {}
  void PlaceCursor(int, int) override {}
  void Write(std::string_view gbk) override { output.append(gbk); }
  void EndLine() override { output += '\n'; }
  uint8_t ReadKey() override { throw ProcessEnd{kEndOfInputStatus}; }
  std::string ReadLine() override { throw ProcessEnd{kEndOfInputStatus}; }
  LocalDate Today() override { return {2024, 6, 15, 6}; }
  void RunBatchAndWait(std::string_view name, std::string_view /*content*/) override {
    batches.emplace_back(name);
  }
  bool ShowsProgress() const override { return false; }
  [[noreturn]] void Fail(int number, FailSite site) override {
    failure_number = number;
    failure_site = site.code;
    throw ProcessEnd{number};
  }

  std::string output;
  std::vector<std::string> batches;
  std::optional<int> failure_number;
  std::optional<uint32_t> failure_site;
};

}  // namespace cnid::testing

#endif  // CNID_TESTS_TEST_UTIL_H_
