// The extension cnid._cnid: the rules of libcnid for Python, over cnid.hpp alone.
// The package cnid (cnid/__init__.py) is the interface; this module does the
// work. Texts are read from str objects as the UTF-8 that Python keeps of them;
// a batch is judged without the interpreter's lock, in slices between which a
// signal (Ctrl+C) is looked for, so a list, a NumPy array or a pandas Series of
// millions of numbers costs one call and still stops when asked.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cnid/cnid.hpp"

namespace py = pybind11;

namespace {

/// How many numbers are judged or drawn between two looks for a signal: a few
/// milliseconds of work even for whole verdicts.
constexpr size_t kSlice = 65536;

/// Raises the exception of a signal's handler (KeyboardInterrupt for Ctrl+C),
/// if one has run. Called with the lock held.
void StopIfSignalled() {
  if (PyErr_CheckSignals() != 0) throw py::error_already_set();
}

/// The name of `value`'s type, for the messages of a TypeError.
std::string TypeName(py::handle value) { return Py_TYPE(value.ptr())->tp_name; }

[[noreturn]] void Raise(PyObject* type, const std::string& message) {
  PyErr_SetString(type, message.c_str());
  throw py::error_already_set();
}

/// An int argument within [low, high]; an int too large for any range is
/// refused with the argument's name, as a smaller one outside it is.
long long IntArgument(py::handle value, const std::string& name, long long low, long long high) {
  if (!PyLong_Check(value.ptr()) || PyBool_Check(value.ptr())) {
    Raise(PyExc_TypeError, name + " must be int, not " + TypeName(value));
  }
  int overflow = 0;
  const long long number = PyLong_AsLongLongAndOverflow(value.ptr(), &overflow);
  if (overflow != 0 || number < low || number > high) {
    Raise(overflow > 0 ? PyExc_OverflowError : PyExc_ValueError,
          name + " must lie from " + std::to_string(low) + " to " + std::to_string(high) +
              ", not " + py::str(value).cast<std::string>());
  }
  return number;
}

/// The UTF-8 bytes of a str, as Python keeps them; valid as long as the str lives.
std::string_view Utf8Of(py::handle value, std::string_view what) {
  if (!PyUnicode_Check(value.ptr())) {
    Raise(PyExc_TypeError, std::string(what) + " must be str, not " + TypeName(value));
  }
  Py_ssize_t size = 0;
  const char* data = PyUnicode_AsUTF8AndSize(value.ptr(), &size);
  if (data == nullptr) throw py::error_already_set();  // a lone surrogate
  return {data, static_cast<size_t>(size)};
}

/// The editions of a table: a str as `--regions` takes it, or a year as an int.
std::string EditionsOf(py::handle editions) {
  if (PyLong_Check(editions.ptr()) && !PyBool_Check(editions.ptr())) {
    return py::str(editions).cast<std::string>();
  }
  return std::string(Utf8Of(editions, "regions"));
}

/// A table opened once and kept, with the choice it was opened by (which a
/// pickled verdict carries to find its region's name again).
struct OpenedTable {
  cnid::Table table;
  std::string editions;
  bool permits;
  std::vector<long> codes;  // the codes in the table's order, for the row of a code
  int latest_year = 0;      // the last edition any of its codes is listed in
};

/// The tables opened so far, one per choice of editions and permits: opening one
/// builds its index, which a caller judging number by number must not pay again.
/// Only touched with the interpreter's lock held.
const OpenedTable& TableFor(const std::string& editions, bool permits) {
  static std::map<std::pair<std::string, bool>, std::unique_ptr<OpenedTable>> opened;
  const auto key = std::make_pair(editions, permits);
  if (auto found = opened.find(key); found != opened.end()) return *found->second;
  std::optional<cnid::Table> table = cnid::Table::Open(editions, permits);
  if (!table) Raise(PyExc_ValueError, "regions: " + std::string(cnid::LastError()));
  auto entry =
      std::make_unique<OpenedTable>(OpenedTable{std::move(*table), editions, permits, {}, 0});
  for (size_t i = 0; i < entry->table.RegionCount(); ++i) {
    const cnid_region region = *entry->table.RegionAt(i);
    entry->codes.push_back(region.code);
    entry->latest_year = std::max(entry->latest_year, region.last_year);
  }
  return *opened.emplace(key, std::move(entry)).first->second;
}

const OpenedTable& TableFor(py::handle editions, bool permits) {
  return TableFor(EditionsOf(editions), permits);
}

cnid::Rules RulesNamed(const std::string& rules) {
  if (rules == "strict") return cnid::Rules::kStrict;
  if (rules == "menu") return cnid::Rules::kMenu;
  Raise(PyExc_ValueError, "rules must be 'strict' or 'menu', not '" + rules + "'");
}

/// The day of judging: `today`, a datetime.date, or None for the local date,
/// taken once a call: a batch that runs across midnight is judged, all of it,
/// on the day it began.
cnid_date DayOfJudging(py::handle today) {
  if (today.is_none()) return cnid_today();
  static const py::object date = py::module_::import("datetime").attr("date");
  if (!py::isinstance(today, date)) {
    Raise(PyExc_TypeError, "today must be a datetime.date or None, not " + TypeName(today));
  }
  return cnid_date{today.attr("year").cast<int>(), today.attr("month").cast<int>(),
                   today.attr("day").cast<int>()};
}

/// How a number is judged: which table, by which rules and on which day.
struct Judging {
  const OpenedTable* opened;
  cnid::Rules rules;
  cnid_date today;

