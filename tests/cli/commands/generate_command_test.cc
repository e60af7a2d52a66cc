/*
 * Runs the generate command end to end through Cnid and checks its stdout, stderr, exit status and
 * the files it leaves in the scratch folder. Findings judges each drawn number again with the
 * engine's Judge under the all-editions table. A valid record must therefore have no findings, and
 * a spoilt one must list exactly what check would find. Fields splits tsv and csv records so that
 * tests can compare whole rows of columns. The tests cover filters, seeds and threading, region
 * editions, permits, --unique, layout, and how output files are replaced. They also cover output
 * to special files and the one-line refusals that exit with status 2.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/check_character.h"
#include "engine/core/judge.h"
#include "engine/core/regions/region_editions.h"
#include "tests/cli/cnid_run.h"
#include "tests/engine/generator/engine_test_util.h"

namespace cnid::cli {
namespace {

/// The table of the command line's default, --regions all, as check judges by it.
const RegionTable& AllEditions() {
  // A function-local static is built once, on first use, and then reused, so the many Findings
  // calls made inside record loops never rebuild the table.
  static const RegionTable table = BuildRegionTable({}, RegionUse::kLookup);
  return table;
}

/// What check finds in `number` by default, under --regions all: the strict
/// rules' findings on the day Cnid runs, joined by commas as the records write them.
std::string Findings(const std::string& number) {
  // The judging day is fixed rather than read from the clock, so findings stay the same from run
  // to run; characters is set to the byte count of the number.
  const Verdict verdict = Judge({.bytes = number, .characters = number.size()}, AllEditions(),
                                {2026, 12, 13, 0}, Rules::kStrict);
  std::string text;
  // The errors are joined in the order testing::Numbers yields them, with no trailing comma:
  // errors 7 and 15 give "7,15". A valid number gives "", and the tests read "" as valid.
  for (const int error : testing::Numbers(verdict.errors)) {
    text += (text.empty() ? "" : ",") + std::to_string(error);
  }
  return text;
}

// Splits on one delimiter character with no quoting; an empty line gives no fields at all.
std::vector<std::string> Fields(const std::string& line, char delimiter) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  for (std::string field; std::getline(in, field, delimiter);) fields.push_back(field);
  // getline yields nothing after a final delimiter, so the empty last field is added back by hand.
  // For example, "a\tb\t" gives {"a","b",""}, which keeps eight columns when region_status is
  // empty.
  if (!line.empty() && line.back() == delimiter) fields.emplace_back();
  return fields;
}

TEST(Generate, FilteredNumbersAreValidAndDescribedInEveryFormat) {
  const std::vector<std::string> filters = {
      "--region",         "4201",  "--region", "65", "--county-only", "--born",
      "1990..1999-06-30", "--sex", "m"};
  // The same filters run in each format, so the number column must meet them whichever layout is
  // chosen.
  for (const std::string format : {"plain", "tsv", "csv"}) {
    std::vector<std::string> args = {"generate", "-n", "3000", "--seed", "8", "--format", format};
    args.insert(args.end(), filters.begin(), filters.end());
    const Outcome outcome = Cnid(args);
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    const std::vector<std::string> lines = Lines(outcome.out);
    ASSERT_EQ(lines.size(), 3000U);
    for (const std::string& line : lines) {
      // A plain line has a single field, so splitting it on a tab still yields just the number.
      const std::vector<std::string> fields = Fields(line, format == "csv" ? ',' : '\t');
      const std::string& number = fields[0];
      ASSERT_EQ(Findings(number), "") << line;
      ASSERT_TRUE(number.starts_with("4201") || number.starts_with("65")) << line;
      // Characters 5 and 6 of the number must not be "00", which would be a code above county
      // level.
      ASSERT_NE(number.substr(4, 2), "00") << "not county level: " << line;
      // A plain string comparison is enough here, because YYYYMMDD dates have a fixed width and
      // contain only digits.
      ASSERT_TRUE(number.substr(6, 8) >= "19900101" && number.substr(6, 8) <= "19990630") << line;
      // --sex m requires the 17th character, at index 16, to be odd.
      ASSERT_EQ((number[16] - '0') % 2, 1) << line;
      if (format == "plain") {
        ASSERT_EQ(fields.size(), 1U) << line;
        continue;
      }
      const std::string date =
          number.substr(6, 4) + "-" + number.substr(10, 2) + "-" + number.substr(12, 2);
      // The columns follow the header checked in LayoutOptions. The region name is taken from the
      // record itself and only checked to be non-empty, and birth_date is the number's digits
      // rewritten as YYYY-MM-DD.
      ASSERT_EQ(fields, (std::vector<std::string>{number, "valid", "", number.substr(0, 6),
                                                  fields[4], date, "m", ""}))
          << line;
      ASSERT_FALSE(fields[4].empty());
    }
  }
}

TEST(Generate, SpoiltNumbersCarryTheValidatorsFindings) {
  // Each kind of spoiling is run separately, with a fixed seed and tsv records.
  for (const std::string kind : {"check", "date", "region", "sequence", "length", "chars"}) {
    const Outcome outcome =
        Cnid({"generate", "-n", "500", "--seed", "2", "--invalid", kind, "--format", "tsv"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    for (const std::string& line : Lines(outcome.out)) {
      const std::vector<std::string> fields = Fields(line, '\t');
      ASSERT_EQ(fields.size(), 8U) << line;
      ASSERT_EQ(fields[1], "invalid") << line;
      // The errors column must match what the judge finds on its own, so generate and check cannot
      // disagree about a spoilt number.
      ASSERT_EQ(fields[2], Findings(fields[0])) << kind << ": " << line;
      ASSERT_FALSE(fields[2].empty()) << line;
      if (kind == "length") {
        // A number spoilt by length must have 15 among its findings.
        ASSERT_NE(fields[2].find("15"), std::string::npos) << line;
      }
    }
  }
  // jsonl adds the check character that a number with error 7 should carry.
  const Outcome jsonl = Cnid({"generate", "-n", "50", "--invalid", "check", "--format", "jsonl"});
  for (const std::string& line : Lines(jsonl.out)) {
    // The prefix {"number":" is 11 characters long, so the 18-character number runs from offset 11
    // to offset 28.
    const std::string number = line.substr(11, 18);
    ASSERT_EQ(line.substr(0, 11), R"({"number":")");
    // CheckCharacter computes the check character from the line's number, and the record must name
    // that character as expected_check.
    const std::string expected =
        std::string(R"("expected_check":")") + CheckCharacter(number) + '"';
    ASSERT_NE(line.find(expected), std::string::npos) << line;
  }
}

TEST(Generate, TheSeedDecidesTheNumbers) {
  const Outcome first = Cnid({"generate", "-n", "200", "--verbose"});
  ASSERT_EQ(first.status, 0);
  // "cnid: generate: seed S, N admissible numbers"
  ASSERT_TRUE(first.err.starts_with("cnid: generate: seed ")) << first.err;
  // "cnid: generate: seed " is 21 characters long, so the seed runs from offset 21 up to the first
  // comma. For example, "cnid: generate: seed 42, 200 admissible numbers" gives "42".
  const std::string seed = first.err.substr(21, first.err.find(',') - 21);
  EXPECT_EQ(Cnid({"generate", "-n", "200", "--seed", seed}).out, first.out);
  // Appending "1" gives a different seed (42 becomes 421), which must give different numbers.
  EXPECT_NE(Cnid({"generate", "-n", "200", "--seed", seed + "1"}).out, first.out);
  // A long run is drawn on a second thread, a short one is not: the same numbers.
  const std::string shorter = Cnid({"generate", "-n", "19999", "--seed", seed}).out;
  // The two counts fall on either side of the switch to a second thread; the prefix check shows
  // that the drawn sequence does not depend on it.
  const std::string longer = Cnid({"generate", "-n", "30000", "--seed", seed}).out;
  EXPECT_EQ(Lines(longer).size(), 30000U);
  EXPECT_TRUE(longer.starts_with(shorter));
  // Seed 0 from the 2011 table draws as the interactive program: its first numbers
  // of a run in 2026.
  const Outcome interactive =
      Cnid({"generate", "-n", "2", "--seed", "0", "--regions", "2011", "--verbose"});
  // The exact first two numbers fix the draw that seed 0 gives with the 2011 table.
  EXPECT_TRUE(interactive.out.starts_with("371083195008053384\n530701196112237500\n"));
  EXPECT_NE(interactive.err.find(", drawn as the interactive program draws\n"), std::string::npos)
      << interactive.err;
}

TEST(Generate, RegionsChooseTheEditionDrawnFrom) {
  // --regions 2011 draws only the interactive table's codes; the default draws the
  // codes in force today, some of which 2011 did not list.
  const auto codes = [](const std::vector<std::string>& regions) {
    std::vector<std::string> args = {"generate", "-n", "3000", "--seed", "3"};
    args.insert(args.end(), regions.begin(), regions.end());
    const Outcome outcome = Cnid(args);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    std::set<int32_t> drawn;
    for (const std::string& line : Lines(outcome.out)) drawn.insert(std::stoi(line.substr(0, 6)));
    return drawn;
  };
  const std::set<int32_t> drawn_2011 = codes({"--regions", "2011"});
  // Every code drawn under --regions 2011 must be found by testing::Table().Lookup.
  for (const int32_t code : drawn_2011) ASSERT_TRUE(testing::Table().Lookup(code)) << code;
  const std::set<int32_t> drawn_all = codes({});
  for (const int32_t code : drawn_all) {
    // Every code drawn by default must be marked current in the all-editions table.
    ASSERT_TRUE(AllEditions().InForceOf(code)->current) << code;
  }
  // At least one default code is unknown to testing::Table(), which shows that the default draws
  // from a different table than 2011.
  EXPECT_TRUE(
      std::ranges::any_of(drawn_all, [](int32_t code) { return !testing::Table().Lookup(code); }));

  // 110103 (崇文区) was abolished in 2010: testers of old numbers ask for history.
  const Outcome history = Cnid({"generate", "-n", "5", "--regions", "all-history", "--region",
                                "110103", "--format", "jsonl"});
  ASSERT_EQ(history.status, 0) << history.err;
  for (const std::string& line : Lines(history.out)) {
    ASSERT_TRUE(line.starts_with(R"({"number":"110103)")) << line;
    EXPECT_NE(line.find(R"("valid":true)"), std::string::npos) << line;
    EXPECT_NE(line.find(R"("current":false)"), std::string::npos) << line;
  }
  const Outcome tsv = Cnid(
      {"generate", "-n", "1", "--regions", "all-history", "--region", "110103", "--format", "tsv"});
  // The last tsv column, region_status, describes the old code as abolished.
  EXPECT_TRUE(Fields(Lines(tsv.out).at(0), '\t').back().starts_with("abolished ")) << tsv.out;
  const Outcome current = Cnid({"generate", "-n", "5", "--region", "110103"});
  // Without all-history the abolished code matches nothing, so the request is refused with status
  // 2.
  EXPECT_EQ(current.status, 2);
  EXPECT_EQ(current.err, "cnid: generate: no listed region code matches the region filters\n");
}

TEST(Generate, PermitNumbersPassCheckWithPermits) {
  const Outcome permits = Cnid({"generate", "-n", "200", "--permits", "--region", "81"});
  ASSERT_EQ(permits.status, 0) << permits.err;
  // With --permits, the filter --region 81 gives only the code 810000.
  for (const std::string& line : Lines(permits.out)) ASSERT_TRUE(line.starts_with("810000"));
  // check accepts the permit numbers only when --permits is given; without it, -q exits with
  // status 1.
  EXPECT_EQ(Cnid({"check", "--permits", "--count"}, permits.out).status, 0);
  EXPECT_EQ(Cnid({"check", "-q"}, permits.out).status, 1);
  // Unfiltered, the interactive draw reaches the permits' codes above 660000.
  const Outcome all =
      Cnid({"generate", "-n", "20000", "--seed", "5", "--regions", "all-history", "--permits"});
  ASSERT_EQ(all.status, 0) << all.err;
  // Searching for "\n830000" finds a line, other than the first, that starts with that code.
  EXPECT_NE(all.out.find("\n830000"), std::string::npos);
  EXPECT_EQ(Cnid({"check", "--regions", "all-history", "--permits", "-q"}, all.out).status, 0);
}

// One county, one day and one sex leave three sequence digits with an odd last digit, so 500
// numbers can be drawn; asking for 500 must yield each of them exactly once.
TEST(Generate, UniqueTakesEveryAdmissibleNumberOnce) {
  const std::vector<std::string> args = {"generate", "--unique", "--region",
                                         "110101",   "--born",   "2000-02-29..2000-02-29",
                                         "--sex",    "m",        "-n"};
  std::vector<std::string> all = args;
  all.emplace_back("500");
  const Outcome outcome = Cnid(all);
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  const std::vector<std::string> lines = Lines(outcome.out);
  EXPECT_EQ(std::set<std::string>(lines.begin(), lines.end()).size(), 500U);
  for (const std::string& line : lines) ASSERT_EQ(Findings(line), "") << line;

  std::vector<std::string> too_many = args;
  too_many.emplace_back("501");
  // Asking for 501 numbers is refused before anything is written: status 2 and an empty stdout.
  const Outcome refused = Cnid(too_many);
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err,
            "cnid: generate: --unique: the filters admit 500 numbers, fewer than the 501 asked "
            "for\n");
}

TEST(Generate, LayoutOptions) {
  const Outcome csv = Cnid({"generate", "-n", "2", "--region", "110105", "--format", "csv",
                            "--header", "--crlf", "--encoding", "gbk"});
  ASSERT_EQ(csv.status, 0) << csv.err;
  // The header line must also end in CRLF.
  ASSERT_TRUE(csv.out.starts_with(
      "number,valid,errors,region_code,region,birth_date,sex,region_status\r\n"));
  // The region name in GBK ("北京市朝阳区" in the source is GBK in the build).
  EXPECT_NE(csv.out.find(",110105,北京市朝阳区,"), std::string::npos);
  // The count of 3 is the header plus two records.
  EXPECT_EQ(Lines(csv.out).size(), 3U);

  const Outcome plain = Cnid({"generate", "-n", "3", "--crlf"});
  // Each line is an 18-character number plus "\r\n", which makes 20 bytes.
  EXPECT_EQ(plain.out.size(), 3 * 20U);
  // A count of 0 writes nothing at all, not even a newline.
  EXPECT_EQ(Cnid({"generate", "-n", "0"}).out, "");
}

TEST(Generate, OutputFileAppearsWholeOrNotAtAll) {
  const Outcome written = Cnid({"generate", "-n", "70000", "--seed", "1", "-o", "out.txt"});
  ASSERT_EQ(written.status, 0) << written.err;
  EXPECT_EQ(written.out, "");
  // The file must hold exactly what stdout gives for the same seed and count.
  EXPECT_EQ(written.files, (std::map<std::string, std::string>{
                               {"out.txt", Cnid({"generate", "-n", "70000", "--seed", "1"}).out}}));
  // An existing file is replaced; a refused request leaves it as it was.
  const Outcome replaced = Cnid({"generate", "-n", "1", "-o", "out.txt"}, "", {{"out.txt", "old"}});
  // The file holds 19 bytes, an 18-character number plus a newline, so "old" was replaced and not
  // appended to.
  EXPECT_EQ(replaced.files.at("out.txt").size(), 19U);
  const Outcome refused =
      Cnid({"generate", "-n", "1", "--born", "2030..", "-o", "out.txt"}, "", {{"out.txt", "old"}});
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.files, (std::map<std::string, std::string>{{"out.txt", "old"}}));
  // A file that cannot be put in place leaves no temporary file behind.
  const Outcome directory = Cnid({"generate", "-n", "5", "-o", "."});
  EXPECT_EQ(directory.status, 2);
  // rfind with position 0 is used here as a starts-with check.
  EXPECT_EQ(directory.err.rfind("cnid: generate: cannot write '.': ", 0), 0U) << directory.err;
  EXPECT_TRUE(directory.files.empty());
}

TEST(Generate, OutputFileTakesTheModeOfTheFileItReplacesOrTheUmasks) {
  const struct {
    mode_t umask;
    std::optional<mode_t> replaced;  // none: a new name
    mode_t mode;
  } rows[] = {{022, {}, 0644}, {027, {}, 0640}, {022, 0600, 0600}, {077, 0664, 0664}};
  for (const auto& row : rows) {
    const mode_t previous_umask = umask(row.umask);
    // The last argument prepares the scratch folder before the run, creating the file to be
    // replaced when the row has one.
    const Outcome outcome = Cnid({"generate", "-n", "3", "-o", "out"}, "", {}, "UTF-8", [&] {
      if (row.replaced) testing::WriteFile("out", "old", *row.replaced);
    });
    // The umask is restored as soon as the run ends, so it does not leak into later rows or tests.
    umask(previous_umask);
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.files.at("out").size(), 3 * 19U);
    EXPECT_EQ(outcome.entries.at("out").st_mode & 07777, row.mode) << std::oct << row.umask;
  }
}

TEST(Generate, OutputFileKeepsTheOwnerAndGroupOfTheFileItReplaces) {
  // Giving a file to another owner needs root, so the test is skipped for other users.
  if (geteuid() != 0) GTEST_SKIP() << "only root can give a file to another owner";
  const Outcome outcome = Cnid({"generate", "-n", "3", "-o", "out"}, "", {}, "UTF-8", [] {
    testing::WriteFile("out", "old", 0640);
    ASSERT_EQ(chown("out", 1234, 5678), 0);
  });
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  const struct stat& out = outcome.entries.at("out");
  EXPECT_EQ(out.st_uid, 1234U);
  EXPECT_EQ(out.st_gid, 5678U);
  EXPECT_EQ(out.st_mode & 07777, 0640U);
  EXPECT_EQ(outcome.files.at("out").size(), 3 * 19U);
}

TEST(Generate, OutputToAFifoOrALinkIsWrittenInPlace) {
  const std::string numbers = Cnid({"generate", "-n", "100", "--seed", "4"}).out;
  // The reader is open before the run (without waiting for a writer), so that
  // the records wait in the pipe; 100 of them fit.
  int reader = -1;
  const Outcome fifo =
      Cnid({"generate", "-n", "100", "--seed", "4", "-o", "fifo"}, "", {}, "UTF-8", [&] {
        ASSERT_EQ(mkfifo("fifo", 0600), 0);
        // O_NONBLOCK lets this open succeed with no writer present; once it is open, the command's
        // open for writing finds a reader and does not block.
        reader = open("fifo", O_RDONLY | O_NONBLOCK);
      });
  ASSERT_GE(reader, 0);
  // The buffer is twice the expected size, so any bytes beyond the expected records would show up
  // in the comparison.
  std::string received(2 * numbers.size(), '\0');
  const ssize_t got = read(reader, received.data(), received.size());
  close(reader);
  ASSERT_EQ(fifo.status, 0) << fifo.err;
  // A failed read returns -1, which is clamped to 0 so that substr receives a valid length.
  EXPECT_EQ(received.substr(0, static_cast<size_t>(std::max<ssize_t>(got, 0))), numbers);
  // The name must still be a fifo, not replaced by a regular file.
  EXPECT_TRUE(S_ISFIFO(fifo.entries.at("fifo").st_mode));

  // A symbolic link is written through, as `>` would: the link stays.
  const Outcome link =
      Cnid({"generate", "-n", "100", "--seed", "4", "-o", "link"}, "", {{"target", "old"}}, "UTF-8",
           [] { EXPECT_EQ(symlink("target", "link"), 0); });
  ASSERT_EQ(link.status, 0) << link.err;
  EXPECT_TRUE(S_ISLNK(link.entries.at("link").st_mode));
  // The link is kept, and its target receives the records.
  EXPECT_EQ(link.files.at("target"), numbers);
}

TEST(Generate, OutputToADeviceLeavesTheDevice) {
  // A null device of its own in the scratch folder: the system's is never touched.
  bool made = false;
  const Outcome outcome = Cnid({"generate", "-n", "3", "-o", "null"}, "", {}, "UTF-8",
                               [&] { made = mknod("null", S_IFCHR | 0666, makedev(1, 3)) == 0; });
  // If mknod failed the test is skipped, but only after the run, because the node had to be made
  // inside the setup hook.
  if (!made) GTEST_SKIP() << "device nodes can be made by root only";
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  const struct stat& null = outcome.entries.at("null");
  EXPECT_TRUE(S_ISCHR(null.st_mode));
  EXPECT_EQ(null.st_rdev, makedev(1, 3));
  // The device is the folder's only entry: it was not replaced and no temporary file was left.
  EXPECT_EQ(outcome.entries.size(), 1U);
}

// A year or a day alone is a range of itself; --fields alone asks for tsv records.
TEST(Generate, BornTakesAYearOrADayAlone) {
  // A year alone spans 1 January to 31 December, while a day alone, the leap day included, is both
  // ends of its own range.
  const struct {
    std::string born;
    std::string first_day;
    std::string last_day;
  } rows[] = {
      {"1990", "1990-01-01", "1990-12-31"},
      {"1990-02-03", "1990-02-03", "1990-02-03"},
      {"2000-02-29", "2000-02-29", "2000-02-29"},
  };
  for (const auto& row : rows) {
    const Outcome outcome =
        Cnid({"generate", "-n", "300", "--born", row.born, "--fields", "number,birth_date"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const std::vector<std::string> lines = Lines(outcome.out);
    ASSERT_EQ(lines.size(), 300U) << row.born;
    for (const std::string& line : lines) {
      // The length is the 18-character number, a tab and a 10-character date, 29 in all.
      ASSERT_EQ(line.size(), 18 + 1 + 10) << line;
      const std::string day = line.substr(19);
      EXPECT_GE(day, row.first_day) << row.born;
      EXPECT_LE(day, row.last_day) << row.born;
      // The number's own birth date is the one written beside it.
      EXPECT_EQ(line.substr(6, 8), day.substr(0, 4) + day.substr(5, 2) + day.substr(8, 2));
    }
  }
}

TEST(Generate, RequestsThatCannotBeMetSaySoInOneLine) {
  // Each row's err only has to be a prefix of the message after "cnid: generate: ", so a row may
  // leave out the message's tail.
  const struct {
    std::vector<std::string> args;
    std::string err;
  } rows[] = {
      {{"-n", "-5"}, "--count: '-5' is not a whole number from 0 to 18446744073709551615"},
      {{"-n", "1e3"}, "--count: '1e3' is not a whole number"},
      {{"-n", "18446744073709551616"}, "--count: '18446744073709551616' is not a whole number"},
      {{"--seed", "4294967296"}, "--seed: '4294967296' is not a whole number from 0 to 4294967295"},
      {{"--born", "1990-2-3"}, "--born '1990-2-3': expected FROM..TO"},
      {{"--born", "19900203"}, "--born '19900203': expected FROM..TO"},
      // A day that the calendar lacks is named as such, not as a wrong form.
      {{"--born", "2001-02-29.."}, "--born '2001-02-29..': there is no day 2001-02-29 in the"},
      {{"--born", "1990-02-30"}, "--born '1990-02-30': there is no day 1990-02-30 in the"},
      {{"--born", "1990..1990-13-01"}, "--born '1990..1990-13-01': there is no day 1990-13-01"},
      {{"--format", "plain", "--fields", "number"}, "--fields needs --format tsv, csv or jsonl"},
      {{"--born", "2030.."},
       "no birth date lies in the range asked (births lie from 1840-01-01 to today, 2026-12-13)"},
      {{"--age", "40..30"}, "--age '40..30': A is above B"},
      {{"--born", "2000..", "--age", "60.."}, "no birth date lies in the range asked"},
      {{"--region", "123"}, "--region '123': expected 2, 4 or 6 digits"},
      {{"--region", "71"}, "no listed region code matches the region filters"},
      {{"--sex", "x"}, "--sex: 'x' is not one of f, m"},
      {{"--invalid", "dates"},
       "--invalid: unknown kind 'dates' (kinds: check, date, region, sequence, length, chars)"},
      {{"--unique", "--invalid", "check"}, "--unique and --invalid do not go together"},
      {{"--numbered"}, "--numbered needs --format sids"},
      {{"--format", "sids", "--reports", "--invalid", "date"}, "--reports: numbers made to fail"},
      {{"--format", "xml"}, "--format: 'xml' is not one of plain, tsv, csv, jsonl, sids"},
      {{"-o", "missing/out.txt"}, "cannot create a file next to 'missing/out.txt'"},
  };
  for (const auto& row : rows) {
    std::vector<std::string> args = {"generate"};
    args.insert(args.end(), row.args.begin(), row.args.end());
    const Outcome outcome = Cnid(args);
    EXPECT_EQ(outcome.status, 2) << row.err;
    EXPECT_EQ(outcome.out, "") << row.err;
    EXPECT_TRUE(outcome.err.starts_with("cnid: generate: " + row.err)) << outcome.err;
    // Each refusal must be exactly one line on stderr.
    EXPECT_EQ(Lines(outcome.err).size(), 1U) << outcome.err;
    // No file may be created, even when -o names a path.
    EXPECT_TRUE(outcome.files.empty()) << row.err;
  }
}

}  // namespace
}  // namespace cnid::cli
