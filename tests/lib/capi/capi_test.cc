// The C interface of libcnid, linked as the shared library a user links: the
// crafted cases of the rules, misuse, threads on one table, the conversions,
// the generator and the region listing.

#include <iconv.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "cnid/cnid.h"
#include "engine/core/regions/region_table.h"
#include "gtest/gtest.h"
#include "tests/engine/core/crafted_numbers.h"
#include "tests/lib/capi/data_rows.h"

// Every allocation of the process, the library's included, while counting.
std::atomic<bool> counting{false};
// Counts calls to the global operator new, but only while counting is true;
// JudgingAllocatesNothing reads it.
std::atomic<int> allocations{0};

// Replacing the global operator new routes every allocation of the process, the library's
// included, through this counter. A size of zero is raised to one so that malloc cannot return
// null for it and trigger bad_alloc.
void* operator new(size_t size) {
  if (counting) ++allocations;
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}
// GCC sees the malloc inside the operator new above and takes the free here for
// a mismatch.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
// Both deletes free with std::free to match the malloc above; the sized form is replaced too so
// that no sized deallocation reaches the default operator delete.
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, size_t /*size*/) noexcept { std::free(block); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace {

using cnid::testing::Numbers;
using cnid::testing::ReadRows;

// A fixed judging day, so that ages and findings about births after the day do not depend on the
// clock.
constexpr cnid_date kJudgedOn = {2026, 12, 13};

// Turns a backslash and the character after it into that character, except that backslash-zero
// becomes a NUL byte; a lone backslash at the end is kept. For example, the six characters 1\0\\2
// become 1, NUL, backslash, 2.
std::string Unescaped(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      out += text[++i] == '0' ? '\0' : text[i];
    } else {
      out += text[i];
    }
  }
  return out;
}

// Copies the first finding_count entries of the verdict's findings array, in their order.
std::vector<int> Findings(const cnid_verdict& verdict) {
  return {verdict.findings, verdict.findings + verdict.finding_count};
}

/// A crafted case as tests/data/crafted_verdicts.tsv holds it.
struct CraftedVerdict {
  // The number after Unescaped, so it may hold NUL or other raw bytes.
  std::string number;
  std::vector<int> menu;
  std::vector<int> strict;
  // The remaining fields stay text as in the file; an empty expected_check or age means the
  // verdict has none.
  std::string expected_check;
  std::string region_code;
  std::string birth_date;
  std::string sex;
  std::string age;
  std::string same_birthday;
};

std::vector<CraftedVerdict> CraftedVerdicts() {
  std::vector<CraftedVerdict> cases;
  // Each row must have nine fields, in the struct's order: number, menu findings, strict findings,
  // then the verdict fields.
  for (const auto& f : ReadRows("crafted_verdicts.tsv", 9)) {
    cases.push_back(
        {Unescaped(f[0]), Numbers(f[1]), Numbers(f[2]), f[3], f[4], f[5], f[6], f[7], f[8]});
  }
  return cases;
}

struct TableCloser {
  // Lets unique_ptr close a table with cnid_table_close when the handle goes out of scope.
  void operator()(cnid_table* table) const { cnid_table_close(table); }
};
using TableHandle = std::unique_ptr<cnid_table, TableCloser>;

// The handle is empty when cnid_table_open refuses the editions, which tests check with
// ASSERT_TRUE.
TableHandle Open(const char* editions, int permits = 0) {
  return TableHandle(cnid_table_open(editions, permits));
}

// The file and the program's crafted table must hold the same numbers in the same order, with the
// same findings under both rules.
TEST(CraftedVerdicts, FileHoldsTheCraftedNumbersOfTheRules) {
  const auto file = CraftedVerdicts();
  const auto table = cnid::testing::CraftedNumbers();
  ASSERT_EQ(file.size(), table.size());
  for (size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(file[i].number, table[i].number) << "row " << i;
    EXPECT_EQ(file[i].menu, table[i].expected) << table[i].number;
    EXPECT_EQ(file[i].strict, table[i].strict()) << table[i].number;
  }
}

