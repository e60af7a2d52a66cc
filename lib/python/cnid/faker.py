"""A Faker provider of resident identity numbers, drawn by cnid's generator.

    >>> from faker import Faker
    >>> from cnid.faker import CnidProvider
    >>> fake = Faker()
    >>> fake.add_provider(CnidProvider)
    >>> fake.seed_instance(7)
    >>> number = fake.cn_resident_id(region="4201", born="1990..1999", sex="f")

Every number comes from a seed that Faker's own random source draws, so
fake.seed_instance(n) gives the same numbers again; the filters are those of
cnid.generate, and a valid number is valid under the same editions for
cnid.check.
"""

from __future__ import annotations

from typing import Iterable, Literal

from faker.providers import BaseProvider

import cnid


class CnidProvider(BaseProvider):
    """fake.cn_resident_id(): one number with cnid.generate's filters."""

    def cn_resident_id(self, region: str | Iterable[str] | None = None,
                       county_only: bool = False, born: str | int | None = None,
                       age: str | None = None, sex: Literal["f", "m"] | None = None,
                       invalid: str | Iterable[str] | None = None,
                       regions: str | int = "all", permits: bool = False,
                       options: cnid.GenerateOptions | None = None) -> str:
        """A number as `cnid generate` makes them, with cnid.GenerateOptions'
        filters (given as keywords, or as `options`): region, a prefix or a list
        of them; county_only; born, a year, a day or 'FROM..TO'; age, 'A..B'; sex,
        'f' or 'm'; invalid, the kinds of a number that fails on purpose. Its
        seed comes from Faker's random source."""
        seed = self.generator.random.getrandbits(32)
        return cnid.generate(1, options, seed=seed, region=region, county_only=county_only,
                             born=born, age=age, sex=sex, invalid=invalid, regions=regions,
                             permits=permits)[0]
