#!/usr/bin/env python3
"""Writes the fuzzers' last run (the table .ci/run collects) into docs/reliability.md,
between its "fuzz-runs" markers, with the date and the commit it ran on.

    python3 tests/fuzz/record_runs.py build/fuzz/fuzz-runs.tsv docs/reliability.md
"""
import csv
import datetime
import subprocess
import sys

BEGIN = "<!-- fuzz-runs:begin (written by tests/fuzz/record_runs.py) -->"
END = "<!-- fuzz-runs:end -->"


def main(results_path, doc_path):
    with open(results_path, newline="") as f:
        rows = list(csv.DictReader(f, delimiter="\t"))
    commit = subprocess.run(["git", "rev-parse", "--short", "HEAD"], capture_output=True, text=True).stdout.strip()
    dirty = subprocess.run(["git", "status", "--porcelain", "--untracked-files=no"], capture_output=True,
                           text=True).stdout.strip()
    when = datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC")
    lines = [BEGIN, "",
             f"Last run: {when}, commit {commit}{' (with local changes)' if dirty else ''}.", "",
             "| Target | Reproducers run | Executions | Seconds | Corpus after | Result |",
             "|---|---:|---:|---:|---:|---|"]
    for r in rows:
        lines.append(f"| `fuzz_{r['target']}` | {r['reproducers']} | {int(r['executions']):,} | {r['seconds']} | "
                     f"{r['corpus']} | {r['result']} |")
    lines += ["", END]
    with open(doc_path) as f:
        doc = f.read()
    if BEGIN in doc and END in doc:
        doc = doc[:doc.index(BEGIN)] + "\n".join(lines) + doc[doc.index(END) + len(END):]
    else:
        doc = doc.rstrip("\n") + "\n\n" + "\n".join(lines) + "\n"
    with open(doc_path, "w") as f:
        f.write(doc)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