/// Holds `verdict` to the row's expectations under rules whose findings are `findings`.
void ExpectVerdict(const CraftedVerdict& row, const std::vector<int>& findings,
                   const cnid_verdict& verdict, int result) {
  // No findings means the call returns 1 and the verdict says valid; any finding means 0.
  const bool valid = findings.empty();
  EXPECT_EQ(result, valid ? 1 : 0);
  EXPECT_EQ(verdict.valid, valid ? 1 : 0);
  EXPECT_EQ(Findings(verdict), findings);
  // An expected_check of 0 means the verdict gives no check character; it is compared as an empty
  // string.
  EXPECT_EQ(verdict.expected_check == 0 ? "" : std::string(1, verdict.expected_check),
            row.expected_check);
  // An invalid verdict fills its fields with sentinels: region, age and same_birthday -1, sex 0,
  // birth year 0.
  if (!valid) {
    EXPECT_EQ(verdict.region_code, -1);
    EXPECT_EQ(verdict.age, -1);
    EXPECT_EQ(verdict.sex, 0);
    EXPECT_EQ(verdict.same_birthday, -1);
    EXPECT_EQ(verdict.birth.year, 0);
    return;
  }
  // Sixteen bytes hold the YYYY-MM-DD form and its NUL.
  char birth[16];
  std::snprintf(birth, sizeof birth, "%04d-%02d-%02d", verdict.birth.year, verdict.birth.month,
                verdict.birth.day);
  EXPECT_EQ(std::to_string(verdict.region_code), row.region_code);
  EXPECT_EQ(birth, row.birth_date);
  EXPECT_EQ(std::string(1, verdict.sex), row.sex);
  // A negative age is shown as empty, matching the file's empty age column.
  EXPECT_EQ(verdict.age < 0 ? "" : std::to_string(verdict.age), row.age);
  EXPECT_EQ(std::to_string(verdict.same_birthday), row.same_birthday);
}

TEST(CApi, JudgesEveryCraftedNumberUnderBothRules) {
  const TableHandle table = Open("2011");
  ASSERT_TRUE(table);
  for (const CraftedVerdict& row : CraftedVerdicts()) {
    SCOPED_TRACE(row.number);
    for (const int rules : {CNID_RULES_MENU, CNID_RULES_STRICT}) {
      cnid_verdict verdict;
      const int result = cnid_check_on(table.get(), row.number.data(), row.number.size(), rules,
                                       kJudgedOn, &verdict);
      // The same row is judged under both rules; is_valid_on must agree with the result of
      // check_on for each.
      ExpectVerdict(row, rules == CNID_RULES_MENU ? row.menu : row.strict, verdict, result);
      EXPECT_EQ(
          cnid_is_valid_on(table.get(), row.number.data(), row.number.size(), rules, kJudgedOn),
          result);
    }
  }
}

TEST(CApi, StrictRulesCountCharactersNotBytes) {
  const TableHandle table = Open("2011");
  const struct {
    const char* text;
    std::vector<int> strict;
  } cases[] = {
      // 18 characters, 20 bytes: position 18 is the first byte of a Chinese character.
      {"11010519491231002\xe4\xb8\xad", {6}},
      // A byte that starts no UTF-8 character is one character, read as "?".
      {"11010519491231002\xff", {6}},
      {"11010519491231002X\xe4\xb8\xad", {15}},
      // A Chinese character in the region field is one position and no digit;
      // the fields after it are the characters at their positions (month 23).
      {"\xe4\xb8\xad"
       "01051949123100299",
       {1, 9}},
  };
  // Only the findings are checked here, not the return value.
  for (const auto& c : cases) {
    cnid_verdict verdict;
    cnid_check_on(table.get(), c.text, std::strlen(c.text), CNID_RULES_STRICT, kJudgedOn, &verdict);
    EXPECT_EQ(Findings(verdict), c.strict) << c.text;
  }
}