  const cnid_table* c() const { return opened->table.c(); }

  /// Whether the rules pass `text`: the quick question, without the verdict's facts.
  bool Passes(std::string_view text) const {
    // The arguments are checked before, so the C interface cannot report a misuse.
    return cnid_is_valid_on(c(), text.data(), text.size(), static_cast<int>(rules), today) == 1;
  }

  cnid_verdict Judge(std::string_view text) const {
    cnid_verdict verdict;
    // The arguments are checked before, so the C interface cannot report a misuse.
    cnid_check_on(c(), text.data(), text.size(), static_cast<int>(rules), today, &verdict);
    return verdict;
  }
};

/// The judging that the arguments ask for; a day the rules cannot take (before
/// the calendar's years) is refused before any number is judged on it.
Judging JudgingOf(py::handle regions, bool permits, const std::string& rules, py::handle today) {
  const Judging judging{&TableFor(regions, permits), RulesNamed(rules), DayOfJudging(today)};
  cnid_verdict verdict;
  if (cnid_check_on(judging.c(), "", 0, static_cast<int>(judging.rules), judging.today, &verdict) <
      0) {
    Raise(PyExc_ValueError, "today: " + std::string(cnid::LastError()));
  }
  return judging;
}

/// A verdict as Python sees it: the C verdict and the table that names its region.
struct Verdict {
  cnid_verdict v;
  const OpenedTable* opened;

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
    return py::str(opened->table.RegionName(v.region_code).value_or(""));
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

  /// The fields by the names of `cnid check --format jsonl`, errors as (number, text).
  py::dict AsDict() const {
    py::dict fields;
    fields["valid"] = Valid();
    fields["errors"] = Errors();
    fields["expected_check"] = ExpectedCheck();
    fields["region_code"] = RegionCode();
    fields["region"] = Region();
    fields["birth_date"] = BirthDate();
    fields["sex"] = Sex();
    fields["age"] = Age();
    fields["same_birthday"] = SameBirthday();
    return fields;
  }

  std::string Repr() const {
    std::string codes;
    for (int i = 0; i < v.finding_count; ++i) {
      if (i > 0) codes += ", ";
      codes += std::to_string(v.findings[i]);
    }
    std::string text = "<cnid.Verdict valid=" + std::string(Valid() ? "True" : "False") +
                       " errors=[" + codes + "]";
    if (Valid()) {
      text += " region_code='" + std::to_string(v.region_code) +
              "' birth_date=" + py::str(BirthDate()).cast<std::string>() + " sex='" +
              std::string(1, v.sex) + "'";
    }
    return text + ">";
  }

