"""The rules of the resident identity numbers of the People's Republic of China.

Every failed rule of a number, what a valid number says of its holder, the
15 <-> 18 conversions, the region codes of every edition of GB/T 2260 and the
generation of numbers, through libcnid: the same rules as the cnid program.

    >>> import cnid
    >>> cnid.is_valid("11010519491231002X")
    True
    >>> [code for code, text in cnid.check("110105194912311234").errors]
    [7]

The functions are plain module functions and pickle by reference, verdicts and
regions by value, so they go to multiprocessing, concurrent.futures and Dask
workers as they are.

Every function that judges takes the same options:

- regions: the editions of the region codes: 'all' (every code of GB/T 2260 from
  1980 to 2023), 'all-history', '2011' (the interactive program's table) or a
  year (a str or an int);
- permits: also admit the codes of the residence permits of Hong Kong, Macao
  and Taiwan residents;
- rules: 'strict' (the command line's) or 'menu' (the interactive program's);
- today: a datetime.date, the day of judging (the age, and the strict rules'
  birth date after today); None reads the local date once a call. Give it
  where the same input must always give the same answer.
"""

from __future__ import annotations

import dataclasses
import datetime
import functools
from collections import namedtuple
from typing import TYPE_CHECKING, Any, Iterable, Iterator, Literal, overload

import numpy

from cnid import _cnid
from cnid._cnid import Verdict, __version__

if TYPE_CHECKING:
    import pandas

__all__ = [
    "FIELDS",
    "GenerateOptions",
    "Region",
    "Verdict",
    "__version__",
    "check",
    "check_frame",
    "check_many",
    "generate",
    "generate_frame",
    "generate_iter",
    "is_valid",
    "regions",
    "to15",
    "to18",
]

Rules = Literal["strict", "menu"]
Editions = "str | int"

Region = namedtuple("Region", "region_code region level first_year last_year status")
Region.__doc__ = """One row of `cnid regions`: region_code (6 digits), region (the full
name), level ('province', 'prefecture' or 'county'), first_year and last_year (the
first and the last edition that list it; None where unknown) and status
('current', 'abolished'; None where unknown)."""

# The fields of check_frame, by the names and in the order of
# `cnid check --format jsonl` (in_force, a pair of years, is regions()' rows').
FIELDS = (
    "valid",
    "errors",
    "expected_check",
    "region_code",
    "region",
    "current",
    "birth_date",
    "sex",
    "age",
    "same_birthday",
    "region_status",
)


def check(text: str, *, regions: Editions = "all", permits: bool = False,
          rules: Rules = "strict", today: datetime.date | None = None) -> Verdict:
    """The verdict on one number by every rule."""
    return _cnid.check(text, regions, permits, rules, today)


def is_valid(text: str, *, regions: Editions = "all", permits: bool = False,
             rules: Rules = "strict", today: datetime.date | None = None) -> bool:
    """True when no rule fails: the verdict's validity, found faster."""
    return _cnid.is_valid(text, regions, permits, rules, today)


@overload
def check_many(texts: Iterable[str] | numpy.ndarray, *, regions: Editions = ...,
               permits: bool = ..., rules: Rules = ..., today: datetime.date | None = ...,
               valid_only: Literal[False] = ...) -> list[Verdict]: ...
@overload
def check_many(texts: Iterable[str] | numpy.ndarray, *, regions: Editions = ...,
               permits: bool = ..., rules: Rules = ..., today: datetime.date | None = ...,
               valid_only: Literal[True]) -> numpy.ndarray: ...


def check_many(texts, *, regions="all", permits=False, rules="strict", today=None,
               valid_only=False):
    """The verdicts on a list, a tuple, an iterable, a pandas Series or a NumPy array
    of str (either byte order) in one call, judged without the interpreter's lock;
    with valid_only=True a NumPy bool array. Ctrl+C stops it."""
    return _cnid.check_many(texts, regions, permits, rules, today, valid_only)


