/*
 * Checks that LocaleCodeset takes its codeset from the LC_ALL, LC_CTYPE and LANG variables. The
 * fixture saves and clears all three before each test and puts them back afterwards, so each test
 * starts with none set. The tests cover precedence, falling back to UTF-8 for the C locale or no
 * locale, and leaving the process's own LC_CTYPE untouched.
 */
#include "engine/text/locale_codeset.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace cnid {
namespace {

class LocaleEnvironment : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kNames) {
      const char* value = std::getenv(name);
      // An unset variable is kept as nullopt, apart from one set to an empty string, so that
      // TearDown can unset it again rather than set it empty.
      saved_.push_back(value != nullptr ? std::optional<std::string>(value) : std::nullopt);
      unsetenv(name);
    }
  }
  void TearDown() override {
    // saved_ is filled in kNames order, so index i names the same variable in both.
    for (size_t i = 0; i < saved_.size(); ++i) {
      if (saved_[i]) {
        setenv(kNames[i], saved_[i]->c_str(), 1);
      } else {
        unsetenv(kNames[i]);
      }
    }
  }
  static constexpr const char* kNames[] = {"LC_ALL", "LC_CTYPE", "LANG"};
  std::vector<std::optional<std::string>> saved_;
};

TEST_F(LocaleEnvironment, CodesetComesFromTheEnvironmentsLocale) {
  setenv("LANG", "C.UTF-8", 1);
  EXPECT_EQ(LocaleCodeset(), "UTF-8");
  // The C locale's ASCII says nothing about the terminal: UTF-8 is taken.
  setenv("LANG", "C", 1);
  EXPECT_EQ(LocaleCodeset(), "UTF-8");
  unsetenv("LANG");
  EXPECT_EQ(LocaleCodeset(), "UTF-8");
  // A locale that is not installed still names its codeset; LC_ALL comes first.
  setenv("LANG", "C.UTF-8", 1);
  setenv("LC_ALL", "zh_CN.GBK", 1);
  EXPECT_EQ(LocaleCodeset(), "GBK");
}

TEST_F(LocaleEnvironment, TheProcesssOwnLocaleStaysAsItWas) {
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  const std::string before = current != nullptr ? current : "C";
  setenv("LANG", "C.UTF-8", 1);
  EXPECT_EQ(LocaleCodeset(), "UTF-8");
  current = std::setlocale(LC_CTYPE, nullptr);
  EXPECT_EQ(current != nullptr ? current : "", before);
}

}  // namespace
}  // namespace cnid
