// The Python module cnid: the rules of libcnid for Python, over cnid.hpp alone.
// Texts are read from str objects as their UTF-8 bytes; a batch is judged with
// the interpreter's lock released, so a list, a NumPy array or a pandas Series
// of a million numbers costs one call, not a million.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <climits>
#include <cstdint>
#include <ctime>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cnid/cnid.hpp"

namespace py = pybind11;

namespace {

/// The tables opened so far, one per choice of editions and permits: opening one
/// builds its index, which a caller judging number by number must not pay again.
/// Only touched with the interpreter's lock held.
const cnid::Table& TableFor(const std::string& editions, bool permits) {
  static std::map<std::pair<std::string, bool>, cnid::Table> opened;
  const auto key = std::make_pair(editions, permits);
  if (auto found = opened.find(key); found != opened.end()) return found->second;
  std::optional<cnid::Table> table = cnid::Table::Open(editions, permits);
  if (!table) throw py::value_error("regions: " + std::string(cnid::LastError()));
  return opened.emplace(key, std::move(*table)).first->second;
}

/// The name of `value`'s type, for the messages of a TypeError.
std::string TypeName(py::handle value) { return Py_TYPE(value.ptr())->tp_name; }

/// The UTF-8 bytes of a str, which stay valid as long as the str lives.
std::string_view Utf8Of(py::handle value, std::string_view what) {
  if (!PyUnicode_Check(value.ptr())) {
    throw py::type_error(std::string(what) + " must be str, not " + TypeName(value));
  }
  Py_ssize_t size = 0;
  const char* data = PyUnicode_AsUTF8AndSize(value.ptr(), &size);
  if (data == nullptr) throw py::error_already_set();  // a lone surrogate
  return {data, static_cast<size_t>(size)};
}

cnid::Rules RulesNamed(const std::string& rules) {
  if (rules == "strict") return cnid::Rules::kStrict;
  if (rules == "menu") return cnid::Rules::kMenu;
  throw py::value_error("rules must be 'strict' or 'menu', not '" + rules + "'");
}

/// The day of judging: `today`, a datetime.date, or None for the local date,
/// taken once a call: a batch that runs across midnight is judged, all of it,
/// on the day it began.
cnid_date DayOfJudging(py::handle today) {
  if (today.is_none()) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return cnid_date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
  }
  static const py::object date = py::module_::import("datetime").attr("date");
  if (!py::isinstance(today, date)) {
    throw py::type_error("today must be a datetime.date or None, not " + TypeName(today));
  }
  return cnid_date{today.attr("year").cast<int>(), today.attr("month").cast<int>(),
                   today.attr("day").cast<int>()};
}

/// How a number is judged: which table and by which rules.
struct Judging {
  const cnid::Table* table;
  cnid::Rules rules;
};

Judging JudgingOf(const std::string& regions, bool permits, const std::string& rules) {
  return {&TableFor(regions, permits), RulesNamed(rules)};
}

/// Refuses a day of judging that the rules cannot take (before the calendar's
/// years), before any number is judged on it.
void RequireDay(const Judging& judging, cnid_date today) {
  cnid_verdict verdict;
  if (cnid_check_on(judging.table->c(), "", 0, static_cast<int>(judging.rules), today, &verdict) <
      0) {
    throw py::value_error("today: " + std::string(cnid::LastError()));
  }
}

/// Whether the rules pass `text`: the quick question, without the verdict's facts.
bool PassesOn(const Judging& judging, std::string_view text, cnid_date today) {
  // The arguments are checked before, so the C interface cannot report a misuse.
  return cnid_is_valid_on(judging.table->c(), text.data(), text.size(),
                          static_cast<int>(judging.rules), today) == 1;
}

cnid_verdict JudgeOn(const Judging& judging, std::string_view text, cnid_date today) {
  cnid_verdict verdict;
  // The arguments are checked before, so the C interface cannot report a misuse.
  cnid_check_on(judging.table->c(), text.data(), text.size(), static_cast<int>(judging.rules),
                today, &verdict);
  return verdict;
}

/// A verdict as Python sees it: the C verdict and the table that names its region.
struct Verdict {
  cnid_verdict v;
  const cnid::Table* table;

  bool Valid() const { return v.valid != 0; }

