#include "cli/record_writer.h"

#include "base/decimal_text.h"

namespace cnid::cli {

namespace {

/// True when `text` holds one of `specials`. A plain loop: find_first_of looks
/// each byte up in the set with a library call, which costs more than the test.
bool HoldsAnyOf(std::string_view text, std::string_view specials) {
  for (char ch : text) {
    for (char special : specials) {
      if (ch == special) return true;
    }
  }
  return false;
}

void AppendNumber(int32_t value, std::string& out) {
  char digits[12];
  out.append(digits, AppendDecimal(digits, value));
}

/// YYYYMMDD as YYYY-MM-DD.
void AppendIsoDate(std::string_view date, std::string& out) {
  out.append(date.substr(0, 4));
  out += '-';
  out.append(date.substr(4, 2));
  out += '-';
  out.append(date.substr(6, 2));
}

void AppendErrorNumbers(const ErrorList& errors, std::string& out) {
  for (int k = 1; k <= errors.count(); ++k) {
    if (k > 1) out += ',';
    AppendNumber(static_cast<int32_t>(errors.at(k)), out);
  }
}

/// Tab, CR and LF cannot stand in a tsv field: they are written as the escapes
/// \t, \r and \n, and a backslash as \\, so that the field reads back exactly.
void AppendTsvField(std::string_view text, std::string& out) {
  if (!HoldsAnyOf(text, "\t\r\n\\")) {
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
  if (!HoldsAnyOf(text, ",\"\r\n")) {
    out += text;
    return;
  }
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
      out += ch;
    }
  }
  out += '"';
}

RecordWriter::RecordWriter(const OutputOptions& options, const RecordLayout& layout)
    : options_(options), layout_(layout), from_gbk_("GBK", IconvName(options.encoding)) {
  for (size_t n = 0; n < messages_.size(); ++n) {
    messages_[n] = from_gbk_.Convert(MessageText(static_cast<ErrorNumber>(n)));
  }
}

std::string_view RecordWriter::RegionName(const HolderFacts& holder) {
  if (options_.encoding == TextEncoding::kGbk) return holder.region;
  auto [slot, added] = region_names_.try_emplace(holder.region_code);
  if (added) slot->second = from_gbk_.Convert(holder.region);
  return slot->second;
}

void RecordWriter::AppendHeader(std::string_view text_header, std::string& out) const {
  if (options_.format == RecordFormat::kJsonl) return;
  AppendField(text_header, out);
  std::string_view names[] = {"cleaned", "result",     "valid", "errors",       "region_code",
                              "region",  "birth_date", "sex",   "region_status"};
  for (std::string_view name : names) {
    if ((name == "cleaned" && !layout_.cleaned) || (name == "result" && !layout_.result)) continue;
    out += delimiter();
    out += name;
  }
  out += line_end();
}

void RecordWriter::Append(const NumberRecord& record, std::string& out) {
  if (options_.format == RecordFormat::kJsonl) {
    AppendJson(record, out);
  } else {
    AppendDelimited(record, out);
  }
  out += line_end();
}

void RecordWriter::AppendField(std::string_view text, std::string& out) const {
  if (options_.format == RecordFormat::kCsv) {
    AppendCsvField(text, out);
  } else {
    AppendTsvField(text, out);
  }
}

void RecordWriter::AppendDelimited(const NumberRecord& record, std::string& out) {
  const char separator = delimiter();
  AppendField(record.text, out);
  if (layout_.cleaned) {
    out += separator;
    AppendField(record.cleaned.value_or(std::string_view()), out);
  }
  if (layout_.result) {
    out += separator;
    AppendField(record.result.value_or(std::string_view()), out);
  }
  out += separator;
  out += record.valid() ? "valid" : "invalid";
  out += separator;
  if (options_.format == RecordFormat::kCsv && record.errors.count() > 1) {
    out += '"';
    AppendErrorNumbers(record.errors, out);
    out += '"';
  } else {
    AppendErrorNumbers(record.errors, out);
  }
  if (!record.holder) {
    out.append(5, separator);
    return;
  }
  const HolderFacts& holder = *record.holder;
  out += separator;
  AppendNumber(holder.region_code, out);
  out += separator;
  AppendField(RegionName(holder), out);
  out += separator;
  AppendIsoDate(holder.birth_date, out);
  out += separator;
  out += holder.female ? 'f' : 'm';
  out += separator;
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
    AppendJsonString(messages_[static_cast<size_t>(number)], out);
    out += '}';
  }
  out += "],";
  AppendJsonKey("expected_check", out);
  if (record.expected_check != 0) {
    AppendJsonString(std::string_view(&record.expected_check, 1), out);
  } else {
    out += "null";
  }
  if (!record.holder) {
    out += R"(,"region_code":null,"region":null,"in_force":null,"current":null,"birth_date":null,)"
           R"("sex":null,"age":null,"same_birthday":null})";
    return;
  }
  const HolderFacts& holder = *record.holder;
  out += ",\"region_code\":\"";
  AppendNumber(holder.region_code, out);
  out += "\",";
  AppendJsonKey("region", out);
  AppendJsonString(RegionName(holder), out);
  out += ',';
  AppendJsonKey("in_force", out);
  if (holder.in_force) {
    out += '[';
    AppendNumber(holder.in_force->first_year, out);
    out += ',';
    AppendNumber(holder.in_force->last_year, out);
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
