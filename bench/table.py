#!/usr/bin/env python3
"""Prints the benchmark table from the samples file ("figure<TAB>variant<TAB>value" lines):
min / median / max of each side and the ratio of the medians, with the target where there is one.
    table.py SAMPLES [windows] [--against LABEL]
SAMPLES alone gives the Linux figures (scripts/bench), with "windows" the Windows figures under
Wine (scripts/bench-windows). With --against, a second table sets the start-up figures of this
tree ("program") against those of the commit LABEL ("against"), started in turn with them.
"""
import statistics
import sys
from collections import defaultdict

# (row label, figure, measured variant, floor variant, target ratio or None)
ROWS = [
    ("start-up to idle, 3 items (ms)", "start_ms.3", "program", "floor", 1.10),
    ("  CPU time of that start (ms)", "start_cpu_ms.3", "program", "floor", None),
    ("memory, 3 items: resident (MB)", "rss_mb.3", "program", "floor", None),
    ("  proportional (MB)", "pss_mb.3", "program", "floor", 1.25),
    ("  private, dirty (MB)", "private_dirty_mb.3", "program", "floor", 1.15),
    ("  private, all (MB)", "private_mb.3", "program", "floor", None),
    ("start-up to idle, 10,000 items (ms)", "start_ms.10k", "program", "floor", 1.5),
    ("  CPU time of that start (ms)", "start_cpu_ms.10k", "program", "floor", 1.5),
    ("memory, 10,000 items: resident (MB)", "rss_mb.10k", "program", "floor", None),
    ("  proportional (MB)", "pss_mb.10k", "program", "floor", 1.25),
    ("  private, dirty (MB)", "private_dirty_mb.10k", "program", "floor", 1.15),
    ("  private, all (MB)", "private_mb.10k", "program", "floor", None),
    ("drag step, 10,000 items (ms)", "drag_step_ms", "program", "raw", 1.5),
    ("  of it: the save (ms)", "drag_save_ms", "program", "raw", None),
    ("  of it: the list rebuilt and drawn (ms)", "drag_list_ms", "program", "raw", None),
    ("find by typing, one key, 10,000 items (ms)", "find_key_ms", "program", "raw", None),
    ("  of it: the matcher (ms)", "find_match_ms", "program", None, None),
    ("  reading the names, once a list (ms)", "find_index_ms", "program", None, None),
    ("  the same key with fuzzy pinyin (ms)", "find_key_ms", "fuzzy", "raw", None),
    ("    of it: the matcher (ms)", "find_match_ms", "fuzzy", None, None),
    ("    reading the names (ms)", "find_index_ms", "fuzzy", None, None),
    ("  with fuzzy and double pinyin (小鹤) (ms)", "find_key_ms", "double", "raw", None),
    ("    of it: the matcher (ms)", "find_match_ms", "double", None, None),
    ("    reading the names (ms)", "find_index_ms", "double", None, None),
    ("window drawn with its icons, 20 items (ms)", "row_icons_ms", "program", "generic", None),
    ("  of it: the lookups alone (ms)", "row_icons_lookups_ms", "program", None, None),
    ("open an executable (ms)", "open_ms.executable", "opener", "spawn", None),
    ("open a .desktop file (ms)", "open_ms.desktop_file", "opener", "spawn", None),
    ("open a document (ms)", "open_ms.document", "opener", "spawn", None),
    ("open a web address (ms)", "open_ms.web_address", "opener", "spawn", None),
    ("  the same, first of the process (ms)", "open_first_ms.web_address", "opener", "spawn1", None),
    ("item icons, 20 items, find and read, first (ms)", "item_icons_ms", "cold", None, None),
    ("  the same again (ms)", "item_icons_ms", "warm", None, None),
    ("launch all, 50 items: total (ms)", "launch_all_total_ms", "program", None, None),
    ("  longest time without events (ms)", "launch_all_freeze_ms", "program", None, None),
    ("summon by the hotkey, to focus and idle (ms)", "summon_ms", "program", None, None),
    ("idle window, CPU over the idle time (ms)", "idle_cpu_ms", "program", "floor", None),
]