  /// What pickle keeps: the C verdict's fields and the table's choice, by value.
  py::tuple State() const {
    py::tuple findings(v.finding_count);
    for (int i = 0; i < v.finding_count; ++i) findings[i] = static_cast<int>(v.findings[i]);
    return py::make_tuple(v.valid, findings, static_cast<int>(v.expected_check),
                          static_cast<int>(v.sex), v.region_code,
                          py::make_tuple(v.birth.year, v.birth.month, v.birth.day), v.age,
                          v.same_birthday, opened->editions, opened->permits);
  }
  static Verdict FromState(const py::tuple& state) {
    if (state.size() != 10) Raise(PyExc_ValueError, "not the state of a cnid.Verdict");
    cnid_verdict v{};
    v.valid = state[0].cast<int>();
    const auto findings = state[1].cast<std::vector<int>>();
    v.finding_count = static_cast<int>(std::min<size_t>(findings.size(), CNID_MAX_FINDINGS));
    for (int i = 0; i < v.finding_count; ++i) {
      v.findings[i] = static_cast<unsigned char>(findings[i]);
    }
    v.expected_check = static_cast<char>(state[2].cast<int>());
    v.sex = static_cast<char>(state[3].cast<int>());
    v.region_code = state[4].cast<long>();
    const auto birth = state[5].cast<std::tuple<int, int, int>>();
    v.birth = cnid_date{std::get<0>(birth), std::get<1>(birth), std::get<2>(birth)};
    v.age = state[6].cast<int>();
    v.same_birthday = state[7].cast<long>();
    return Verdict{v, &TableFor(state[8].cast<std::string>(), state[9].cast<bool>())};
  }
};

/// What a batch does with a missing value (None, NaN, pandas.NA).
enum class Missing { kRefuse, kAdmit };

bool IsMissing(PyObject* item) {
  if (item == Py_None) return true;
  if (PyFloat_Check(item)) return std::isnan(PyFloat_AS_DOUBLE(item));
  static PyObject* const pandas_na = [] {
    // pandas is not needed; without it there is no pandas.NA to meet.
    try {
      py::object na = py::module_::import("pandas").attr("NA");
      return na.release().ptr();
    } catch (const py::error_already_set&) {
      return static_cast<PyObject*>(nullptr);
    }
  }();
  return pandas_na != nullptr && item == pandas_na;
}

/// The texts of a batch, read a slice at a time, so that what a batch costs
/// beside its input and its result is one slice's texts: a list, a tuple, any
/// iterable of str, a pandas Series or a NumPy array of str (either byte order)
/// or of objects.
class Batch {
 public:
  Batch(py::handle texts, Missing missing) : missing_(missing) {
    if (PyUnicode_Check(texts.ptr())) {
      Raise(PyExc_TypeError, "texts must be a collection of str, not a single str");
    }
    py::object values = py::reinterpret_borrow<py::object>(texts);
    // A pandas Series (or Index) hands over its values as a NumPy array.
    if (!py::isinstance<py::array>(values) && py::hasattr(values, "to_numpy")) {
      values = values.attr("to_numpy")();
    }
    if (py::isinstance<py::array>(values)) {
      const auto array = py::reinterpret_borrow<py::array>(values);
      if (array.ndim() != 1) {
        Raise(PyExc_ValueError, "texts must be 1-dimensional, not of " +
                                    std::to_string(array.ndim()) + " dimensions");
      }
      const char kind = array.dtype().kind();
      if (kind == 'U') {
        unicode_ = array;
        is_unicode_ = true;
        count_ = static_cast<size_t>(array.shape(0));
        const char order = array.dtype().attr("byteorder").cast<std::string>()[0];
        constexpr bool kLittleHost = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;
        swapped_ = (order == '>' && kLittleHost) || (order == '<' && !kLittleHost);
        return;
      }
      if (kind != 'O') {
        Raise(PyExc_TypeError, "texts must hold str, not NumPy's dtype " +
                                   py::str(array.dtype()).cast<std::string>());
      }
      values = array.attr("tolist")();
    }
    // A sequence of its own holds every str while the lock is released: a list
    // emptied meanwhile by another thread frees nothing that is being judged.
    if (PyTuple_Check(values.ptr())) {
      objects_ = values;
    } else if (PyList_Check(values.ptr())) {
      objects_ = py::reinterpret_steal<py::object>(PyList_AsTuple(values.ptr()));
    } else {
      objects_ = TakeAll(values);
    }
    if (!objects_) throw py::error_already_set();
    count_ = static_cast<size_t>(PySequence_Fast_GET_SIZE(objects_.ptr()));
  }

  size_t size() const { return count_; }

