/*
 * Builds the `regions` command, which writes every code of the chosen region table as one row of
 * tsv, csv or jsonl. RunRegions builds the table from --regions and --permits; for a single
 * edition a second, all-history table supplies the years each code was in force. Each name is
 * recoded from GBK into the output's character set (UTF-8 for jsonl) and passed to
 * RegionRowWriter, which appends rows to one string that is written in a single call at the end.
 * The options live in a shared object that the parser fills and the run callback reads.
 */
#include <CLI/CLI.hpp>
#include <memory>
#include <optional>
#include <string>

#include "cli/commands/command.h"
#include "cli/commands/output_flags.h"
#include "cli/commands/region_choice.h"
#include "cli/i18n/help_text.h"
#include "cli/records/output_options.h"
#include "cli/records/record_writer.h"
#include "cli/stream/output_stream.h"
#include "engine/text/characters.h"
#include "engine/text/recoder.h"

namespace cnid::cli {

namespace {

struct RegionsOptions {
  OutputOptions output;
  RegionChoice regions;
};

/// One row: the columns, in this order, and the keys of jsonl.
struct RegionRow {
  int32_t code;
  // Points into the name buffer that RunRegions reuses, so it stays valid only until the next
  // row's name is converted.
  std::string_view name;  // in the output's character set
  RegionLevel level;
  // Empty when no table gives the code's years; the writer then leaves first_year, last_year and
  // status empty in tsv and csv and writes null in jsonl.
  std::optional<RegionTable::InForce> in_force;
};

// The order must match the fields that AppendDelimited writes, since the header is these names and
// each row holds those fields.
constexpr std::string_view kColumns[] = {"region_code", "region",    "level",
                                         "first_year",  "last_year", "status"};

std::string_view StatusName(const RegionTable::InForce& in_force) {
  return in_force.current ? "current" : "abolished";
}

/// Writes the rows as tsv, csv or jsonl, escaped as the records of the other
/// commands are.
class RegionRowWriter {
 public:
  explicit RegionRowWriter(const OutputOptions& options) : options_(options) {}

  // jsonl has no header row because each object names its own keys. A separator goes before every
  // column except the first, which is matched by its text; this works because the names all
  // differ.
  void AppendHeader(std::string& out) const {
    if (options_.format == RecordFormat::kJsonl) return;
    for (std::string_view column : kColumns) {
      if (column != kColumns[0]) out += delimiter();
      out += column;
    }
    out += line_end();
  }

  void Append(const RegionRow& row, std::string& out) const {
    if (options_.format == RecordFormat::kJsonl) {
      AppendJson(row, out);
    } else {
      AppendDelimited(row, out);
    }
    out += line_end();
  }

 private:
  // Every format other than csv gets a tab, which covers tsv; jsonl rows never ask for a
  // delimiter.
  char delimiter() const { return options_.format == RecordFormat::kCsv ? ',' : '\t'; }
  std::string_view line_end() const { return options_.crlf ? "\r\n" : "\n"; }

  void AppendDelimited(const RegionRow& row, std::string& out) const {
    const char separator = delimiter();
    AppendNumber(row.code, out);
    out += separator;
    // Only the name goes through AppendDelimitedField, escaped for the format and character set;
    // the other fields are appended as they are.
    AppendDelimitedField(row.name, options_.format, options_.encoding, out);
    out += separator;
    out += LevelName(row.level);
    out += separator;
    // Without years the last three fields stay empty, but their separators are still written, so
    // every row has six fields.
    if (row.in_force) AppendNumber(row.in_force->first_year, out);
    out += separator;
    if (row.in_force) AppendNumber(row.in_force->last_year, out);
    out += separator;
    if (row.in_force) out += StatusName(*row.in_force);
  }

  static void AppendJson(const RegionRow& row, std::string& out) {
    // region_code is written as a JSON string, not a number, while first_year and last_year are
    // bare numbers or null.
    out += "{\"region_code\":\"";
    AppendNumber(row.code, out);
    out += "\",\"region\":";
    AppendJsonString(row.name, out);
    out += ",\"level\":\"";
    out += LevelName(row.level);
    out += "\",\"first_year\":";
    AppendYear(row.in_force ? std::optional(row.in_force->first_year) : std::nullopt, out);
    out += ",\"last_year\":";
    AppendYear(row.in_force ? std::optional(row.in_force->last_year) : std::nullopt, out);
    out += ",\"status\":";
    if (row.in_force) {
      AppendJsonString(StatusName(*row.in_force), out);
    } else {
      out += "null";
    }
    out += '}';
  }

  static void AppendYear(std::optional<int16_t> year, std::string& out) {
    if (year) {
      AppendNumber(*year, out);
    } else {
      out += "null";
    }
  }

  OutputOptions options_;
};

/// When a code was in force is the code's own, whichever editions chose it; a
/// table of one edition keeps no years, so they come from every edition's table.
std::optional<RegionTable> YearsTableFor(const RegionChoice& choice) {
  // Tables of all editions carry their own years, so no second table is needed.
  if (choice.editions == RegionEditions::kAll || choice.editions == RegionEditions::kAllHistory) {
    return std::nullopt;
  }
  // Permits are carried over so that the permit codes, when chosen, also find their years.
  return ChooseRegionTable({.editions = RegionEditions::kAllHistory, .permits = choice.permits});
}

int RunRegions(const RegionsOptions& options, const Environment& environment) {
  const RegionTable regions = ChooseRegionTable(options.regions);
  const std::optional<RegionTable> years = YearsTableFor(options.regions);
  // JSON is Unicode text: jsonl is UTF-8 whatever the character set of tsv and csv.
  const TextEncoding charset =
      options.output.format == RecordFormat::kJsonl ? TextEncoding::kUtf8 : options.output.encoding;
  // The tables' names are GBK; a single recoder serves every row.
  Recoder from_gbk("GBK", IconvName(charset));
  const RegionRowWriter writer(options.output);
  std::string out;
  if (options.output.header) writer.AppendHeader(out);
  // The buffer is cleared before each conversion, and each row is appended before the next clear,
  // so the row's view of it stays valid.
  std::string name;
  for (const int32_t code : ListedCodes(regions)) {
    const RegionTable::Listing listing = *regions.Find(code);
    name.clear();
    from_gbk.Convert(listing.name, &name);
    // Years come from the all-history table when YearsTableFor built one, and otherwise from the
    // chosen table's own listing.
    writer.Append({.code = code,
                   .name = name,
                   .level = LevelOf(code),
                   .in_force = years ? years->InForceOf(code) : listing.in_force},
                  out);
  }
  // The whole listing is buffered and written once; the command always exits with 0.
  OutputStream(environment.output_fd).WriteNow(out);
  return 0;
}

}  // namespace

Command AddRegionsCommand(CLI::App& cnid) {
  CLI::App* command = cnid.add_subcommand("regions", Tr(help::kRegionsCommand));
  // The options are shared so that the pointers the parser keeps into them stay valid after this
  // returns, and so the run callback sees what parsing stored.
  auto options = std::make_shared<RegionsOptions>();
  AddRegionOptions(*command, options->regions);
  AddOutputOptions(*command, options->output);
  command->footer(Tr(help::kRegionsFooter));
  return {command,
          [options](const Environment& environment) { return RunRegions(*options, environment); }};
}

}  // namespace cnid::cli
