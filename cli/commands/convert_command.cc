/*
 * Adds the convert subcommand and runs it. RunConvert sets a record layout with a result field,
 * then picks the output fields, the region table and the century rule. It then streams the records
 * through NumberConverters that the record stream makes on demand.
 */
#include <CLI/CLI.hpp>
#include <memory>

#include "cli/commands/command.h"
#include "cli/commands/option_choice.h"
#include "cli/commands/output_flags.h"
#include "cli/commands/record_command.h"
#include "cli/commands/region_choice.h"
#include "cli/commands/rules_choice.h"
#include "cli/i18n/help_text.h"
#include "cli/records/number_converter.h"
#include "cli/records/output_options.h"
#include "cli/records/record_fields.h"
#include "cli/records/record_stream.h"
#include "cli/stream/input_options.h"

namespace cnid::cli {

namespace {

struct ConvertOptions : RecordCommandOptions {
  int to = 0;  // 0: each line by its length
  int century = 19;
  bool century_from_today = false;
};

int RunConvert(const ConvertOptions& options, const Environment& environment) {
  RecordLayout layout{.text_key = "input", .cleaned = options.input.clean, .result = true};
  layout.fields = ChooseFields(options.output, layout);
  const RegionTable regions = ChooseRegionTable(options.regions);
  // --century-from-today takes the century rule from the current year in the environment.
  // Otherwise the century is fixed: 19 unless --century gives another.
  const CenturyRule century = options.century_from_today
                                  ? CenturyRule::FromToday(environment.today.year)
                                  : CenturyRule::Fixed(options.century);
  // The factory captures regions, century and options by reference. They stay alive because
  // RunRecordStream returns before RunConvert does.
  const RecordStreamResult result =
      RunRecordStream(StreamSettingsOf("convert", options, layout), environment, [&] {
        return std::make_unique<NumberConverter>(regions, environment.today, JudgingOf(options),
                                                 options.to, century);
      });
  return ExitStatus(result);
}

}  // namespace

Command AddConvertCommand(CLI::App& cnid) {
  CLI::App* convert = cnid.add_subcommand("convert", Tr(help::kConvert));
  auto options = std::make_shared<ConvertOptions>();
  AddRecordStreamOptions(*convert, *options);
  AddRecordFilterOptions(*convert, options->only_valid, options->only_invalid);
  AddRegionOptions(*convert, options->regions);
  AddRulesOption(*convert, options->rules);
  // Only "15" or "18" pass, and each becomes that number. Without --to the value stays 0.
  convert->add_option("--to", options->to, Tr(help::kTo))
      ->transform(Choice<int>({{"15", 15}, {"18", 18}}, EnumText))
      ->option_text("15|18");
  // --century takes a whole number from 10 to 99.
  CLI::Option* century = convert->add_option("--century", options->century, Tr(help::kCentury))
                             ->transform(WholeNumber(10, 99))
                             ->option_text("NN");
  // Passing both --century and --century-from-today is a parse error.
  convert
      ->add_flag("--century-from-today", options->century_from_today, Tr(help::kCenturyFromToday))
      ->excludes(century);
  convert->footer(Tr(help::kConvertFooter));
  return {convert,
          [options](const Environment& environment) { return RunConvert(*options, environment); }};
}

}  // namespace cnid::cli
