#ifndef CNID_TESTS_SERVICES_SERVICE_TEST_UTIL_H_
#define CNID_TESTS_SERVICES_SERVICE_TEST_UTIL_H_

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/error_list.h"
#include "engine/core/regions/region_table.h"
#include "menu/console/virtual_console.h"
#include "tests/test_util.h"

namespace cnid::testing {

/// A virtual screen, a filled region table and an empty error list in a scratch
/// directory: what a number service needs to run as in the program.
class ServiceTest : public ::testing::Test {
 protected:
  using Service = void (*)(Console&, const RegionTable&, ErrorList&);

  ServiceTest() : regions_(RegionTable::Filled()) {}

  /// Runs `service` on `keys`. True when the service returned (the user left
  /// with "E"); false when it was still waiting when the keys ran out.
  bool Run(Service service, std::string_view keys) {
    console_.QueueKeys(keys);
    try {
      service(console_, regions_, errors_);
      return true;
    } catch (const ProcessEnd& end) {
      EXPECT_EQ(end.status, kEndOfInputStatus);
      return false;
    }
  }

  /// The error numbers of "Error.Txt", in report order, told by their messages.
  std::vector<int> ReportedErrors() const {
    const std::string report = ReadFile("Error.Txt");
    std::vector<int> numbers;
    for (size_t start = 0, end; (end = report.find("\r\n", start)) != std::string::npos;
         start = end + 2) {
      const std::string line = report.substr(start, end - start);
      const std::string message = line.substr(line.find("\t\t") + 2);
      int number = 0;
      for (int n = 1; n <= 14 && number == 0; ++n) {
        if (MessageText(static_cast<ErrorNumber>(n)) == message) number = n;
      }
      EXPECT_NE(number, 0) << "not a message of the error list: " << line;
      numbers.push_back(number);
    }
    return numbers;
  }

  ScratchDir scratch_;
  VirtualConsole console_;
  RegionTable regions_;
  ErrorList errors_;
};

}  // namespace cnid::testing

#endif  // CNID_TESTS_SERVICES_SERVICE_TEST_UTIL_H_