# Against another commit (--against), the figures that have a floor variant; on Linux the
# start-up's wall-clock and CPU time are held to this ratio.
AGAINST_TARGETS = {"start_ms.3": 1.02, "start_cpu_ms.3": 1.02}


def against_rows(rows, targets):
    return [(label, figure, measured, "against", targets.get(figure))
            for label, figure, measured, floor, _ in rows if floor == "floor"]


# The Windows start-up under Wine against the static Tk floor (scripts/bench-windows).
WINDOWS_ROWS = [
    ("start-up to idle under Wine, 3 items (ms)", "start_ms.3", "program", "floor", None),
    ("  CPU time of that start (ms)", "start_cpu_ms.3", "program", "floor", None),
    ("memory, 3 items: resident (MB)", "rss_mb.3", "program", "floor", None),
    ("  proportional (MB)", "pss_mb.3", "program", "floor", None),
    ("  private, dirty (MB)", "private_dirty_mb.3", "program", "floor", None),
    ("summon by the hotkey under Wine (ms)", "summon_ms", "program", None, None),
]


def print_table(rows, samples, base_name):
    def cell(values):
        if not values:
            return f"{'-':>24}"
        return f"{min(values):7.2f} {statistics.median(values):7.2f} {max(values):8.2f}"

    header = f"{'figure':42} {'measured: min  median     max':>24}   {(base_name + ': min  median     max'):>24}  {'ratio':>6} {'paired':>6} {'target':>6}"
    print(header)
    print("-" * len(header))
    for label, figure, measured, floor, target in rows:
        mine = samples.get((figure, measured), [])
        if floor in ("spawn", "spawn1"):
            base = samples[("open_ms.floor", floor)]
        else:
            base = samples.get((figure, floor), []) if floor else []
        ratio = paired = ""
        if mine and base and statistics.median(base) > 0:
            ratio = f"{statistics.median(mine) / statistics.median(base):6.2f}"
        # Runs alternate, so the n-th samples of both sides ran side by side, under the same load.
        if mine and base and len(mine) == len(base) and min(base) > 0:
            paired = f"{statistics.median(m / b for m, b in zip(mine, base)):6.2f}"
        goal = f"{target:6.2f}" if target else ""
        print(f"{label:42} {cell(mine)}   {cell(base)}  {ratio:>6} {paired:>6} {goal:>6}")


def main():
    args = sys.argv[2:]
    against = None
    if "--against" in args:
        at = args.index("--against")
        against = args[at + 1]
        del args[at : at + 2]
    rows = WINDOWS_ROWS if args == ["windows"] else ROWS
    samples = defaultdict(list)
    with open(sys.argv[1], encoding="utf-8") as lines:
        for line in lines:
            parts = line.rstrip("\n").split("\t")
            if len(parts) == 3:
                samples[(parts[0], parts[1])].append(float(parts[2]))
    # The posix_spawn floor of every kind of open is one and the same set of samples.
    samples[("open_ms.floor", "spawn")] = samples.get(("open_ms.posix_spawn", "opener"), [])
    samples[("open_ms.floor", "spawn1")] = samples.get(("open_first_ms.posix_spawn", "opener"), [])

    print_table(rows, samples, "floor")
    print("(ratio: measured median / floor median; paired: median of the ratios of the runs side by")
    print(" side; the drag step has two program samples a run, so it has no paired ratio)")
    if against:
        print()
        print(f"This tree against {against}, started in turn in the same folders:")
        targets = {} if rows is WINDOWS_ROWS else AGAINST_TARGETS
        print_table([row for row in against_rows(rows, targets) if samples.get((row[1], "against"))],
                    samples, against)
        print(f"(ratio: this tree's median / {against}'s; paired: median of the ratios of the starts")
        print(" side by side)")


main()
