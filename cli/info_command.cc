/*
 * Runs the info subcommand. Each NUMBER argument is recoded from the terminal's character set to
 * GBK and judged against the chosen region table. With --format jsonl it becomes one JSON line
 * whose text is the argument recoded to UTF-8; otherwise it becomes a report for a person, recoded
 * back to the terminal's set. AddInfoCommand binds the options into a shared InfoOptions that the
 * returned callback reads after parsing. All output is gathered in one string and written once,
 * and the exit status is 0 only when every number is valid.
 */
#include "cli/info_command.h"

#include <CLI/CLI.hpp>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cli/help_text.h"
#include "cli/number_record.h"
#include "cli/option_choice.h"
#include "cli/output_stream.h"
#include "cli/record_writer.h"
#include "cli/region_choice.h"
#include "cli/text_encoding.h"
#include "core/validator.h"
#include "services/holder_report.h"

namespace cnid::cli {

namespace {

// Filled by CLI11 while parsing; held by shared_ptr so that the run callback still sees it after
// AddInfoCommand returns.
struct InfoOptions {
  std::vector<std::string> numbers;
  bool jsonl = false;
  RegionChoice regions;
};

/// Collects the holder report's lines, as the console would show them.
struct ReportText {
  std::string text;
  void Write(std::string_view piece) { text += piece; }
  void WriteInt(int32_t value) { text += std::to_string(value); }
  void EndLine() { text += '\n'; }
};

/// The holder report of a valid number, the findings (one message a line) of an
/// invalid one; GBK.
bool DescribeForPerson(std::string_view number, const RegionTable& regions, ReportText& out) {
  ErrorList errors;
  const NumberFacts facts = JIANYAN(number, regions, errors);
  // No findings means the number is valid, and only then is the holder report written.
  if (errors.empty()) {
    EmitHolderReport(out, facts.where, facts.when, number);
    // Reads the first six bytes as the region code. This runs only on the valid path, after the
    // validator has found nothing.
    const auto in_force = regions.InForceOf(std::stoi(std::string(number.substr(0, 6))));
    // Nothing is added when the code is unknown to the table or still listed in the current
    // edition.
    if (in_force && !in_force->current) {
      // A code that the latest edition no longer lists: the years it was listed.
      out.Write("地区代码已撤销（");
      out.WriteInt(in_force->first_year);
      out.Write("—");
      out.WriteInt(in_force->last_year);
      out.Write("年使用）");
      out.EndLine();
    }
    return true;
  }
  // The error list is indexed from 1 through count(), not from 0.
  for (int k = 1; k <= errors.count(); ++k) {
    out.Write(MessageText(errors.at(k)));
    out.EndLine();
  }
  return false;
}

int RunInfo(const InfoOptions& options, const Environment& environment) {
  const RegionTable regions = ChooseRegionTable(options.regions);
  // The arguments come in the terminal's character set; the rules read GBK.
  Recoder to_gbk(environment.terminal_codeset, "GBK");
  Recoder to_terminal("GBK", environment.terminal_codeset);
  Recoder to_utf8(environment.terminal_codeset, "UTF-8");
  // Always JSONL, because this writer is used only under --format jsonl; the argument's text goes
  // under the key "input".
  RecordWriter writer({.format = RecordFormat::kJsonl}, {.text_key = "input"});
  std::string out;
  bool all_valid = true;
  for (const std::string& argument : options.numbers) {
    const std::string number = to_gbk.Convert(argument);
    if (options.jsonl) {
      NumberRecord record;
      Judge(number, regions, environment.today, record);
      // JSON lines carry UTF-8, so the record's text is the original argument recoded to UTF-8,
      // not the GBK form that was judged; Append uses it before `text` leaves scope.
      const std::string text = to_utf8.Convert(argument);
      record.text = text;
      writer.Append(record, out);
      all_valid = all_valid && record.valid();
      continue;
    }
    ReportText report;
    // A blank line separates reports but does not come before the first. Addresses are compared so
    // that a repeated argument with the same text still gets its separator.
    if (&argument != &options.numbers.front()) report.EndLine();
    // DescribeForPerson comes before `&& all_valid` so that it still runs, and writes its report,
    // after an earlier number was invalid.
    all_valid = DescribeForPerson(number, regions, report) && all_valid;
    // Appends the recoded report to `out` rather than replacing it.
    to_terminal.Convert(report.text, &out);
  }
  OutputStream(environment.output_fd).WriteNow(out);
  return all_valid ? 0 : 1;
}

}  // namespace

Command AddInfoCommand(CLI::App& cnid) {
  CLI::App* info = cnid.add_subcommand("info", Tr(help::kInfo));
  auto options = std::make_shared<InfoOptions>();
  info->add_option("NUMBER", options->numbers, Tr(help::kNumbers))->required();
  // CLI11 then reads "1" or "0" into the bool. For example, "--format JSONL" is lowered to
  // "jsonl", maps to true, and becomes "1".
  const auto as_text = [](const bool& jsonl) { return std::string(jsonl ? "1" : "0"); };
  info->add_option("--format", options->jsonl, Tr(help::kInfoFormat))
      ->transform(Choice<bool>({{"text", false}, {"jsonl", true}}, +as_text))
      ->option_text("FORMAT");
  AddRegionOptions(*info, options->regions);
  info->footer(Tr(help::kInfoFooter));
  return {info,
          [options](const Environment& environment) { return RunInfo(*options, environment); }};
}

}  // namespace cnid::cli