  /// Runs `work(begin, end)` over every text in slices, without the lock, then
  /// `then(begin, end)` with it, looking for a signal (Ctrl+C) after each slice;
  /// text(i) and missing(i) read the slice's texts.
  template <typename Work, typename Then>
  void InSlices(Work&& work, Then&& then) {
    for (size_t begin = 0; begin < count_; begin += kSlice) {
      const size_t end = std::min(count_, begin + kSlice);
      Read(begin, end);
      {
        py::gil_scoped_release unlocked;
        work(begin, end);
      }
      then(begin, end);
      StopIfSignalled();
    }
  }
  template <typename Work>
  void InSlices(Work&& work) {
    InSlices(work, [](size_t, size_t) {});
  }

  std::string_view text(size_t i) const { return views_[i - begin_]; }
  bool missing(size_t i) const { return missing_flags_[i - begin_] != 0; }

 private:
  /// Makes the views of texts [begin, end). Called with the lock held.
  void Read(size_t begin, size_t end) {
    begin_ = begin;
    views_.assign(end - begin, std::string_view());
    missing_flags_.assign(end - begin, 0);
    decoded_ = py::list();
    if (is_unicode_) {
      ReadUnicode(begin, end);
    } else {
      ReadObjects(begin, end);
    }
  }

  /// The items of any iterable, in a list of its own, looking for a signal as
  /// often as a slice is judged.
  static py::list TakeAll(py::handle iterable) {
    py::list items;
    size_t taken = 0;
    for (py::handle item : py::iter(iterable)) {
      if (++taken % kSlice == 0) StopIfSignalled();
      items.append(item);
    }
    return items;
  }

  void ReadObjects(size_t begin, size_t end) {
    PyObject** items = PySequence_Fast_ITEMS(objects_.ptr());
    for (size_t i = begin; i < end; ++i) {
      PyObject* item = items[i];
      if (!PyUnicode_Check(item)) {
        if (missing_ == Missing::kAdmit && IsMissing(item)) {
          missing_flags_[i - begin] = 1;
          continue;
        }
        // The item's name is spelt out only for the message of a wrong one.
        Utf8Of(item, "texts[" + std::to_string(i) + "]");
      }
      views_[i - begin] = Utf8Of(item, "texts item");
    }
  }

  /// NumPy's str: UCS-4 of a fixed width, the shorter texts padded with NULs.
  /// An item of ASCII alone (every number that can pass) is its own UTF-8 a
  /// byte a character; any other is made a str, whose UTF-8 Python gives.
  void ReadUnicode(size_t begin, size_t end) {
    const size_t width = static_cast<size_t>(unicode_.itemsize()) / 4;
    const py::ssize_t stride = unicode_.strides(0);
    const auto* base = static_cast<const char*>(unicode_.data());
    narrowed_.resize((end - begin) * width);
    for (size_t i = begin; i < end; ++i) {
      const char* item = base + static_cast<py::ssize_t>(i) * stride;
      size_t length = width;
      while (length > 0 && CodePoint(item, length - 1) == 0) --length;
      char* out = narrowed_.data() + (i - begin) * width;
      bool ascii = true;
      for (size_t k = 0; k < length; ++k) {
        const uint32_t c = CodePoint(item, k);
        ascii = ascii && c < 0x80;
        out[k] = static_cast<char>(c);
      }
      if (ascii) {
        views_[i - begin] = {out, length};
        continue;
      }
      std::vector<uint32_t> units(length);
      for (size_t k = 0; k < length; ++k) units[k] = CodePoint(item, k);
      auto text = py::reinterpret_steal<py::object>(PyUnicode_FromKindAndData(
          PyUnicode_4BYTE_KIND, units.data(), static_cast<py::ssize_t>(length)));
      if (!text) throw py::error_already_set();
      views_[i - begin] = Utf8Of(text, "texts item");
      decoded_.append(text);
    }
  }

  uint32_t CodePoint(const char* item, size_t k) const {
    uint32_t unit;
    std::memcpy(&unit, item + 4 * k, 4);
    return swapped_ ? __builtin_bswap32(unit) : unit;
  }