  py::list Errors() const {
    py::list errors;
    for (int i = 0; i < v.finding_count; ++i) {
      const int number = v.findings[i];
      errors.append(py::make_tuple(number, cnid_finding_text(number, CNID_LANG_ZH)));
    }
    return errors;
  }
  py::object ExpectedCheck() const {
    if (v.expected_check == 0) return py::none();
    return py::str(&v.expected_check, 1);
  }
  py::object RegionCode() const {
    if (!Valid()) return py::none();
    return py::str(std::to_string(v.region_code));
  }
  py::object Region() const {
    if (!Valid()) return py::none();
    return py::str(table->RegionName(v.region_code).value_or(""));
  }
  py::object BirthDate() const {
    if (!Valid()) return py::none();
    static const py::object date = py::module_::import("datetime").attr("date");
    return date(v.birth.year, v.birth.month, v.birth.day);
  }
  py::object Sex() const {
    if (!Valid()) return py::none();
    return py::str(&v.sex, 1);
  }
  py::object Age() const {
    // The menu's rules pass a birth date after today, which has no age yet.
    if (!Valid() || v.age < 0) return py::none();
    return py::int_(v.age);
  }
  py::object SameBirthday() const {
    if (!Valid()) return py::none();
    return py::int_(v.same_birthday);
  }

  std::string Repr() const {
    std::string codes;
    for (int i = 0; i < v.finding_count; ++i) {
      if (i > 0) codes += ", ";
      codes += std::to_string(v.findings[i]);
    }
    return "<cnid.Verdict valid=" + std::string(Valid() ? "True" : "False") + " errors=[" + codes +
           "]>";
  }
};

/// The texts of a batch: where each one's UTF-8 bytes lie. A NumPy array of
/// fixed-width str holds UCS-4, which is written out to UTF-8 into `converted`.
struct Batch {
  std::vector<std::string_view> texts;
  std::string converted;
  py::object keep_alive;  // the objects whose bytes the views point into
};