TEST(CApi, JudgingAllocatesNothing) {
  const TableHandle table = Open("all");
  const auto cases = CraftedVerdicts();
  // Each round also judges a text of a Chinese character followed by a byte that starts no UTF-8
  // character, so the path for broken text is counted too.
  auto judge_all = [&] {
    for (const CraftedVerdict& row : cases) {
      cnid_verdict verdict;
      cnid_check(table.get(), row.number.data(), row.number.size(), CNID_RULES_STRICT, &verdict);
      cnid_check(table.get(), "\xe4\xb8\xad\xff", 4, CNID_RULES_MENU, &verdict);
      cnid_is_valid(table.get(), row.number.data(), row.number.size(), CNID_RULES_STRICT);
    }
  };
  // The first round runs uncounted so that any buffers made once per thread are already there; the
  // two counted rounds then must allocate nothing.
  judge_all();  // this thread's buffers, once
  counting = true;
  judge_all();
  judge_all();
  counting = false;
  EXPECT_EQ(allocations, 0);
}

TEST(CApi, TodayIsTheLocalDate) {
  const TableHandle table = Open("2011");
  const time_t now = time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  // tm counts years from 1900 and months from zero, hence the additions.
  const cnid_date today = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
  const std::string number = cnid::testing::WithCheck("11010520000229001");
  cnid_verdict on_today;
  cnid_verdict by_clock;
  // cnid_check without a date must judge as cnid_check_on does on the local calendar day, giving
  // the same age.
  cnid_check_on(table.get(), number.data(), number.size(), CNID_RULES_STRICT, today, &on_today);
  cnid_check(table.get(), number.data(), number.size(), CNID_RULES_STRICT, &by_clock);
  EXPECT_EQ(by_clock.age, on_today.age);
  EXPECT_EQ(by_clock.valid, 1);
}

TEST(CApi, MisuseFailsWithAReason) {
  const TableHandle table = Open("2011");
  const char* number = "11010519491231002X";
  cnid_verdict verdict;
  char out[19];
  const struct {
    const char* what;
    int result;
  } cases[] = {
      {"null table", cnid_check(nullptr, number, 18, CNID_RULES_STRICT, &verdict)},
      {"null text", cnid_check(table.get(), nullptr, 0, CNID_RULES_STRICT, &verdict)},
      {"null out", cnid_check(table.get(), number, 18, CNID_RULES_STRICT, nullptr)},
      {"bad rules", cnid_check(table.get(), number, 18, 7, &verdict)},
      {"no such day",
       cnid_check_on(table.get(), number, 18, CNID_RULES_STRICT, {2026, 2, 29}, &verdict)},
      {"is_valid null table", cnid_is_valid(nullptr, number, 18, CNID_RULES_STRICT)},
      {"is_valid null text", cnid_is_valid(table.get(), nullptr, 0, CNID_RULES_STRICT)},
      {"is_valid bad rules", cnid_is_valid(table.get(), number, 18, 2)},
      {"is_valid no such day",
       cnid_is_valid_on(table.get(), number, 18, CNID_RULES_MENU, {2026, 13, 1})},
      {"bad century", cnid_to18(table.get(), "110105491231002", 15, 17, out, nullptr)},
      {"to15 null out", cnid_to15(table.get(), number, 18, CNID_RULES_STRICT, nullptr, nullptr)},
      {"to15 bad rules", cnid_to15(table.get(), number, 18, -3, out, nullptr)},
      {"to15 null table", cnid_to15(nullptr, number, 18, CNID_RULES_STRICT, out, nullptr)},
      {"to15 null text", cnid_to15(table.get(), nullptr, 0, CNID_RULES_MENU, out, nullptr)},
      {"to15 no such day",
       cnid_to15_on(table.get(), number, 18, CNID_RULES_STRICT, {2025, 2, 29}, out, nullptr)},
      {"to18 no such day",
       cnid_to18_on(table.get(), "110105491231002", 15, 19, {2026, 4, 31}, out, nullptr)},
      {"region past the end",
       [&] {
         // An index equal to the count is one past the last region.
         cnid_region region;
         return cnid_region_at(table.get(), cnid_region_count(table.get()), &region);
       }()},
      {"next of no generator", cnid_generator_next(nullptr, out)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.result, CNID_MISUSE) << c.what;
  }
  // The text speaks of the last failure: a success leaves it, the next failure
  // replaces it.
  EXPECT_EQ(cnid_check(table.get(), number, 18, 9, &verdict), CNID_MISUSE);
  const std::string rules_misuse = cnid_last_error();
  EXPECT_NE(rules_misuse.find("rules"), std::string::npos) << rules_misuse;
  EXPECT_EQ(cnid_check(table.get(), number, 18, CNID_RULES_STRICT, &verdict), 1);
  // A successful call leaves the last error text as it was.
  EXPECT_EQ(cnid_last_error(), rules_misuse);
  EXPECT_EQ(cnid_check(nullptr, number, 18, CNID_RULES_STRICT, &verdict), CNID_MISUSE);
  EXPECT_NE(std::string(cnid_last_error()).find("table"), std::string::npos) << cnid_last_error();
}

