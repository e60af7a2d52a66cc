#!/usr/bin/python3
"""Checks the identity numbers of a partitioned CSV data set on a Dask cluster.

    examples/dask_check.py 'data/part-*.csv' summary.csv [--column id] [--workers 2]

Every file is a partition; each is judged on a worker with cnid.check_frame,
the valid numbers are counted by region code, and the counts are joined with
the region names of cnid.regions() (the same region_code values as
`cnid regions` writes) into summary.csv: region_code, region, valid. The
number of rows and of invalid ones go to standard output.

The cluster is a dask.distributed LocalCluster of worker processes on this
machine; give Client the address of a running scheduler instead and the same
code runs on a cluster of machines. The day of judging is taken once here and
given to every worker, so that all partitions are judged on the same day.
"""

import argparse
import datetime

import dask.dataframe
import pandas
from dask.distributed import Client, LocalCluster

import cnid


def judge(partition: pandas.DataFrame, column: str, today: datetime.date) -> pandas.DataFrame:
    """A partition's verdicts: valid and region_code, one row a number."""
    judged = cnid.check_frame(partition[column], fields=["valid", "region_code"], today=today)
    # The table's codes as plain strings, the same in every partition.
    return judged.assign(region_code=judged["region_code"].astype("string"))


def summarise(files: str, column: str, today: datetime.date) -> tuple[pandas.DataFrame, int, int]:
    numbers = dask.dataframe.read_csv(files, dtype={column: "string"}, keep_default_na=False)
    meta = pandas.DataFrame({"valid": pandas.Series(dtype=bool),
                             "region_code": pandas.Series(dtype="string")})
    judged = numbers.map_partitions(judge, column, today, meta=meta)
    rows, valid_counts = dask.compute(judged.shape[0],
                                      judged[judged["valid"]].groupby("region_code").size())
    regions = pandas.DataFrame(cnid.regions()).astype({"region_code": "string"})
    summary = (valid_counts.rename("valid").reset_index()
               .merge(regions[["region_code", "region"]], on="region_code", how="left")
               [["region_code", "region", "valid"]].sort_values("region_code"))
    return summary, int(rows), int(rows - summary["valid"].sum())


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("files", help="the CSV files, a glob pattern such as 'data/part-*.csv'")
    parser.add_argument("summary", help="the CSV file of the valid numbers by region")
    parser.add_argument("--column", default="id", help="the column of the numbers (id)")
    parser.add_argument("--workers", type=int, default=2, help="worker processes (2)")
    arguments = parser.parse_args()
    today = datetime.date.today()
    with LocalCluster(n_workers=arguments.workers, threads_per_worker=1, processes=True,
                      dashboard_address=None) as cluster, Client(cluster):
        summary, rows, invalid = summarise(arguments.files, arguments.column, today)
    summary.to_csv(arguments.summary, index=False)
    print(f"rows {rows} invalid {invalid} regions {len(summary)}")


if __name__ == "__main__":
    main()
