/*
 * Turns judged records into tsv, csv or jsonl lines. Append walks the layout's fields in order and
 * hands each to AppendDelimited or AppendJson, which pass holder facts on to the Holder variants.
 * The constructor fixes the field list, the JSON keys, and the run of trailing holder fields whose
 * delimiters a record without holder facts writes in one step. Region names and error messages are
 * converted from GBK to the output's character set on first use and cached in the writer, which is
 * why Append and the per-field methods are not const. Free helpers escape tsv fields, quote csv
 * fields, and write JSON strings and numbers.
 */
#include "cli/records/record_writer.h"

#include <algorithm>

#include "engine/base/decimal_text.h"

namespace cnid::cli {

namespace {

/// Which bytes a field must not hold as they are: a byte table, so that the
/// scan of a field costs one load a byte.
class SpecialBytes {
 public:
  // Runs at compile time only: each byte of `specials` marks its slot, and every other slot stays
  // false from the initializer of special_.
  consteval explicit SpecialBytes(std::string_view specials) {
    // The cast to uint8_t keeps bytes of 0x80 and above, which are negative where char is signed,
    // from indexing below the table.
    for (char ch : specials) special_[static_cast<uint8_t>(ch)] = true;
  }
  bool AnyIn(std::string_view text) const {
    for (char ch : text) {
      if (special_[static_cast<uint8_t>(ch)]) return true;
    }
    return false;
  }

