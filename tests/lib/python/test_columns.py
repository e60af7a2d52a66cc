"""check_frame: the verdicts as columns, field for field those of
`cnid check --format jsonl`, for every kind of input and every way with a
missing value; generate_frame and generate_iter beside generate."""

import datetime
import json
import os
import subprocess

import numpy
import pandas
import pytest

import cnid

PROGRAM = os.environ["CNID_BINARY"]
VALID = "11010519491231002X"


def as_records(columns, count):
    """Columns (a dict of arrays or a DataFrame) as one dict a row, None for a missing value."""
    records = [{} for _ in range(count)]
    for name in columns:
        values = columns[name]
        if isinstance(values, pandas.Series):
            values = values.astype(object).where(values.notna(), None)
        elif not isinstance(values, numpy.ma.MaskedArray):  # whose tolist() gives None
            values = values.astype(object)
        for record, value in zip(records, values.tolist(), strict=True):
            if isinstance(value, (pandas.Timestamp, datetime.datetime)):
                value = value.date()
            record[name] = value
    return records


def expected_record(line):
    """A jsonl record as check_frame writes its row."""
    record = json.loads(line)
    record["errors"] = sum(1 << error["code"] for error in record["errors"])
    record["birth_date"] = record["birth_date"] and datetime.date.fromisoformat(record["birth_date"])
    del record["input"], record["in_force"]
    return record


@pytest.fixture(scope="module")
def judged(tmp_path_factory):
    numbers = tmp_path_factory.mktemp("numbers") / "numbers.txt"
    with numbers.open("w") as out:
        for arguments in (["--seed", "21"], ["--seed", "22", "--invalid", "check,date,region,sequence,length,chars"]):
            subprocess.run([PROGRAM, "generate", "-n", "50000", "--regions", "all-history", *arguments],
                           stdout=out, check=True)
    fields = ",".join(("input",) + cnid.FIELDS[:5] + ("in_force",) + cnid.FIELDS[5:])
    today = datetime.date.today()
    lines = subprocess.run([PROGRAM, "check", "--format", "jsonl", "--fields", fields, str(numbers)],
                           capture_output=True, text=True).stdout.splitlines()
    assert datetime.date.today() == today, "the day changed while judging; run again"
    return numbers.read_text().splitlines(), [expected_record(line) for line in lines], today


def test_check_frame_is_the_command_lines_check_field_for_field(judged):
    texts, expected, today = judged
    assert len(texts) == len(expected) == 100000
    # Some abolished codes, some valid rows, every kind of finding in the mix.
    assert any(record["region_status"] for record in expected)
    assert sum(record["valid"] for record in expected) >= 50000
    series = pandas.Series(texts, index=numpy.arange(len(texts)) * 2)
    for name, batch in {"list": texts, "numpy": numpy.array(texts), "series": series}.items():
        columns = cnid.check_frame(batch, today=today)
        assert isinstance(columns, pandas.DataFrame) == (name == "series"), name
        assert list(columns) == list(cnid.FIELDS)
        assert as_records(columns, len(texts)) == expected, name
    frame = cnid.check_frame(series, today=today)
    assert frame.index.equals(series.index)
    assert str(frame["birth_date"].dtype).startswith("datetime64")
    assert frame["region"].dtype == "category" and frame["age"].dtype == "Int16"
    assert frame["errors"].dtype == numpy.uint32
    arrays = cnid.check_frame(texts, today=today, pandas=False)
    assert arrays["birth_date"].dtype == numpy.dtype("datetime64[D]")
    assert (arrays["valid"] == cnid.check_many(texts, today=today, valid_only=True)).all()


def test_missing_values_are_invalid_rows_kept_or_refused():
    texts = pandas.Series([VALID, None, numpy.nan, pandas.NA, "110105194912311234"], dtype=object)
    judged = cnid.check_frame(texts, fields=["valid", "errors", "region_code", "sex"])
    assert judged["valid"].tolist() == [True, False, False, False, False]
    # Bit 0: the missing value; bit 7: the check character of the last.
    assert judged["errors"].tolist() == [0, 1, 1, 1, 1 << 7]
    assert judged["region_code"].astype(object).where(judged["region_code"].notna(), None).tolist() == [
        "110105", None, None, None, None]
    kept = cnid.check_frame(texts.astype("string"), na="keep", fields=["valid", "errors"])
    assert kept["valid"].isna().tolist() == [False, True, True, True, False]
    assert kept["errors"].isna().tolist() == [False, True, True, True, False]
    with pytest.raises(ValueError, match=r"texts\[1\] is missing"):
        cnid.check_frame(texts, na="raise")
    with pytest.raises(ValueError, match="unknown 'gender'"):
        cnid.check_frame(texts, fields=["gender"])
    with pytest.raises(TypeError, match=r"texts\[0\] must be str, not int"):
        cnid.check_frame([42])


def test_generate_iter_and_generate_frame_give_generates_numbers():
    asked = dict(seed=5, region=["42", "1101"], born="1980..1999")
    numbers = cnid.generate(1000, **asked)
    chunks = list(cnid.generate_iter(1000, chunk=300, **asked))
    assert [len(chunk) for chunk in chunks] == [300, 300, 300, 100]
    assert sum(chunks, []) == numbers
    frame = cnid.generate_frame(1000, fields=["valid", "region_code"], **asked)
    assert frame["number"].tolist() == numbers and frame["valid"].all()
    assert frame["region_code"].astype(str).tolist() == [n[:6] for n in numbers]
    with pytest.raises(ValueError, match="admit only 499 distinct numbers, fewer than 500"):
        list(cnid.generate_iter(500, chunk=100, region="110105", born="2000-01-01", sex="f", unique=True))
    with pytest.raises(ValueError, match="region"):
        cnid.generate_iter(10, region="4")  # refused at once, not at the first chunk
