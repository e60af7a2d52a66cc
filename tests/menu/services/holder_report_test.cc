#include "menu/services/holder_report.h"

#include <gtest/gtest.h>

#include "menu/services/number_prompt.h"

namespace cnid {
namespace {

// Texts defined in headers go through the same GBK conversion as those in .cc
// files. Written here as bytes, not through the converter: from a header compiled
// as it stands, "年" would be the UTF-8 E5 B9 B4 instead of the GBK C4 EA.
TEST(HolderReport, TextsFromHeadersAreGbkBytes) {
  EXPECT_EQ(holder_text::kYear, "\xC4\xEA");
  EXPECT_EQ(holder_text::kRegion, "\xBB\xA7\xBF\xDA\xA3\xBA");
  EXPECT_EQ(kEighteenDigitPrompt,
            "\xC7\xEB\xCA\xE4\xC8\xEB"
            "18"
            "\xCE\xBB\xC9\xED\xB7\xDD\xD6\xA4\xBA\xC5\xC2\xEB\xA3\xBA");
}

}  // namespace
}  // namespace cnid
