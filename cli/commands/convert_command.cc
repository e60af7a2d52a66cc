#include "cli/commands/convert_command.h"

#include <CLI/CLI.hpp>
#include <memory>

#include "cli/commands/input_flags.h"
#include "cli/commands/option_choice.h"
#include "cli/commands/output_flags.h"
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

struct ConvertOptions {
  InputOptions input;
  OutputOptions output;
  RegionChoice regions;
  Rules rules = Rules::kStrict;
  bool only_valid = false;
  bool only_invalid = false;
  int to = 0;  // 0: each line by its length
  int century = 19;
  bool century_from_today = false;
};

int RunConvert(const ConvertOptions& options, const Environment& environment) {
  RecordLayout layout{.text_key = "input", .cleaned = options.input.clean, .result = true};
  layout.fields = ChooseFields(options.output, layout);
  const RegionTable regions = ChooseRegionTable(options.regions);
  const CenturyRule century = options.century_from_today
                                  ? CenturyRule::FromToday(environment.today.year)
                                  : CenturyRule::Fixed(options.century);
  RecordStreamSettings settings{.command = "convert",
                                .input = options.input,
                                .output = options.output,
                                .layout = layout,
                                .only_valid = options.only_valid,
                                .only_invalid = options.only_invalid};
  const RecordStreamResult result = RunRecordStream(settings, environment, [&] {
    return std::make_unique<NumberConverter>(regions, environment.today,
                                             JudgeOptions{.encoding = options.output.encoding,
                                                          .clean = options.input.clean,
                                                          .rules = options.rules},
                                             options.to, century);
  });
  return ExitStatus(result);
}

}  // namespace

Command AddConvertCommand(CLI::App& cnid) {
  CLI::App* convert = cnid.add_subcommand("convert", Tr(help::kConvert));
  auto options = std::make_shared<ConvertOptions>();
  AddInputOptions(*convert, options->input);
  AddOutputOptions(*convert, options->output);
  AddFieldsOption(*convert, options->output);
  AddRecordFilterOptions(*convert, options->only_valid, options->only_invalid);
  AddRegionOptions(*convert, options->regions);
  AddRulesOption(*convert, options->rules);
  convert->add_option("--to", options->to, Tr(help::kTo))
      ->transform(Choice<int>({{"15", 15}, {"18", 18}}, EnumText))
      ->option_text("15|18");
  CLI::Option* century = convert->add_option("--century", options->century, Tr(help::kCentury))
                             ->transform(WholeNumber(10, 99))
                             ->option_text("NN");
  convert
      ->add_flag("--century-from-today", options->century_from_today, Tr(help::kCenturyFromToday))
      ->excludes(century);
  convert->footer(Tr(help::kConvertFooter));
  return {convert,
          [options](const Environment& environment) { return RunConvert(*options, environment); }};
}

}  // namespace cnid::cli