  Missing missing_;
  size_t count_ = 0;
  py::object objects_;       // the items (a tuple or a list of its own), when not
                             // an array of NumPy's str
  py::array unicode_;        // an array of NumPy's str,
  bool is_unicode_ = false;  // when this is true
  bool swapped_ = false;     // its byte order is not this machine's
  // The slice being judged.
  size_t begin_ = 0;
  std::vector<std::string_view> views_;
  std::vector<uint8_t> missing_flags_;
  std::string narrowed_;  // its ASCII items
  py::list decoded_;      // str objects made of its other items, which hold their UTF-8
};

Verdict Check(py::handle text, py::handle regions, bool permits, const std::string& rules,
              py::handle today) {
  const std::string_view bytes = Utf8Of(text, "text");
  const Judging judging = JudgingOf(regions, permits, rules, today);
  return Verdict{judging.Judge(bytes), judging.opened};
}

bool IsValid(py::handle text, py::handle regions, bool permits, const std::string& rules,
             py::handle today) {
  const std::string_view bytes = Utf8Of(text, "text");
  return JudgingOf(regions, permits, rules, today).Passes(bytes);
}

py::object CheckMany(py::handle texts, py::handle regions, bool permits, const std::string& rules,
                     py::handle today, bool valid_only) {
  const Judging judging = JudgingOf(regions, permits, rules, today);
  Batch batch(texts, Missing::kRefuse);
  const size_t count = batch.size();
  if (valid_only) {
    py::array_t<bool> valid(static_cast<py::ssize_t>(count));
    bool* out = valid.mutable_data();
    batch.InSlices([&](size_t begin, size_t end) {
      for (size_t i = begin; i < end; ++i) out[i] = judging.Passes(batch.text(i));
    });
    return valid;
  }
  // A slice's verdicts at a time, so that the C verdicts of the whole batch are
  // never held beside its Verdict objects.
  std::vector<cnid_verdict> verdicts(std::min(count, kSlice));
  py::list out(static_cast<py::ssize_t>(count));
  batch.InSlices(
      [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i) verdicts[i - begin] = judging.Judge(batch.text(i));
      },
      [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i) {
          PyList_SET_ITEM(out.ptr(), static_cast<py::ssize_t>(i),
                          py::cast(Verdict{verdicts[i - begin], judging.opened}).release().ptr());
        }
      });
  return out;
}

/// Days from 1970-01-01 to `date` (NumPy's datetime64[D]).
int64_t DaysSinceEpoch(const cnid_date& date) {
  const int64_t y = date.year - (date.month <= 2 ? 1 : 0);
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t year_of_era = y - era * 400;
  const int64_t day_of_year =
      (153 * (date.month + (date.month > 2 ? -3 : 9)) + 2) / 5 + date.day - 1;
  const int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097 + day_of_era - 719468;
}

