"""What goes to other processes: functions by reference, verdicts, regions and
findings by value; multiprocessing, concurrent.futures and a Dask cluster of
worker processes running examples/dask_check.py; and the Faker provider."""

import collections
import concurrent.futures
import csv
import datetime
import functools
import json
import multiprocessing
import os
import pickle
import subprocess
import sys
from pathlib import Path

import pytest

import cnid

PROGRAM = os.environ["CNID_BINARY"]
EXAMPLE = Path(os.environ["CNID_TEST_DATA"]).parent.parent / "examples" / "dask_check.py"
VALID = "11010519491231002X"
TEXTS = [VALID, "110105194912311234", "", "11010519491231002x", "110105491231002"]


@pytest.mark.parametrize("value", [
    cnid.check, cnid.is_valid, cnid.check_many, cnid.check_frame, cnid.to18, cnid.to15,
    cnid.generate, cnid.generate_iter, cnid.generate_frame, cnid.regions,
    cnid.check(VALID), cnid.check("110105194912311234", regions=2011, permits=True),
    cnid.check("11010519491231002X", today=datetime.date(1949, 12, 30), rules="menu"),
    cnid.check(VALID).errors, cnid.check("").errors, cnid.regions("2011")[0],
    cnid.GenerateOptions(seed=3, region=["42", "1101"], county_only=True, born=1990, sex="f"),
])
def test_everything_pickles(value):
    copy = pickle.loads(pickle.dumps(value))
    if callable(value):
        assert copy is value  # by reference
    elif isinstance(value, cnid.Verdict):
        assert copy._asdict() == value._asdict() and repr(copy) == repr(value)
    else:
        assert copy == value


def test_multiprocessing_and_process_pools_take_the_functions_and_give_verdicts():
    with multiprocessing.get_context("spawn").Pool(2) as pool:
        assert pool.map(cnid.is_valid, TEXTS) == [cnid.is_valid(text) for text in TEXTS]
    context = multiprocessing.get_context("spawn")
    with concurrent.futures.ProcessPoolExecutor(2, mp_context=context) as executor:
        verdicts = list(executor.map(cnid.check, TEXTS))
    assert [v._asdict() for v in verdicts] == [cnid.check(text)._asdict() for text in TEXTS]
    assert verdicts[0].region == cnid.check(VALID).region and verdicts[0].valid
    # The generator's options go to the workers, and draw there what they draw here.
    options = [cnid.GenerateOptions(seed=seed, region="42", born="1990..1999") for seed in range(4)]
    with concurrent.futures.ProcessPoolExecutor(2, mp_context=context) as executor:
        drawn = list(executor.map(functools.partial(cnid.generate, 100), options))
    assert drawn == [cnid.generate(100, choice) for choice in options]


def test_the_dask_example_counts_as_the_command_line(tmp_path):
    files = tmp_path / "numbers"
    files.mkdir()
    for part, arguments in enumerate((["--seed", "1"], ["--seed", "2", "--invalid", "check,region"],
                                      ["--seed", "3", "--region", "42", "--region", "1101"])):
        numbers = subprocess.run([PROGRAM, "generate", "-n", "2000", *arguments], check=True,
                                 capture_output=True, text=True).stdout.split()
        (files / f"part-{part}.csv").write_text("id\n" + "\n".join(numbers) + "\n")
    everything = [line.split(",")[0] for f in sorted(files.iterdir()) for line in f.read_text().split()[1:]]
    (tmp_path / "all.txt").write_text("\n".join(everything) + "\n")
    today = datetime.date.today()
    done = subprocess.run([sys.executable, str(EXAMPLE), str(files / "part-*.csv"), str(tmp_path / "summary.csv")],
                          capture_output=True, text=True, timeout=300)
    assert done.returncode == 0, done.stderr
    records = [json.loads(line) for line in subprocess.run(
        [PROGRAM, "check", "--format", "jsonl", str(tmp_path / "all.txt")],
        capture_output=True, text=True).stdout.splitlines()]
    assert datetime.date.today() == today, "the day changed while judging; run again"
    counts = collections.Counter((r["region_code"], r["region"]) for r in records if r["valid"])
    with open(tmp_path / "summary.csv", newline="", encoding="utf-8") as summary:
        written = {(row["region_code"], row["region"]): int(row["valid"]) for row in csv.DictReader(summary)}
    assert written == counts
    invalid = sum(not r["valid"] for r in records)
    assert done.stdout.split() == ["rows", "6000", "invalid", str(invalid), "regions", str(len(counts))]
    assert 0 < invalid < 6000


def test_the_faker_provider_draws_reproducible_numbers_with_the_generators_filters():
    faker = pytest.importorskip("faker")
    from cnid.faker import CnidProvider

    def draw(seed, **filters):
        fake = faker.Faker()
        fake.add_provider(CnidProvider)
        fake.seed_instance(seed)
        return [fake.cn_resident_id(**filters) for _ in range(50)]

    numbers = draw(4, region=["42", "1101"], born=1990, sex="f")
    assert numbers == draw(4, region=["42", "1101"], born=1990, sex="f") != draw(5, region=["42", "1101"], born=1990, sex="f")
    assert len(set(numbers)) == 50
    for number in numbers:
        verdict = cnid.check(number)
        assert verdict.valid and verdict.sex == "f" and verdict.birth_date.year == 1990
        assert number.startswith(("42", "1101"))
    counties = {region.region_code for region in cnid.regions() if region.level == "county"}
    options = cnid.GenerateOptions(region="42", county_only=True)
    in_counties = draw(6, options=options)
    assert in_counties == draw(6, options=options) and {n[:6] for n in in_counties} <= counties
    spoilt = draw(4, invalid="check", regions=2011)
    assert not any(cnid.check_many(spoilt, regions=2011, valid_only=True))
    assert all(cnid.check(number, regions=2011).errors[0][0] == 7 for number in spoilt)