void AppendUtf8(uint32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

/// A 1-dimensional array of NumPy's str type: UCS-4 of a fixed width, the
/// shorter texts padded with NULs.
void ReadUnicodeArray(const py::array& array, Batch& batch) {
  const size_t count = static_cast<size_t>(array.shape(0));
  const size_t width = static_cast<size_t>(array.itemsize()) / 4;
  const auto* base = static_cast<const char*>(array.data());
  std::vector<size_t> ends(count);
  {
    py::gil_scoped_release unlocked;
    batch.converted.reserve(count * width);
    for (size_t i = 0; i < count; ++i) {
      const auto* item = reinterpret_cast<const uint32_t*>(base + i * array.strides(0));
      size_t length = width;
      while (length > 0 && item[length - 1] == 0) --length;
      for (size_t k = 0; k < length; ++k) AppendUtf8(item[k], batch.converted);
      ends[i] = batch.converted.size();
    }
  }
  // Views only once the buffer has stopped growing.
  size_t begin = 0;
  batch.texts.reserve(count);
  for (size_t end : ends) {
    batch.texts.emplace_back(batch.converted.data() + begin, end - begin);
    begin = end;
  }
}

void ReadObjects(py::handle sequence, Batch& batch) {
  // A tuple of its own holds every str while the lock is released: a list
  // emptied meanwhile by another thread frees nothing that is being judged.
  PyObject* held = PySequence_Tuple(sequence.ptr());
  if (held == nullptr) throw py::error_already_set();
  batch.keep_alive = py::reinterpret_steal<py::object>(held);
  const Py_ssize_t count = PyTuple_GET_SIZE(held);
  PyObject** items = &PyTuple_GET_ITEM(held, 0);
  batch.texts.reserve(static_cast<size_t>(count));
  for (Py_ssize_t i = 0; i < count; ++i) {
    // The item's name is spelt out only for the message of a wrong one.
    if (!PyUnicode_Check(items[i])) Utf8Of(items[i], "texts[" + std::to_string(i) + "]");
    batch.texts.push_back(Utf8Of(items[i], "texts item"));
  }
}

/// The texts of a list, a tuple, any iterable of str, a pandas Series or a NumPy
/// array (of str or of objects).
Batch ReadBatch(py::handle texts) {
  if (PyUnicode_Check(texts.ptr())) {
    throw py::type_error("texts must be a collection of str, not a single str");
  }
  py::object values = py::reinterpret_borrow<py::object>(texts);
  // A pandas Series (or Index) hands over its values as a NumPy array.
  if (!py::isinstance<py::array>(values) && py::hasattr(values, "to_numpy")) {
    values = values.attr("to_numpy")();
  }
  Batch batch;
  if (!py::isinstance<py::array>(values)) {
    ReadObjects(values, batch);
    return batch;
  }
  const auto array = py::reinterpret_borrow<py::array>(values);
  if (array.ndim() != 1) {
    throw py::value_error("texts must be 1-dimensional, not of " + std::to_string(array.ndim()) +
                          " dimensions");
  }
  const char kind = array.dtype().kind();
  if (kind == 'U') {
    batch.keep_alive = array;
    ReadUnicodeArray(array, batch);
  } else if (kind == 'O') {
    ReadObjects(array.attr("tolist")(), batch);
  } else {
    throw py::type_error("texts must hold str, not NumPy's dtype " +
                         py::str(array.dtype()).cast<std::string>());
  }
  return batch;
}

/// One number's text and how and on which day it is judged, its arguments checked.
struct OneNumber {
  std::string_view bytes;
  Judging judging;
  cnid_date day;
};

OneNumber ReadOneNumber(py::handle text, const std::string& regions, bool permits,
                        const std::string& rules, py::handle today) {
  const std::string_view bytes = Utf8Of(text, "text");
  const Judging judging = JudgingOf(regions, permits, rules);
  const cnid_date day = DayOfJudging(today);
  RequireDay(judging, day);
  return {bytes, judging, day};
}

Verdict Check(py::handle text, const std::string& regions, bool permits, const std::string& rules,
              py::handle today) {
  const OneNumber one = ReadOneNumber(text, regions, permits, rules, today);
  return Verdict{JudgeOn(one.judging, one.bytes, one.day), one.judging.table};
}

bool IsValid(py::handle text, const std::string& regions, bool permits, const std::string& rules,
             py::handle today) {
  const OneNumber one = ReadOneNumber(text, regions, permits, rules, today);
  return PassesOn(one.judging, one.bytes, one.day);
}

py::object CheckMany(py::handle texts, const std::string& regions, bool permits,
                     const std::string& rules, py::handle today_argument, bool valid_only) {
  const Judging judging = JudgingOf(regions, permits, rules);
  const cnid_date today = DayOfJudging(today_argument);
  RequireDay(judging, today);
  const Batch batch = ReadBatch(texts);
  const size_t count = batch.texts.size();
  if (valid_only) {
    py::array_t<bool> valid(static_cast<py::ssize_t>(count));
    bool* out = valid.mutable_data();
    py::gil_scoped_release unlocked;
    for (size_t i = 0; i < count; ++i) out[i] = PassesOn(judging, batch.texts[i], today);
    return valid;
  }
  std::vector<cnid_verdict> verdicts(count);
  {
    py::gil_scoped_release unlocked;
    for (size_t i = 0; i < count; ++i) verdicts[i] = JudgeOn(judging, batch.texts[i], today);
  }
  py::list out(count);
  for (size_t i = 0; i < count; ++i) {
    out[i] = py::cast(Verdict{verdicts[i], judging.table});
  }
  return out;
}

/// `century` as the C interface takes it: 18, 19 or 20, or None for the
/// interactive program's rule (the years up to this one's in this century).
int CenturyOf(py::handle century) {
  if (century.is_none()) return CNID_CENTURY_FROM_TODAY;
  if (!PyLong_Check(century.ptr()) || PyBool_Check(century.ptr())) {
    throw py::type_error("century must be int or None, not " + TypeName(century));
  }
  const long value = century.cast<long>();
  if (value < 18 || value > 20) {
    throw py::value_error("century must be 18, 19 or 20, not " + std::to_string(value));
  }
  return static_cast<int>(value);
}

py::object To18(py::handle text, py::handle century, const std::string& regions, bool permits) {
  const std::string_view bytes = Utf8Of(text, "text");
  const int chosen = CenturyOf(century);
  std::optional<std::string> converted = TableFor(regions, permits).To18(bytes, chosen);
  if (!converted) return py::none();
  return py::str(*converted);
}

py::object To15(py::handle text, const std::string& regions, bool permits,
                const std::string& rules) {
  const std::string_view bytes = Utf8Of(text, "text");
  const Judging judging = JudgingOf(regions, permits, rules);
  std::optional<std::string> converted = judging.table->To15(bytes, judging.rules);
  if (!converted) return py::none();
  return py::str(*converted);
}

/// An optional text option of generate(): None, or a str (a year or an int is
/// taken as its digits).
std::optional<std::string> OptionText(py::handle value, std::string_view what) {
  if (value.is_none()) return std::nullopt;
  if (PyLong_Check(value.ptr()) && !PyBool_Check(value.ptr())) {
    return py::str(value).cast<std::string>();
  }
  return std::string(Utf8Of(value, what));
}

/// The kinds of invalid numbers: None, "check,date" or a list of kinds.
std::optional<std::string> InvalidKinds(py::handle value) {
  if (value.is_none() || PyUnicode_Check(value.ptr())) return OptionText(value, "invalid");
  std::string kinds;
  for (py::handle kind : py::iter(value)) {
    if (!kinds.empty()) kinds += ',';
    kinds += Utf8Of(kind, "invalid's kinds");
  }
  return kinds;
}

py::list Generate(py::handle count, py::handle seed, py::handle region, py::handle born,
                  py::handle age, py::handle sex, bool unique, py::handle invalid,
                  const std::string& regions, bool permits) {
  if (!PyLong_Check(count.ptr()) || PyBool_Check(count.ptr())) {
    throw py::type_error("count must be int, not " + TypeName(count));
  }
  const long long wanted = count.cast<long long>();
  if (wanted < 0) throw py::value_error("count must not be negative");

  cnid_generator_options options{};
  if (!seed.is_none()) {
    if (!PyLong_Check(seed.ptr()) || PyBool_Check(seed.ptr())) {
      throw py::type_error("seed must be int or None, not " + TypeName(seed));
    }
    const long long value = seed.cast<long long>();
    if (value < 0 || value > 4294967295LL) {
      throw py::value_error("seed must lie from 0 to 4294967295");
    }
    options.has_seed = 1;
    options.seed_low = static_cast<unsigned long>(value);
  }
  const std::optional<std::string> region_text = OptionText(region, "region");
  const std::optional<std::string> born_text = OptionText(born, "born");
  const std::optional<std::string> age_text = OptionText(age, "age");
  const std::optional<std::string> sex_text = OptionText(sex, "sex");
  const std::optional<std::string> invalid_text = InvalidKinds(invalid);
  if (sex_text && *sex_text != "f" && *sex_text != "m") {
    throw py::value_error("sex must be 'f' or 'm', not '" + *sex_text + "'");
  }
  const auto pointer = [](const std::optional<std::string>& text) {
    return text ? text->c_str() : nullptr;
  };
  options.region = pointer(region_text);
  options.born = pointer(born_text);
  options.age = pointer(age_text);
  options.sex = pointer(sex_text);
  options.unique = unique ? 1 : 0;
  options.invalid = pointer(invalid_text);

  std::optional<cnid::Generator> generator =
      cnid::Generator::Open(TableFor(regions, permits), &options);
  if (!generator) throw py::value_error(std::string(cnid::LastError()));

  std::vector<std::string> numbers;
  numbers.reserve(static_cast<size_t>(wanted));
  {
    py::gil_scoped_release unlocked;
    while (numbers.size() < static_cast<size_t>(wanted)) {
      std::optional<std::string> number = generator->Next();
      if (!number) break;
      numbers.push_back(std::move(*number));
    }
  }
  if (numbers.size() < static_cast<size_t>(wanted)) {
    throw py::value_error("the filters admit only " + std::to_string(numbers.size()) +
                          " distinct numbers, fewer than " + std::to_string(wanted));
  }
  py::list out(numbers.size());
  for (size_t i = 0; i < numbers.size(); ++i) out[i] = py::str(numbers[i]);
  return out;
}

py::list Regions(const std::string& editions, bool permits) {
  static const py::object row = py::module_::import("cnid._cnid").attr("Region");
  const cnid::Table& table = TableFor(editions, permits);
  py::list rows;
  for (size_t i = 0; i < table.RegionCount(); ++i) {
    const cnid_region region = *table.RegionAt(i);
    rows.append(row(std::to_string(region.code), region.name, region.level, region.first_year,
                    region.last_year));
  }
  return rows;
}

}  // namespace

