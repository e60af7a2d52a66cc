"""The Python module cnid: the crafted cases of the rules, the batch over every
kind of collection, the arguments it refuses, and agreement with the command
line on generated numbers."""

import datetime
import json
import os
import re
import subprocess
from pathlib import Path

import numpy
import pandas
import pytest

import cnid

DATA = Path(os.environ["CNID_TEST_DATA"])
ROOT = DATA.parent.parent
PROGRAM = os.environ["CNID_BINARY"]
# The day and the table the crafted verdicts were judged by (see the file's head).
JUDGED_ON = datetime.date(2026, 12, 13)
VALID = "11010519491231002X"


def rows(name):
    lines = (DATA / name).read_text(encoding="utf-8").splitlines()
    lines = [line for line in lines if not line.startswith("#")]
    header = lines[0].split("\t")
    return [dict(zip(header, line.split("\t"))) for line in lines[1:]]


def unescaped(text):
    return text.replace("\\\\", "\x01").replace("\\0", "\0").replace("\x01", "\\")


def findings(listed):
    return [int(number) for number in listed.split(",")] if listed else []


CRAFTED = rows("crafted_verdicts.tsv")
TEXTS = {int(row["number"]): row["zh"] for row in rows("finding_texts.tsv")}


def facts(verdict):
    """A verdict as the crafted file writes it: every fact as text, '' for none."""
    text = lambda value: "" if value is None else str(value)
    return [
        text(verdict.expected_check),
        text(verdict.region_code),
        text(verdict.birth_date),
        text(verdict.sex),
        text(verdict.age),
        text(verdict.same_birthday),
    ]


@pytest.mark.parametrize("rules", ["menu", "strict"])
def test_crafted_numbers(rules):
    texts = [unescaped(row["number"]) for row in CRAFTED]
    batch = cnid.check_many(texts, regions="2011", rules=rules, today=JUDGED_ON)
    valid = cnid.check_many(texts, regions="2011", rules=rules, today=JUDGED_ON, valid_only=True)
    assert valid.tolist() == [not findings(row[rules]) for row in CRAFTED]
    for row, text, verdict in zip(CRAFTED, texts, batch, strict=True):
        expected = findings(row[rules])
        one = cnid.check(text, regions="2011", rules=rules, today=JUDGED_ON)
        assert [code for code, _ in one.errors] == expected, text
        assert one.errors == [(code, TEXTS[code]) for code in expected]
        assert one.valid == (not expected) == bool(one)
        assert cnid.is_valid(text, regions="2011", rules=rules, today=JUDGED_ON) == one.valid
        holder = [row["region_code"], row["birth_date"], row["sex"], row["age"], row["same_birthday"]]
        assert facts(one) == [row["expected_check"]] + (holder if one.valid else [""] * 5), text
        assert facts(verdict) == facts(one) and verdict.errors == one.errors
        if one.valid:
            assert isinstance(one.birth_date, datetime.date)
            assert one.region == dict((r.region_code, r.region) for r in cnid.regions("2011"))[one.region_code]


def test_check_many_takes_every_kind_of_collection():
    texts = [VALID, "110105194912311234", "", "北京市11010519491231002X"]
    expected = [True, False, False, False]
    collections = {
        "list": texts,
        "tuple": tuple(texts),
        "generator": (text for text in texts),
        "numpy str": numpy.array(texts),
        "numpy object": numpy.array(texts, dtype=object),
        "pandas object": pandas.Series(texts),
        "pandas string": pandas.Series(texts, dtype="string"),
        "numpy strided": numpy.array([text for text in texts for _ in "ab"])[::2],
    }
    for name, collection in collections.items():
        valid = cnid.check_many(collection, valid_only=True)
        assert valid.dtype == numpy.bool_ and valid.tolist() == expected, name
    verdicts = cnid.check_many(pandas.Series(texts))
    assert [v.valid for v in verdicts] == expected
    assert [v.errors for v in verdicts] == [cnid.check(text).errors for text in texts]
    assert cnid.check_many([]) == [] and len(cnid.check_many([], valid_only=True)) == 0