@functools.lru_cache(maxsize=None)
def _region_columns(editions: str, permits: bool) -> dict[str, Any]:
    columns = _cnid.region_columns(editions, permits)
    status = [None if current is None or current else f"abolished {first}-{last}"
              for current, first, last in zip(columns["current"], columns["first_year"],
                                              columns["last_year"])]
    columns["region_status"] = status
    return columns


def regions(editions: str | int = "all", *, permits: bool = False) -> list[Region]:
    """The region codes of the editions, in code order, as the rows of
    `cnid regions`: Region(region_code, region, level, first_year, last_year, status)."""
    columns = _region_columns(str(editions) if _is_int(editions) else editions, permits)
    return [
        Region(code, name, level, first, last,
               None if current is None else "current" if current else "abolished")
        for code, name, level, first, last, current in zip(
            columns["region_code"], columns["region"], columns["level"],
            columns["first_year"], columns["last_year"], columns["current"])
    ]


def _is_int(value: object) -> bool:
    return isinstance(value, int) and not isinstance(value, bool)


@overload
def check_frame(texts: "pandas.Series", *, fields: Iterable[str] | None = ...,
                regions: Editions = ..., permits: bool = ..., rules: Rules = ...,
                today: datetime.date | None = ..., na: Literal["invalid", "keep", "raise"] = ...,
                pandas: bool | None = ...) -> "pandas.DataFrame": ...
@overload
def check_frame(texts: Iterable[Any] | numpy.ndarray, *, fields: Iterable[str] | None = ...,
                regions: Editions = ..., permits: bool = ..., rules: Rules = ...,
                today: datetime.date | None = ..., na: Literal["invalid", "keep", "raise"] = ...,
                pandas: bool | None = ...) -> "dict[str, numpy.ndarray] | pandas.DataFrame": ...


def check_frame(texts, *, fields=None, regions="all", permits=False, rules="strict",
                today=None, na="invalid", pandas=None):
    """The verdicts on a batch as columns, one row a text, by the names of
    `cnid check --fields` (cnid.FIELDS, the default and the order):

    - valid: bool;
    - errors: uint32, a bit mask: bit n set when finding n failed (as
      `cnid help errors` numbers them), bit 0 for a missing value;
    - expected_check: the check character that characters 1 to 17 call for,
      beside finding 7 only (as the command line writes it);
    - region_code (6 digits), region (the full name), current (whether the
      latest edition lists the code), birth_date, sex ('f'/'m'), age,
      same_birthday and region_status ('abolished 1980-2009' for a code the
      latest edition no longer lists): for a valid number, missing otherwise.

    The result is a pandas DataFrame, indexed like the input, when texts is a
    pandas Series or Index or pandas=True: region_code, region, sex,
    expected_check and region_status are categorical, birth_date datetime64,
    current, age and same_birthday nullable (boolean, Int16, Int64). Otherwise
    a dict of NumPy arrays: birth_date datetime64[D] (NaT when missing),
    region_code, region, sex, expected_check and region_status object arrays
    of str or None, current, age and same_birthday masked arrays.

    na says what a missing value (None, NaN, pandas.NA) is: 'invalid' (an
    invalid row, errors bit 0), 'keep' (a row of missing values, valid and
    errors too) or 'raise' (a ValueError). Other options as check()."""
    wanted = FIELDS if fields is None else tuple(fields)
    unknown = [name for name in wanted if name not in FIELDS]
    if unknown:
        raise ValueError(f"fields: unknown {unknown[0]!r}; known: {', '.join(FIELDS)}")
    if na not in ("invalid", "keep", "raise"):
        raise ValueError(f"na must be 'invalid', 'keep' or 'raise', not {na!r}")
    index = _pandas_index(texts)
    as_frame = index is not None if pandas is None else pandas
    editions = str(regions) if _is_int(regions) else regions
    columns = _cnid.check_columns(texts, editions, permits, rules, today)
    missing = columns["missing"]
    if na == "raise" and missing.any():
        raise ValueError(f"texts[{int(missing.argmax())}] is missing (na='raise')")
    keep_missing = missing if na == "keep" else None
    make = _frame_columns if as_frame else _array_columns
    built = make(columns, (editions, permits), keep_missing, wanted)
    if not as_frame:
        return built
    import pandas as pd
    return pd.DataFrame(built, index=index)