TEST(CApi, ToFifteenChecksItsArgumentsAsCheckDoes) {
  const TableHandle table = Open("2011");
  // Every mix of a null table, a null text, a null result and unknown rules: the
  // same misuse, for the same reason, as cnid_check's.
  for (int mix = 1; mix < 16; ++mix) {
    const cnid_table* chosen = (mix & 1) != 0 ? nullptr : table.get();
    const char* text = (mix & 2) != 0 ? nullptr : "11010519491231002X";
    const int rules = (mix & 8) != 0 ? 7 : CNID_RULES_STRICT;
    cnid_verdict verdict;
    char out[16];
    EXPECT_EQ(cnid_check(chosen, text, 18, rules, (mix & 4) != 0 ? nullptr : &verdict),
              CNID_MISUSE);
    const std::string checked = cnid_last_error();
    EXPECT_EQ(cnid_to15(chosen, text, 18, rules, (mix & 4) != 0 ? nullptr : out, nullptr),
              CNID_MISUSE);
    EXPECT_EQ(cnid_last_error(), checked) << "mix " << mix;
  }
}

TEST(CApi, BadChoicesOpenNothing) {
  // Each refused editions string must appear in the error text.
  for (const char* editions : {"1979", "20111", "latest", "", "all,2011"}) {
    EXPECT_EQ(cnid_table_open(editions, 0), nullptr) << editions;
    EXPECT_NE(std::string(cnid_last_error()).find(editions), std::string::npos) << editions;
  }
  EXPECT_EQ(cnid_table_open(nullptr, 0), nullptr);
  EXPECT_STRNE(cnid_last_error(), "");
  EXPECT_EQ(cnid_generator_open(nullptr, nullptr), nullptr);
  EXPECT_STRNE(cnid_last_error(), "");
  // The other functions answer a null table without a crash.
  EXPECT_EQ(cnid_region_count(nullptr), 0U);
  EXPECT_EQ(cnid_region_name(nullptr, 110105), nullptr);
  cnid_table_close(nullptr);
}

TEST(CApi, LastErrorBelongsToItsThread) {
  // The failure sets this thread's last error; a new thread must still see an empty text, so the
  // text is kept per thread.
  EXPECT_EQ(cnid_table_open("1979", 0), nullptr);
  std::string other;
  std::thread([&] { other = cnid_last_error(); }).join();
  EXPECT_EQ(other, "");
  EXPECT_STRNE(cnid_last_error(), "");
}

