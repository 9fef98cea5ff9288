#!/usr/bin/env python3
"""Prints the benchmark figures and the ratios between peers of one run.

Reads the JSON files that the bench_* programs write with --benchmark_out.
Benchmarks are named group/peer/size; the ratios compare peers of the same
group and size, so both sides come from the same run. With repetitions, the
repetition of median time stands for each benchmark.
"""
import json
import sys
from collections import defaultdict

# (group, ours, peer, the most the ratio ours/peer may be or None for a
# figure shown for context, what it means)
TARGETS = [
    ("load", "parser", "reference", 0.12, "Load time vs the reference loader"),
    ("load", "parser", "pagecache", None, "Load time vs a read of the same file from the page cache"),
    ("present", "parser", "reference", 0.6, "GetValue present vs reference lookup + copy"),
    ("present", "parser", "gettext", 0.3, "GetValue present vs gettext()"),
    ("present", "function", "reference", 0.6, "CQelMSGFunction::GetValue present vs reference"),
    ("present", "function", "gettext", 0.3, "CQelMSGFunction::GetValue present vs gettext()"),
    ("absent", "parser", "reference", 1.0, "GetValue absent vs reference lookup + marked text"),
    ("absent", "parser", "gettext", 0.2, "GetValue absent vs gettext()"),
    ("absent", "function", "reference", 1.0, "CQelMSGFunction::GetValue absent vs reference"),
    ("absent", "function", "gettext", 0.2, "CQelMSGFunction::GetValue absent vs gettext()"),
    ("present", "parser", "qt", None, "GetValue present vs QTranslator::translate (a QString made)"),
    ("present", "parser", "icu", None, "GetValue present vs ures_getStringByKey (a pointer)"),
    ("absent", "parser", "qt", None, "GetValue absent vs QTranslator::translate"),
    ("absent", "parser", "icu", None, "GetValue absent vs ures_getStringByKey"),
    ("lines", "ours", "wc", 1.2, "GetNumberOfFileLines vs wc -l"),
    ("copy", "ours", "cp", 1.1, "CopyFileW vs cp"),
    ("sparse", "ours", "cp", 2.0, "CopyFileW vs cp, sparse source"),
    ("crafted", "colliding", "random", 3.0, "Load of keys crafted to collide vs random keys"),
    ("translator", "check", "load", 3.0, "ilanguage check vs Load of the same file"),
    ("translator", "compare", "loadboth", 3.0, "ilanguage compare with its pseudo-translation vs Load of both files"),
    ("translator", "compare", "load", None, "ilanguage compare vs Load of the base alone"),
    ("translator", "check", "get", None, "ilanguage check vs ilanguage get (Load as a command)"),
    ("translator", "compare", "get", None, "ilanguage compare vs ilanguage get"),
]
MEMORY_LIMIT = 160  # bytes per entry after Load
AMPLIFICATION_LIMIT = 10  # heap after Load of the reference amplification file, per byte of the file
TARGET_SIZES = ("100000", "1000000")  # entries; lines and the copies run one size only
ONE_SIZE_GROUPS = ("lines", "copy", "sparse")


def parse_name(name):
    """group/peer/size[/manual_time|/iterations:1...] -> (group, peer, size);
    a name of another form stands whole as its group."""
    parts = name.split("/")
    if len(parts) < 3:
        return name, "", ""
    return parts[0], parts[1], parts[2]


def load_runs(paths):
    """Each benchmark's repetition with the median time (repetitions vary
    most with what else the machine runs)."""
    repetitions = defaultdict(list)
    for path in paths:
        with open(path, encoding="utf-8") as f:
            text = f.read()
        if not text.strip():
            continue  # a program whose benchmarks a filter left out writes nothing
        data = json.loads(text)
        for b in data.get("benchmarks", []):
            if b.get("run_type", "iteration") == "iteration" and "error_occurred" not in b:
                repetitions[parse_name(b["name"])].append(b)
    runs = {}
    for key, found in repetitions.items():
        found.sort(key=seconds)
        runs[key] = found[len(found) // 2]
    return runs


def seconds(b):
    scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b.get("time_unit", "ns")]
    return b["real_time"] * scale


def human_time(s):
    for unit, scale in (("s", 1.0), ("ms", 1e-3), ("µs", 1e-6)):
        if s >= scale:
            return f"{s / scale:.3g} {unit}"
    return f"{s / 1e-9:.3g} ns"