/// The verdicts of a batch as columns, for cnid.check_frame: valid, the findings
/// as a bit mask (bit n: finding n; bit 0: a missing value), the check character
/// beside finding 7, the region's row in the table (-1: none), the birth date in
/// days (NaT: none), sex (0 'f', 1 'm', -1 none), age and the same-birthday
/// estimate (-1: none), and the missing values.
py::dict CheckColumns(py::handle texts, py::handle regions, bool permits, const std::string& rules,
                      py::handle today) {
  const Judging judging = JudgingOf(regions, permits, rules, today);
  Batch batch(texts, Missing::kAdmit);
  const auto count = static_cast<py::ssize_t>(batch.size());
  py::array_t<bool> valid(count);
  py::array_t<uint32_t> errors(count);
  py::array_t<int8_t> expected_check(count);
  py::array_t<int32_t> region_row(count);
  py::array_t<int64_t> birth(count);
  py::array_t<int8_t> sex(count);
  py::array_t<int16_t> age(count);
  py::array_t<int64_t> same_birthday(count);
  py::array_t<bool> missing(count);
  bool* valid_out = valid.mutable_data();
  uint32_t* errors_out = errors.mutable_data();
  int8_t* check_out = expected_check.mutable_data();
  int32_t* row_out = region_row.mutable_data();
  int64_t* birth_out = birth.mutable_data();
  int8_t* sex_out = sex.mutable_data();
  int16_t* age_out = age.mutable_data();
  int64_t* same_out = same_birthday.mutable_data();
  bool* missing_out = missing.mutable_data();
  const std::vector<long>& codes = judging.opened->codes;
  batch.InSlices([&](size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i) {
      missing_out[i] = batch.missing(i);
      if (missing_out[i]) {
        valid_out[i] = false;
        errors_out[i] = 1;
        check_out[i] = -1;
        row_out[i] = -1;
        sex_out[i] = -1;
        age_out[i] = -1;
        birth_out[i] = INT64_MIN;
        same_out[i] = -1;
        continue;
      }
      const cnid_verdict v = judging.Judge(batch.text(i));
      uint32_t mask = 0;
      bool beside_check = false;
      for (int k = 0; k < v.finding_count; ++k) {
        mask |= 1U << v.findings[k];
        beside_check = beside_check || v.findings[k] == 7;
      }
      valid_out[i] = v.valid != 0;
      errors_out[i] = mask;
      // As the command line writes it: the check character only beside finding 7.
      check_out[i] = beside_check ? (v.expected_check == 'X' ? 10 : v.expected_check - '0') : -1;
      if (v.valid == 0) {
        row_out[i] = -1;
        sex_out[i] = -1;
        age_out[i] = -1;
        birth_out[i] = INT64_MIN;
        same_out[i] = -1;
        continue;
      }
      const auto row = std::lower_bound(codes.begin(), codes.end(), v.region_code);
      row_out[i] = row != codes.end() && *row == v.region_code
                       ? static_cast<int32_t>(row - codes.begin())
                       : -1;
      birth_out[i] = DaysSinceEpoch(v.birth);
      sex_out[i] = v.sex == 'f' ? 0 : 1;
      age_out[i] = static_cast<int16_t>(v.age);
      same_out[i] = v.same_birthday;
    }
  });
  py::dict columns;
  columns["valid"] = valid;
  columns["errors"] = errors;
  columns["expected_check"] = expected_check;
  columns["region_row"] = region_row;
  columns["birth_date"] = birth.attr("view")("datetime64[D]");
  columns["sex"] = sex;
  columns["age"] = age;
  columns["same_birthday"] = same_birthday;
  columns["missing"] = missing;
  return columns;
}

/// The rows of a table as columns: region_code (6 digits), region, level (as the
/// command line writes it), first_year, last_year (None where unknown) and
/// current (listed in the latest edition).
py::dict RegionColumns(py::handle editions, bool permits) {
  const OpenedTable& opened = TableFor(editions, permits);
  py::list codes, names, levels, first_years, last_years, current;
  for (size_t i = 0; i < opened.table.RegionCount(); ++i) {
    const cnid_region region = *opened.table.RegionAt(i);
    const bool known = region.first_year != 0;
    codes.append(std::to_string(region.code));
    names.append(region.name);
    levels.append(cnid_level_name(region.level));
    first_years.append(known ? py::object(py::int_(region.first_year)) : py::none());
    last_years.append(known ? py::object(py::int_(region.last_year)) : py::none());
    current.append(known ? py::object(py::bool_(region.last_year == opened.latest_year))
                         : py::none());
  }
  py::dict columns;
  columns["region_code"] = codes;
  columns["region"] = names;
  columns["level"] = levels;
  columns["first_year"] = first_years;
  columns["last_year"] = last_years;
  columns["current"] = current;
  return columns;
}

/// `century` as the C interface takes it: 18, 19 or 20, or None for the
/// interactive program's rule (the years up to this one's in this century).
int CenturyOf(py::handle century) {
  if (century.is_none()) return CNID_CENTURY_FROM_TODAY;
  if (!PyLong_Check(century.ptr()) || PyBool_Check(century.ptr())) {
    Raise(PyExc_TypeError, "century must be int or None, not " + TypeName(century));
  }
  int overflow = 0;
  const long long value = PyLong_AsLongLongAndOverflow(century.ptr(), &overflow);
  if (overflow != 0 || value < 18 || value > 20) {
    Raise(PyExc_ValueError,
          "century must be 18, 19 or 20, not " + py::str(century).cast<std::string>());
  }
  return static_cast<int>(value);
}

py::object To18(py::handle text, py::handle century, py::handle regions, bool permits,
                const std::string& rules) {
  const std::string_view bytes = Utf8Of(text, "text");
  const int chosen = CenturyOf(century);
  std::optional<std::string> converted =
      TableFor(regions, permits).table.To18(bytes, chosen, RulesNamed(rules));
  if (!converted) return py::none();
  return py::str(*converted);
}