TEST(CApi, ThreadsOnOneTableJudgeAlike) {
  // Four threads judge every crafted case 50 times on one shared table, and each must get exactly
  // what a single thread got.
  const TableHandle table = Open("all");
  const auto cases = CraftedVerdicts();
  auto judge_all = [&] {
    std::vector<std::vector<int>> found;
    for (int round = 0; round < 50; ++round) {
      for (const CraftedVerdict& row : cases) {
        cnid_verdict verdict;
        cnid_check_on(table.get(), row.number.data(), row.number.size(), CNID_RULES_STRICT,
                      kJudgedOn, &verdict);
        found.push_back(Findings(verdict));
        // The region code is appended to each row's findings so that equal vectors also mean equal
        // regions.
        found.back().push_back(static_cast<int>(verdict.region_code));
      }
    }
    return found;
  };
  const auto alone = judge_all();
  std::vector<std::vector<std::vector<int>>> results(4);
  std::vector<std::thread> threads;
  threads.reserve(results.size());
  for (auto& result : results) threads.emplace_back([&] { result = judge_all(); });
  for (std::thread& thread : threads) thread.join();
  for (const auto& result : results) EXPECT_EQ(result, alone);
}

TEST(CApi, FindingTextsInBothLanguages) {
  int rows = 0;
  // Each row of finding_texts.tsv gives a finding number and its Chinese and English texts; there
  // must be 15 rows.
  for (const auto& f : ReadRows("finding_texts.tsv", 3)) {
    const int number = std::stoi(f[0]);
    EXPECT_STREQ(cnid_finding_text(number, CNID_LANG_ZH), f[1].c_str());
    EXPECT_STREQ(cnid_finding_text(number, CNID_LANG_EN), f[2].c_str());
    ++rows;
  }
  EXPECT_EQ(rows, 15);
  // Numbers outside the listed findings return null, as does the unknown language 2.
  for (const int number : {0, 4, 17, -1, 255}) {
    EXPECT_EQ(cnid_finding_text(number, CNID_LANG_ZH), nullptr) << number;
  }
  EXPECT_EQ(cnid_finding_text(2, 2), nullptr);
}

TEST(CApi, ConvertsFifteenToEighteen) {
  const TableHandle table = Open("2011");
  const struct {
    const char* text;
    int century;
    int result;
    const char* out;
    std::vector<int> findings;
  } cases[] = {
      {"110105491231002", 19, 1, "11010519491231002X", {}},
      {"110105491231002", 18, 1, "110105184912310020", {}},
      // The menu's rule: 49 lies after this year's two digits until 2049.
      {"110105491231002", CNID_CENTURY_FROM_TODAY, 1, "11010519491231002X", {}},
      {"110105991231001", 20, 0, "", {16}},
      {"11010549123100", 19, 0, "", {14, 6, 15}},
      // The digits close up: region 110104, born 1991-23-10.
      {"11010a491231002", 19, 0, "", {13, 2, 2, 9, 6, 15}},
      {"990000491231002", 19, 0, "", {2, 2}},
  };
  for (const auto& c : cases) {
    // Filled with text so that a failing call is seen to write an empty string rather than leave
    // the buffer as it was.
    char out[19] = "unwritten";
    cnid_verdict findings;
    EXPECT_EQ(cnid_to18(table.get(), c.text, std::strlen(c.text), c.century, out, &findings),
              c.result)
        << c.text;
    EXPECT_STREQ(out, c.out) << c.text;
    EXPECT_EQ(Findings(findings), c.findings) << c.text;
  }
  char out[19];
  // A null findings pointer is allowed, and the conversion still succeeds.
  EXPECT_EQ(cnid_to18(table.get(), "110105491231002", 15, 19, out, nullptr), 1);
}