def test_numpy_texts_out_of_ascii_are_judged_as_their_characters():
    # Six Chinese characters are six characters, not eighteen bytes: NumPy's UCS-4
    # must come out as the same UTF-8 that a str gives.
    texts = ["北京市朝阳区北京市朝阳区北京市朝阳", "11010519491231002Ｘ", VALID + "\U0001F600"]
    from_str = [v.errors for v in cnid.check_many(texts)]
    assert [v.errors for v in cnid.check_many(numpy.array(texts))] == from_str
    assert all(from_str)


@pytest.mark.parametrize(
    "call, error, words",
    [
        (lambda: cnid.check(None), TypeError, "text must be str, not NoneType"),
        (lambda: cnid.check(b"11010519491231002X"), TypeError, "not bytes"),
        (lambda: cnid.check(110105194912310021), TypeError, "not int"),
        (lambda: cnid.check("\ud800"), UnicodeEncodeError, "surrogate"),
        (lambda: cnid.check(VALID, regions="1900"), ValueError, "unknown editions '1900'"),
        (lambda: cnid.check(VALID, rules="lenient"), ValueError, "'strict' or 'menu'"),
        (lambda: cnid.check(VALID, today="2026-12-13"), TypeError, "datetime.date"),
        (lambda: cnid.is_valid(None), TypeError, "text must be str"),
        (lambda: cnid.check_many(VALID), TypeError, "not a single str"),
        (lambda: cnid.check_many([VALID, None]), TypeError, "texts[1] must be str"),
        (lambda: cnid.check_many(42), TypeError, "iterable"),
        (lambda: cnid.check_many(numpy.array([1, 2])), TypeError, "dtype int64"),
        (lambda: cnid.check_many(numpy.array([[VALID]])), ValueError, "1-dimensional"),
        (lambda: cnid.check_many(pandas.Series([VALID, None])), TypeError, "texts[1]"),
        (lambda: cnid.to18(None), TypeError, "text must be str"),
        (lambda: cnid.to18("110105491231002", century=21), ValueError, "18, 19 or 20"),
        (lambda: cnid.to18("110105491231002", century="19"), TypeError, "century must be int"),
        (lambda: cnid.to15(b"x"), TypeError, "not bytes"),
        (lambda: cnid.generate("3"), TypeError, "count must be int"),
        (lambda: cnid.generate(-1), ValueError, "count must lie from 0 to"),
        (lambda: cnid.generate_iter(-1), ValueError, "count must not be negative"),
        (lambda: cnid.generate(1, seed=-1), ValueError, "seed"),
        (lambda: cnid.generate(1, sex="x"), ValueError, "'f' or 'm'"),
        (lambda: cnid.generate(1, born="1990-1999"), ValueError, "born '1990-1999'"),
        (lambda: cnid.generate(1, invalid="typo"), ValueError, "unknown kind 'typo'"),
        (lambda: cnid.generate(1, unique=True, invalid="check"), ValueError, "exclude"),
        (lambda: cnid.generate(10, region="110105", born="2000-01-01..2000-01-01", sex="f", unique=True, regions="2011"), None, None),
        (lambda: cnid.regions("nineteen"), ValueError, "unknown editions"),
        (lambda: cnid.regions(None), TypeError, "regions must be str, not NoneType"),
        (lambda: cnid.check(VALID, regions=None), TypeError, "regions must be str"),
        # Integers past any range name their argument, as smaller ones outside it do.
        (lambda: cnid.to18("110105491231002", century=10**30), ValueError, "century must be 18, 19 or 20"),
        (lambda: cnid.generate(2**64), OverflowError, "count must lie from 0 to"),
        (lambda: cnid.generate(2**62), ValueError, "count must lie from 0 to"),
        (lambda: cnid.generate(1, seed=2**70), OverflowError, "seed must lie from 0 to 4294967295"),
        (lambda: cnid.generate(1, seed=2**32), ValueError, "seed must lie from 0 to 4294967295"),
        (lambda: cnid.generate(1, born="1990-02-30"), ValueError, "born '1990-02-30': there is no day 1990-02-30 in the calendar"),
        (lambda: cnid.generate(1, born="1990-01-01..1990-02-30"), ValueError, "no day 1990-02-30"),
        (lambda: cnid.GenerateOptions(born="199"), ValueError, "born '199'"),
        (lambda: cnid.generate(1, options={"seed": 1}), TypeError, "options must be GenerateOptions"),
        (lambda: cnid.to18("110105491231002", rules="lax"), ValueError, "rules"),
        (lambda: cnid.generate(1, region=["42", 1101.0]), TypeError, "region's items must be str"),
    ],
)
def test_bad_arguments_raise_with_a_clear_message(call, error, words):
    if error is None:
        assert len(call()) == 10
        return
    with pytest.raises(error) as raised:
        call()
    assert words in str(raised.value)


