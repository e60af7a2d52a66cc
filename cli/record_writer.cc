/*
 * Turns judged records into lines of tsv, csv or jsonl. Append picks the format from the options:
 * tsv and csv write the number's field through the format's escaping and then AppendVerdict's
 * fields, while jsonl builds one object in AppendJson. Both end with line_end. The constructor
 * converts every error message out of GBK once, and RegionColumns builds each region's code and
 * name on first use and caches the finished piece by region row, so later records of that region
 * only copy it. AppendNumber, AppendJsonString and AppendDelimitedField are also declared for
 * callers outside the class.
 */
#include "cli/record_writer.h"

#include <cstring>

#include "base/decimal_text.h"

namespace cnid::cli {

namespace {

/// Which bytes a field must not hold as they are: a byte table, so that the
/// scan of a field costs one load a byte.
class SpecialBytes {
 public:
  // Marks each byte of `specials` in the table, and consteval builds the two tables below at
  // compile time. The cast to uint8_t sends a char with the high bit set to an index from 128 to
  // 255 rather than a negative one.
  consteval explicit SpecialBytes(std::string_view specials) {
    for (char ch : specials) special_[static_cast<uint8_t>(ch)] = true;
  }
  // Returns true at the first marked byte. An empty text gives false, so it is written as it
  // stands.
  bool AnyIn(std::string_view text) const {
    for (char ch : text) {
      if (special_[static_cast<uint8_t>(ch)]) return true;
    }
    return false;
  }

 private:
  std::array<bool, 256> special_{};
};

// Backslash counts as special in tsv because it begins the escapes. Csv has no escapes and marks
// the quote instead.
constexpr SpecialBytes kTsvSpecials("\t\r\n\\");
constexpr SpecialBytes kCsvSpecials(",\"\r\n");

/// YYYYMMDD (eight characters) as YYYY-MM-DD.
void AppendIsoDate(std::string_view date, std::string& out) {
  // `date` must hold at least eight bytes, since nothing checks its size. For example 19800101
  // gives 1980-01-01: ten bytes and no terminator, which is why append is given the size.
  char iso[10];
  std::memcpy(iso, date.data(), 4);
  iso[4] = '-';
  std::memcpy(iso + 5, date.data() + 4, 2);
  iso[7] = '-';
  std::memcpy(iso + 8, date.data() + 6, 2);
  out.append(iso, sizeof iso);
}

void AppendErrorNumbers(const ErrorList& errors, std::string& out) {
  // ErrorList is read from index 1 to count(). An empty list appends nothing, which leaves the
  // errors field empty.
  for (int k = 1; k <= errors.count(); ++k) {
    if (k > 1) out += ',';
    AppendNumber(static_cast<int32_t>(errors.at(k)), out);
  }
}

/// Tab, CR and LF cannot stand in a tsv field: they are written as the escapes
/// \t, \r and \n, and a backslash as \\, so that the field reads back exactly.
void AppendTsvField(std::string_view text, std::string& out) {
  // Text with no special byte, the usual case, is appended whole instead of byte by byte.
  if (!kTsvSpecials.AnyIn(text)) {
    out += text;
    return;
  }
  for (char ch : text) {
    switch (ch) {
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\\':
        out += "\\\\";
        break;
      default:
        out += ch;
        break;
    }
  }
}

/// A csv field that holds a comma, a quote or a line break is quoted, its quotes
/// doubled.
void AppendCsvField(std::string_view text, std::string& out) {
  if (!kCsvSpecials.AnyIn(text)) {
    out += text;
    return;
  }
  // Example: a"b becomes "a""b", with the inner quote doubled and the whole field enclosed.
  out += '"';
  for (char ch : text) {
    if (ch == '"') out += '"';
    out += ch;
  }
  out += '"';
}

void AppendJsonKey(std::string_view key, std::string& out) {
  out += '"';
  out += key;
  out += "\":";
}

}  // namespace

void AppendNumber(int32_t value, std::string& out) {
  char digits[kMaxDecimalBytes];
  // The value AppendDecimal returns is taken as the count of characters it wrote into `digits`.
  out.append(digits, AppendDecimal(digits, value));
}

void AppendJsonString(std::string_view text, std::string& out) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (char ch : text) {
    const auto byte = static_cast<uint8_t>(ch);
    // A quote or a backslash gets a backslash in front of it.
    if (ch == '"' || ch == '\\') {
      out += '\\';
      out += ch;
    } else if (byte < 0x20) {
      out += "\\u00";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    } else {
      out += ch;
    }
  }
  out += '"';
}