TEST(CApi, ConversionsJudgeOnTheDayGiven) {
  const TableHandle table = Open("2011");
  char out[19];
  cnid_verdict findings;
  // Born 2030-01-01: after the first day, not after the second.
  const cnid_date before = {2029, 6, 1};
  const cnid_date after = {2030, 1, 1};
  EXPECT_EQ(cnid_to15_on(table.get(), "110105203001010028", 18, CNID_RULES_STRICT, before, out,
                         &findings),
            0);
  EXPECT_EQ(Findings(findings), std::vector<int>{16});
  EXPECT_EQ(
      cnid_to15_on(table.get(), "110105203001010028", 18, CNID_RULES_STRICT, after, out, &findings),
      1);
  EXPECT_STREQ(out, "110105300101002");
  EXPECT_EQ(cnid_to18_on(table.get(), "110105300101002", 15, 20, before, out, &findings), 0);
  EXPECT_EQ(Findings(findings), std::vector<int>{16});
  EXPECT_EQ(cnid_to18_on(table.get(), "110105300101002", 15, 20, after, out, &findings), 1);
  EXPECT_STREQ(out, "110105203001010028");
  // The century from the day's year: 39 lies after 2030's two digits, not after 2040's.
  EXPECT_EQ(cnid_to18_on(table.get(), "110105391231002", 15, CNID_CENTURY_FROM_TODAY, after, out,
                         nullptr),
            1);
  EXPECT_EQ(std::string(out, 10), "1101051939");
  EXPECT_EQ(cnid_to18_on(table.get(), "110105391231002", 15, CNID_CENTURY_FROM_TODAY, {2040, 1, 1},
                         out, nullptr),
            1);
  EXPECT_EQ(std::string(out, 10), "1101052039");
}

TEST(CApi, ConvertsEighteenToFifteen) {
  const TableHandle table = Open("2011");
  // As in ConvertsFifteenToEighteen, a failed conversion must leave an empty string.
  char out[16] = "unwritten";
  cnid_verdict findings;
  EXPECT_EQ(cnid_to15(table.get(), "11010519491231002X", 18, CNID_RULES_STRICT, out, &findings), 1);
  EXPECT_STREQ(out, "110105491231002");
  EXPECT_EQ(cnid_to15(table.get(), "110105194912310020", 18, CNID_RULES_STRICT, out, &findings), 0);
  EXPECT_STREQ(out, "");
  EXPECT_EQ(Findings(findings), std::vector<int>{7});
  // The menu's rules read the first 18 characters and let the rest pass.
  EXPECT_EQ(cnid_to15(table.get(), "11010519491231002X9", 19, CNID_RULES_MENU, out, nullptr), 1);
  EXPECT_STREQ(out, "110105491231002");
  EXPECT_EQ(cnid_to15(table.get(), "11010519491231002X9", 19, CNID_RULES_STRICT, out, nullptr), 0);
}

/// Every number of `options` on the 2011 table, `count` of them or until exhausted.
std::vector<std::string> Generate(const cnid_table* table, const cnid_generator_options* options,
                                  int count) {
  // Returns fewer than count numbers once cnid_generator_next stops returning 1, and none if the
  // generator cannot be opened.
  std::vector<std::string> numbers;
  cnid_generator* generator = cnid_generator_open(table, options);
  EXPECT_NE(generator, nullptr) << cnid_last_error();
  if (generator == nullptr) return numbers;
  // 18 characters and a NUL.
  char out[19];
  while (static_cast<int>(numbers.size()) < count && cnid_generator_next(generator, out) == 1) {
    numbers.emplace_back(out);
  }
  cnid_generator_close(generator);
  return numbers;
}

TEST(CApi, GeneratorWithASeedRepeatsItselfAndMakesValidNumbers) {
  const TableHandle table = Open("all");
  cnid_generator_options options{};
  options.has_seed = 1;
  // The same seed must give the same 2000 numbers, a different seed different ones, and every
  // number must pass the strict rules.
  options.seed_low = 42;
  const auto first = Generate(table.get(), &options, 2000);
  EXPECT_EQ(Generate(table.get(), &options, 2000), first);
  options.seed_low = 43;
  EXPECT_NE(Generate(table.get(), &options, 2000), first);
  ASSERT_EQ(first.size(), 2000U);
  for (const std::string& number : first) {
    cnid_verdict verdict;
    EXPECT_EQ(cnid_check(table.get(), number.data(), number.size(), CNID_RULES_STRICT, &verdict), 1)
        << number;
  }
}

