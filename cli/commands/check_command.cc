#include <CLI/CLI.hpp>
#include <memory>
#include <string>

#include "cli/commands/command.h"
#include "cli/commands/output_flags.h"
#include "cli/commands/record_command.h"
#include "cli/commands/region_choice.h"
#include "cli/commands/rules_choice.h"
#include "cli/i18n/help_text.h"
#include "cli/records/number_judge.h"
#include "cli/records/output_options.h"
#include "cli/records/record_fields.h"
#include "cli/records/record_stream.h"
#include "cli/stream/command_error.h"
#include "cli/stream/input_options.h"
#include "cli/stream/output_stream.h"
#include "engine/core/judge.h"

namespace cnid::cli {

namespace {

struct CheckOptions : RecordCommandOptions {
  bool count = false;
  bool quiet = false;
  bool annotate = false;
};

/// The form of the records that --annotate writes: that of the rows it reads.
RecordFormat AnnotatedFormat(const CheckOptions& options) {
  return options.input.delimiter == ',' ? RecordFormat::kCsv : RecordFormat::kTsv;
}

/// --annotate writes rows as they were read, as csv or tsv records extended: it
/// needs rows of fields in one of those forms, and records to write. A --format
/// may name that form.
bool AnnotationFits(const CheckOptions& options, bool format_chosen) {
  const char delimiter = options.input.delimiter;
  return options.input.column > 0 && (delimiter == ',' || delimiter == '\t') &&
         (!format_chosen || options.output.format == AnnotatedFormat(options)) && !options.count &&
         !options.quiet;
}

int RunCheck(const CheckOptions& options, const Environment& environment) {
  OutputOptions output = options.output;
  // Annotated rows are written as they were read: the records take their form.
  if (options.annotate) output.format = AnnotatedFormat(options);
  RecordLayout layout{.text_key = "input", .cleaned = options.input.clean};
  layout.fields = ChooseFields(output, layout);
  const RegionTable regions = ChooseRegionTable(options.regions);
  const bool lists = !options.count && !options.quiet;
  // Only the valid records written carry holder facts: none for totals alone or
  // for the invalid numbers alone.
  JudgeOptions judging = JudgingOf(options);
  judging.detail =
      lists && !options.only_invalid ? VerdictDetail::kHolderFacts : VerdictDetail::kFindings;
  RecordStreamSettings settings = StreamSettingsOf("check", options, layout);
  settings.output = output;
  settings.lists = lists;
  settings.annotate = options.annotate;
  // Cleaning changes the text before it is judged: every line goes through it.
  if (!judging.clean) {
    settings.ascii_lines = NumberRules{.regions = &regions,
                                       .today = environment.today,
                                       .rules = judging.rules,
                                       .detail = judging.detail};
  }
  const RecordStreamResult result = RunRecordStream(settings, environment, [&] {
    return std::make_unique<NumberJudge>(regions, environment.today, judging);
  });
  if (options.count && !options.quiet) {
    std::string text;
    result.totals.Write(options.output, options.rules, text);
    OutputStream(environment.output_fd).WriteNow(text);
  }
  return ExitStatus(result);
}

}  // namespace

Command AddCheckCommand(CLI::App& cnid) {
  CLI::App* check = cnid.add_subcommand("check", Tr(help::kCheck));
  auto options = std::make_shared<CheckOptions>();
  AddRecordStreamOptions(*check, *options);
  AddRegionOptions(*check, options->regions);
  AddRulesOption(*check, options->rules);
  AddRecordFilterOptions(*check, options->only_valid, options->only_invalid);
  check->add_flag("--count", options->count, Tr(help::kCount));
  check->add_flag("-q,--quiet", options->quiet, Tr(help::kQuiet));
  check->add_flag("--annotate", options->annotate, Tr(help::kAnnotate));
  check->footer(Tr(help::kCheckFooter));
  const CLI::Option* format = check->get_option("--format");
  return {check, [options, format](const Environment& environment) {
            if (options->annotate && !AnnotationFits(*options, format->count() > 0)) {
              throw CommandError(Tr(help::kAnnotateNeeds));
            }
            return RunCheck(*options, environment);
          }};
}

}  // namespace cnid::cli