def _pandas_index(texts: object):
    """The index of a pandas Series, a pandas Index itself; None for anything else."""
    if not type(texts).__module__.startswith("pandas"):
        return None
    import pandas as pd
    if isinstance(texts, pd.Series):
        return texts.index
    return texts if isinstance(texts, pd.Index) else None


_CHECK_CHARACTERS = [str(digit) for digit in range(10)] + ["X"]


def _array_columns(columns, table_key, keep_missing, wanted):
    table = _region_columns(*table_key)
    row = columns["region_row"]
    out = {}
    for name in wanted:
        if name in ("valid", "errors"):
            values = columns[name]
            out[name] = values if keep_missing is None else numpy.ma.masked_array(
                values, keep_missing)
        elif name == "expected_check":
            choices = numpy.array(_CHECK_CHARACTERS + [None], dtype=object)
            out[name] = choices[columns[name]]
        elif name in ("region_code", "region", "region_status"):
            out[name] = numpy.array(table[name] + [None], dtype=object)[row]
        elif name == "current":
            current = numpy.array([bool(c) for c in table["current"]] + [False])
            known = numpy.array([c is not None for c in table["current"]] + [False])
            out[name] = numpy.ma.masked_array(current[row], ~known[row])
        elif name == "sex":
            out[name] = numpy.array(["f", "m", None], dtype=object)[columns["sex"]]
        elif name == "birth_date":
            out[name] = columns[name]
        else:
            values = columns[name]
            out[name] = numpy.ma.masked_array(values, values < 0)
    return out


def _frame_columns(columns, table_key, keep_missing, wanted):
    import pandas as pd
    table = _region_columns(*table_key)
    row = columns["region_row"]
    out = {}
    for name in wanted:
        if name == "valid":
            out[name] = columns[name] if keep_missing is None else pd.arrays.BooleanArray(
                columns[name], keep_missing)
        elif name == "errors":
            out[name] = columns[name] if keep_missing is None else pd.arrays.IntegerArray(
                columns[name], keep_missing)
        elif name == "expected_check":
            out[name] = pd.Categorical.from_codes(columns[name], _CHECK_CHARACTERS)
        elif name in ("region_code", "region", "region_status"):
            codes, categories = _categories(*table_key, name)
            out[name] = pd.Categorical.from_codes(numpy.append(codes, -1)[row], categories)
        elif name == "current":
            current = numpy.array([bool(c) for c in table["current"]] + [False])
            known = numpy.array([c is not None for c in table["current"]] + [False])
            out[name] = pd.arrays.BooleanArray(current[row], ~known[row])
        elif name == "sex":
            out[name] = pd.Categorical.from_codes(columns[name], ["f", "m"])
        elif name == "birth_date":
            out[name] = columns[name]
        else:
            values = columns[name]
            out[name] = pd.arrays.IntegerArray(values, values < 0)
    return out


@functools.lru_cache(maxsize=None)
def _categories(editions: str, permits: bool, name: str) -> tuple[numpy.ndarray, list]:
    """A column of a table's rows as codes into its distinct values (-1: none)."""
    values = _region_columns(editions, permits)[name]
    distinct = sorted({value for value in values if value is not None})
    position = {value: at for at, value in enumerate(distinct)}
    codes = numpy.array([-1 if value is None else position[value] for value in values],
                        dtype=numpy.int32)
    return codes, distinct