RecordWriter::RecordWriter(const OutputOptions& options, const RecordLayout& layout)
    : options_(options), layout_(layout), from_gbk_("GBK", IconvName(options.encoding)) {
  // Every slot is filled, one per error number, so AppendJson can index messages_ by any finding
  // without converting per record.
  for (size_t n = 0; n < messages_.size(); ++n) {
    messages_[n] = from_gbk_.Convert(MessageText(static_cast<ErrorNumber>(n)));
  }
}

std::string_view RecordWriter::RegionColumns(const HolderFacts& holder) {
  const auto row = static_cast<size_t>(holder.region_row);
  // The cache grows to the highest row seen, and rows in between stay empty until written. It is
  // keyed by row alone, so all holders given to one writer must come from the same region table.
  if (row >= region_columns_.size()) region_columns_.resize(row + 1);
  std::string& columns = region_columns_[row];
  // A built piece is never empty, because it always begins with a delimiter or a comma, so empty
  // means not built yet.
  if (!columns.empty()) return columns;
  // Region names are held in GBK: they are copied when the output is GBK and converted otherwise.
  const std::string name = options_.encoding == TextEncoding::kGbk
                               ? std::string(holder.region)
                               : from_gbk_.Convert(holder.region);
  // In jsonl the piece begins with the comma after the previous value and writes region_code as a
  // JSON string, not a number.
  if (options_.format == RecordFormat::kJsonl) {
    columns += ",\"region_code\":\"";
    AppendNumber(holder.region_code, columns);
    columns += "\",";
    AppendJsonKey("region", columns);
    AppendJsonString(name, columns);
  } else {
    // In tsv and csv the piece ends with the delimiter before birth_date, so the caller appends
    // the date directly.
    columns += delimiter();
    AppendNumber(holder.region_code, columns);
    columns += delimiter();
    AppendField(name, columns);
    columns += delimiter();
  }
  return columns;
}

void RecordWriter::AppendHeader(std::string_view text_header, std::string& out) const {
  if (options_.format == RecordFormat::kJsonl) return;
  AppendField(text_header, out);
  // An empty prefix gives the bare field names, in the order AppendVerdict writes the fields.
  AppendVerdictNames("", out);
  out += line_end();
}

void RecordWriter::AppendVerdictNames(std::string_view prefix, std::string& out) const {
  std::string_view names[] = {"cleaned", "result",     "valid", "errors",       "region_code",
                              "region",  "birth_date", "sex",   "region_status"};
  for (std::string_view name : names) {
    // cleaned and result are named only when the layout carries them, matching AppendVerdict and
    // AppendJson.
    if ((name == "cleaned" && !layout_.cleaned) || (name == "result" && !layout_.result)) continue;
    out += delimiter();
    out += prefix;
    out += name;
  }
}

void RecordWriter::Append(const NumberRecord& record, std::string& out) {
  if (options_.format == RecordFormat::kJsonl) {
    AppendJson(record, out);
  } else {
    AppendField(record.text, out);
    AppendVerdict(record, out);
  }
  out += line_end();
}

void AppendDelimitedField(std::string_view text, RecordFormat format, std::string& out) {
  if (format == RecordFormat::kCsv) {
    AppendCsvField(text, out);
  } else {
    AppendTsvField(text, out);
  }
}

void RecordWriter::AppendField(std::string_view text, std::string& out) const {
  AppendDelimitedField(text, options_.format, out);
}

