#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/commands/command.h"
#include "cli/commands/option_choice.h"
#include "cli/commands/output_flags.h"
#include "cli/commands/region_choice.h"
#include "cli/commands/rules_choice.h"
#include "cli/i18n/help_text.h"
#include "cli/records/output_options.h"
#include "cli/records/record.h"
#include "cli/records/record_fields.h"
#include "cli/records/record_writer.h"
#include "cli/stream/chunk_reader.h"
#include "cli/stream/command_error.h"
#include "cli/stream/line_ends.h"
#include "cli/stream/output_stream.h"
#include "engine/core/holder_report.h"
#include "engine/core/judge.h"
#include "engine/text/characters.h"
#include "engine/text/recoder.h"

namespace cnid::cli {

namespace {

/// The argument that stands for the lines of standard input.
constexpr std::string_view kStandardInput = "-";

/// The holder report for a person to read, or the records of check.
enum class InfoFormat : uint8_t { kText, kTsv, kCsv, kJsonl };

struct InfoOptions {
  std::vector<std::string> numbers;
  InfoFormat format = InfoFormat::kText;
  /// The records' header row and fields; they are UTF-8, as the records of check are by default.
  OutputOptions output;
  RegionChoice regions;
  Rules rules = Rules::kStrict;
};

/// Collects the holder report's lines, as the console would show them.
struct ReportText {
  std::string text;
  void Write(std::string_view piece) { text += piece; }
  void WriteInt(int32_t value) { text += std::to_string(value); }
  void EndLine() { text += '\n'; }
};

/// The holder report of a valid number, the findings (one message a line) of an
/// invalid one: `verdict` is the verdict on `number` (GBK).
bool DescribeForPerson(std::string_view number, const Verdict& verdict, ReportText& out) {
  if (const std::optional<HolderFacts>& holder = verdict.holder) {
    EmitHolderReport(out, holder->region.name, number.substr(6, 8), number);
    const std::optional<RegionTable::InForce>& in_force = holder->region.in_force;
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
  for (int k = 1; k <= verdict.errors.count(); ++k) {
    out.Write(MessageText(verdict.errors.at(k)));
    out.EndLine();
  }
  return false;
}

RecordFormat RecordFormatOf(InfoFormat format) {
  switch (format) {
    case InfoFormat::kCsv:
      return RecordFormat::kCsv;
    case InfoFormat::kJsonl:
      return RecordFormat::kJsonl;
    default:
      return RecordFormat::kTsv;
  }
}

/// Describes numbers one after another: the holder reports in the terminal's
/// character set, or the records of check in UTF-8.
class InfoWriter {
 public:
  InfoWriter(const InfoOptions& options, const OutputOptions& output, const RecordLayout& layout,
             const Environment& environment)
      : records_(options.format != InfoFormat::kText),
        rules_(options.rules),
        regions_(ChooseRegionTable(options.regions)),
        today_(environment.today),
        to_gbk_(environment.terminal_codeset, "GBK"),
        to_terminal_("GBK", environment.terminal_codeset),
        to_utf8_(environment.terminal_codeset, "UTF-8"),
        writer_(output, layout) {}

  /// The header row of tsv and csv records.
  void AppendHeader(std::string& out) const {
    if (records_) writer_.AppendHeader("input", out);
  }

  /// Appends what `argument`, in the terminal's character set, says to `out`.
  void Describe(std::string_view argument, std::string& out) {
    // The rules read GBK; a character the terminal's set holds is one here too.
    const std::string number = to_gbk_.Convert(argument);
    const Verdict verdict =
        Judge({.bytes = number, .characters = CountCharacters(number, TextEncoding::kGbk)},
              regions_, today_, rules_);
    if (records_) {
      const std::string text = to_utf8_.Convert(argument);
      Record record;
      record.text = text;
      record.verdict = verdict;
      writer_.Append(record, out);
      all_valid_ = all_valid_ && record.valid();
      return;
    }
    ReportText report;
    if (std::exchange(described_any_, true)) report.EndLine();
    all_valid_ = DescribeForPerson(number, verdict, report) && all_valid_;
    to_terminal_.Convert(report.text, &out);
  }

  bool all_valid() const { return all_valid_; }

 private:
  bool records_;
  Rules rules_;
  RegionTable regions_;
  LocalDate today_;
  Recoder to_gbk_;
  Recoder to_terminal_;
  Recoder to_utf8_;
  RecordWriter writer_;
  bool described_any_ = false;
  bool all_valid_ = true;
};

/// Describes every line that `lines` reads, as if each were an argument, writing
/// chunk by chunk so that a long input is never held whole.
void DescribeLines(ChunkReader& lines, InfoWriter& info, OutputStream& out) {
  Chunk chunk;
  std::string text;
  while (lines.Next(chunk)) {
    text.clear();
    const std::string_view data = chunk.bytes;
    // An overlong line comes as its first bytes alone, and is described by them.
    LineEndFinder line_ends(data);
    for (size_t at = 0; at < data.size();) {
      const size_t end = std::min(line_ends.Find(at), data.size());
      info.Describe(data.substr(at, end - at), text);
      at = end < data.size() ? end + LineEndLength(data, end) : end;
    }
    out.WriteNow(text);
  }
}

int RunInfo(const InfoOptions& options, const Environment& environment) {
  if (options.format == InfoFormat::kText && !options.output.fields.empty()) {
    throw CommandError(FillIn(Tr(help::kRecordsOnly), {"--fields"}));
  }
  OutputOptions output = options.output;
  output.format = RecordFormatOf(options.format);
  RecordLayout layout{.text_key = "input"};
  layout.fields = ChooseFields(output, layout);
  InfoWriter info(options, output, layout, environment);
  // Standard input is taken before anything is written, as check opens its files:
  // one that cannot be read stops the work with nothing written.
  std::optional<ChunkReader> standard_input;
  if (std::find(options.numbers.begin(), options.numbers.end(), kStandardInput) !=
      options.numbers.end()) {
    standard_input.emplace(std::vector<std::string>{std::string(kStandardInput)},
                           environment.input_fd, std::nullopt,
                           environment.terminal_codeset == "UTF-8");
  }
  OutputStream out(environment.output_fd);
  std::string text;
  if (output.header) info.AppendHeader(text);
  for (const std::string& argument : options.numbers) {
    if (argument != kStandardInput) {
      info.Describe(argument, text);
      continue;
    }
    out.WriteNow(std::exchange(text, {}));
    DescribeLines(*standard_input, info, out);
  }
  out.WriteNow(text);
  return info.all_valid() ? 0 : 1;
}

}  // namespace

Command AddInfoCommand(CLI::App& cnid) {
  CLI::App* info = cnid.add_subcommand("info", Tr(help::kInfo));
  auto options = std::make_shared<InfoOptions>();
  info->add_option("NUMBER", options->numbers, Tr(help::kNumbers))->required();
  info->add_option("--format", options->format, Tr(help::kInfoFormat))
      ->transform(Choice<InfoFormat>({{"text", InfoFormat::kText},
                                      {"tsv", InfoFormat::kTsv},
                                      {"csv", InfoFormat::kCsv},
                                      {"jsonl", InfoFormat::kJsonl}},
                                     EnumText))
      ->option_text("FORMAT");
  AddOutputHeaderOption(*info, options->output);
  AddFieldsOption(*info, options->output);
  AddRegionOptions(*info, options->regions);
  AddRulesOption(*info, options->rules);
  info->footer(Tr(help::kInfoFooter));
  return {info,
          [options](const Environment& environment) { return RunInfo(*options, environment); }};
}

}  // namespace cnid::cli