def to18(text: str, century: Literal[18, 19, 20] | None = 19, *, regions: Editions = "all",
         permits: bool = False, rules: Rules = "strict") -> str | None:
    """The 18-character form of a 15-digit number, its two-digit birth year put in
    `century` (18, 19 or 20, by default 19 as `cnid convert` does; None: the years
    up to this one's in this century, the later ones in the last), when `rules`
    pass it as `cnid convert --rules` judges it; None when refused (check() says
    why)."""
    return _cnid.to18(text, century, regions, permits, rules)


def to15(text: str, *, regions: Editions = "all", permits: bool = False,
         rules: Rules = "strict") -> str | None:
    """The 15-digit form of a valid 18-character number; None when it is not valid."""
    return _cnid.to15(text, regions, permits, rules)


@dataclasses.dataclass(frozen=True)
class GenerateOptions:
    """The options of `cnid generate`, checked when made; a value that pickles, so
    that the same draw can be asked of another process. generate, generate_iter,
    generate_frame and the Faker provider take one as `options`, each keyword
    given beside it replacing its field.

    seed: 0 to 4294967295, the same numbers for the same seed (None: a seed from
    the system for each draw); region: 2-, 4- or 6-digit prefixes, one or a list
    (or joined by commas); county_only: county-level codes only; born:
    'FROM..TO' of years or dates, or a single year (1990, '1990') or day
    ('1990-02-03'); age: 'A..B' of whole years; sex: 'f' or 'm'; unique: no
    number twice; invalid: kinds of numbers that fail on purpose ('check',
    'date', 'region', 'sequence', 'length', 'chars'), one, a list or joined by
    commas; regions and permits: the table drawn from, as for check."""

    seed: int | None = None
    region: str | tuple[str, ...] | None = None
    county_only: bool = False
    born: str | int | None = None
    age: str | None = None
    sex: Literal["f", "m"] | None = None
    unique: bool = False
    invalid: str | tuple[str, ...] | None = None
    regions: Editions = "all"
    permits: bool = False

    def __post_init__(self) -> None:
        # Lists become tuples, so that the options stay a value.
        for name in ("region", "invalid"):
            value = getattr(self, name)
            if not isinstance(value, str) and isinstance(value, Iterable):
                object.__setattr__(self, name, tuple(value))
        self._source()  # refuses what cnid generate would refuse

    def _source(self) -> _cnid.Source:
        """A new draw of these options, from the start of its seed."""
        born = str(self.born) if _is_int(self.born) else self.born
        return _cnid.Source(self.seed, _option_text(self.region, "region", joined=True),
                            _option_text(born, "born"), _option_text(self.age, "age"),
                            _option_text(self.sex, "sex"), self.county_only, self.unique,
                            _option_text(self.invalid, "invalid", joined=True),
                            self.regions, self.permits)


def _chosen(options: GenerateOptions | None, given: dict[str, Any]) -> GenerateOptions:
    """The options of a call: `options` with the keywords given beside it (those
    not left at their defaults) put in, or the keywords alone."""
    if options is None:
        return GenerateOptions(**given)
    if not isinstance(options, GenerateOptions):
        raise TypeError(f"options must be GenerateOptions or None, not {type(options).__name__}")
    defaults = {field.name: field.default for field in dataclasses.fields(GenerateOptions)}
    changed = {name: value for name, value in given.items() if value is not defaults[name]}
    return dataclasses.replace(options, **changed) if changed else options


def _option_text(value: object, name: str, joined: bool = False) -> str | None:
    """An option of generate as its text: None, a str, an int as its digits, or
    (where `joined`) a list of them joined by commas."""
    if value is None or isinstance(value, str):
        return value
    if _is_int(value):
        return str(value)
    if joined and isinstance(value, Iterable):
        return ",".join(_option_text(item, f"{name}'s items") for item in value)
    raise TypeError(f"{name} must be str{', a list of str' if joined else ''} or None, "
                    f"not {type(value).__name__}")