void RecordWriter::AppendVerdict(const NumberRecord& record, std::string& out) {
  const char separator = delimiter();
  if (layout_.cleaned) {
    out += separator;
    // A missing cleaned text gives an empty field, so the column count does not change.
    AppendField(record.cleaned.value_or(std::string_view()), out);
  }
  if (layout_.result) {
    out += separator;
    AppendField(record.result.value_or(std::string_view()), out);
  }
  out += separator;
  out += record.valid() ? "valid" : "invalid";
  out += separator;
  // In csv, two or more error numbers are joined by commas, so the field is quoted: errors 3 and 5
  // give "3,5". A single number has no comma and stays bare, and tsv never quotes.
  if (options_.format == RecordFormat::kCsv && record.errors.count() > 1) {
    out += '"';
    AppendErrorNumbers(record.errors, out);
    out += '"';
  } else {
    AppendErrorNumbers(record.errors, out);
  }
  if (!record.holder) {
    // With no holder, the five fields region_code, region, birth_date, sex and region_status each
    // get only their leading delimiter, so the row keeps its column count.
    out.append(5, separator);
    return;
  }
  const HolderFacts& holder = *record.holder;
  // RegionColumns supplies the delimiter before region_code and the one after region, so no
  // delimiter is added here before the date.
  out += RegionColumns(holder);
  AppendIsoDate(holder.birth_date, out);
  out += separator;
  out += holder.female ? 'f' : 'm';
  out += separator;
  // region_status stays empty when the code has no edition facts or is still listed.
  if (holder.in_force && !holder.in_force->current) {
    // "abolished 1980-2009": the years of the first and the last edition that list it.
    out += "abolished ";
    AppendNumber(holder.in_force->first_year, out);
    out += '-';
    AppendNumber(holder.in_force->last_year, out);
  }
}

void RecordWriter::AppendJson(const NumberRecord& record, std::string& out) {
  out += '{';
  AppendJsonKey(layout_.text_key, out);
  AppendJsonString(record.text, out);
  if (layout_.cleaned) {
    out += ',';
    AppendJsonKey("cleaned", out);
    AppendJsonString(record.cleaned.value_or(std::string_view()), out);
  }
  if (layout_.result) {
    out += ',';
    AppendJsonKey("result", out);
    // A missing or empty result is written as null rather than as an empty string.
    if (record.result && !record.result->empty()) {
      AppendJsonString(*record.result, out);
    } else {
      out += "null";
    }
  }
  out += ',';
  AppendJsonKey("valid", out);
  out += record.valid() ? "true" : "false";
  out += ',';
  AppendJsonKey("errors", out);
  out += '[';
  for (int k = 1; k <= record.errors.count(); ++k) {
    const ErrorNumber number = record.errors.at(k);
    if (k > 1) out += ',';
    out += "{\"code\":";
    AppendNumber(static_cast<int32_t>(number), out);
    out += ",\"text\":";
    // The error number itself is the index, so it must be below kFindingSlots, the size of
    // messages_.
    AppendJsonString(messages_[static_cast<size_t>(number)], out);
    out += '}';
  }
  out += "],";
  AppendJsonKey("expected_check", out);
  // A zero expected_check means there is none and gives null. Any other value is written as a
  // one-character string.
  if (record.expected_check != 0) {
    AppendJsonString(std::string_view(&record.expected_check, 1), out);
  } else {
    out += "null";
  }
  if (!record.holder) {
    // These are the same keys the holder branch below writes, all null, followed by the closing
    // brace, so every jsonl record carries every key.
    out += R"(,"region_code":null,"region":null,"in_force":null,"current":null,"birth_date":null,)"
           R"("sex":null,"age":null,"same_birthday":null})";
    return;
  }
  const HolderFacts& holder = *record.holder;
  // The cached piece starts with its own comma after expected_check.
  out += RegionColumns(holder);
  out += ',';
  AppendJsonKey("in_force", out);
  if (holder.in_force) {
    out += '[';
    AppendNumber(holder.in_force->first_year, out);
    out += ',';
    AppendNumber(holder.in_force->last_year, out);
    // current is written only beside in_force, and is null when in_force is.
    out += "],\"current\":";
    out += holder.in_force->current ? "true" : "false";
  } else {
    out += "null,\"current\":null";
  }
  out += ",\"birth_date\":\"";
  AppendIsoDate(holder.birth_date, out);
  out += "\",\"sex\":";
  out += holder.female ? "\"f\"," : "\"m\",";
  AppendJsonKey("age", out);
  if (holder.age) {
    AppendNumber(*holder.age, out);
  } else {
    out += "null";
  }
  out += ',';
  AppendJsonKey("same_birthday", out);
  AppendNumber(holder.same_birthday, out);
  out += '}';
}

}  // namespace cnid::cli
