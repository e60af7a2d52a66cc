/*
 * Names the fields a record can carry and picks which of them a writer writes. kFields gives each
 * field's output name and also the order of the default list. DefaultFields filters that list by
 * the layout and the format, and ChooseFields resolves the names given to --fields against the
 * same table.
 */
#include "cli/records/record_fields.h"

#include <algorithm>

#include "cli/i18n/help_text.h"
#include "cli/stream/command_error.h"

namespace cnid::cli {

namespace {

struct NamedField {
  RecordField field;
  std::string_view name;  // empty for the number's own field, which the layout names
};

/// Every field in the order of the default jsonl record, region_status last.
constexpr NamedField kFields[] = {
    {RecordField::kText, ""},
    {RecordField::kCleaned, "cleaned"},
    {RecordField::kResult, "result"},
    {RecordField::kValid, "valid"},
    {RecordField::kErrors, "errors"},
    {RecordField::kExpectedCheck, "expected_check"},
    {RecordField::kRegionCode, "region_code"},
    {RecordField::kRegion, "region"},
    {RecordField::kInForce, "in_force"},
    {RecordField::kCurrent, "current"},
    {RecordField::kBirthDate, "birth_date"},
    {RecordField::kSex, "sex"},
    {RecordField::kAge, "age"},
    {RecordField::kSameBirthday, "same_birthday"},
    {RecordField::kRegionStatus, "region_status"},
};

/// Whether the records of `layout` have `field` at all.
bool Has(const RecordLayout& layout, RecordField field) {
  // Only cleaned and result depend on the layout; every other field is in every record.
  switch (field) {
    case RecordField::kCleaned:
      return layout.cleaned;
    case RecordField::kResult:
      return layout.result;
    default:
      return true;
  }
}

/// Whether `format` writes `field` by default.
bool ByDefault(RecordFormat format, RecordField field) {
  // tsv and csv write region_status in place of in_force and current, and leave out
  // expected_check, age and same_birthday; jsonl does the reverse.
  switch (field) {
    case RecordField::kExpectedCheck:
    case RecordField::kInForce:
    case RecordField::kCurrent:
    case RecordField::kAge:
    case RecordField::kSameBirthday:
      return format == RecordFormat::kJsonl;
    case RecordField::kRegionStatus:
      return format != RecordFormat::kJsonl;
    default:
      return true;
  }
}

}  // namespace

// For a tsv layout with neither cleaned nor result, this gives text, valid, errors, region_code,
// region, birth_date, sex and region_status, in that order.
RecordFields DefaultFields(const RecordLayout& layout, RecordFormat format) {
  RecordFields fields;
  for (const NamedField& named : kFields) {
    if (Has(layout, named.field) && ByDefault(format, named.field)) fields.push_back(named.field);
  }
  return fields;
}

std::string_view FieldName(RecordField field, const RecordLayout& layout) {
  // kText has an empty name in kFields, so its name comes from the layout.
  if (field == RecordField::kText) return layout.text_key;
  // Every enumerator has an entry in kFields, so the search always finds one.
  return std::find_if(std::begin(kFields), std::end(kFields),
                      [field](const NamedField& named) { return named.field == field; })
      ->name;
}

RecordFields ChooseFields(const OutputOptions& options, const RecordLayout& layout) {
  if (options.fields.empty()) return DefaultFields(layout, options.format);
  RecordFields fields;
  for (const std::string& name : options.fields) {
    const NamedField* named =
        std::find_if(std::begin(kFields), std::end(kFields), [&](const NamedField& candidate) {
          // Names are matched as the layout spells them, so "input" or "number" selects kText
          // depending on the command. A name given twice is written twice.
          return Has(layout, candidate.field) && FieldName(candidate.field, layout) == name;
        });
    if (named == std::end(kFields)) {
      // The error message lists only the fields this layout has, separated by commas.
      std::string known;
      for (const NamedField& candidate : kFields) {
        if (!Has(layout, candidate.field)) continue;
        known += known.empty() ? "" : ", ";
        known += FieldName(candidate.field, layout);
      }
      throw CommandError("--fields: " + FillIn(Tr(help::kUnknownField), {name, known}));
    }
    fields.push_back(named->field);
  }
  return fields;
}

bool NeedsDetails(const RecordFields& fields) {
  // This depends on the enum order: kExpectedCheck and every field declared after it need the
  // details, while text, cleaned, result, valid and errors do not.
  return std::any_of(fields.begin(), fields.end(),
                     [](RecordField field) { return field >= RecordField::kExpectedCheck; });
}

}  // namespace cnid::cli