TEST(CApi, GeneratorFiltersAndSpoils) {
  const TableHandle table = Open("2011");
  cnid_generator_options options{};
  options.has_seed = 1;
  // Region prefixes, a range of years and a sex all restrict the numbers, and each number is
  // checked against all three.
  options.region = "1101,3101";
  options.born = "1990..1999";
  options.sex = "f";
  for (const std::string& number : Generate(table.get(), &options, 500)) {
    cnid_verdict verdict;
    ASSERT_EQ(cnid_check(table.get(), number.data(), number.size(), CNID_RULES_STRICT, &verdict), 1)
        << number;
    EXPECT_TRUE(number.starts_with("1101") || number.starts_with("3101")) << number;
    EXPECT_EQ(verdict.sex, 'f');
    EXPECT_TRUE(verdict.birth.year >= 1990 && verdict.birth.year <= 1999) << number;
  }
  // County-level codes only (never 110100 or 310100, the cities' own); a year alone
  // is the range of itself.
  options.county_only = 1;
  options.born = "1990";
  // Built from the table's own listing; a code missing from it reads as level 0 through operator[]
  // and fails the check below.
  std::map<long, int> levels;
  for (size_t i = 0; i < cnid_region_count(table.get()); ++i) {
    cnid_region region{};
    ASSERT_EQ(cnid_region_at(table.get(), i, &region), 1);
    levels[region.code] = region.level;
  }
  for (const std::string& number : Generate(table.get(), &options, 500)) {
    EXPECT_EQ(levels[std::stol(number.substr(0, 6))], 3) << number;
    EXPECT_EQ(number.substr(6, 4), "1990") << number;
  }
  // Resetting the options drops the seed and the filters; asking for invalid "check" must spoil
  // only the check character, giving finding 7 alone.
  options = {};
  options.invalid = "check";
  for (const std::string& number : Generate(table.get(), &options, 500)) {
    cnid_verdict verdict;
    ASSERT_EQ(cnid_check(table.get(), number.data(), number.size(), CNID_RULES_STRICT, &verdict),
              0);
    EXPECT_EQ(Findings(verdict), std::vector<int>{7}) << number;
  }
}

TEST(CApi, UniqueGeneratorGivesEveryAdmissibleNumberOnce) {
  const TableHandle table = Open("2011");
  cnid_generator_options options{};
  options.region = "110105";
  options.born = "2000-01-01..2000-01-01";
  options.sex = "m";
  options.unique = 1;
  // The odd sequence codes 001 to 999.
  const auto numbers = Generate(table.get(), &options, 10000);
  EXPECT_EQ(numbers.size(), 500U);
  EXPECT_EQ(std::set<std::string>(numbers.begin(), numbers.end()).size(), 500U);
}

TEST(CApi, GeneratorRefusesWhatCannotBeMet) {
  const TableHandle table = Open("2011");
  using Options = cnid_generator_options;
  const struct {
    const char* what;
    void (*ask)(Options&);
  } cases[] = {
      {"sex", [](Options& o) { o.sex = "x"; }},
      {"born", [](Options& o) { o.born = "yesterday"; }},
      {"born reversed", [](Options& o) { o.born = "2000..1990"; }},
      {"born on no day", [](Options& o) { o.born = "1990-02-30"; }},
      {"age", [](Options& o) { o.age = "a..b"; }},
      {"region", [](Options& o) { o.region = "1"; }},
      {"no region", [](Options& o) { o.region = "99"; }},
      {"invalid", [](Options& o) { o.invalid = "nope"; }},
      {"unique and invalid",
       [](Options& o) {
         o.unique = 1;
         o.invalid = "check";
       }},
      {"seed's high half",
       [](Options& o) {
         o.has_seed = 1;
         o.seed_high = 1;
       }},
  };
  // Each option that cannot be met must open nothing and leave an error text.
  for (const auto& c : cases) {
    Options options{};
    c.ask(options);
    EXPECT_EQ(cnid_generator_open(table.get(), &options), nullptr) << c.what;
    EXPECT_STRNE(cnid_last_error(), "") << c.what;
  }
  // Where unsigned long is wider than 32 bits, the low half alone can overflow.
  if (sizeof(unsigned long) > 4) {
    Options options{};
    options.has_seed = 1;
    options.seed_low = static_cast<unsigned long>(UINT32_MAX) + 1;
    EXPECT_EQ(cnid_generator_open(table.get(), &options), nullptr);
  }
}

