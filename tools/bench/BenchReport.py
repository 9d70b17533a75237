#!/usr/bin/env python3
"""Turns the benchmark's callgrind dumps and the harness's output into the
benchmark's lines.

In every dump the self cost (Ir) of each function is summed by the file that
callgrind names for it: functions of the driver's source folders count as the
driver's, functions of tools/bench/BenchFloor.cpp as the floor's reference
code. Only the driver and the reference code are compiled with debug
information, so the simulated firmware, the harness and the C library have
no file and count for neither.

Usage: BenchReport.py ROOT HARNESS_OUTPUT DUMP... [--check]
"""
import re
import sys

DRIVER_FOLDERS = ("core/", "render/", "conin/", "pointer/", "platform/", "include/")
FLOOR_FILE = "tools/bench/BenchFloor.cpp"

# name: (most driver instructions, most times the floor, most Boot Services
# calls per cell); None where the scenario has no such target.
TARGETS = {
    "idle_tick": (100, None, None),
    "tap_to_ring": (1500, None, None),
    "read_key": (150, None, None),
    "highlight_cell": (None, 3, None),
}
for layout in range(5):
    TARGETS["show_layout_%d" % layout] = (None, 3, 3)

LINE_FORMAT = re.compile(r"^[a-z0-9_]+ [0-9]+ ([0-9]+|-) [0-9]+$")


def read_dump(path):
    """The trigger name of one dump and its (driver, floor) self costs."""
    names = {}  # (kind, id) -> name, for callgrind's compressed names
    trigger = None
    file_name = ""
    skip_next_cost = False
    driver = 0
    floor = 0
    counted = None

    def name_of(kind, value):
        match = re.match(r"\((\d+)\)(?: (.*))?$", value)
        if not match:
            return value
        key = (kind, match.group(1))
        if match.group(2) is not None:
            names[key] = match.group(2)
        return names.get(key, "")

    with open(path, encoding="utf-8", errors="replace") as dump:
        for line in dump:
            line = line.rstrip("\n")
            if line.startswith("desc: Trigger: Client Request: "):
                trigger = line[len("desc: Trigger: Client Request: "):].strip()
            elif line.startswith("fl="):
                file_name = name_of("file", line[3:])
            elif line.startswith(("fi=", "fe=", "cfi=", "cfl=")):
                # Inlined code and call targets name files too; the
                # function keeps the file its fl= gave it.
                name_of("file", line.split("=", 1)[1])
            elif line.startswith("fn="):
                name_of("fn", line[3:])
                counted = classify(file_name)
            elif line.startswith("cfn="):
                name_of("fn", line[4:])
            elif line.startswith(("ob=", "cob=")):
                name_of("ob", line.split("=", 1)[1])
            elif line.startswith("calls="):
                skip_next_cost = True
            elif line[:1].isdigit() or line[:1] in "+-*":
                if skip_next_cost:
                    # The inclusive cost of a call, not the caller's own.
                    skip_next_cost = False
                    continue
                fields = line.split()
                cost = int(fields[1]) if len(fields) > 1 else 0
                if counted == "driver":
                    driver += cost
                elif counted == "floor":
                    floor += cost
    return trigger, driver, floor


ROOT = ""


def classify(file_name):
    if not file_name.startswith(ROOT):
        return None
    relative = file_name[len(ROOT):]
    if relative == FLOOR_FILE:
        return "floor"
    if relative.startswith(DRIVER_FOLDERS):
        return "driver"
    return None


def main(argv):
    global ROOT
    check = "--check" in argv
    arguments = [a for a in argv[1:] if a != "--check"]
    if len(arguments) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    ROOT = arguments[0].rstrip("/") + "/"
    harness_output = arguments[1]

    measured = {}  # trigger -> [(driver, floor)], one per run
    for path in arguments[2:]:
        trigger, driver, floor = read_dump(path)
        if trigger is not None:
            measured.setdefault(trigger, []).append((driver, floor))

    scenarios = []  # (name, floor text, calls), in the harness's order
    cells = {}
    with open(harness_output, encoding="utf-8") as lines:
        for line in lines:
            fields = line.split()
            if len(fields) == 4 and fields[0] == "scenario":
                scenarios.append((fields[1], fields[2], int(fields[3])))
            elif len(fields) == 3 and fields[0] == "cells":
                cells[fields[1]] = int(fields[2])

    print("# name driver-instructions floor-instructions boot-services-calls")
    failed = False
    seen = {}
    output = []
    for name, floor_text, calls in scenarios:
        run = seen.get(name, 0)
        seen[name] = run + 1
        runs = measured.get(name, [])
        if run >= len(runs):
            print("# %s: no callgrind dump" % name)
            failed = True
            continue
        driver = runs[run][0]
        if floor_text == "measured":
            floor_runs = measured.get(name + ".floor", [])
            if run >= len(floor_runs):
                print("# %s: no callgrind dump of the floor" % name)
                failed = True
                continue
            floor_text = str(floor_runs[run][1])
        if run > 0:
            # A repeated run must give the same figures: they are counts.
            first = next(entry for entry in output if entry[0] == name)
            if (driver, floor_text, calls) != first[1:]:
                print("# %s: run %d gave %d %s %d, run 1 %d %s %d" %
                      ((name, run + 1, driver, floor_text, calls) + first[1:]))
                failed = True
            continue
        output.append((name, driver, floor_text, calls))

    for name, driver, floor_text, calls in output:
        line = "%s %d %s %d" % (name, driver, floor_text, calls)
        if not LINE_FORMAT.match(line) or driver == 0:
            print("# %s: malformed or empty line: %s" % (name, line))
            failed = True
        print(line)

    if check:
        return 1 if failed or not output else 0

    print("# targets (ratio = driver / floor):")
    for name, driver, floor_text, calls in output:
        target = TARGETS.get(name)
        if target is None:
            continue
        most_driver, most_ratio, most_per_cell = target
        parts = []
        met = True
        if most_driver is not None:
            parts.append("driver %d <= %d" % (driver, most_driver))
            met = met and driver <= most_driver
        if most_ratio is not None and floor_text != "-":
            ratio = driver / int(floor_text)
            parts.append("ratio %.2f <= %d" % (ratio, most_ratio))
            met = met and ratio <= most_ratio
        if most_per_cell is not None and name in cells:
            per_cell = calls / cells[name]
            parts.append("boot services %.2f per cell (%d cells) <= %d" % (per_cell, cells[name], most_per_cell))
            met = met and per_cell <= most_per_cell
        print("# %s: %s: %s" % (name, ", ".join(parts), "met" if met else "NOT MET"))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