PYBIND11_MODULE(_cnid, m) {
  m.doc() =
      "The rules of the resident identity numbers of the People's Republic of China\n"
      "(GB 11643-1999): every failed rule of a number, what a valid number says of its\n"
      "holder, the 15 <-> 18 conversions, the region codes of every edition of GB/T 2260,\n"
      "and the generation of numbers.";
  m.attr("__version__") = cnid_version();
  m.attr("Region") = py::module_::import("collections")
                         .attr("namedtuple")("Region", "code name level first_year last_year",
                                             py::arg("module") = "cnid");

  py::class_<Verdict>(m, "Verdict",
                      "The verdict on one number. The holder's facts are None unless valid.")
      .def_property_readonly("valid", &Verdict::Valid, "True when no rule fails.")
      .def_property_readonly("errors", &Verdict::Errors,
                             "The failed rules, in the order found: (number, text) pairs, the "
                             "text in Chinese as the program writes it.")
      .def_property_readonly("expected_check", &Verdict::ExpectedCheck,
                             "The check character that characters 1 to 17 call for, or None when "
                             "they are not 17 digits.")
      .def_property_readonly("region_code", &Verdict::RegionCode,
                             "Characters 1 to 6, e.g. '110105'.")
      .def_property_readonly("region", &Verdict::Region, "The region's full name.")
      .def_property_readonly("birth_date", &Verdict::BirthDate, "The birth date, a datetime.date.")
      .def_property_readonly("sex", &Verdict::Sex, "'f' or 'm'.")
      .def_property_readonly("age", &Verdict::Age, "Whole years on the day of judging.")
      .def_property_readonly("same_birthday", &Verdict::SameBirthday,
                             "At least this many people share the holder's birthday and sex.")
      .def("__bool__", &Verdict::Valid)
      .def("__repr__", &Verdict::Repr);

  const auto regions_doc =
      "regions chooses the editions of the region codes: 'all' (every code of GB/T 2260 from "
      "1980 to 2023), 'all-history', '2011' (the interactive program's table) or a year; "
      "permits also admits the codes of the residence permits of Hong Kong, Macao and Taiwan "
      "residents; rules is 'strict' (the command line's) or 'menu' (the interactive "
      "program's); today, a datetime.date, is the day of judging (the age, and the strict "
      "rules' birth date after today), None for the local date.";

  m.def("check", &Check, py::arg("text"), py::kw_only(), py::arg("regions") = "all",
        py::arg("permits") = false, py::arg("rules") = "strict", py::arg("today") = py::none(),
        (std::string("check(text) -> Verdict: judges one number by every rule.\n\n") + regions_doc)
            .c_str());
  m.def("is_valid", &IsValid, py::arg("text"), py::kw_only(), py::arg("regions") = "all",
        py::arg("permits") = false, py::arg("rules") = "strict", py::arg("today") = py::none(),
        "is_valid(text) -> bool: True when no rule fails.");
  m.def("check_many", &CheckMany, py::arg("texts"), py::kw_only(), py::arg("regions") = "all",
        py::arg("permits") = false, py::arg("rules") = "strict", py::arg("today") = py::none(),
        py::arg("valid_only") = false,
        (std::string("check_many(texts) -> list[Verdict], or with valid_only=True a NumPy bool "
                     "array: judges a list, a tuple, an iterable, a pandas Series or a NumPy "
                     "array of str in one call, without the interpreter's lock.\n\n") +
         regions_doc)
            .c_str());
  m.def("to18", &To18, py::arg("text"), py::arg("century") = 19, py::kw_only(),
        py::arg("regions") = "all", py::arg("permits") = false,
        "to18(text, century=19) -> str | None: the 18-character form of a 15-digit number, "
        "its two-digit birth year put in `century` (18, 19 or 20; None: the years up to "
        "this one's in this century, the later ones in the last); None when refused "
        "(check() says why).");
  m.def("to15", &To15, py::arg("text"), py::kw_only(), py::arg("regions") = "all",
        py::arg("permits") = false, py::arg("rules") = "strict",
        "to15(text) -> str | None: the 15-digit form of a valid 18-character number; None "
        "when it is not valid.");
  m.def("generate", &Generate, py::arg("count"), py::kw_only(), py::arg("seed") = py::none(),
        py::arg("region") = py::none(), py::arg("born") = py::none(), py::arg("age") = py::none(),
        py::arg("sex") = py::none(), py::arg("unique") = false, py::arg("invalid") = py::none(),
        py::arg("regions") = "all", py::arg("permits") = false,
        "generate(count) -> list[str]: numbers as `cnid generate` makes them. seed: 0 to "
        "4294967295, the same numbers for the same seed; region: a 2-, 4- or 6-digit prefix; "
        "born: 'FROM..TO' of years or dates; age: 'A..B' of whole years; sex: 'f' or 'm'; "
        "unique: no number twice; invalid: kinds of numbers that fail on purpose ('check', "
        "'date', 'region', 'sequence', 'length', 'chars'), a str joined by commas or a list.");
  m.def("regions", &Regions, py::arg("editions") = "all", py::kw_only(), py::arg("permits") = false,
        "regions(editions='all') -> list[Region]: the region codes of the editions, in code "
        "order, as rows (code, name, level, first_year, last_year); level 1 province, 2 "
        "prefecture, 3 county.");
}