/// `utf8` in GBK.
std::string Gbk(const char* utf8) {
  // The output has twice the input's room; only the bytes iconv wrote are kept, by trimming the
  // room left.
  iconv_t cd = iconv_open("GBK", "UTF-8");
  std::string in = utf8;
  std::string out(in.size() * 2, '\0');
  char* from = in.data();
  char* to = out.data();
  size_t left = in.size();
  size_t room = out.size();
  iconv(cd, &from, &left, &to, &room);
  iconv_close(cd);
  out.resize(out.size() - room);
  return out;
}

TEST(CApi, ListsTheRegionsOfTheChosenEditions) {
  const TableHandle table = Open("2011");
  // The 2011 edition lists 3503 regions in strictly rising code order.
  ASSERT_EQ(cnid_region_count(table.get()), 3503U);
  const cnid::RegionTable program = cnid::RegionTable::Filled();
  long before = 0;
  for (size_t i = 0; i < cnid_region_count(table.get()); ++i) {
    cnid_region region;
    ASSERT_EQ(cnid_region_at(table.get(), i, &region), 1);
    EXPECT_GT(region.code, before);
    before = region.code;
    // The names of the program's table, in UTF-8.
    EXPECT_EQ(Gbk(region.name), *program.Lookup(static_cast<int32_t>(region.code)));
    EXPECT_STREQ(cnid_region_name(table.get(), region.code), region.name);
    // The level follows the code's trailing zeros: 110000 is level 1, 110100 level 2, 110105 level
    // 3.
    EXPECT_EQ(region.level, region.code % 10000 == 0 ? 1 : region.code % 100 == 0 ? 2 : 3);
    EXPECT_TRUE(region.first_year >= 1980 && region.first_year <= region.last_year &&
                region.last_year <= 2023)
        << region.code;
  }
  // 110100 is not listed in the 2011 table, so it has no name; a negative code has none either.
  EXPECT_EQ(cnid_region_name(table.get(), 110100), nullptr);
  EXPECT_EQ(cnid_region_name(table.get(), -5), nullptr);

  const TableHandle all = Open("all");
  EXPECT_EQ(cnid_region_count(all.get()), 7092U);
  // With permits set to 1, code 810000 is named; with 0, it is not.
  const TableHandle permits = Open("all", 1);
  EXPECT_NE(cnid_region_name(permits.get(), 810000), nullptr);
  EXPECT_EQ(cnid_region_name(all.get(), 810000), nullptr);
}

TEST(CApi, VersionIsTheHeaders) {
  // The library's version text must start with the header's major and minor numbers and a dot.
  const std::string version = cnid_version();
  EXPECT_TRUE(version.starts_with(std::to_string(CNID_VERSION_MAJOR) + "." +
                                  std::to_string(CNID_VERSION_MINOR) + "."))
      << version;
}

TEST(CApi, LevelNamesAreThoseOfTheCommandLine) {
  // Levels 0 and 4 lie outside province to county and have no name.
  const char* const expected[] = {nullptr, "province", "prefecture", "county", nullptr};
  for (int level = 0; level <= 4; ++level) {
    const char* name = cnid_level_name(level);
    if (expected[level] == nullptr) {
      EXPECT_EQ(name, nullptr) << level;
    } else {
      ASSERT_NE(name, nullptr) << level;
      EXPECT_STREQ(name, expected[level]);
    }
  }
}

}  // namespace