def test_a_unique_draw_that_runs_out_says_so():
    # One county, one day, one sex: the even sequence codes but 000.
    with pytest.raises(ValueError, match="admit only 499 distinct numbers, fewer than 500"):
        cnid.generate(500, region="110105", born="2000-01-01..2000-01-01", sex="f", unique=True)


def test_conversions_are_the_shared_table_of_conversions():
    cases = rows("conversion_cases.tsv")
    for case in cases:
        if case["to"] == "18":
            options = {"century": int(case["century"])} if case["century"] else {}
            converted = cnid.to18(case["input"], rules=case["rules"], **options)
        else:
            converted = cnid.to15(case["input"], rules=case["rules"])
        assert converted == (case["result"] or None), case
    assert len(cases) >= 10
    assert cnid.to18("110105491231002", None) == VALID  # 2049 lies ahead: the 1900s


def test_the_version_is_the_packages():
    # The project's version, not the library's ABI version.
    version = re.search(r"project\(cnid VERSION ([0-9.]+)", (ROOT / "CMakeLists.txt").read_text())
    assert cnid.__version__ == version.group(1)


def test_numpy_str_arrays_of_either_byte_order_and_other_dtypes():
    # The table of dtypes: every str array is read whatever its byte order, an
    # object array as its items; bytes are refused as a single bytes is.
    texts = [VALID, "110105194912311234", "北京市11010519491231002X"]
    expected = [True, False, False]
    for dtype in ("<U24", ">U24", "=U24", "object"):
        array = numpy.array(texts, dtype=dtype)
        assert cnid.check_many(array, valid_only=True).tolist() == expected, dtype
        assert [v.errors for v in cnid.check_many(array)] == [cnid.check(t).errors for t in texts], dtype
    with pytest.raises(TypeError, match="dtype \\|S18"):
        cnid.check_many(numpy.array([VALID], dtype="S18"), valid_only=True)
    for missing in (None, float("nan")):
        with pytest.raises(TypeError, match="texts\\[1\\] must be str"):
            cnid.check_many(numpy.array([VALID, missing], dtype=object))
        frame = cnid.check_frame(numpy.array([VALID, missing], dtype=object), fields=["valid", "errors"])
        assert frame["valid"].tolist() == [True, False] and frame["errors"].tolist() == [0, 1]


def test_generate_takes_the_command_lines_filters_and_single_years_and_days():
    born_in_1990 = cnid.generate(50, seed=3, born=1990, region=["42", "1101"], sex="m")
    assert all(n[6:10] == "1990" and (n[:2] == "42" or n[:4] == "1101") for n in born_in_1990)
    assert {n[:2] for n in born_in_1990} == {"42", "11"}
    assert born_in_1990 == cnid.generate(50, seed=3, born="1990..1990", region="42,1101", sex="m")
    assert {n[6:14] for n in cnid.generate(20, seed=4, born="1990-02-03")} == {"19900203"}