def generate(count: int, options: GenerateOptions | None = None, *, seed: int | None = None,
             region: str | Iterable[str] | None = None, county_only: bool = False,
             born: str | int | None = None, age: str | None = None,
             sex: Literal["f", "m"] | None = None, unique: bool = False,
             invalid: str | Iterable[str] | None = None, regions: Editions = "all",
             permits: bool = False) -> list[str]:
    """`count` numbers as `cnid generate` makes them, in a list; the options are
    GenerateOptions' (given as one, or as keywords). For more numbers than
    memory holds, generate_iter."""
    chosen = _chosen(options, dict(seed=seed, region=region, county_only=county_only, born=born,
                                   age=age, sex=sex, unique=unique, invalid=invalid,
                                   regions=regions, permits=permits))
    numbers = chosen._source().take(count)
    if len(numbers) < count:
        raise ValueError(f"the filters admit only {len(numbers)} distinct numbers, "
                         f"fewer than {count}")
    return numbers


def generate_iter(count: int, options: GenerateOptions | None = None, *, chunk: int = 65536,
                  seed: int | None = None, region: str | Iterable[str] | None = None,
                  county_only: bool = False, born: str | int | None = None,
                  age: str | None = None, sex: Literal["f", "m"] | None = None,
                  unique: bool = False, invalid: str | Iterable[str] | None = None,
                  regions: Editions = "all", permits: bool = False) -> Iterator[list[str]]:
    """The numbers of generate(count, ...), the same ones for the same seed, as
    lists of at most `chunk` numbers, made as they are asked for: memory stays
    that of a chunk whatever the count. The options are checked at once."""
    if not _is_int(chunk) or chunk < 1:
        raise ValueError(f"chunk must be a positive int, not {chunk!r}")
    if not _is_int(count):
        raise TypeError(f"count must be int, not {type(count).__name__}")
    if count < 0:
        raise ValueError(f"count must not be negative, not {count}")
    chosen = _chosen(options, dict(seed=seed, region=region, county_only=county_only, born=born,
                                   age=age, sex=sex, unique=unique, invalid=invalid,
                                   regions=regions, permits=permits))
    source = chosen._source()

    def chunks() -> Iterator[list[str]]:
        made = 0
        while made < count:
            numbers = source.take(min(chunk, count - made))
            made += len(numbers)
            if numbers:
                yield numbers
            if made < count and len(numbers) < chunk:
                raise ValueError(f"the filters admit only {made} distinct numbers, "
                                 f"fewer than {count}")

    return chunks()


def generate_frame(count: int, options: GenerateOptions | None = None, *,
                   fields: Iterable[str] | None = None, seed: int | None = None,
                   region: str | Iterable[str] | None = None, county_only: bool = False,
                   born: str | int | None = None, age: str | None = None,
                   sex: Literal["f", "m"] | None = None, unique: bool = False,
                   invalid: str | Iterable[str] | None = None, regions: Editions = "all",
                   permits: bool = False, today: datetime.date | None = None,
                   pandas: bool = True) -> "pandas.DataFrame | dict[str, numpy.ndarray]":
    """Generated numbers with their verdicts as columns: a column `number`, then the
    fields of check_frame (judged under the same regions and permits), as a pandas
    DataFrame (or with pandas=False a dict of NumPy arrays)."""
    chosen = _chosen(options, dict(seed=seed, region=region, county_only=county_only, born=born,
                                   age=age, sex=sex, unique=unique, invalid=invalid,
                                   regions=regions, permits=permits))
    numbers = numpy.array(generate(count, chosen), dtype="U18")
    columns = check_frame(numbers, fields=fields, regions=chosen.regions,
                          permits=chosen.permits, today=today, pandas=pandas)
    if pandas:
        columns.insert(0, "number", numbers)
        return columns
    return {"number": numbers, **columns}
