// The C interface under any bytes: cnid_check never fails on a text, its verdict
// holds together (valid exactly when there is no finding, every finding has its
// texts, a valid number's facts are its own fields), the strict rules find what
// the menu's find and then only 15 or 16, and the conversions give back what they
// were given: 18 -> 15 -> 18 is the number itself, 15 -> 18 -> 15 the digits.
// The input's first byte picks how much of a valid number to put before the
// rest, so that the fuzzer spends its time near valid numbers.

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cnid/cnid.h"

namespace {

constexpr cnid_date kToday = {2026, 12, 13};

const cnid_table* Table() {
  static const cnid_table* const table = cnid_table_open("all", 1);
  return table;
}

void Require(bool condition) {
  if (!condition) std::abort();
}

void RequireWhole(const cnid_verdict& verdict, int result, const std::string& text) {
  Require(result == verdict.valid && (result == 1) == (verdict.finding_count == 0));
  Require(verdict.finding_count >= 0 && verdict.finding_count <= CNID_MAX_FINDINGS);
  for (int k = 0; k < verdict.finding_count; ++k) {
    Require(cnid_finding_text(verdict.findings[k], CNID_LANG_ZH) != nullptr);
    Require(cnid_finding_text(verdict.findings[k], CNID_LANG_EN) != nullptr);
  }
  if (result == 0) {
    Require(verdict.region_code == -1 && verdict.age == -1 && verdict.sex == 0);
    return;
  }
  Require(cnid_region_name(Table(), verdict.region_code) != nullptr);
  Require(std::stol(text.substr(0, 6)) == verdict.region_code);
  Require(verdict.sex == ((text[16] - '0') % 2 == 0 ? 'f' : 'm'));
  Require(verdict.expected_check == std::toupper(static_cast<unsigned char>(text[17])));
  Require(verdict.birth.month >= 1 && verdict.birth.month <= 12 && verdict.birth.year >= 1840);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 300) return 0;
  std::string text = std::string("11010519491231002X").substr(0, data[0] % 19);
  text.append(reinterpret_cast<const char*>(data + 1), size - 1);

  cnid_verdict menu;
  cnid_verdict strict;
  const int menu_result =
      cnid_check_on(Table(), text.data(), text.size(), CNID_RULES_MENU, kToday, &menu);
  const int strict_result =
      cnid_check_on(Table(), text.data(), text.size(), CNID_RULES_STRICT, kToday, &strict);
  RequireWhole(menu, menu_result, text);
  RequireWhole(strict, strict_result, text);
  // Where every character is one byte, both rules read the same positions, and the
  // strict ones only add 15 and 16. (A wide character is one position to the
  // strict rules and its GBK bytes to the menu's, as the interactive program reads it.)
  const bool one_byte_each =
      std::all_of(text.begin(), text.end(), [](char c) { return static_cast<uint8_t>(c) < 0x80; });
  if (one_byte_each) {
    Require(strict.finding_count >= menu.finding_count);
    Require(std::memcmp(strict.findings, menu.findings, menu.finding_count) == 0);
    for (int k = menu.finding_count; k < strict.finding_count; ++k) {
      Require(strict.findings[k] == 15 || strict.findings[k] == 16);
    }
  }
  // The filter's question, answered from the findings alone, agrees with the verdict.
  Require(cnid_is_valid_on(Table(), text.data(), text.size(), CNID_RULES_MENU, kToday) ==
          menu_result);
  Require(cnid_is_valid_on(Table(), text.data(), text.size(), CNID_RULES_STRICT, kToday) ==
          strict_result);

  char fifteen[16];
  char eighteen[19];
  if (cnid_to15(Table(), text.data(), text.size(), CNID_RULES_STRICT, fifteen, nullptr) == 1) {
    Require(std::strlen(fifteen) == 15);
    const int century = strict.birth.year / 100;
    Require(cnid_to18(Table(), fifteen, 15, century, eighteen, nullptr) == 1);
    std::string upper = text;
    upper[17] = static_cast<char>(std::toupper(static_cast<unsigned char>(upper[17])));
    Require(upper == eighteen);
  }
  if (cnid_to18(Table(), text.data(), text.size(), 19, eighteen, nullptr) == 1) {
    Require(std::strlen(eighteen) == 18);
    cnid_verdict converted;
    Require(cnid_check_on(Table(), eighteen, 18, CNID_RULES_STRICT, kToday, &converted) == 1);
    Require(cnid_to15(Table(), eighteen, 18, CNID_RULES_STRICT, fifteen, nullptr) == 1);
    Require(text == fifteen);
  }
  return 0;
}
