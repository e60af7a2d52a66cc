"""The rules of the resident identity numbers of the People's Republic of China.

Every failed rule of a number, what a valid number says of its holder, the
15 <-> 18 conversions, the region codes of every edition of GB/T 2260 and the
generation of numbers, through libcnid: the same rules as the cnid program.

    >>> import cnid
    >>> cnid.is_valid("11010519491231002X")
    True
    >>> [code for code, text in cnid.check("110105194912311234").errors]
    [7]
"""

from cnid._cnid import (
    Region,
    Verdict,
    __version__,
    check,
    check_many,
    generate,
    is_valid,
    regions,
    to15,
    to18,
)

__all__ = [
    "Region",
    "Verdict",
    "__version__",
    "check",
    "check_many",
    "generate",
    "is_valid",
    "regions",
    "to15",
    "to18",
]
