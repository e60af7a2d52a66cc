/*
 * Registers the `generate` subcommand and carries out a run of it. AddGenerateCommand binds every
 * option into one shared GenerateOptions and returns a callback to RunGenerate. RunGenerate
 * settles the layout first (FormatOf, then CheckLayout), turns the options into a
 * GenerationRequest and plans a NumberGenerator over a judging table and a drawing table. It then
 * streams each drawn number through GeneratedRecords to standard output or to an -o file. Refusals
 * from range parsing or planning become a CommandError through Wording. An interrupted output file
 * is dropped rather than committed.
 */
#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "cli/commands/command.h"
#include "cli/commands/option_choice.h"
#include "cli/commands/output_flags.h"
#include "cli/commands/region_choice.h"
#include "cli/i18n/help_text.h"
#include "cli/records/generated_records.h"
#include "cli/records/output_options.h"
#include "cli/records/record_fields.h"
#include "cli/stream/command_error.h"
#include "cli/stream/output_file.h"
#include "cli/stream/output_stream.h"
#include "cli/stream/progress_bar.h"
#include "engine/generator/number_generator.h"

namespace cnid::cli {

namespace {

// The progress display and a held interruption are looked at once per this many
// numbers: often enough to answer within a millisecond, rarely enough to cost
// nothing.
constexpr uint64_t kLookEvery = 4096;
// From this many numbers on, a second thread draws ahead: below it, starting the
// thread and filling its ring costs more than the thread saves.
constexpr uint64_t kSecondThreadFrom = 20000;

// Filled in by the parser before RunGenerate reads it. FormatOf and Request call count() on the
// four CLI::Option pointers, so AddGenerateCommand must register those options before a run.
struct GenerateOptions {
  // Without -n a single number is produced.
  uint64_t count = 1;
  // Read only when --seed was given; otherwise RunGenerate takes a seed from std::random_device.
  uint32_t seed = 0;
  std::vector<std::string> regions;
  bool county_only = false;
  std::string born;
  std::string age;
  Sex sex = Sex::kAny;
  bool unique = false;
  // A comma-separated list of kinds; left empty, Request adds no invalid kinds and only valid
  // numbers are drawn.
  std::string invalid;
  GenerateFormat format = GenerateFormat::kPlain;
  OutputOptions output;
  bool reports = false;
  bool numbered = false;
  std::string file;
  bool verbose = false;
  RegionChoice region_choice;
  // Set by the parser: whether --seed, --born, --age and --format were given.
  CLI::Option* seed_option = nullptr;
  CLI::Option* format_option = nullptr;
  CLI::Option* born_option = nullptr;
  CLI::Option* age_option = nullptr;
};

/// The words for a request that the generator refuses.
std::string Wording(const GenerationError& error, const GenerationRequest& request,
                    std::chrono::year_month_day today) {
  // Each GenerationProblem is mapped to its catalogue message, filled from the error and request;
  // any value outside the listed cases falls through to an empty string.
  switch (error.problem) {
    case GenerationProblem::kBornRangeMalformed:
      return FillIn(Tr(help::kBornRangeMalformed), {error.text});
    case GenerationProblem::kBornRangeReversed:
      return FillIn(Tr(help::kBornRangeReversed), {error.text});
    case GenerationProblem::kBornNoSuchDay:
      return FillIn(Tr(help::kBornNoSuchDay), {error.text, error.day});
    case GenerationProblem::kAgeRangeMalformed:
      return FillIn(Tr(help::kAgeRangeMalformed), {error.text});
    case GenerationProblem::kAgeRangeReversed:
      return FillIn(Tr(help::kAgeRangeReversed), {error.text});
    case GenerationProblem::kNoBirthDateLeft:
      // States the whole span a birth date may take, from kEarliestBirth to today, rather than
      // echoing the user's range.
      return FillIn(Tr(help::kNoBirthDateLeft), {IsoDate(std::chrono::sys_days(kEarliestBirth)),
                                                 IsoDate(std::chrono::sys_days(today))});
    case GenerationProblem::kUnknownInvalidKind: {
      std::string kinds;
      // Joins the known kind names as "a, b, c": the separator is left out only before the first
      // name, while `kinds` is still empty.
      for (const std::string_view name : kInvalidKindNames) {
        kinds.append(kinds.empty() ? "" : ", ").append(name);
      }
      return FillIn(Tr(help::kUnknownInvalidKind), {error.text, kinds});
    }
    case GenerationProblem::kRegionPrefixMalformed:
      return FillIn(Tr(help::kRegionPrefixMalformed), {error.text});
    case GenerationProblem::kNoRegionMatches:
      return Tr(help::kNoRegionMatches);
    case GenerationProblem::kUniqueWithInvalid:
      return Tr(help::kUniqueWithInvalid);
    case GenerationProblem::kTooFewForUnique:
      // For example, 500 admissible numbers against -n 1000 fills in "500" and "1000".
      return FillIn(Tr(help::kTooFewForUnique),
                    {std::to_string(error.admissible), std::to_string(request.count)});
  }
  return {};
}

// Copies the fields of a LocalDate into a chrono date without checking that the day exists.
std::chrono::year_month_day CivilDate(LocalDate date) {
  return {std::chrono::year{date.year}, std::chrono::month{date.month}, std::chrono::day{date.day}};
}

// The --born and --age Option pointers are kept so that Request can tell an option left out from
// one that was given.
void AddFilterOptions(CLI::App& generate, GenerateOptions& options) {
  generate.add_option("--region", options.regions, Tr(help::kRegionPrefix))->option_text("PREFIX");
  generate.add_flag("--county-only", options.county_only, Tr(help::kCountyOnly));
  options.born_option =
      generate.add_option("--born", options.born, Tr(help::kBorn))->option_text("FROM..TO");
  options.age_option =
      generate.add_option("--age", options.age, Tr(help::kAge))->option_text("A..B");
  // Accepts f or m in any letter case; Choice turns the name into the enumerator's number, which
  // CLI11 reads back as a Sex. Without --sex, kAny stays.
  generate.add_option("--sex", options.sex, Tr(help::kSex))
      ->transform(Choice<Sex>({{"f", Sex::kFemale}, {"m", Sex::kMale}}, EnumText))
      ->option_text("f|m");
}

void AddLayoutOptions(CLI::App& generate, GenerateOptions& options) {
  // Kept so that FormatOf can tell an explicit --format from the kPlain default.
  options.format_option =
      generate.add_option("--format", options.format, Tr(help::kGenerateFormat))
          ->transform(Choice<GenerateFormat>({{"plain", GenerateFormat::kPlain},
                                              {"tsv", GenerateFormat::kTsv},
                                              {"csv", GenerateFormat::kCsv},
                                              {"jsonl", GenerateFormat::kJsonl},
                                              {"sids", GenerateFormat::kSids}},
                                             EnumText))
          ->option_text("FORMAT");
  AddEncodingOption(generate, options.output.encoding);
  generate.add_flag("--crlf", options.output.crlf, Tr(help::kCrlf));
  AddOutputHeaderOption(generate, options.output);
  AddFieldsOption(generate, options.output);
  // The name of --output-header before every command had it; scripts still use it.
  generate.add_flag("--header", options.output.header, Tr(help::kOutputHeader))->group("");
  generate.add_flag("--reports", options.reports, Tr(help::kReports));
  generate.add_flag("--numbered", options.numbered, Tr(help::kNumbered));
  generate.add_option("-o,--output", options.file, Tr(help::kOutputFile))->option_text("FILE");
}

/// What the options ask for; throws CommandError for a malformed range or kind.
GenerationRequest Request(const GenerateOptions& options, uint32_t seed,
                          std::chrono::year_month_day today) {
  // The second thread starts at kSecondThreadFrom: -n 20000 gets it, -n 19999 does not.
  GenerationRequest request{.regions = {options.regions, options.county_only},
                            .sex = options.sex,
                            .count = options.count,
                            .seed = seed,
                            .unique = options.unique,
                            .second_thread = options.count >= kSecondThreadFrom};
  // One GenerationError serves each parse; the first range or kind list that fails throws at once,
  // so any later ones are never parsed.
  GenerationError error;
  if (options.born_option->count() > 0) {
    const auto born = ParseBornRange(options.born, error);
    if (!born) throw CommandError(Wording(error, request, today));
    // When both --born and --age are given, both ranges go into births, --born first.
    request.births.push_back(*born);
  }
  if (options.age_option->count() > 0) {
    const auto age = ParseAgeRange(options.age, today, error);
    if (!age) throw CommandError(Wording(error, request, today));
    request.births.push_back(*age);
  }
  if (!options.invalid.empty()) {
    auto kinds = ParseInvalidKinds(options.invalid, error);
    if (!kinds) throw CommandError(Wording(error, request, today));
    request.invalid = std::move(*kinds);
  }
  return request;
}

/// The layout asked for: --fields without --format asks for records, as tsv.
GenerateFormat FormatOf(const GenerateOptions& options) {
  // For example, `--fields number` alone gives tsv, while `--format plain --fields number` stays
  // plain and CheckLayout then refuses it.
  if (options.format_option->count() == 0 && !options.output.fields.empty()) {
    return GenerateFormat::kTsv;
  }
  return options.format;
}

/// Options that only some layouts or only valid numbers have.
void CheckLayout(const GenerateOptions& options, GenerateFormat format) {
  // Plain and sids output have no record fields to choose, so --fields is refused with either one.
  if ((format == GenerateFormat::kPlain || format == GenerateFormat::kSids) &&
      !options.output.fields.empty()) {
    throw CommandError(FillIn(Tr(help::kRecordsOnly), {"--fields"}));
  }
  // --reports and --numbered are accepted only with the sids layout.
  if (format != GenerateFormat::kSids) {
    if (options.reports) throw CommandError(FillIn(Tr(help::kSidsOnly), {"--reports"}));
    if (options.numbered) throw CommandError(FillIn(Tr(help::kSidsOnly), {"--numbered"}));
  }
  // This check holds for any layout: reports are refused whenever --invalid asks for spoilt
  // numbers.
  if (options.reports && !options.invalid.empty()) {
    throw CommandError(Tr(help::kNoReportOfInvalid));
  }
}

/// --verbose: "cnid: generate: seed S, N admissible numbers".
void SaySummary(const Environment& environment, uint32_t seed, const NumberGenerator& generator) {
  // The third slot holds the as-interactive note, or an empty string when the generator does not
  // draw that way.
  const std::string summary =
      FillIn(Tr(help::kGenerateSummary),
             {std::to_string(seed), std::to_string(generator.admissible()),
              generator.draws_as_interactive() ? Tr(help::kAsInteractive) : std::string()});
  // Written at once to the error stream, so the summary never mixes with the numbers on standard
  // output.
  OutputStream(environment.error_fd).WriteNow("cnid: generate: " + summary + "\n");
}

int RunGenerate(const GenerateOptions& options, const Environment& environment) {
  // Layout checks come before the seed, the request and the plan, so a bad combination of options
  // fails before anything is opened or written.
  const GenerateFormat format = FormatOf(options);
  CheckLayout(options, format);
  OutputOptions output = options.output;
  output.format = RecordFormatOf(format);
  const RecordFields fields = ChooseFields(output, {.text_key = "number"});
  const std::chrono::year_month_day today = CivilDate(environment.today);
  // A seed from random_device differs from run to run; --verbose prints it so that --seed can
  // repeat the run.
  const uint32_t seed = options.seed_option->count() > 0 ? options.seed : std::random_device()();
  const GenerationRequest request = Request(options, seed, today);
  // Numbers are drawn from the codes of the drawing table (under --regions all,
  // only those in force), then named, spoilt and judged by the table that
  // `cnid check` with the same options judges them by.
  const RegionTable table = ChooseRegionTable(options.region_choice);
  const RegionTable drawing = ChooseRegionTable(options.region_choice, RegionUse::kDraw);
  GenerationError error;
  // Plan can refuse a request that no table entry can meet, for example --unique with fewer
  // admissible numbers than -n; the filled-in error is then worded and thrown.
  auto generator = NumberGenerator::Plan(table, drawing, request, today, error);
  if (!generator) throw CommandError(Wording(error, request, today));
  if (options.verbose) SaySummary(environment, seed, *generator);

  std::optional<OutputFile> file;
  // A file is opened only for -o; otherwise the numbers go to the environment's output descriptor.
  if (!options.file.empty()) file.emplace(options.file);
  OutputStream out(file ? file->fd() : environment.output_fd);
  GeneratedRecords records(out, table,
                           {.format = format,
                            .output = output,
                            .fields = fields,
                            .reports = options.reports,
                            .numbered = options.numbered,
                            .count = request.count,
                            .today = environment.today});
  ProgressBar progress(environment.error_fd, environment.error_is_terminal, Tr(help::kNumbersUnit),
                       request.count);
  for (uint64_t done = 0; done < request.count; ++done) {
    // This runs at done = 0, 4096, 8192 and so on, so the first check comes before any number is
    // drawn.
    if (done % kLookEvery == 0) {
      progress.Update(done, done);
      if (file && file->Interrupted()) {
        progress.Finish();
        // Takes the unfinished file away; the held signal then ends the process.
        file.reset();
        return kUsageStatus;
      }
    }
    records.Add(generator->Next());
  }
  // The records are finished before the progress bar, and the file is committed only after every
  // number is written; an interrupted run returns before this point.
  records.Finish();
  progress.Finish();
  if (file) file->Commit();
  return 0;
}

}  // namespace

// The options sit in a shared_ptr that the returned callback captures, so the variables CLI11
// writes into outlive this function.
Command AddGenerateCommand(CLI::App& cnid) {
  CLI::App* generate = cnid.add_subcommand("generate", Tr(help::kGenerate));
  auto options = std::make_shared<GenerateOptions>();
  // 0 is accepted: `-n 0` skips the loop and writes only what records.Finish() writes.
  generate->add_option("-n,--count", options->count, Tr(help::kGenerateCount))
      ->transform(WholeNumber(0, UINT64_MAX))
      ->option_text("N");
  // Limited to 32 bits to match the uint32_t seed the generator takes.
  options->seed_option = generate->add_option("--seed", options->seed, Tr(help::kSeed))
                             ->transform(WholeNumber(0, UINT32_MAX))
                             ->option_text("S");
  AddFilterOptions(*generate, *options);
  AddRegionOptions(*generate, options->region_choice);
  generate->add_flag("--unique", options->unique, Tr(help::kUnique));
  generate->add_option("--invalid", options->invalid, Tr(help::kInvalid))
      ->option_text("KIND[,KIND...]");
  AddLayoutOptions(*generate, *options);
  generate->add_flag("--verbose", options->verbose, Tr(help::kVerbose));
  generate->footer(Tr(help::kGenerateFooter));
  return {generate,
          [options](const Environment& environment) { return RunGenerate(*options, environment); }};
}

}  // namespace cnid::cli
