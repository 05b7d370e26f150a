#!/usr/bin/env python3
"""Prints where the start's time goes, step by step, from the program's own trace of its starts
(TESSARIN_START_TRACE) and the watcher's samples of the same starts:
    trace.py [--own-clock] TRACE SAMPLES
TRACE holds one line a step ("step<TAB>wall ns<TAB>CPU ns"), each start beginning with "main";
SAMPLES the watcher's lines of the same starts in the same order (clock.fork_ns, clock.idle_ns and
start_cpu_ms). Each step's cost is its time since the step before: "before main" from the fork
(the system's start of the process, loading and relocating the libraries), and "shown and idle"
from the last step to the idle moment (mapping, geometry, the first redraw: Tk's event loop).
With --own-clock the program's steady clock is not the watcher's (under Wine): the wall-clock
time before main and after the last step is given as one row, the total less the traced steps;
and as Wine counts a process's CPU time in steps of 10 ms, the mean of each step's CPU time is
printed too (the median of such steps is mostly 0 or 10).
"""
import statistics
import sys


def starts_of_trace(path):
    starts = []
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            parts = line.rstrip("\n").split("\t")
            if len(parts) != 3:
                continue
            if parts[0] == "main":
                starts.append([])
            if starts:
                starts[-1].append((parts[0], int(parts[1]), int(parts[2])))
    return starts


def watcher_samples(path):
    columns = {"clock.fork_ns": [], "clock.idle_ns": [], "start_cpu_ms": []}
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            parts = line.rstrip("\n").split("\t")
            if len(parts) == 3 and parts[0] in columns:
                columns[parts[0]].append(float(parts[2]))
    return list(zip(columns["clock.fork_ns"], columns["clock.idle_ns"], columns["start_cpu_ms"]))


def main():
    args = sys.argv[1:]
    own_clock = bool(args) and args[0] == "--own-clock"
    if own_clock:
        args = args[1:]
    starts = starts_of_trace(args[0])
    watched = watcher_samples(args[1])
    if not starts or len(starts) != len(watched):
        sys.exit(f"trace.py: {len(starts)} traced starts against {len(watched)} watched ones")
    order = [step for step, _, _ in starts[0]]
    costs = {step: ([], []) for step in ["before main"] + order[1:] + ["shown and idle", "total"]}
    for steps, (fork_ns, idle_ns, idle_cpu_ms) in zip(starts, watched):
        if [step for step, _, _ in steps] != order:
            sys.exit("trace.py: the starts did not all take the same steps")
        previous_wall, previous_cpu = fork_ns, 0
        for i, (step, wall, cpu) in enumerate(steps):
            name = "before main" if i == 0 else step
            costs[name][0].append((wall - previous_wall) / 1e6)
            costs[name][1].append((cpu - previous_cpu) / 1e6)
            previous_wall, previous_cpu = wall, cpu
        costs["shown and idle"][0].append((idle_ns - previous_wall) / 1e6)
        costs["shown and idle"][1].append(idle_cpu_ms - previous_cpu / 1e6)
        costs["total"][0].append((idle_ns - fork_ns) / 1e6)
        costs["total"][1].append(idle_cpu_ms)
        if own_clock:
            traced = (steps[-1][1] - steps[0][1]) / 1e6
            costs["before main"][0][-1] = float("nan")
            costs["shown and idle"][0][-1] = (idle_ns - fork_ns) / 1e6 - traced
    if own_clock:
        costs["shown and idle (wall: with before main)"] = costs.pop("shown and idle")
        costs["total"] = costs.pop("total")
    mean_title = f" {'CPU mean':>8}" if own_clock else ""
    print(f"{'step of the start (median of ' + str(len(starts)) + ' starts)':46} {'wall ms':>8} {'CPU ms':>8}"
          + mean_title)
    for step, (wall, cpu) in costs.items():
        mean = f" {statistics.mean(cpu):8.2f}" if own_clock else ""
        print(f"{step:46} {statistics.median(wall):8.2f} {statistics.median(cpu):8.2f}" + mean)


main()
