import datetime
from typing import Iterable, NamedTuple, overload, Literal

import numpy
import numpy.typing

__version__: str

class Verdict:
    """The verdict on one number. The holder's facts are None unless valid."""

    @property
    def valid(self) -> bool: ...
    @property
    def errors(self) -> list[tuple[int, str]]: ...
    @property
    def expected_check(self) -> str | None: ...
    @property
    def region_code(self) -> str | None: ...
    @property
    def region(self) -> str | None: ...
    @property
    def birth_date(self) -> datetime.date | None: ...
    @property
    def sex(self) -> Literal["f", "m"] | None: ...
    @property
    def age(self) -> int | None: ...
    @property
    def same_birthday(self) -> int | None: ...
    def __bool__(self) -> bool: ...

class Region(NamedTuple):
    code: str
    name: str
    level: int
    first_year: int
    last_year: int

Rules = Literal["strict", "menu"]

def check(
    text: str, *, regions: str = "all", permits: bool = False, rules: Rules = "strict",
    today: datetime.date | None = None,
) -> Verdict: ...
def is_valid(
    text: str, *, regions: str = "all", permits: bool = False, rules: Rules = "strict",
    today: datetime.date | None = None,
) -> bool: ...
@overload
def check_many(
    texts: Iterable[str] | numpy.typing.ArrayLike,
    *,
    regions: str = "all",
    permits: bool = False,
    rules: Rules = "strict",
    today: datetime.date | None = None,
    valid_only: Literal[False] = False,
) -> list[Verdict]: ...
@overload
def check_many(
    texts: Iterable[str] | numpy.typing.ArrayLike,
    *,
    regions: str = "all",
    permits: bool = False,
    rules: Rules = "strict",
    today: datetime.date | None = None,
    valid_only: Literal[True],
) -> numpy.typing.NDArray[numpy.bool_]: ...
def to18(
    text: str, century: Literal[18, 19, 20] | None = 19, *, regions: str = "all", permits: bool = False
) -> str | None: ...
def to15(
    text: str, *, regions: str = "all", permits: bool = False, rules: Rules = "strict"
) -> str | None: ...
def generate(
    count: int,
    *,
    seed: int | None = None,
    region: str | None = None,
    born: str | int | None = None,
    age: str | None = None,
    sex: Literal["f", "m"] | None = None,
    unique: bool = False,
    invalid: str | Iterable[str] | None = None,
    regions: str = "all",
    permits: bool = False,
) -> list[str]: ...
def regions(editions: str = "all", *, permits: bool = False) -> list[Region]: ...