 private:
  std::array<bool, 256> special_{};
};

// Backslash counts as special in tsv because it starts the escapes that AppendTsvField writes.
constexpr SpecialBytes kTsvSpecials("\t\r\n\\");
// CR and LF count for csv too, since a line break inside a field must be quoted.
constexpr SpecialBytes kCsvSpecials(",\"\r\n");

/// A birth date of a valid number, whose year has four digits, as YYYY-MM-DD.
void AppendIsoDate(BirthDate date, std::string& out) {
  // Ten bytes with no terminator: the year at 0-3, dashes at 4 and 7, the month at 5-6 and the day
  // at 8-9.
  char iso[10];
  AppendDigits(iso, static_cast<uint32_t>(date.year), 4);
  iso[4] = '-';
  AppendDigits(iso + 5, static_cast<uint32_t>(date.month), 2);
  iso[7] = '-';
  AppendDigits(iso + 8, static_cast<uint32_t>(date.day), 2);
  // sizeof iso is 10, so exactly the ten filled bytes go out and nothing relies on a terminating
  // zero.
  out.append(iso, sizeof iso);
}

void AppendErrorNumbers(const ErrorList& errors, std::string& out) {
  // Error positions run from 1 to count(), and a comma goes before each number but the first, so
  // an empty list writes nothing and errors 3 and 7 give 3,7.
  for (int k = 1; k <= errors.count(); ++k) {
    if (k > 1) out += ',';
    AppendNumber(static_cast<int32_t>(errors.at(k)), out);
  }
}

/// Tab, CR and LF cannot stand in a tsv field: they are written as the escapes
/// \t, \r and \n, and a backslash as \\, so that the field reads back exactly.
/// Escapes go by character of `encoding`: the second byte of a GBK character
/// may be 0x5C, which is part of the character and no backslash.
void AppendTsvField(std::string_view text, TextEncoding encoding, std::string& out) {
  // Fast path: a field with no special byte is copied whole, without the per-character walk.
  if (!kTsvSpecials.AnyIn(text)) {
    out += text;
    return;
  }
  for (size_t at = 0; at < text.size(); ++at) {
    const char ch = text[at];
    // A byte of 0x80 or more starts a multibyte character, which is copied whole so that a 0x5C
    // inside it is not escaped.
    if (static_cast<uint8_t>(ch) >= 0x80) {
      // The max with 1 keeps the walk moving when CharacterLength gives 0, and substr clips a
      // length that runs past the end.
      const size_t length = std::max<size_t>(CharacterLength(text.substr(at), encoding), 1);
      out += text.substr(at, length);
      // Less one, because the loop's ++at steps past the character's last byte.
      at += length - 1;
      continue;
    }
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
  out += '"';
  for (char ch : text) {
    // Each quote is doubled, so a"b is written as "a""b" once the surrounding quotes are added.
    if (ch == '"') out += '"';
    out += ch;
  }
  out += '"';
}

void AppendJsonKey(std::string_view key, std::string& out) {
  // The key is written as it stands, without escaping, and the colon follows directly with no
  // space.
  out += '"';
  out += key;
  out += "\":";
}

/// The years of the first and the last edition that list a code: 1980-2009.
void AppendYears(const RegionTable::InForce& in_force, std::string& out) {
  AppendNumber(in_force.first_year, out);
  out += '-';
  AppendNumber(in_force.last_year, out);
}

/// "abolished 1980-2009" for a code that the latest edition no longer lists.
void AppendAbolished(const RegionTable::InForce& in_force, std::string& out) {
  out += "abolished ";
  AppendYears(in_force, out);
}

/// Whether `field` holds a fact of the holder of a valid number, and so stays
/// empty in a record without them (AppendDelimited's last case).
bool IsHolderField(RecordField field) {
  // Only these six fields come from the record itself; every other RecordField value counts as a
  // holder field.
  switch (field) {
    case RecordField::kText:
    case RecordField::kCleaned:
    case RecordField::kResult:
    case RecordField::kValid:
    case RecordField::kErrors:
    case RecordField::kExpectedCheck:
      return false;
    default:
      return true;
  }
}

}  // namespace

void AppendNumber(int32_t value, std::string& out) {
  char digits[kMaxDecimalBytes];
  // AppendDecimal returns how many bytes it wrote into digits, and only those bytes are appended.
  out.append(digits, AppendDecimal(digits, value));
}

void AppendJsonString(std::string_view text, std::string& out) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (char ch : text) {
    const auto byte = static_cast<uint8_t>(ch);
    if (ch == '"' || ch == '\\') {
      out += '\\';
      out += ch;
    } else if (byte < 0x20) {
      out += "\\u00";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    } else {
      // Bytes of 0x80 and above pass unchanged, so `text` must already be UTF-8 for the result to
      // be valid JSON.
      out += ch;
    }
  }
  out += '"';
}

// The later initializers read output_encoding_, which works because it is declared before
// from_gbk_ and to_output_. from_gbk_ recodes the program's GBK texts, and to_output_ recodes the
// record's texts from the options' character set.
RecordWriter::RecordWriter(const OutputOptions& options, const RecordLayout& layout)
    : options_(options),
      layout_(layout),
      output_encoding_(options.format == RecordFormat::kJsonl ? TextEncoding::kUtf8
                                                              : options.encoding),
      from_gbk_("GBK", IconvName(output_encoding_)),
      to_output_(IconvName(options.encoding), IconvName(output_encoding_)) {
  // An empty layout takes the format's default fields before the keys and the holder tail are
  // derived from it.
  if (layout_.fields.empty()) layout_.fields = DefaultFields(layout_, options_.format);
  for (RecordField field : layout_.fields) {
    // One key per field, in the same order, so Append can index json_keys_ by the field's
    // position.
    std::string& key = json_keys_.emplace_back();
    AppendJsonKey(FieldName(field, layout_), key);
  }
  const RecordFields& fields = layout_.fields;
  // holder_tail_ moves back over the trailing holder fields: for the fields text, valid, region
  // and age it stops at 2.
  holder_tail_ = fields.size();
  while (holder_tail_ > 0 && IsHolderField(fields[holder_tail_ - 1])) --holder_tail_;
  // The delimiters before the empty fields: all of them but the line's first.
  const size_t delimiters = fields.size() - holder_tail_ - (holder_tail_ == 0 ? 1 : 0);
  // One delimiter for each empty field that has a delimiter before it. For text, valid, region and
  // age that is two delimiters. When every field is a holder field, the first field has no
  // delimiter, so there is one fewer.
  if (holder_tail_ < fields.size()) empty_holder_tail_.assign(delimiters, delimiter());
}

std::string_view RecordWriter::OutputText(std::string_view text) {
  // ASCII reads the same in every character set the output may have.
  if (options_.encoding == output_encoding_ || IsAscii(text)) return text;
  // converted_ is reused across calls, so the returned view stays valid only until the next
  // OutputText call.
  converted_.clear();
  to_output_.Convert(text, &converted_);
  return converted_;
}

const std::string& RecordWriter::Message(ErrorNumber number) {
  // Converted when first written: most runs write few of them, or none.
  std::string& message = messages_[static_cast<size_t>(number)];
  // An empty string marks a message that is not yet converted, so a message that converts to
  // nothing is converted again on each call.
  if (message.empty()) message = from_gbk_.Convert(MessageText(number));
  return message;
}

std::string_view RecordWriter::RegionName(const HolderFacts& holder) {
  const auto row = static_cast<size_t>(holder.region.row);
  // New slots start as kNotWritten. Rows index the one region table the writer serves.
  if (row >= region_spans_.size()) region_spans_.resize(row + 1);
  RegionSpan& span = region_spans_[row];
  if (span.offset == RegionSpan::kNotWritten) {
    // GBK output keeps the table's bytes as they are; any other output recodes them.
    const std::string name = output_encoding_ == TextEncoding::kGbk
                                 ? std::string(holder.region.name)
                                 : from_gbk_.Convert(holder.region.name);
    // The field is escaped or quoted once, the first time it is needed, and appended to
    // region_fields_; later records get a view into it.
    span.offset = region_fields_.size();
    if (options_.format == RecordFormat::kJsonl) {
      AppendJsonString(name, region_fields_);
    } else {
      AppendField(name, region_fields_);
    }
    span.size = region_fields_.size() - span.offset;
  }
  // The view is rebuilt from offset and size on each call, because region_fields_ may have moved
  // in memory as it grew.
  return std::string_view(region_fields_).substr(span.offset, span.size);
}

void RecordWriter::AppendHeader(std::string_view text_header, std::string& out) const {
  // jsonl has no header line, because its keys appear in every record.
  if (options_.format == RecordFormat::kJsonl) return;
  for (size_t i = 0; i < layout_.fields.size(); ++i) {
    if (i > 0) out += delimiter();
    const RecordField field = layout_.fields[i];
    AppendField(field == RecordField::kText ? text_header : FieldName(field, layout_), out);
  }
  out += line_end();
}

void RecordWriter::AppendVerdictNames(std::string_view prefix, std::string& out) const {
  for (RecordField field : layout_.fields) {
    // The text field is skipped, so the names line up with the fields that AppendVerdict writes
    // after the row's own columns.
    if (field == RecordField::kText) continue;
    out += delimiter();
    out += prefix;
    out += FieldName(field, layout_);
  }
}

void RecordWriter::AppendVerdict(const Record& record, std::string& out) {
  // Same order and skip as AppendVerdictNames. Every field, holder fields included, gets its own
  // delimiter, so the holder-tail shortcut is not used here.
  for (RecordField field : layout_.fields) {
    if (field == RecordField::kText) continue;
    out += delimiter();
    AppendDelimited(field, record, out);
  }
}

void RecordWriter::AppendNoVerdict(std::string& out) const {
  for (RecordField field : layout_.fields) {
    // One delimiter for each field other than text, the same count that AppendVerdict writes when
    // every field is empty.
    if (field != RecordField::kText) out += delimiter();
  }
}

void RecordWriter::Append(const Record& record, std::string& out) {
  const RecordFields& fields = layout_.fields;
  if (options_.format == RecordFormat::kJsonl) {
    out += '{';
    for (size_t i = 0; i < fields.size(); ++i) {
      if (i > 0) out += ',';
      // The key already ends in its colon.
      out += json_keys_[i];
      AppendJson(fields[i], record, out);
    }
    out += '}';
  } else {
    const char separator = delimiter();
    // Without holder facts the holder fields at the end of the line are empty:
    // their delimiters are written at once.
    const size_t written = record.verdict.holder ? fields.size() : holder_tail_;
    // With holder facts every field is written. Without them, only the fields before holder_tail_
    // are written, and empty_holder_tail_ supplies the delimiters of the rest.
    for (size_t i = 0; i < written; ++i) {
      if (i > 0) out += separator;
      AppendDelimited(fields[i], record, out);
    }
    if (written < fields.size()) out += empty_holder_tail_;
  }
  // Both formats end with the options' line end, either \n or \r\n.
  out += line_end();
}

void AppendDelimitedField(std::string_view text, RecordFormat format, TextEncoding encoding,
                          std::string& out) {
  if (format == RecordFormat::kCsv) {
    AppendCsvField(text, out);
  } else {
    AppendTsvField(text, encoding, out);
  }
}

void RecordWriter::AppendField(std::string_view text, std::string& out) const {
  // output_encoding_ decides how the tsv escaping steps over multibyte characters.
  AppendDelimitedField(text, options_.format, output_encoding_, out);
}

void RecordWriter::AppendDelimited(RecordField field, const Record& record, std::string& out) {
  switch (field) {
    case RecordField::kText:
      AppendField(record.text, out);
      return;
    case RecordField::kCleaned:
      // A missing cleaned text or result writes an empty field.
      AppendField(record.cleaned.value_or(std::string_view()), out);
      return;
    case RecordField::kResult:
      AppendField(record.result.value_or(std::string_view()), out);
      return;
    case RecordField::kValid:
      out += record.valid() ? "valid" : "invalid";
      return;
    case RecordField::kErrors:
      // Several numbers hold the commas that a csv field must quote.
      if (options_.format == RecordFormat::kCsv && record.verdict.errors.count() > 1) {
        // Quoted by hand, because AppendErrorNumbers writes straight to out rather than through
        // AppendCsvField. A single number has no comma and stays bare.
        out += '"';
        AppendErrorNumbers(record.verdict.errors, out);
        out += '"';
      } else {
        AppendErrorNumbers(record.verdict.errors, out);
      }
      return;
    case RecordField::kExpectedCheck:
      // A zero expected_check means there is none; otherwise its single character is written as it
      // is.
      if (record.verdict.expected_check != 0) out += record.verdict.expected_check;
      return;
    default:
      // Holder fields stay empty when the record has no holder facts.
      if (record.verdict.holder) AppendHolderDelimited(field, *record.verdict.holder, out);
      return;
  }
}

void RecordWriter::AppendHolderDelimited(RecordField field, const HolderFacts& holder,
                                         std::string& out) {
  const std::optional<RegionTable::InForce>& in_force = holder.region.in_force;
  switch (field) {
    case RecordField::kRegionCode:
      AppendNumber(holder.region_code, out);
      break;
    case RecordField::kRegion:
      // RegionName already returns the escaped or quoted field, so it goes into out unchanged.
      out += RegionName(holder);
      break;
    case RecordField::kInForce:
      // in_force is empty for a code that no edition lists, and the fields built from it then stay
      // empty.
      if (in_force) AppendYears(*in_force, out);
      break;
    case RecordField::kCurrent:
      if (in_force) out += in_force->current ? "true" : "false";
      break;
    case RecordField::kBirthDate:
      AppendIsoDate(holder.birth, out);
      break;
    case RecordField::kSex:
      out += holder.female ? 'f' : 'm';
      break;
    case RecordField::kAge:
      if (holder.age) AppendNumber(*holder.age, out);
      break;
    case RecordField::kSameBirthday:
      AppendNumber(holder.same_birthday, out);
      break;
    case RecordField::kRegionStatus:
      // Only a listed code that is no longer current gets a status; a current code writes nothing.
      if (in_force && !in_force->current) AppendAbolished(*in_force, out);
      break;
    default:
      break;
  }
}

void RecordWriter::AppendJson(RecordField field, const Record& record, std::string& out) {
  switch (field) {
    case RecordField::kText:
      // Record texts are recoded to UTF-8 before they are escaped. AppendJsonString is done with
      // OutputText's view before the next call replaces it.
      AppendJsonString(OutputText(record.text), out);
      return;
    case RecordField::kCleaned:
      AppendJsonString(OutputText(record.cleaned.value_or(std::string_view())), out);
      return;
    case RecordField::kResult:
      // An absent or empty result becomes null, while an absent cleaned text becomes an empty
      // string.
      if (record.result && !record.result->empty()) {
        AppendJsonString(OutputText(*record.result), out);
      } else {
        out += "null";
      }
      return;
    case RecordField::kValid:
      out += record.valid() ? "true" : "false";
      return;
    case RecordField::kErrors:
      out += '[';
      for (int k = 1; k <= record.verdict.errors.count(); ++k) {
        const ErrorNumber number = record.verdict.errors.at(k);
        if (k > 1) out += ',';
        out += "{\"code\":";
        AppendNumber(static_cast<int32_t>(number), out);
        out += ",\"text\":";
        // Message converts the text from GBK on first use and caches it.
        AppendJsonString(Message(number), out);
        out += '}';
      }
      out += ']';
      return;
    case RecordField::kExpectedCheck:
      if (record.verdict.expected_check != 0) {
        // A one-character string built from the check byte itself.
        AppendJsonString(std::string_view(&record.verdict.expected_check, 1), out);
      } else {
        out += "null";
      }
      return;
    default:
      if (record.verdict.holder) {
        AppendHolderJson(field, *record.verdict.holder, out);
      } else {
        // Without holder facts every holder field is null, so every key still appears in the line.
        out += "null";
      }
      return;
  }
}

void RecordWriter::AppendHolderJson(RecordField field, const HolderFacts& holder,
                                    std::string& out) {
  const std::optional<RegionTable::InForce>& in_force = holder.region.in_force;
  const bool listed = in_force.has_value();
  switch (field) {
    case RecordField::kRegionCode:
      // The region code is written as a JSON string, not a number.
      out += '"';
      AppendNumber(holder.region_code, out);
      out += '"';
      break;
    case RecordField::kRegion:
      // In jsonl the cached region field is already a quoted JSON string, built by
      // AppendJsonString.
      out += RegionName(holder);
      break;
    case RecordField::kInForce:
      if (listed) {
        // A two-element array such as [1980,2009].
        out += '[';
        AppendNumber(in_force->first_year, out);
        out += ',';
        AppendNumber(in_force->last_year, out);
        out += ']';
      } else {
        out += "null";
      }
      break;
    case RecordField::kCurrent:
      // null when the code is not listed; otherwise true or false.
      out += !listed ? "null" : in_force->current ? "true" : "false";
      break;
    case RecordField::kBirthDate:
      out += '"';
      AppendIsoDate(holder.birth, out);
      out += '"';
      break;
    case RecordField::kSex:
      out += holder.female ? "\"f\"" : "\"m\"";
      break;
    case RecordField::kAge:
      if (holder.age) {
        AppendNumber(*holder.age, out);
      } else {
        out += "null";
      }
      break;
    case RecordField::kSameBirthday:
      AppendNumber(holder.same_birthday, out);
      break;
    case RecordField::kRegionStatus:
      if (listed && !in_force->current) {
        out += '"';
        AppendAbolished(*in_force, out);
        out += '"';
      } else {
        out += "null";
      }
      break;
    default:
      break;
  }
}

}  // namespace cnid::cli