py::object To15(py::handle text, py::handle regions, bool permits, const std::string& rules) {
  const std::string_view bytes = Utf8Of(text, "text");
  const OpenedTable& opened = TableFor(regions, permits);
  std::optional<std::string> converted = opened.table.To15(bytes, RulesNamed(rules));
  if (!converted) return py::none();
  return py::str(*converted);
}

/// A source of generated numbers with the options of `cnid generate`, checked
/// when it is made; the package's generate, generate_iter and the Faker
/// provider draw from it.
class Source {
 public:
  Source(py::handle seed, std::optional<std::string> region, std::optional<std::string> born,
         std::optional<std::string> age, std::optional<std::string> sex, bool county_only,
         bool unique, std::optional<std::string> invalid, py::handle regions, bool permits)
      : region_(std::move(region)),
        born_(std::move(born)),
        age_(std::move(age)),
        sex_(std::move(sex)),
        invalid_(std::move(invalid)) {
    cnid_generator_options options{};
    if (!seed.is_none()) {
      options.has_seed = 1;
      options.seed_low = static_cast<unsigned long>(IntArgument(seed, "seed", 0, UINT32_MAX));
    }
    if (sex_ && *sex_ != "f" && *sex_ != "m") {
      Raise(PyExc_ValueError, "sex must be 'f' or 'm', not '" + *sex_ + "'");
    }
    const auto pointer = [](const std::optional<std::string>& text) {
      return text ? text->c_str() : nullptr;
    };
    options.region = pointer(region_);
    options.born = pointer(born_);
    options.age = pointer(age_);
    options.sex = pointer(sex_);
    options.county_only = county_only ? 1 : 0;
    options.unique = unique ? 1 : 0;
    options.invalid = pointer(invalid_);
    generator_ = cnid::Generator::Open(TableFor(regions, permits).table, &options);
    if (!generator_) Raise(PyExc_ValueError, std::string(cnid::LastError()));
  }

  /// The next `count` numbers, or fewer when a unique draw runs out.
  py::list Take(py::handle count_argument) {
    // A list cannot hold more items than its index reaches.
    const auto count = static_cast<size_t>(IntArgument(
        count_argument, "count", 0, PY_SSIZE_T_MAX / static_cast<Py_ssize_t>(sizeof(PyObject*))));
    py::list numbers;
    std::string drawn;  // a slice's numbers, 18 characters each
    bool exhausted = false;
    for (size_t begin = 0; begin < count && !exhausted; begin += kSlice) {
      const size_t wanted = std::min(kSlice, count - begin);
      drawn.clear();
      {
        py::gil_scoped_release unlocked;
        for (size_t i = 0; i < wanted && !exhausted; ++i) {
          std::optional<std::string> number = generator_->Next();
          if (number) {
            drawn += *number;
          } else {
            exhausted = true;
          }
        }
      }
      StopIfSignalled();
      for (size_t at = 0; at < drawn.size(); at += 18) {
        numbers.append(py::str(drawn.data() + at, 18));
      }
    }
    return numbers;
  }

 private:
  // The options' texts, which the generator was opened with.
  std::optional<std::string> region_, born_, age_, sex_, invalid_;
  std::optional<cnid::Generator> generator_;
};

}  // namespace

PYBIND11_MODULE(_cnid, m) {
  m.doc() = "The work of the package cnid; use cnid, whose functions pickle.";
  m.attr("__version__") = CNID_PACKAGE_VERSION;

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
      .def("_asdict", &Verdict::AsDict,
           "The fields as a dict, by the names of `cnid check --format jsonl`.")
      .def("__bool__", &Verdict::Valid)
      .def("__repr__", &Verdict::Repr)
      .def(py::pickle([](const Verdict& verdict) { return verdict.State(); },
                      [](const py::tuple& state) { return Verdict::FromState(state); }));

  // The package's functions call these with every argument in place.
  m.def("check", &Check);
  m.def("is_valid", &IsValid);
  m.def("check_many", &CheckMany);
  m.def("check_columns", &CheckColumns);
  m.def("region_columns", &RegionColumns);
  m.def("to18", &To18);
  m.def("to15", &To15);
  py::class_<Source>(m, "Source")
      .def(py::init<py::handle, std::optional<std::string>, std::optional<std::string>,
                    std::optional<std::string>, std::optional<std::string>, bool, bool,
                    std::optional<std::string>, py::handle, bool>())
      .def("take", &Source::Take);
}