@pytest.mark.parametrize("asked, arguments", [
    (dict(seed=7, region="4201", born="1990..1999", sex="f"),
     ["--seed", "7", "--region", "4201", "--born", "1990..1999", "--sex", "f"]),
    (dict(seed=8, region=["42", "1101"], county_only=True, born=1990),
     ["--seed", "8", "--region", "42", "--region", "1101", "--county-only", "--born", "1990"]),
    (dict(seed=9, county_only=True, regions=2011, unique=True),
     ["--seed", "9", "--county-only", "--regions", "2011", "--unique"]),
])
def test_generate_is_the_command_lines_generate(asked, arguments):
    numbers = cnid.generate(20, **asked)
    command = [PROGRAM, "generate", "-n", "20", *arguments]
    assert numbers == subprocess.run(command, check=True, capture_output=True, text=True).stdout.split()
    # The same options as one value, and a keyword beside it replacing its field.
    options = cnid.GenerateOptions(**asked)
    assert cnid.generate(20, options) == numbers
    assert [n for chunk in cnid.generate_iter(20, options, chunk=7) for n in chunk] == numbers
    assert cnid.generate(20, options, seed=1) == cnid.generate(20, **{**asked, "seed": 1})
    assert all(cnid.check_many(numbers, valid_only=True))
    spoilt = cnid.generate(20, seed=7, invalid=["check", "date"])
    assert not any(cnid.check_many(spoilt, valid_only=True))


@pytest.mark.parametrize("editions", ["all-history", 2011])
def test_regions_are_the_command_lines_regions(editions):
    listed = subprocess.run([PROGRAM, "regions", "--regions", str(editions), "--format", "jsonl"],
                            check=True, capture_output=True, text=True).stdout.splitlines()
    expected = [json.loads(line) for line in listed]
    rows = cnid.regions(editions)
    assert [r._asdict() for r in rows] == expected
    frame = pandas.DataFrame(cnid.regions("2011"))
    assert list(frame.columns) == list(expected[0])


def test_verdicts_equal_the_command_lines_on_generated_numbers(tmp_path):
    numbers = tmp_path / "numbers.txt"
    with numbers.open("w") as out:
        for arguments in (["--seed", "11"], ["--seed", "12", "--invalid", "check,date,region,sequence,length,chars"]):
            subprocess.run([PROGRAM, "generate", "-n", "50000", *arguments], stdout=out, check=True)
    today = datetime.date.today()
    judged = subprocess.run([PROGRAM, "check", "--format", "jsonl", str(numbers)],
                            capture_output=True, text=True).stdout.splitlines()
    texts = numbers.read_text().splitlines()
    verdicts = cnid.check_many(texts)
    valid = cnid.check_many(texts, valid_only=True)
    assert datetime.date.today() == today, "the day changed while judging; run again"
    assert valid.tolist() == [verdict.valid for verdict in verdicts]
    assert len(judged) == len(texts) == len(verdicts) == 100000
    kinds = set()
    for text, line, verdict in zip(texts, judged, verdicts, strict=True):
        record = json.loads(line)
        assert record["input"] == text
        assert verdict.valid == record["valid"]
        assert verdict.errors == [(e["code"], e["text"]) for e in record["errors"]], text
        # The command line gives the check character only beside error 7.
        if record["expected_check"] is not None:
            assert verdict.expected_check == record["expected_check"]
        for key in ("region_code", "region", "sex", "age", "same_birthday"):
            assert getattr(verdict, key) == record[key], (text, key)
        assert verdict.birth_date == (record["birth_date"] and datetime.date.fromisoformat(record["birth_date"]))
        kinds.update(code for code, _ in verdict.errors)
    assert {2, 7, 15}.issubset(kinds) and sum(v.valid for v in verdicts) >= 50000