def human_rate(r, unit):
    for prefix, scale in (("G", 1e9), ("M", 1e6), ("k", 1e3)):
        if r >= scale:
            return f"{r / scale:.3g} {prefix}{unit}"
    return f"{r:.3g} {unit}"


def size_key(size):
    return int(size) if size.isdigit() else 0


def print_figures(runs):
    print("| benchmark | size | time | items/s | bytes/s | bytes/entry |")
    print("|---|---:|---:|---:|---:|---:|")
    for (group, peer, size), b in sorted(runs.items(), key=lambda kv: (kv[0][0], size_key(kv[0][2]), kv[0][1])):
        items = human_rate(b["items_per_second"], "/s") if "items_per_second" in b else ""
        rate = human_rate(b["bytes_per_second"], "B/s") if "bytes_per_second" in b else ""
        memory = f"{b['bytes_per_entry']:.0f} (file {b['file_bytes_per_entry']:.0f})" if "bytes_per_entry" in b else ""
        time = human_time(seconds(b)) if not memory else ""
        label = f"{group}/{peer}" if peer else group
        print(f"| {label} | {size} | {time} | {items} | {rate} | {memory} |")


def verdict(value, limit):
    return "met" if value <= limit else "MISSED"


def print_targets(runs):
    sizes = sorted({size for (_, _, size) in runs}, key=size_key)
    print("| target | size | ratio | at most | |")
    print("|---|---:|---:|---:|---|")
    for group, ours, peer, limit, what in TARGETS:
        for size in sizes:
            a, b = runs.get((group, ours, size)), runs.get((group, peer, size))
            if a is None or b is None:
                continue
            ratio = seconds(a) / seconds(b)
            judged = limit is not None and (size in TARGET_SIZES or group in ONE_SIZE_GROUPS)
            shown = verdict(ratio, limit) if judged else ""
            most = f"{limit:.2f}" if limit is not None else ""
            print(f"| {what} | {size} | {ratio:.2f} | {most} | {shown} |")
    for peer in ("parser", "reference"):
        for size in sizes:
            b = runs.get(("memory", peer, size))
            if b is None:
                continue
            per_entry = b["bytes_per_entry"]
            shown = verdict(per_entry, MEMORY_LIMIT) if peer == "parser" and size in TARGET_SIZES else ""
            limit = f"{MEMORY_LIMIT}" if peer == "parser" else ""
            print(f"| bytes per entry after Load ({peer}) | {size} | {per_entry:.0f} | {limit} | {shown} |")
    for (group, peer, size), b in sorted(runs.items()):
        if group == "amplified":
            ratio = b["heap_per_file_byte"]
            print(f"| heap after Load per file byte, one text named {size} times | {size} | {ratio:.2f} | "
                  f"{AMPLIFICATION_LIMIT} | {verdict(ratio, AMPLIFICATION_LIMIT)} |")


def print_growth(runs):
    """Load time per entry and lookup time across sizes: linear and flat."""
    rows = [("load", "parser"), ("load", "reference"), ("present", "parser"), ("present", "reference"),
            ("present", "gettext"), ("present", "qt"), ("present", "icu"), ("absent", "parser"),
            ("absent", "reference"), ("absent", "gettext"), ("absent", "qt"), ("absent", "icu")]
    sizes = sorted({size for (group, _, size) in runs if group == "load"}, key=size_key)
    if len(sizes) < 2:
        return
    print("| per entry or lookup | " + " | ".join(sizes) + f" | {sizes[-1]} / {sizes[0]} |")
    print("|---|" + "---:|" * (len(sizes) + 1))
    for group, peer in rows:
        values = []
        for size in sizes:
            b = runs.get((group, peer, size))
            if b is None:
                break
            values.append(seconds(b) / (int(size) if group == "load" else 1))
        if len(values) == len(sizes):
            cells = " | ".join(human_time(v) for v in values)
            print(f"| {group}/{peer} | {cells} | {values[-1] / values[0]:.2f} |")


def main(paths):
    runs = load_runs(paths)
    if not runs:
        print("no benchmark results", file=sys.stderr)
        return 1
    print("## Figures\n")
    print_figures(runs)
    print("\n## Ratios in this run (ours / peer)\n")
    print_targets(runs)
    print("\n## Growth with the table's size\n")
    print_growth(runs)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
